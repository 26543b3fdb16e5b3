/*
 * Turns one row of the view into a BillRow by position in a single list of field names. Reading a
 * lone row looks its fields up by name, while the reader class resolves the names to indices once
 * and reuses them for each row; both end in the same template, so the numbers there and the order
 * of the list must change together.
 */
#include "payments/bill_row.h"

#include "platform/db/forward_reader.h"
#include "platform/db/recordset.h"
#include "platform/text/dates.h"

using namespace Qt::StringLiterals;

namespace wy::payments {

namespace {

// Null and empty give an empty string; a value that does not convert to a valid date keeps its own
// text.
QString dateOf(const text::Value& value)
{
    if (value.isNull() || value.isEmpty())
        return {};
    const QDateTime date = value.asDate();
    return date.isValid() ? text::dateText(date.date()) : value.toText();
}

// The row whose fields valueOf gives, by their place in billRowFields().
template <typename ValueOf>
BillRow billRowBy(const ValueOf& valueOf)
{
    BillRow row;
    row.period = int(valueOf(0).asInteger());
    row.code = valueOf(1).toText();
    row.flag = valueOf(2).toText();
    const text::Value paidPeriod = valueOf(3);
    row.paidPeriodNull = paidPeriod.isNull();
    // Null becomes -1, which a stored -1 would also give, so paidPeriodNull tells the two apart.
    row.paidPeriod = row.paidPeriodNull ? -1 : int(paidPeriod.asInteger());
    row.billNo = valueOf(4).asInteger();
    row.opening = valueOf(5).asCurrency();
    row.amount = valueOf(6).asCurrency();
    row.lateFee = valueOf(7).asCurrency();
    row.due = valueOf(8).asCurrency();
    row.paid = valueOf(9).asCurrency();
    row.closing = valueOf(10).asCurrency();
    row.deadline = dateOf(valueOf(11));
    row.payDate = dateOf(valueOf(12));
    return row;
}

} // namespace

BillRow billRowOf(const db::Recordset& rows)
{
    const QStringList names = billRowFields();
    return billRowBy([&](int field) { return rows.value(names[field]); });
}

BillRowReader::BillRowReader(const db::Recordset& rows)
{
    for (const QString& name : billRowFields())
        fields_.push_back(rows.fieldIndex(name));
}

BillRowReader::BillRowReader(const db::ForwardReader& rows)
{
    for (const QString& name : billRowFields())
        fields_.push_back(rows.fieldIndex(name));
}

// valueOf gets the index in the recordset, not the place in billRowFields(): if 期间 is the third
// column, place 0 asks for index 2.
BillRow BillRowReader::of(const std::function<text::Value(int index)>& valueOf) const
{
    return billRowBy([&](int field) { return valueOf(fields_[field]); });
}

// The arrears pass selects these 13 names first and finds the householder's fields right after
// them, from index 13, by the size of this list.
QStringList billRowFields()
{
    return {u"期间"_s,   u"用户编号"_s, u"缴纳否"_s,   u"缴纳期间"_s, u"单据编号"_s, u"期初结余"_s, u"本期金额"_s,
            u"滞纳金"_s, u"应缴金额"_s, u"实缴金额"_s, u"期末结余"_s, u"缴费期限"_s, u"缴费日期"_s};
}

QStringList settledFields()
{
    QStringList fields = billRowFields();
    fields.removeAll(u"缴费期限"_s);
    fields.removeAll(u"缴费日期"_s);
    return fields;
}

} // namespace wy::payments
