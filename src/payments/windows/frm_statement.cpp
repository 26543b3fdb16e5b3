/*
 * Shows one householder's statement up to a chosen date in two read-only grids, one of periods and
 * one of arrears, and previews, prints or exports it. Once the window is built, load() takes the
 * connection, the householder's code and the money format, then calls refresh(). That reads the
 * account and turns it into content_, the one state the outputs share: grids, preview, printer and
 * workbook are all laid out from it. The outputs therefore follow the last successful refresh(),
 * not a date typed since.
 */
#include "payments/windows/frm_statement.h"

#include "billprint/windows/printer_setup.h"
#include "payments/payment_settings.h"
#include "platform/print/windows/preview_dialog.h"
#include "platform/print/windows/printer_sink.h"
#include "platform/text/clock.h"
#include "platform/text/dates.h"
#include "platform/ui/dialogs.h"
#include "session/ais_connection.h"
#include "session/ais_settings_cache.h"
#include "session/session.h"
#include "widgets/entry_text.h"
#include "widgets/flex_grid_model.h"
#include "widgets/grid_view.h"

#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace wy::payments {

namespace {

// A table of the statement in a read-only grid: its headings in the fixed
// row, its cells as printed, each column as wide as its widest text.
void showTable(widgets::GridView& view, widgets::FlexGridModel& model, const std::vector<TableColumn>& columns,
               const std::vector<StatementRow>& rows, const QString& moneyFormat)
{
    const widgets::RedrawGuard redraw(&view);
    // One row more than the data, for the headings: 12 periods make 13 rows, and an empty table
    // still shows its headings.
    model.setRows(1 + int(rows.size()));
    model.setCols(int(columns.size()));
    model.setFixedRows(1);
    // The model is filled again at each refresh: without this, a cell the new rows do not write
    // could keep its old text. It comes before the headings are set, which it would otherwise
    // wipe.
    model.clearTexts();
    for (int c = 0; c < int(columns.size()); ++c) {
        model.setText(0, c, columns[size_t(c)].heading);
        model.setColAlignment(c, (columns[size_t(c)].alignRight ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    for (int r = 0; r < int(rows.size()); ++r) {
        const QStringList cells = shownCells(rows[size_t(r)], moneyFormat);
        // Row 0 holds the headings, so statement row r goes to grid row r + 1.
        for (int c = 0; c < cells.size(); ++c)
            model.setText(r + 1, c, cells[c]);
    }
    // Last, because the widths are taken from the texts just set.
    model.fitColWidths(view.font());
}

widgets::GridView* newReadOnlyGrid(widgets::FlexGridModel* model, QWidget* parent)
{
    // The parent owns the grid. setModel() does not take the model over, so the caller gives the
    // model a parent of its own.
    auto* grid = new widgets::GridView(parent);
    grid->setModel(model);
    grid->makeReadOnlyRowList();
    return grid;
}

} // namespace

FrmStatement::FrmStatement()
{
    setWindowTitle(u"对账单"_s);

    heading_ = new QLabel(this);
    date_ = widgets::newTextBox(this);
    // Only a starting value: refresh() parses whatever text stands in the box when it runs.
    date_->setText(text::dateText(text::Clock::today()));
    date_->setToolTip(u"欠费的滞纳金按此日期缴纳计算"_s);
    auto* refreshButton = new QPushButton(u"刷新"_s, this);
    printer_ = new QComboBox(this);
    printer_->addItems(print::printerNames());
    // Picks the default printer only if it is among the names added above; otherwise the first of
    // them stays chosen.
    printer_->setCurrentText(print::defaultPrinterName());
    auto* previewButton = new QPushButton(u"预览"_s, this);
    auto* printButton = new QPushButton(u"打印"_s, this);
    auto* exportButton = new QPushButton(u"导出"_s, this);
    auto* closeButton = new QPushButton(u"关闭"_s, this);
    periodsModel_ = new widgets::FlexGridModel(this);
    periods_ = newReadOnlyGrid(periodsModel_, this);
    arrearsHeading_ = new QLabel(u"欠费明细"_s, this);
    arrearsModel_ = new widgets::FlexGridModel(this);
    arrears_ = newReadOnlyGrid(arrearsModel_, this);
    total_ = new QLabel(this);
    total_->setWordWrap(true);

    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(u"截至日期："_s, this));
    bar->addWidget(date_);
    bar->addWidget(refreshButton);
    bar->addStretch();
    bar->addWidget(new QLabel(u"打印机："_s, this));
    bar->addWidget(printer_);
    for (QPushButton* button : {previewButton, printButton, exportButton, closeButton})
        bar->addWidget(button);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(heading_);
    // The grids share the spare height three to one; while the arrears grid is hidden, this one
    // gets all of it.
    layout->addWidget(periods_, 3);
    layout->addWidget(arrearsHeading_);
    layout->addWidget(arrears_, 1);
    layout->addWidget(total_);
    resize(980, 600);

    connect(refreshButton, &QPushButton::clicked, this, [this] { refresh(); });
    connect(date_, &QLineEdit::returnPressed, this, [this] { refresh(); });
    connect(previewButton, &QPushButton::clicked, this, [this] { preview(); });
    connect(printButton, &QPushButton::clicked, this, [this] { printOut(); });
    connect(exportButton, &QPushButton::clicked, this, [this] { exportWorkbook(); });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);
}

void FrmStatement::load()
{
    // A text returned here means the connection was not obtained: the window closes before
    // anything is read.
    if (!connection_.take(true).isEmpty()) {
        close();
        return;
    }
    code_ = session::argArray(u"StatementPara"_s).value(1).trimmed();
    // Set before refresh(), which formats with it, and kept for the window's life; the other
    // settings are taken from the cache at each refresh.
    moneyFormat_ = PaymentSettings::fromCache().moneyFormat;
    refresh();
}

// Returns false on an invalid date or a failed read, after telling the operator; content_ and the
// grids then keep the previous statement.
bool FrmStatement::refresh()
{
    const auto date = text::parseDateText(date_->text().trimmed());
    if (!date) {
        ui::msgBox(u"截至日期“"_s + date_->text() + u"”不是有效的日期。"_s, ui::MsgButtons::OK,
                   ui::iconOf(ui::MsgKind::Warning), u"对账单"_s);
        return false;
    }
    // Read into a local, so that a read failing halfway leaves nothing of itself in content_.
    HouseholderAccount account;
    const db::DbError error =
        readHouseholderAccount(session::AisConn(), code_, date->date(), PaymentSettings::fromCache(), account);
    if (error.isError()) {
        ui::msgBox(u"读取用户的交费记录失败！\r\n"_s + error.description, ui::MsgButtons::OK,
                   ui::iconOf(ui::MsgKind::Failure), u"对账单"_s);
        return false;
    }
    content_ = statementContent(account, session::GetAisSet(u"FCorpName"_s).toText(), moneyFormat_);
    setWindowTitle(statementJobName(code_));
    heading_->setText(content_.heading.join(u"\n"_s));
    showTable(*periods_, *periodsModel_, content_.periodColumns, content_.periodRows, moneyFormat_);
    showTable(*arrears_, *arrearsModel_, content_.arrearsColumns, content_.arrearsRows, moneyFormat_);
    // Set at every refresh, since another date can bring arrears back or leave none.
    arrearsHeading_->setVisible(!content_.arrearsRows.empty());
    arrears_->setVisible(!content_.arrearsRows.empty());
    total_->setText(content_.totalLine);
    return true;
}

void FrmStatement::preview()
{
    print::PageModel model;
    model.paperWidth = 16838;
    model.paperHeight = 11906;
    // The collector is made on the model that showPreview() is given below, so the paper size is
    // set first and the layout runs in between.
    print::PageCollector pages(model);
    if (const print::PrintError error = layStatement(content_, moneyFormat_, pages)) {
        billprint::showOutputFailure(error);
        return;
    }
    print::showPreview(model, statementJobName(code_));
}

void FrmStatement::printOut()
{
    // Only the printer's name varies, taken from the box at the moment of the click.
    const QString block = u"MRPRN=F\r\nPRN="_s + printer_->currentText() + u"\r\nO=2\r\nW=210\r\nH=297"_s;
    const std::optional<print::JobSetup> job = billprint::prepareJob(block, statementJobName(code_));
    // Without a job nothing is printed, and no message is given here.
    if (!job)
        return;
    print::PrinterSink sink(*job);
    // Each step runs only if the one before succeeded, so the first failure is the one shown. An
    // error from close() counts too: the print is reported as sent only after it.
    print::PrintError error = sink.open();
    if (!error)
        error = layStatement(content_, moneyFormat_, sink);
    if (!error)
        error = sink.close();
    if (error) {
        billprint::showOutputFailure(error);
        return;
    }
    billprint::showPrintSent(sink.sent());
}

void FrmStatement::exportWorkbook()
{
    const std::optional<QString> file = ui::saveFileDialog(u"导出对账单"_s, u"Excel 工作簿|*.xlsx"_s,
                                                           QDir::home().filePath(statementJobName(code_) + u".xlsx"_s));
    // No file, or an empty name, ends the command silently.
    if (!file || file->isEmpty())
        return;
    // An empty text means the workbook was written; any other text is the reason shown to the
    // operator.
    if (const QString failure = exportStatement(*file, content_, moneyFormat_); !failure.isEmpty()) {
        ui::msgBox(u"导出对账单失败！\r\n"_s + failure, ui::MsgButtons::OK, ui::iconOf(ui::MsgKind::Failure),
                   u"对账单"_s);
        return;
    }
    ui::msgBox(u"对账单已导出到“"_s + *file + u"”。"_s, ui::MsgButtons::OK, ui::iconOf(ui::MsgKind::Information),
               u"对账单"_s);
}

} // namespace wy::payments
