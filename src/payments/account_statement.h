#pragma once
// The statement (对账单) of a householder's account: every period with its
// fee items, late fee, amounts, payment date, bill number (as the printed
// bill gives it) and operator, the periods owed on the date with the money
// the cashier would ask, and the total. One content for the printed pages and
// the workbook, cell for cell; whose it is and the date asked head the
// workbook and stand at the foot of every printed page with its number, so
// that pages and files apart still say what they are.
#include "payments/householder_account.h"
#include "payments/page_flow.h"
#include "platform/text/value.h"

namespace wy::payments {

using StatementRow = std::vector<text::Value>;

struct StatementContent {
    QString office; // FCorpName
    Householder householder;
    QDate onDate;        // the date asked: late fees run to it
    QStringList heading; // whose, and the date, as the first page prints them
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

// The statement as a workbook: the office's line, whose it is and the date
// asked at the top, then the periods under their headings, the arrears under
// theirs, and the total; dates as dates, money as numbers in the money
// format. Empty when written, else the failure.
QString exportStatement(const QString& path, const StatementContent& content, const QString& moneyFormat);

} // namespace wy::payments
