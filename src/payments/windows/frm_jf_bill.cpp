// The cashier's bill: a householder's rows read into the grids, his
// particulars, the rows marked for paying, their totals, and the save.
#include "payments/windows/frm_jf.h"

#include "payments/bill_columns.h"
#include "payments/payment_save.h"
#include "payments/windows/payment_prompts.h"
#include "platform/text/dates.h"
#include "platform/text/format.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/window_registry.h"
#include "session/ais_connection.h"
#include "session/session.h"
#include "startup/windows/period_reopen.h"
#include "widgets/control_properties.h"
#include "widgets/entry_text.h"
#include "widgets/field_navigation.h"
#include "widgets/flex_grid_model.h"
#include "widgets/grid_view.h"
#include "widgets/keyed_tool_bar.h"
#include "widgets/tool_icons.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace wy::payments {

namespace {

// Written to the fixed column 0 of the upper grid beside a row that bill_ reports as changed.
const QString Mark = u"※"_s;
const QString Yes = u"Y"_s;

// A column's own format decides first. A date without one is shown as the date alone, dropping any
// time of day, and other values use their plain text.
QString billCellText(const text::Value& value, const QString& format)
{
    if (!format.isEmpty())
        return text::format(value, format).toText();
    if (value.kind() == text::Value::Kind::Date)
        return text::dateText(value.asDate().date());
    return value.toText();
}

} // namespace

// Both grids get the same columns, so showGridRows can fill either from one list. The view is
// opened with WHERE 1=0 because only its field names are needed, not its rows.
bool FrmJF::initGrids()
{
    std::vector<FeeItemColumn> items;
    db::Recordset view;
    db::DbError error = readFeeItemColumns(session::AisConn(), items);
    // Opened only when the fee items were read, so error still holds the first failure when it is
    // tested below.
    if (!error.isError())
        error = view.open(u"SELECT * FROM 交费 WHERE 1=0", session::AisConn());
    if (error.isError()) {
        fail(u"程序打开交费表失败！"_s + u"\n\r"_s + error.description);
        return false;
    }
    QStringList fields;
    for (int i = 0; i < view.fieldCount(); ++i)
        fields << view.field(i).name();
    columns_ = billColumns(fields, items, settings_.moneyFormat);
    // Grid column 0 is fixed and holds the change mark, which shifts the data by one: columns_[0]
    // stands in grid column 1. Two rows are the least a grid has here, the heading and one blank
    // row.
    for (int g = 0; g < 2; ++g) {
        widgets::FlexGridModel* model = model_[size_t(g)];
        model->setCols(int(columns_.size()) + 1);
        model->setRows(2);
        model->setFixedRows(1);
        model->setFixedCols(1);
        model->setColWidthTwips(0, 500);
        model->setColAlignment(0, Qt::AlignHCenter);
        for (int c = 0; c < int(columns_.size()); ++c) {
            const BillColumn& column = columns_[size_t(c)];
            model->setText(0, c + 1, column.heading);
            model->setColWidthTwips(c + 1, column.widthTwips);
            // A column that names no alignment keeps the model's own.
            if (column.alignment)
                model->setColAlignment(c + 1, column.alignment | Qt::AlignVCenter);
        }
        hfg_[size_t(g)]->applyModelSizes();
    }
    return true;
}

// Record r goes to model row r + 1, below the heading. Three records make four model rows, and no
// records make two, so one blank row stays under the heading.
void FrmJF::showGridRows(int grid, db::Recordset& rows)
{
    widgets::FlexGridModel* model = model_[size_t(grid)];
    model->suspendRedraw();
    const long long count = rows.recordCount();
    model->setRows(int(std::max<long long>(count, 1)) + 1);
    // With no records the loop below writes nothing, and the first row of the bill shown before
    // would stay on the screen.
    for (int c = 0; c < model->cols(); ++c)
        model->setText(1, c, QString());
    for (long long r = 0; r < count; ++r)
        for (int c = 0; c < int(columns_.size()); ++c) {
            // Fields are found by name in the recordset passed, because the bill and the past rows
            // come from different queries. A field it lacks leaves a blank cell.
            const int field = rows.fieldIndex(columns_[size_t(c)].field);
            model->setText(int(r) + 1, c + 1,
                           field < 0 ? QString() : billCellText(rows.valueAt(r, field), columns_[size_t(c)].format));
        }
    model->resumeRedraw();
}

