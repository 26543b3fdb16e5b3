#pragma once
// One column of a grid bound to a recordset, laid out at run time.
#include <QString>
#include <Qt>

namespace wy::lists {

using namespace Qt::StringLiterals;

struct GridColumn {
    QString field; // the recordset's field; empty: the field at the column's own position
    QString caption;
    int widthTwips = -1;     // -1: the view's default width; 0 hides the column
    Qt::Alignment alignment; // 0: texts left, numbers right
    QString format;          // a Format pattern for the shown text; empty: the value's text
    bool hidden = false;
};

// The Format pattern of a paying-period column (缴纳期间): a row not paid
// holds -1 there, which shows as an empty cell.
inline const QString PayingPeriodFormat = u"0;\"\";\"\""_s;

} // namespace wy::lists
