#pragma once
// Export of a report's rows into an Excel workbook (.xlsx).
#include "platform/text/value.h"
#include <QString>
#include <QStringList>
#include <vector>

namespace wy::db {
class Recordset;
} // namespace wy::db

namespace wy::services {

// Writes a workbook of one sheet: row 1 holds the heading columns[5 × i] of
// each field i, in bold; the rows of the recordset follow from A2 (numbers as
// numbers, dates as dates, texts as texts), read through a clone so that the
// caller's current row stays. In a field whose type code columns[5 × i + 2]
// names a number type, a text that shows a number (a money column formatted
// "0.00") is written as that number with the decimals it was shown with. An
// empty recordset gives the heading row alone. The file is written beside
// path under another name and takes path's place only when it is complete,
// so that a failed export leaves an older file as it was. Empty when written,
// else the failure as the operator is told it: its description followed by its number.
QString ExportToExcel(const QString& path, const db::Recordset& recordset, const std::vector<text::Value>& columns);

// A sheet the program laid out itself (a statement): its rows from A1, each
// value as its kind (dates as dates, money as a number shown in the money
// format), the texts of the rows named bold in bold.
struct MadeSheet {
    std::vector<std::vector<text::Value>> rows;
    std::vector<int> boldRows; // from 0
    QString moneyFormat;       // the Format pattern money is shown with (FCurrencyFormat)
};
QString ExportSheetToExcel(const QString& path, const MadeSheet& sheet);

// A table the program made: its headings in bold in row 1, then the rows
// from A2, each value as its kind (money as a plain number).
QString ExportTableToExcel(const QString& path, const QStringList& headings,
                           const std::vector<std::vector<text::Value>>& rows);

} // namespace wy::services