bool FrmJF::loadRows(int grid, const QString& code, QWidget* typedIn)
{
    db::DbError error;
    if (grid == 0) {
        error = bill_.load(session::AisConn(), code, settings_.currPeriod);
        if (!error.isError()) {
            showGridRows(0, bill_.rows());
            // Must follow showGridRows, which fills column 1 from the recordset and clears column
            // 0 in the first data row only. The marks then overwrite both columns in every bill
            // row.
            for (int i = 0; i < bill_.count(); ++i)
                showRowMarks(i);
            showUserInfo(typedIn);
        }
    } else {
        const db::SqlFragment past = CashierBill::pastRowsQuery(code, settings_.currPeriod);
        error =
            pastRows_.open(past.text, session::AisConn(), db::CursorType::Static, db::LockType::ReadOnly, past.values);
        if (!error.isError())
            showGridRows(1, pastRows_);
    }
    // Emptied whichever grid is read and also after a failure, so old totals never stand beside
    // new rows. A caller that wants totals has to run calcTotals afterwards, as loadHouseholder
    // does.
    for (int box : {Due, LateFee, Received})
        txtField(box)->clear();
    if (error.isError()) {
        ui::msgBox(u"程序打开交费表失败！"_s + u"\n\r"_s + error.description, ui::MsgButtons::OK, ui::MsgIcon::Critical,
                   CashierTitle);
        // While the window is still loading, a failure is passed on through JFPara(1); once it is
        // open, the window closes instead.
        if (loading_)
            session::argArray(u"JFPara")[1] = u"ERROR"_s;
        else
            close();
        return false;
    }
    // While 往期 is down, the lower grid follows each new bill. The call goes one level deep, since
    // it passes grid 1, and its result becomes the result of the whole load.
    if (grid == 0 && toolBar_->isDown(u"往期"_s))
        return loadRows(1, code);
    return true;
}

void FrmJF::showRowMarks(int i)
{
    model_[0]->setText(i + 1, 0, bill_.changed(i) ? Mark : QString());
    model_[0]->setText(i + 1, 1, bill_.payFlag(i) ? Yes : QString());
}

// Fills the boxes bound to a data field from the bill's current record, or empties them when there
// is none.
void FrmJF::showUserInfo(const QWidget* typedIn)
{
    db::Recordset& rows = bill_.rows();
    const bool onRow = rows.isOpen() && !rows.eof() && !rows.bof();
    for (size_t i = 0; i < txtField_.size(); ++i) {
        const QString field = widgets::DataField(txtField_[i]);
        if (field.isEmpty() || txtField_[i] == typedIn)
            continue;
        widgets::setEntryText(txtField_[i], onRow ? rows.value(field).toText() : QString());
        if (QLineEdit* line = lineBoxes_[i]; line && line->isReadOnly())
            line->setCursorPosition(0); // a long text shows from its start
    }
    // Text put in here must not count as typed, or validateField would take it for an entry and
    // load again.
    navigator_->ClearDataChanged();
}

// Grid view rows are counted without the heading, so they equal bill rows. The blank row of an
// empty bill is row 0 with a count of 0, which gives -1.
int FrmJF::currentBillRow() const
{
    const int row = hfg_[0]->currentRow();
    return row >= 0 && row < bill_.count() ? row : -1;
}

