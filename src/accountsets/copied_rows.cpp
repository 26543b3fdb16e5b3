/*
 * Checks rows against rules that depend on the table's name. The constructor looks up the
 * positions of the columns concerned, and a position left at -1 switches off what depends on it.
 * check() then judges one row at a time and remembers the bill numbers already given, so one
 * object serves one pass over one table. mayBeBroken() puts the bill number rules into SQL over
 * the whole table; a change to either needs the same change in the other.
 */
#include "accountsets/copied_rows.h"

#include "accountsets/fee_expression_sql.h"
#include "platform/db/sql_literal.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace wy::accountsets {

CopiedRowRules::CopiedRowRules(const QString& table, const QStringList& columns) : columns_(columns)
{
    if (table.compare(u"IC交费"_s, Qt::CaseInsensitive) == 0) {
        billNumber_ = indexOf(u"单据编号"_s);
        paid_ = indexOf(u"FFlag"_s);
        payingPeriod_ = indexOf(u"缴纳期间"_s);
        inWords_ = indexOf(u"实收大写"_s);
    } else if (table.compare(u"MM收费项目"_s, Qt::CaseInsensitive) == 0
               || table.compare(u"MM分摊收费项目"_s, Qt::CaseInsensitive) == 0) {
        for (const QString& expression : {u"取值"_s, u"结转"_s})
            if (const int at = indexOf(expression); at >= 0)
                expressions_.push_back(at);
    }
}

// Ignores case, as the table names are compared; -1 when the table lacks the column.
int CopiedRowRules::indexOf(const QString& column) const
{
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_[i].compare(column, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Positions not found hold -1, so column must be a real position: -1 would match them.
bool CopiedRowRules::reads(int column) const
{
    return column == billNumber_ || column == paid_ || column == payingPeriod_ || column == inWords_
        || std::find(expressions_.begin(), expressions_.end(), column) != expressions_.end();
}

QStringList CopiedRowRules::mayBeBroken(const QString& table) const
{
    if (billNumber_ < 0)
        return {};
    const QString number = db::quotedName(columns_[billNumber_]);
    const QString from = u" FROM "_s + db::quotedName(table);
    QStringList statements{u"SELECT 1"_s + from + u" WHERE "_s + number + u" < 0 LIMIT 1"_s};
    // Without these three columns check() takes no number as the cashier's, so only the negative
    // test remains.
    if (paid_ < 0 || inWords_ < 0 || payingPeriod_ < 0)
        return statements;
    // As check() tells a number the cashier gave, by its paying period.
    statements << u"SELECT 1"_s + from + u" WHERE "_s + number + u" > 0 AND upper("_s + db::quotedName(columns_[paid_])
            + u") = 'Y' AND "_s + db::quotedName(columns_[inWords_]) + u" <> '' GROUP BY coalesce("_s
            + db::quotedName(columns_[payingPeriod_]) + u", 0), "_s + number + u" HAVING count(*) > 1 LIMIT 1"_s;
    return statements;
}

// Reports the first broken rule only: expressions, then a negative number, then a repeated one. A
// row checked twice can be reported as its own duplicate.
CopiedRowRules::Broken CopiedRowRules::check(const std::vector<text::Value>& row)
{
    const auto at = [&row](int index) -> const text::Value& { return row[std::size_t(index)]; };
    for (const int expression : expressions_) {
        const QString text = at(expression).isNull() ? QString() : at(expression).toText();
        if (const FeeExpressionSql translated = translateFeeExpression(text); !translated.error.isEmpty())
            return {columns_[expression],
                    {u"表达式不能翻译："_s + translated.error,
                     u"the expression does not translate: "_s + translated.error}};
    }
    // A Null bill number breaks no rule.
    if (billNumber_ < 0 || at(billNumber_).isNull())
        return {};
    const std::int64_t number = at(billNumber_).asInteger();
    if (number < 0)
        return {columns_[billNumber_],
                {u"单据编号 %1 是负数"_s.arg(number), u"bill number %1 is negative"_s.arg(number)}};
    // Zero is left out, so any number of rows may hold it.
    const bool givenByCashier = number > 0 && paid_ >= 0 && at(paid_).toText().compare(u"Y"_s, Qt::CaseInsensitive) == 0
        && inWords_ >= 0 && !at(inWords_).isNull() && !at(inWords_).toText().isEmpty() && payingPeriod_ >= 0;
    if (!givenByCashier)
        return {};
    const std::int64_t period = at(payingPeriod_).asInteger();
    // The period fills the upper 32 bits and the number the lower: period 2 with number 5 gives
    // 8589934597, period 3 with number 5 gives 12884901893, so the same number in two periods does
    // not clash.
    const quint64 bill = quint64(std::uint32_t(period)) << 32 | std::uint32_t(number);
    if (billsGiven_.contains(bill))
        return {columns_[billNumber_],
                {u"单据编号 %1 在缴纳期间 %2 已给了另一条记录"_s.arg(number).arg(period),
                 u"bill number %1 was given to another row in the paying period %2"_s.arg(number).arg(period)}};
    // Recorded only after the test, so the first row keeps the number and later ones are reported.
    billsGiven_.insert(bill);
    return {};
}

} // namespace wy::accountsets
