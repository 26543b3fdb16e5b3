#pragma once
// The statement (对账单) of a householder's account: every period with its
// fee items, late fee, amounts, payment date, bill number and operator, the
// periods owed on the date with the money the cashier would ask, and the
// total. One content for the printed pages and the workbook, cell for cell.
#include "payments/householder_account.h"
#include "payments/page_flow.h"
#include "platform/text/value.h"

namespace wy::payments {

using StatementRow = std::vector<text::Value>;

struct StatementContent {
    QString office; // FCorpName
    QStringList heading;
    std::vector<TableColumn> periodColumns;
    std::vector<StatementRow> periodRows;
    std::vector<TableColumn> arrearsColumns;
    std::vector<StatementRow> arrearsRows;
    QString totalLine; // "欠费合计：…" or "截至 … 无欠费。"
};

StatementContent statementContent(const HouseholderAccount& account, const QString& office, const QString& moneyFormat);

// "对账单 <用户编号>": the print job's and the files' name.
QString statementJobName(const QString& code);

// A row's cells as printed: money in the money format.
QStringList shownCells(const StatementRow& row, const QString& moneyFormat);

// The statement's pages, A4 across, handed to the sink as each is full.
print::PrintError layStatement(const StatementContent& content, const QString& moneyFormat, print::PageSink& sink,
                               const print::TextMetrics& metrics = print::qtTextMetrics());

// The statement as a workbook: the periods under their headings, then the
// arrears under theirs, then the total; empty when written, else the failure.
QString exportStatement(const QString& path, const StatementContent& content);

} // namespace wy::payments