// Depends on the current row and its pay flag, so it has to run again after either changes. The
// icon turns to "del" on a row flagged as paid.
void FrmJF::setPayButton()
{
    QToolButton* pay = toolBar_->button(u"缴纳"_s);
    const int row = currentBillRow();
    widgets::showToolIcon(pay, row >= 0 && bill_.payFlag(row) ? u"del"_s : u"edit"_s);
    pay->setEnabled(accessMode_ == u"更新"_s && row >= 0);
}

void FrmJF::resetBill()
{
    emptyBill(nullptr);
    txtField(Code)->setFocus();
}

// No householder: empty grids, particulars and totals; the box typed in keeps
// what the cashier typed, to be loaded by Enter.
void FrmJF::emptyBill(QWidget* typedIn)
{
    {
        // Clearing the box here is not a choice of the cashier, so nothing connected to it may
        // react.
        const QSignalBlocker quiet(chkZNJ_);
        chkZNJ_->setChecked(false);
    }
    chkZNJ_->setEnabled(false);
    householderCode_.clear();
    loadRows(0, QString(), typedIn);
    setPayButton();
    // loadRows ends in showUserInfo, which clears every change flag. Without setting it again,
    // validateField would see an unchanged box and Enter would load nothing.
    if (typedIn)
        widgets::setDataChanged(typedIn, true);
}

// The code or the name box was changed away from the householder shown
// (typed over, pasted into, left with Tab or a click): his rows go at once,
// so that the screen never shows one householder's bill under another's code
// and nothing is saved for a householder the boxes do not name. A note about
// his bill goes with it.
void FrmJF::dropBillNamedOtherwise(int box)
{
    const QString text = txtField(box)->text();
    // The count is tested first, so once the bill is gone further typing reads nothing from the
    // database.
    if (bill_.count() > 0 && !(box == Code ? bill_.hasCode(text) : bill_.hasName(text))) {
        emptyBill(txtField_[size_t(box)]);
        showNote({});
    }
}

// A new householder replaces the note about the last one.
void FrmJF::loadHouseholder(const QString& code)
{
    householderCode_ = code;
    rowPeriod_ = QString::number(settings_.currPeriod);
    showNote({});
    // The failure has been told, and the window may already be closing, so nothing more is set up.
    if (!loadRows(0, code))
        return;
    if (bill_.count() == 0) {
        chkZNJ_->setEnabled(false);
        setPayButton();
        showNote(CashierBill::emptyBillNote(session::AisConn(), code));
        return;
    }
    chkZNJ_->setEnabled(true);
    {
        // The totals are calculated once at the end, when the rows are marked; a signal now would
        // come too early.
        const QSignalBlocker quiet(chkZNJ_);
        chkZNJ_->setChecked(true);
    }
    // Comes before setPayButton, which looks at the current row.
    hfg_[0]->setCurrentRow(0);
    if (accessMode_ == u"更新"_s) {
        // loadRows has already drawn the rows as they were read, so their marks are drawn again
        // after the flags change.
        bill_.markUnpaid();
        for (int i = 0; i < bill_.count(); ++i)
            showRowMarks(i);
        // A bill of paid rows only shows them marked Y with nothing due: said at once.
        showNote((bill_.marked().empty() ? nothingDueAtLoadNote(code) : QString()) + bill_.leftUnmarkedNote());
    }
    // Runs after the note is set, because an amount out of range must replace that note with its
    // own message.
    calcTotals();
    setPayButton();
}

