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

#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace wy::payments {

namespace {

void fillGrid(QTableWidget* grid, const StatementContent& content, const QString& moneyFormat)
{
    grid->clear();
    grid->setColumnCount(int(content.periodColumns.size()));
    QStringList headings;
    for (const TableColumn& column : content.periodColumns)
        headings << column.heading;
    grid->setHorizontalHeaderLabels(headings);
    grid->setRowCount(int(content.periodRows.size()));
    for (int r = 0; r < int(content.periodRows.size()); ++r) {
        const QStringList cells = shownCells(content.periodRows[size_t(r)], moneyFormat);
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            if (content.periodColumns[size_t(c)].alignRight)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid->setItem(r, c, item);
        }
    }
    grid->resizeColumnsToContents();
}

} // namespace

FrmStatement::FrmStatement()
{
    setWindowTitle(u"对账单"_s);

    heading_ = new QLabel(this);
    date_ = new QLineEdit(text::dateText(text::Clock::today()), this);
    date_->setToolTip(u"欠费的滞纳金按此日期缴纳计算"_s);
    auto* refreshButton = new QPushButton(u"刷新"_s, this);
    printer_ = new QComboBox(this);
    printer_->addItems(print::printerNames());
    printer_->setCurrentText(print::defaultPrinterName());
    auto* previewButton = new QPushButton(u"预览"_s, this);
    auto* printButton = new QPushButton(u"打印"_s, this);
    auto* exportButton = new QPushButton(u"导出"_s, this);
    auto* closeButton = new QPushButton(u"关闭"_s, this);
    periods_ = new QTableWidget(this);
    periods_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    periods_->verticalHeader()->hide();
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
    layout->addWidget(periods_, 1);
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
    code_ = session::argArray(u"StatementPara"_s).value(1).trimmed();
    moneyFormat_ = PaymentSettings::fromCache().moneyFormat;
    refresh();
}

bool FrmStatement::refresh()
{
    const auto date = text::parseDateText(date_->text().trimmed());
    if (!date) {
        ui::msgBox(u"截至日期“"_s + date_->text() + u"”不是有效的日期。"_s, ui::MsgButtons::OK,
                   ui::iconOf(ui::MsgKind::Warning), u"对账单"_s);
        return false;
    }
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
    fillGrid(periods_, content_, moneyFormat_);
    total_->setText(content_.totalLine);
    return true;
}

void FrmStatement::preview()
{
    print::PageModel model;
    model.paperWidth = 16838;
    model.paperHeight = 11906;
    print::PageCollector pages(model);
    if (const print::PrintError error = layStatement(content_, moneyFormat_, pages)) {
        billprint::showOutputFailure(error);
        return;
    }
    print::showPreview(model, statementJobName(code_));
}

void FrmStatement::printOut()
{
    const QString block = u"MRPRN=F\r\nPRN="_s + printer_->currentText() + u"\r\nO=2\r\nW=210\r\nH=297"_s;
    const std::optional<print::JobSetup> job = billprint::prepareJob(block, statementJobName(code_));
    if (!job)
        return;
    print::PrinterSink sink(*job);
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
    if (!file || file->isEmpty())
        return;
    if (const QString failure = exportStatement(*file, content_); !failure.isEmpty()) {
        ui::msgBox(u"导出对账单失败！\r\n"_s + failure, ui::MsgButtons::OK, ui::iconOf(ui::MsgKind::Failure),
                   u"对账单"_s);
        return;
    }
    ui::msgBox(u"对账单已导出到“"_s + *file + u"”。"_s, ui::MsgButtons::OK, ui::iconOf(ui::MsgKind::Information),
               u"对账单"_s);
}

} // namespace wy::payments
