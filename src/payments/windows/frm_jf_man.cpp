// The payment list window: its tool bar and panels, the list opened over the
// scope, order and filter chosen, and the caption and status that tell them.
#include "payments/windows/frm_jf_man.h"
#include "services/text_helpers.h"

#include "billprint/print_settings.h"
#include "billprint/windows/bill_style.h"
#include "billprint/windows/dlg_prn_setup.h"
#include "householders/register_query.h"
#include "lists/paged_list.h"
#include "payments/bill_columns.h"
#include "payments/cashier_bill.h"
#include "payments/marked_settlement.h"
#include "payments/payment_deadline.h"
#include "payments/row_stamps.h"
#include "payments/row_state.h"
#include "payments/shown_row.h"
#include "payments/uncalculated_rows.h"
#include "payments/windows/payment_prompts.h"
#include "platform/db/database_catalogue.h"
#include "platform/db/row_pass.h"
#include "platform/db/sql_literal.h"
#include "platform/text/clock.h"
#include "platform/text/dates.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/modal_wait.h"
#include "platform/ui/twips.h"
#include "services/windows/status_text.h"
#include "session/ais_connection.h"
#include "session/ais_settings_cache.h"
#include "session/session.h"
#include "startup/has_right.h"
#include "startup/windows/period_reopen.h"
#include "widgets/entry_text.h"
#include "widgets/grid_view.h"
#include "widgets/keyed_tool_bar.h"
#include "widgets/period_popup_menu.h"
#include "widgets/recordset_table_model.h"
#include "widgets/row_selection.h"
#include "widgets/tool_icons.h"
#include "widgets/window_commands.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