bool FrmJF::validateField(QWidget* control)
{
    // Leaving a box that was not edited passes at once and does not reload the bill, which would
    // lose the cashier's marks.
    if (!widgets::DataChanged(control))
        return true;
    bool result = true;
    if (control == txtField_[Code]) {
        loadHouseholder(txtField(Code)->text().trimmed());
    } else if (control == txtField_[Name]) {
        // The cashier's * and ? become the SQL wildcards % and _, and the text may stand anywhere
        // in the name: 王*明 is sought as %王%明%.
        QString pattern = txtField(Name)->text().trimmed();
        pattern.replace(u'*', u'%').replace(u'?', u'_');
        txtField(Code)->setText(pickUserByName(u'%' + pattern + u'%'));
        loadHouseholder(txtField(Code)->text().trimmed());
        result = false;
    } else if (control == txtField_[PayDate]) {
        result = checkPayDateBox(txtField(PayDate));
        // Calculated even when the date was refused, so that the totals follow what the box now
        // holds.
        calcTotals();
    }
    navigator_->ClearDataChanged();
    return result;
}

// Question and answer share the WYPara array: slots 1, 2 and 7 go in, and slot 1 comes back as
// "OK" with the code in slot 3. Slot 1 is rewritten before each opening, so an earlier "OK" is not
// taken for this answer. Anything else gives an empty code.
QString FrmJF::pickUserByName(const QString& pattern)
{
    session::ArgArray& para = session::argArray(u"WYPara");
    para[1] = u"获取编码"_s;
    para[2] = u"用户"_s;
    para[7] = pattern;
    ui::openWindowByName(u"dlgWY"_s, ui::ShowAs::ModalOwned);
    return para.value(1) == u"OK"_s ? para.value(3) : QString();
}

void FrmJF::calcTotals()
{
    PaymentSettings settings = settings_;
    // The late fee counts only when the settings allow it and the box is checked. The change is
    // made on a copy, so unchecking the box does not alter settings_.
    settings.lateFee.enabled = settings.lateFee.enabled && chkZNJ_->isChecked();
    BillTotals totals;
    // An amount past the money range shows no totals and says which: the save refuses it the same.
    const db::DbError error = totalsOf(bill_.marked(), txtField(PayDate)->text().trimmed(), settings, totals);
    // On an error all three boxes are emptied together, so no partial total is shown.
    const auto show = [this, &error](int box, text::Currency amount) {
        txtField(box)->setText(error.isError() ? QString() : text::format(amount, settings_.moneyFormat).toText());
    };
    show(Due, totals.due);
    show(LateFee, totals.lateFee);
    show(Received, totals.paid);
    if (error.isError())
        showNote(error.description);
}

bool FrmJF::saveJF(bool print)
{
    if (bill_.count() == 0) {
        showNote(noBillNote());
        return false;
    }
    if (bill_.marked().empty()) {
        showNote(nothingDueNote(bill_.row(0).code) + bill_.leftUnmarkedNote());
        return false;
    }
    // A tool-bar click does not move the focus: the date is checked here.
    if (!checkPayDateBox(txtField(PayDate))) {
        calcTotals();
        return false;
    }
    calcTotals();
    // The settings the totals were shown with: the amounts saved and printed
    // are the ones the cashier showed and collected.
    PaymentSettings settings = settings_;
    settings.lateFee.enabled = settings.lateFee.enabled && chkZNJ_->isChecked();
    // Taken from the bill itself, and before resetBill empties it, since the note and the print
    // condition still need it.
    const QString code = bill_.row(0).code;
    const PaymentOutcome outcome =
        savePayment(session::AisConn(), {bill_.marked(), txtField(PayDate)->text(), session::OperatorName(), settings});
    if (!outcome.committed()) {
        startup::showWriteFailure(outcome.error, ui::iconOf(ui::MsgKind::Failure), u"缴费单 "_s, this);
        return false;
    }
    showNote(savedPaymentNote(code, outcome));
    // A save that paid no period has nothing to print. resetBill leaves the note alone, so the
    // result of the save stays readable over the empty bill.
    if (print && !outcome.paidPeriods.empty()) {
        resetBill();
        printBill(u"打印"_s, CashierBill::printCondition(code, outcome.paidPeriods));
    }
    return true;
}

void FrmJF::showNote(const QString& note)
{
    note_->setText(note);
}

} // namespace wy::payments
