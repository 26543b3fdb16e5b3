#include "reports/report_totals.h"

#include "platform/db/recordset.h"
#include "platform/text/currency.h"
#include "platform/text/format.h"
#include "platform/text/numbers.h"

#include <algorithm>

namespace wy::reports {

namespace {

using text::Currency;
using text::Value;

Currency moneyOf(const Value& value)
{
    if (value.isNumeric())
        return value.asCurrency();
    const QString text = value.toText().trimmed();
    return Currency::parse(text).value_or(Currency::fromDouble(text::val(text)));
}

struct ColumnSum {
    bool any = false;
    bool whole = true; // every value a whole number held as one
    Currency money;
    long long integer = 0;
    double real = 0;

    void add(const Value& value, bool isMoney)
    {
        if (value.isNull() || value.isEmpty() || (!value.isNumeric() && value.toText().trimmed().isEmpty()))
            return;
        any = true;
        if (isMoney) {
            money += moneyOf(value);
            return;
        }
        if (whole && value.kind() == Value::Kind::Integer)
            integer += value.asInteger();
        else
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

ReportTotals computeTotals(const db::Recordset& rows, const std::vector<ReportColumn>& columns,
                           const QString& moneyFormat)
{
    ReportTotals totals;
    const long long count = rows.isOpen() ? rows.recordCount() : 0;
    const bool anyTotalled = std::any_of(columns.begin(), columns.end(), [](const auto& c) { return c.totalled; });
    if (count <= 0 || !anyTotalled)
        return totals;
    std::vector<ColumnSum> sums(columns.size());
    for (long long position = 0; position < count; ++position)
        for (std::size_t c = 0; c < columns.size(); ++c)
            if (columns[c].totalled)
                sums[c].add(rows.valueAt(position, int(c)), columns[c].type == 6);
    totals.made = true;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        if (columns[c].totalled)
            totals.texts.push_back(sums[c].text(columns[c].type == 6, moneyFormat));
        else
            totals.texts.push_back(c == 0 ? QStringLiteral("合计") : QString());
    }
    return totals;
}

} // namespace wy::reports
