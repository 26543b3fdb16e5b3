#pragma once
// The standard bill: the stored layout DataReport3 printed over the selected
// rows of 交费, one bill per row. Before it is laid out, the layout takes the
// block's margins and font names, one table row per fee item of MM收费项目 in
// its spare labels and text boxes, the note on payment days and late fees,
// and the title; then it is previewed or printed.
#include "billprint/bill_request.h"
#include "platform/print/layout_engine.h"
#include <QString>
#include <QStringList>

namespace wy::db {
class Connection;
} // namespace wy::db

namespace wy::billprint {

// Every column of 交费, the fee period as one text ("2027年1期", PeriodTextColumn)
// and the columns worked out for the bill ("(sql) AS [name]"), with " WHERE "
// and the condition when there is one; the bills by householder, then period.
db::SqlFragment standardBillQuery(const db::SqlFragment& condition, const std::vector<db::Sql>& workedColumns = {});

struct AdaptedBill {
    QString failure;       // empty on success, else its description
    db::SqlFragment query; // the bills' rows, with the columns the adapted layout works out
};

// Adapts the layout as designed to the account set and the request.
AdaptedBill adaptStandardBill(db::Connection& connection, const BillRequest& request, print::ReportLayout& layout);

// The bills of the request as pages of the given size (twips). The error is
// PaperTooNarrow when the layout does not fit between the margins.
print::LayoutResult layOutStandardBills(db::Connection& connection, const BillRequest& request, int pageWidth,
                                        int pageHeight, const print::TextMetrics& metrics = print::qtTextMetrics());

} // namespace wy::billprint