namespace wy::payments {

using ui::placeTwips;

namespace {

// Makes one column for each field, in the order given, hidden ones included. The fee item with the
// field's code sets caption, format and visibility first, and the rules by field name then
// override them.
std::vector<lists::GridColumn> listColumns(const QStringList& fields, const std::vector<FeeItemColumn>& items,
                                           const QString& currencyFormat)
{
    std::vector<lists::GridColumn> columns;
    for (const QString& field : fields) {
        lists::GridColumn c;
        c.field = field;
        c.caption = field;
        for (const FeeItemColumn& item : items) {
            // The first item with this code is used and the rest are not looked at. A field
            // without an item keeps its own name as caption.
            if (item.code != field)
                continue;
            c.caption = item.name;
            if (item.dataType == u"货币"_s)
                c.format = currencyFormat;
            c.hidden = !item.shown;
            break;
        }
        auto is = [&](std::initializer_list<const char16_t*> names) {
            for (const char16_t* n : names)
                if (field == QString::fromUtf16(n))
                    return true;
            return false;
        };
        // The first matching branch applies and the others are skipped. What it does not set stays
        // as the fee item left it: 滞纳金 is always captioned 违约金, whatever its item is called, while
        // 期间 changes only its width and alignment.
        if (is({u"缴纳否"}))
            c.widthTwips = 600, c.alignment = Qt::AlignHCenter;
        else if (is({u"审核", u"实收大写", u"备注信息"}) || field.startsWith(u"单价"_s)
                 || field.startsWith(u"原单价"_s))
            c.hidden = true;
        else if (is({u"单据编号"}))
            c.format = u"0000000000"_s;
        else if (is({u"期间"}))
            c.widthTwips = 680, c.alignment = Qt::AlignHCenter;
        else if (is({u"缴纳期间"}))
            c.widthTwips = 960, c.alignment = Qt::AlignHCenter, c.format = lists::PayingPeriodFormat;
        else if (is({u"用户编号"}))
            c.widthTwips = 960;
        else if (is({u"用户名称", u"用户类型", u"通讯地址"}))
            c.widthTwips = 1440;
        else if (is({u"滞纳金"}))
            c.caption = u"违约金"_s, c.widthTwips = 900, c.format = currencyFormat;
        else if (is({u"期初结余", u"本期金额", u"应缴金额", u"实缴金额", u"期末结余"}))
            c.widthTwips = 900, c.format = currencyFormat;
        else if (is({u"缴费日期", u"缴费期限", u"立户日期", u"注销日期"}))
            c.format = u"yyyy-mm-dd"_s;
        else if (is({u"建筑面积"}))
            c.widthTwips = 800;
        columns.push_back(c);
    }
    return columns;
}

// The fields the list reads: the columns it shows and those its commands read.
QStringList listedFields(const std::vector<lists::GridColumn>& columns)
{
    QStringList read = billRowFields();
    // Added to the bill row's fields so that these two are read even when their columns are
    // hidden.
    read << u"用户名称"_s << u"联系电话"_s;
    QStringList fields;
    // Walks the columns, not the wanted names, so the query never asks for a field the view does
    // not have.
    for (const lists::GridColumn& column : columns)
        if (!column.hidden || read.contains(column.field))
            fields << column.field;
    return fields;
}

} // namespace

const QString FrmJFMan::Title = u"费用缴纳管理"_s;
const QString FrmJFMan::LineBreak = u"\n\r"_s;

FrmJFMan::FrmJFMan()
{
    setWindowTitle(u"缴费管理"_s);
    buildToolBar();
    grid_ = new widgets::GridView(this);
    model_ = new widgets::RecordsetTableModel(this);
    grid_->setModel(model_);
    // The marked rows show in the grid; the operator marks them through 选择 and its menu only.
    selection_ = new widgets::RowSelection(grid_, model_);
    // The record count can arrive after the list is shown, and the caption leaves its number blank
    // until then.
    connect(model_, &widgets::RecordsetTableModel::recordsCounted, this, [this] { refreshStatus(); });
    selection_->setGuard([this](const db::BookmarkSet&) { return choosing_; });
    // A list read again by itself (its count, a marking's reading) keeps
    // the marks on their rows, found by their keys; a list opened anew
    // (openList) starts without marks.
    connect(&list_, &db::Recordset::rowsReadAgain, this, [this](const db::Recordset::RowsReadAgain& again) {
        marks_.carryOver([&again](const db::BookmarkSet& rows) { return again.now(rows); });
    });
    connect(&list_, &db::Recordset::rowsReset, this, [this] { showMarks(); });
    // Each list reads the fee rows' stamp fence with its keys: a row marked is
    // written only while it stands as it did when marked.
    list_.setKeysetFence(stampFenceStatement());
    connect(grid_, &QAbstractItemView::doubleClicked, this, [this] { toolCommand(u"选择"_s); });
    // openList and refreshList set busy_ while they move through the list. Reacting to those moves
    // would work out the status for rows in passing; both refresh it once at the end.
    connect(grid_, &widgets::GridView::currentRowChanged, this, [this] {
        if (!busy_)
            refreshStatus();
    });
    buildPanels();
    // The timer's refresh leaves a marking being read to end: that reads the list again itself.
    connect(&timer1_, &QTimer::timeout, this, [this] {
        if (!list_.requeryingApart())
            refreshList();
    });
    // Sized as designed and left unplaced, so that it opens centred on its owner.
    resize(ui::TwipsScale::of(this).toPixels(QRect(0, 0, 11880, 7950)).size());
}

FrmJFMan::~FrmJFMan() = default;

QString FrmJFMan::resultSlot() const
{
    return session::argArray(u"JFManPara").value(1);
}

void FrmJFMan::buildToolBar()
{
    toolBar_ = new widgets::KeyedToolBar(this);
    // The buttons come from the command table, so it has to be applied before 当期 can be set down.
    commands().addTo(*toolBar_);
    toolBar_->setDown(u"当期"_s, true);
    connect(toolBar_, &widgets::KeyedToolBar::buttonPressed, this, &FrmJFMan::toolCommand);
    connect(toolBar_, &widgets::KeyedToolBar::itemChosen, this, &FrmJFMan::menuCommand);
    toolBar_->addWidget(new QLabel(u"  缴费日期："_s, toolBar_));
    payDate_ = widgets::newTextBox(toolBar_);
    payDate_->setStyleSheet(u"color: blue"_s);
    payDate_->setFixedWidth(ui::TwipsScale::of(this).toPixels(1300));
    toolBar_->addWidget(payDate_);
    // This signal also comes when the box merely loses the focus. Qt sets the modified flag only
    // for typing and clears it in setText, so the date that load fills in is not checked.
    connect(payDate_, &QLineEdit::editingFinished, this, [this] {
        if (payDate_->isModified())
            checkPayDateBox(payDate_);
        // Cleared whether the date was accepted or not, so that leaving the box again does not ask
        // twice about the same entry.
        payDate_->setModified(false);
    });
}

void FrmJFMan::buildPanels()
{
    picCondition_ = new QFrame(this);
    picCondition_->setFrameShape(QFrame::Panel);
    picCondition_->setAutoFillBackground(true);
    placeTwips(picCondition_, 0, 0, 4200, 1900);
    auto* title = new QLabel(u"条件设定"_s, picCondition_);
    placeTwips(title, 120, 60, 2000, 300);
    const char16_t* labels[] = {u"选择小区：", u"选择楼座："};
    // Each pass builds one line, 450 twips below the last. The box sits 30 twips above its label,
    // at 450 and 900 against 480 and 930, which brings their texts level.
    for (int i = 0; i < 2; ++i) {
        placeTwips(new QLabel(QString::fromUtf16(labels[i]), picCondition_), 120, 480 + i * 450, 1100, 300);
        cbo_[i] = new QComboBox(picCondition_);
        placeTwips(cbo_[i], 1260, 450 + i * 450, 2700, 330);
    }
    // The buildings offered depend on the area, so each change of area fills that list anew.
    connect(cbo_[0], &QComboBox::currentIndexChanged, this, &FrmJFMan::fillBuildings);
    auto* ok = new QPushButton(u"确定"_s, picCondition_);
    auto* cancel = new QPushButton(u"取消"_s, picCondition_);
    placeTwips(ok, 1500, 1400, 1100, 375);
    placeTwips(cancel, 2800, 1400, 1100, 375);
    connect(ok, &QPushButton::clicked, this, &FrmJFMan::confirmCondition);
    // Only hides the panel: scope_ changes in confirmCondition alone, so the list keeps its
    // present filter.
    connect(cancel, &QPushButton::clicked, picCondition_, &QWidget::hide);
    picCondition_->hide();

    picMsgbox_ = new QFrame(this);
    picMsgbox_->setFrameShape(QFrame::Panel);
    picMsgbox_->setAutoFillBackground(true);
    placeTwips(picMsgbox_, 0, 0, 4800, 1400);
    for (int i = 0; i < 2; ++i) {
        lblMsgbox_[i] = new QLabel(picMsgbox_);
        placeTwips(lblMsgbox_[i], 150, 100 + i * 400, 4500, 330);
    }
    progress_ = new QProgressBar(picMsgbox_);
    placeTwips(progress_, 150, 900, 4500, 300);
    picMsgbox_->hide();

    statusLine_ = new QStatusBar(this);
    statusLine_->setSizeGripEnabled(false);
    markedCount_ = new QLabel(statusLine_);
    statusLine_->addWidget(markedCount_, 1);
}

// Besides telling the operator, puts "ERROR" in JFManPara(1), the slot that resultSlot returns. It
// does not close the window or stop the caller, so callers return right after it.
void FrmJFMan::fail(const QString& text)
{
    ui::msgBox(text, ui::MsgButtons::OK, ui::MsgIcon::Critical, Title);
    session::argArray(u"JFManPara")[1] = u"ERROR"_s;
}

// Unlike fail, this leaves JFManPara untouched: a failed reading is told without marking the
// window as unable to start.
void FrmJFMan::tellReadFailure(const db::DbError& error)
{
    ui::msgBox(u"程序读取交费表失败！"_s + LineBreak + error.description, ui::MsgButtons::OK, ui::MsgIcon::Critical,
               Title);
}

// The steps depend on each other: the connection comes before anything that reads, and the current
// period and grid columns are set before the first list is opened.
void FrmJFMan::load()
{
    // take gives back an error text, and an empty one means the connection is held.
    if (const QString error = connection_.take(false); !error.isEmpty())
        return fail(error);
    if (!startup::HasRight(u"JNGL"_s))
        return fail(u"您无“缴纳管理”权限！"_s);
    // Cleared once the connection and the right are there, so an "ERROR" found after load comes
    // from a later step of this opening and not from an earlier one.
    session::argArray(u"JFManPara")[1].clear();
    setWindowTitle(Title);
    scope_.currPeriod = int(session::GetAisSet(u"FCurrPeriod"_s).asInteger());
    // Without a loaded period range the 期间 menu gets no items. The period number is each item's
    // key as well as part of its text.
    if (const std::optional<session::PeriodRange> range = session::loadedPeriodRange())
        for (int code : householders::registerPeriods(*range))
            toolBar_->addItem(u"期间"_s, {QString::number(code), u"期间"_s + QString::number(code)});
    QString error;
    billPrnSetup_ = billprint::readBillSettings(session::AisConn(), billprint::PaymentBillType, error);
    fillAreas();
    // openList asks the model for its columns to know which fields to read, so they must be in
    // place first.
    if (!initGridColumns())
        return;
    toolCommand(u"当期"_s);
    payDate_->setText(text::dateText(text::Clock::today()));
    timer1_.setInterval(int(session::GetAisSet(u"FRefreshInterval"_s).asInteger()));
    // An interval of zero or less means no refresh by itself; the timer is then never started.
    if (timer1_.interval() > 0)
        timer1_.start();
    // Set last, because until now openList answers a failure with "ERROR" in the slot, and from
    // here on by closing the window.
    loading_ = false;
}

bool FrmJFMan::initGridColumns()
{
    std::vector<FeeItemColumn> items;
    QStringList fields; // from the catalogue: reading the view's shape would plan the whole view
    db::DbError error = readFeeItemColumns(session::AisConn(), items);
    if (!error.isError())
        error = db::readTableColumns(session::AisConn(), u"交费"_s, fields);
    // A catalogue that names no fields counts as a failure too, since the list would have no
    // columns.
    if (error.isError() || fields.isEmpty()) {
        fail(u"程序打开交费表失败！"_s + LineBreak + error.description);
        return false;
    }
    model_->setColumns(listColumns(fields, items, session::GetAisSet(u"FCurrencyFormat"_s).toText()));
    grid_->applyModelSizes();
    return true;
}

void FrmJFMan::fillAreas()
{
    cbo_[0]->clear();
    // The first four characters of an item are its code and the name follows the bar. Four blanks
    // stand for no code, which fillBuildings and confirmCondition read as all areas.
    cbo_[0]->addItem(u"    |全部区域"_s);
    db::Recordset areas;
    // A failure leaves the item for all areas, as in the other windows' area lists.
    (void)areas.open(u"SELECT * FROM MM区域 ORDER BY 区号", session::AisConn(), db::CursorType::ForwardOnly);
    // Codes are padded or cut to four characters so they can be read back from the item's text: 12
    // becomes "12  |" and the name, and left(4).trimmed() gives 12 again.
    for (; areas.isOpen() && !areas.eof(); db::nextRow(areas))
        cbo_[0]->addItem(areas.value(u"区号"_s).toText().leftJustified(4, u' ', true) + u'|'
                         + areas.value(u"名称"_s).toText());
    cbo_[0]->setCurrentIndex(0);
    // Called directly because Qt sends no index change when the index is already 0, as it is once
    // the first item has been added to an empty box.
    fillBuildings();
}

void FrmJFMan::fillBuildings()
{
    cbo_[1]->clear();
    cbo_[1]->addItem(u"    |全部楼座"_s);
    const QString area = cbo_[0]->currentText().left(4).trimmed();
    // With all areas chosen no query runs, and the box offers only the item for all buildings.
    if (!area.isEmpty()) {
        db::Recordset buildings;
        // A failure leaves the item for all buildings, as in the other windows' building lists.
        (void)buildings.open(u"SELECT * FROM MM楼座 WHERE 区号=? ORDER BY 楼号", session::AisConn(),
                             db::CursorType::ForwardOnly, db::LockType::Unspecified, {area});
        for (; buildings.isOpen() && !buildings.eof(); db::nextRow(buildings))
            cbo_[1]->addItem(buildings.value(u"楼号"_s).toText().leftJustified(4, u' ', true) + u'|'
                             + buildings.value(u"名称"_s).toText());
    }
    cbo_[1]->setCurrentIndex(0);
}

void FrmJFMan::confirmCondition()
{
    const QString area = cbo_[0]->currentText().left(4).trimmed();
    // Index 0 is the item for all buildings and gives an empty code, which makes the filter fall
    // back to the area alone.
    const QString building = cbo_[1]->currentIndex() > 0 ? cbo_[1]->currentText().left(4).trimmed() : QString();
    // The area decides first. Its item 0 drops the filter, an area without a building filters by
    // area, and both together filter by building, with the area kept beside it.
    if (cbo_[0]->currentIndex() <= 0)
        scope_.filter = {ListFilter::None, {}, {}, {}, u"全部"_s};
    else if (building.isEmpty())
        scope_.filter = {ListFilter::Area, area, {}, {}, u"区域"_s};
    else
        scope_.filter = {ListFilter::Building, area, building, {}, u"楼座"_s};
    openList();
    picCondition_->hide();
}

void FrmJFMan::showReady()
{
    // A note kept in readyNote_ takes the place of 就绪, so opening the list does not wipe it from
    // the status.
    services::ShowStatus(readyNote_.isEmpty() ? u"就绪"_s : readyNote_, this, 0);
}

// Reads the list anew for the present scope, order and filter, and starts without marks. On
// failure it tells the operator and returns false, and the window may then be closing, so callers
// must not go on with the list.
bool FrmJFMan::openList()
{
    // Comes before the marks are cleared, so that a marking still being read for the old list does
    // not go on into the new one.
    cancelMarking();
    marks_.clear(); // they named the rows of the list before
    services::ShowStatus(u"正在打开用户费用数据库，请等候....."_s, this, 11);
    busy_ = true;
    model_->setRecordset(nullptr); // the marks named rows of the rows read before
    const db::DbError error =
        lists::openPagedList(list_, listQuery(scope_, order_, {}, listedFields(model_->columns())), session::AisConn());
    // Attached again even after a failure, so code that reads list_ must first test isOpen, as
    // currentRow and showsNoRow do.
    model_->setRecordset(&list_);
    busy_ = false;
    showReady();
    if (error.isError()) {
        ui::msgBox(u"程序打开交费表失败！"_s + LineBreak + error.description, ui::MsgButtons::OK, ui::MsgIcon::Critical,
                   Title);
        if (loading_)
            session::argArray(u"JFManPara")[1] = u"ERROR"_s;
        else
            close();
        return false;
    }
    refreshStatus();
    return true;
}

void FrmJFMan::refreshList()
{
    // The row's key is copied out before openList, which replaces the rows it is read from. With
    // no current row the code stays empty and the period 0.
    QString code;
    int period = 0;
    if (list_.isOpen() && !list_.eof() && !list_.bof()) {
        code = list_.value(u"用户编号"_s).toText();
        period = int(list_.value(u"期间"_s).asInteger());
    }
    if (!openList())
        return;
    busy_ = true;
    // Back on the row shown; a find that fails leaves the list on a row it shows.
    (void)list_.find(u"期间"_s, db::FindOp::Equal, period);
    if (!list_.eof())
        (void)list_.find(u"用户编号"_s, db::FindOp::Equal, code);
    busy_ = false;
    // Needed here because row changes were ignored while busy_ was set, so the status still
    // describes the row openList left current.
    refreshStatus();
}

void FrmJFMan::refreshStatus()
{
    BillRow row;
    const bool onRow = currentRow(row);
    QToolButton* pay = toolBar_->button(u"缴纳"_s);
    // A row can be changed while it is unpaid or was paid in the current period; one paid in
    // another period is closed to this button. With current period 8, a paid period of 0 or 8
    // enables it and 7 does not. In the state 浏览 it is off for all rows.
    pay->setEnabled(onRow && editState_ != u"浏览"_s && (row.paidPeriod <= 0 || row.paidPeriod == scope_.currPeriod));
    widgets::showToolIcon(pay, onRow && row.isPaid() ? u"del"_s : u"edit"_s);
    QToolButton* edit = toolBar_->button(u"修改"_s);
    const bool editing = editState_ == u"修改"_s;
    widgets::showToolIcon(edit, editing ? u"newcont"_s : u"newstop"_s);
    edit->setToolTip(editing ? u"点击按钮进入浏览状态"_s : u"点击按钮进入修改状态"_s);
    // While the count is pending its place stays blank, and a negative count is shown as 0.
    setWindowTitle(Title + u" - <"_s + listedRowsText(scope_) + u"> |记录数："_s
                   + (model_->countPending() ? QString() : QString::number(std::max<long long>(list_.recordCount(), 0)))
                   + u" |状态："_s + editState_ + u" |排序："_s + sortLabel_ + u" |筛选："_s + scope_.filter.label);
}

// When there is no current row this returns false and leaves the caller's row as it was, so the
// result must be tested before the row is used.
bool FrmJFMan::currentRow(BillRow& row) const
{
    if (!list_.isOpen() || list_.eof() || list_.bof())
        return false;
    row = billRowOf(list_);
    return true;
}

bool FrmJFMan::showsNoRow() const
{
    // The record count cannot be relied on while it is pending, so the list is then taken as empty
    // only if it stands at both its beginning and its end.
    return !list_.isOpen() || (list_.recordCountPending() ? list_.bof() && list_.eof() : list_.recordCount() <= 0);
}

// The tool bar and the status line are placed in pixels, the grid and the panels in twips. The
// heights of the two bars are therefore converted before the grid is fitted between them with a
// gap of 60 twips each.
void FrmJFMan::layoutWindow()
{
    const QSize inner = ui::innerSizeTwips(this);
    toolBar_->setGeometry(0, 0, width(), toolBar_->sizeHint().height());
    const int top = int(ui::TwipsScale::of(this).toTwips(toolBar_->sizeHint().height())) + 60;
    const int line = statusLine_->sizeHint().height();
    statusLine_->setGeometry(0, height() - line, width(), line);
    const int bottom = int(ui::TwipsScale::of(this).toTwips(line)) + 60;
    // Margins of 45 and 70 twips are taken off the width, so 10000 leaves 9885. The floor of 1000
    // keeps both sizes positive in a very small window.
    placeTwips(grid_, 45, top, std::max(inner.width() - 45 - 70, 1000), std::max(inner.height() - top - bottom, 1000));
    // The panels keep their size and are only centred again: a panel 4200 wide in a window of
    // 10000 starts at 2900.
    for (QFrame* panel : {picCondition_, picMsgbox_}) {
        const QSize size(int(ui::TwipsScale::of(this).toTwips(panel->width())),
                         int(ui::TwipsScale::of(this).toTwips(panel->height())));
        placeTwips(panel, (inner.width() - size.width()) / 2, (inner.height() - size.height()) / 2, size.width(),
                   size.height());
    }
}

void FrmJFMan::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        // Escape takes the same way as the 关闭 button and does not reach the base class's own
        // handling.
        toolCommand(u"关闭"_s);
        return;
    }
    // F1 is swallowed here, so the base class does not see it.
    if (event->key() == Qt::Key_F1)
        return;
    ui::DialogBase::keyPressEvent(event);
}

void FrmJFMan::resizeEvent(QResizeEvent* event)
{
    ui::DialogBase::resizeEvent(event);
    // A minimised window has no useful size to lay out.
    if (!isMinimized())
        layoutWindow();
}

void FrmJFMan::closeEvent(QCloseEvent* event)
{
    // The order matters: the timer stops first so that no refresh opens the list again, the model
    // lets go of the list before it closes, and the connection is released only when the list no
    // longer needs it.
    timer1_.stop();
    model_->setRecordset(nullptr);
    list_.close();
    connection_.release();
    ui::DialogBase::closeEvent(event);
}

} // namespace wy::payments
