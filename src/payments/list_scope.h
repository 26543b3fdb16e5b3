#pragma once
// Which fee rows the payment list shows, kept as structure rather than SQL
// text: the period (or all periods), whether only what is still due and what
// was paid in the current period is listed ("当期") or every row ("全部"),
// and the operator's filter (an area, a building, or a name pattern with %
// and _). The list's SELECT gets the values quote-doubled; every write over
// the listed rows gets the same condition with its values bound.
#include "payments/payment_deadline.h"
#include "platform/db/sql_fragment.h"

#include <QString>
#include <QStringList>

namespace wy::payments {

struct ListFilter {
    enum Kind { None, Area, Building, Name } kind = None;
    QString area;
    QString building;
    QString namePattern; // LIKE pattern: "*" and "?" already "%" and "_"

    // The word the caption shows after "筛选：": "", 全部, 区域, 楼座 or 用户名称.
    QString label;
};

struct ListScope {
    int shownPeriod = -1; // -1: all periods
    bool dueOnly = true;  // "当期" pressed: unpaid rows and rows paid in the current period
    int currPeriod = 0;
    ListFilter filter;
};

// The list's statement over 交费 in the given order, reading the fields
// given (every column when none); extra, when given, is one more condition
// over the view's columns, its values after the scope's: the scope's values are bound.
db::SqlFragment listQuery(const ListScope& scope, const db::Sql& order, const db::SqlFragment& extra = {},
                          const QStringList& fields = {});

// The same rows as a condition over IC交费, values bound.
RowCondition listedRows(const ListScope& scope);

// The rows the payment deadline reaches: with one period shown every unpaid
// row of that period, whether the filter lists it or not; with all periods
// shown, the listed rows of every period. Values bound, over IC交费.
RowCondition deadlineRows(const ListScope& scope);
// How the deadline's note names them: "第202412期的全部未缴费记录" or
// "全部期间中列出的未缴费记录".
QString deadlineRowsText(const ListScope& scope);

// What the caption says the list holds, e.g. "全部期间 未缴及本期已缴" or " 第202412期 全部记录".
QString listedRowsText(const ListScope& scope);

} // namespace wy::payments
