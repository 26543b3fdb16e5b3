#pragma once
// The columns of the cashier's two grids: after the mark column, one per
// column of the view 交费, headed by the fee item's name where the column is a
// fee item, with the widths and alignments the window gives each kind of
// column; fee items not shown, unit prices, the year, the audit mark and the
// amount in words are hidden.
#include "platform/db/db_error.h"

#include <QString>
#include <QStringList>
#include <Qt>
#include <vector>

namespace wy::db {
class Connection;
} // namespace wy::db

namespace wy::payments {

struct FeeItemColumn {
    QString code;
    QString name;
    QString dataType; // 货币, 数量, 数值 or 是否
    bool shown = true;
};

struct BillColumn {
    QString field;           // the view's column
    QString heading;         // what the grid shows
    int widthTwips = -1;     // -1: the grid's default; 0: hidden
    Qt::Alignment alignment; // 0: left
    QString format = {};     // a Format pattern for the shown text; empty: the value's text
};

// MM收费项目 in calculation order.
db::DbError readFeeItemColumns(db::Connection& connection, std::vector<FeeItemColumn>& items);

// Amounts (the balance columns, the late fee and the money fee items) are
// shown with the money format.
std::vector<BillColumn> billColumns(const QStringList& viewColumns, const std::vector<FeeItemColumn>& items,
                                    const QString& moneyFormat);

} // namespace wy::payments
