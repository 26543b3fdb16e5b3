#include "reports/report_totals.h"

#include "platform/db/forward_reader.h"
#include "platform/db/recordset.h"
#include "platform/text/currency.h"
#include "platform/text/currency_rounding.h"
#include "platform/text/format.h"
#include "platform/text/numbers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace wy::reports {

namespace {

using text::Currency;
using text::Value;

// A money column's value as the statement's Format(value, pattern) shows it
// and the totals read it back. A whole number, or a real that is an exact
// ten-thousandth (as money is stored), is rounded in fixed point half away
// from zero, as Format rounds; any other value goes through Format itself.
Value shownMoney(const Value& stored, int decimals)
{
    constexpr double Exact = 1e11; // ten-thousandths well within fifteen digits
    if (stored.kind() == Value::Kind::Integer && text::withinEitherWay(stored.asInteger(), std::int64_t(Exact) - 1))
        return Value(Currency::fromTicks(stored.asInteger() * 10000));
    if (stored.kind() == Value::Kind::Double && std::fabs(stored.asDouble()) < Exact) {
        const Currency money = Currency::fromDouble(stored.asDouble());
        // Under 10^11, far inside the range: the rounding always gives an amount.
        const std::optional<Currency> shown = text::rounded(money, decimals, text::Rounding::HalfAwayFromZero);
        if (double(money.ticks()) / 10000 == stored.asDouble() && shown)
            return Value(*shown);
    }
    return text::format(stored, text::decimalsPattern(decimals));
}

Currency moneyOf(const Value& value)
{
    if (value.isNumeric())
        return value.asCurrency();
    const QString text = value.toText().trimmed();
    return Currency::parse(text).value_or(Currency::fromDouble(text::val(text)));
}

struct ColumnSum {
    bool any = false;
    bool whole = true;       // every value a whole number held as one, their sum too
    bool overflowed = false; // money past its range: no total
    Currency money;
    long long integer = 0;
    double real = 0;

    void add(const Value& value, bool isMoney)
    {
        if (value.isNull() || value.isEmpty() || (!value.isNumeric() && value.toText().trimmed().isEmpty()))
            return;
        any = true;
        if (isMoney) {
            const std::optional<Currency> sum = money.plus(moneyOf(value));
            overflowed = overflowed || !sum;
            money = sum.value_or(money);
            return;
        }
        // A sum past 64 bits goes on as the real sum.
        if (!whole || value.kind() != Value::Kind::Integer
            || __builtin_add_overflow(integer, value.asInteger(), &integer))
            whole = false;
        real += value.asDouble();
    }
    QString text(bool isMoney, const QString& moneyFormat) const
    {
        if (!any)
            return {};
        if (isMoney)
            return moneyFormat.isEmpty() ? Value(money).toText() : text::format(Value(money), moneyFormat).toText();
        return whole ? QString::number(integer) : text::numberText(real);
    }
};

} // namespace

bool totalledByPass(const ReportQuery& query)
{
    return !query.grouped
        && std::any_of(query.columns.begin(), query.columns.end(), [](const ReportColumn& c) { return c.totalled; });
}

db::DbError computeTotals(db::Connection& connection, const ReportQuery& query, const db::Recordset& rows,
                          const QString& moneyFormat, ReportTotals& totals)
{
    const std::vector<ReportColumn>& columns = query.columns;
    if (std::none_of(columns.begin(), columns.end(), [](const auto& c) { return c.totalled; })) {
        totals = {};
        return {};
    }
    std::vector<ColumnSum> sums(columns.size());
    const auto add = [&](const auto& valueOf) {
        for (std::size_t c = 0; c < columns.size(); ++c)
            if (columns[c].totalled)
                sums[c].add(valueOf(int(c)), columns[c].type == 6);
    };
    bool anyRow = false;
    if (query.grouped) {
        const long long count = rows.isOpen() ? rows.recordCount() : 0;
        for (long long position = 0; position < count; ++position)
            add([&](int c) { return rows.valueAt(position, c); });
        anyRow = count > 0;
    } else {
        // The pass of the totals' own statement gives the totalled columns
        // only, in order, money before its Format.
        const bool ownPass = !query.totals.isEmpty();
        const SqlFragment& pass = ownPass ? query.totals : query.statement;
        std::vector<int> passColumn(columns.size());
        for (std::size_t c = 0, k = 0; c < columns.size(); ++c)
            passColumn[c] = ownPass ? int(columns[c].totalled ? k++ : 0) : int(c);
        db::ForwardReader reader;
        if (db::DbError error = reader.open(pass.text, connection, pass.values); error.isError())
            return error;
        while (reader.next()) {
            anyRow = true;
            add([&](int c) {
                const int decimals = columns[c].moneyDecimals;
                return ownPass && decimals >= 0 ? shownMoney(reader.storedValue(passColumn[c]), decimals)
                                                : reader.value(passColumn[c]);
            });
        }
        if (db::DbError error = reader.error(); error.isError())
            return error;
    }
    for (std::size_t c = 0; c < columns.size(); ++c)
        if (sums[c].overflowed)
            return db::DbError::make(
                db::ErrorCategory::Function, u"Overflow: the total of %1"_s.arg(columns[c].caption),
                u"数值溢出：列“%1”的合计超出金额的范围（绝对值不能超过 922,337,203,685,477.5807）"_s.arg(
                    columns[c].caption));
    ReportTotals made;
    made.made = anyRow;
    for (std::size_t c = 0; anyRow && c < columns.size(); ++c) {
        if (columns[c].totalled)
            made.texts.push_back(sums[c].text(columns[c].type == 6, moneyFormat));
        else
            made.texts.push_back(c == 0 ? u"合计"_s : QString());
    }
    totals = std::move(made);
    return {};
}

} // namespace wy::reports
