/*
 * Formats bill numbers as ten digits padded with zeros and builds a print job's name from the
 * lowest and highest number among the selected rows.
 */
#include "billprint/bill_numbers.h"

#include "platform/db/forward_reader.h"

using namespace Qt::StringLiterals;

namespace wy::billprint {

QString billNumberText(long long number)
{
    return u"%1"_s.arg(number, 10, 10, QChar(u'0'));
}

QString billNumbersText(long long first, long long last)
{
    return first == last ? billNumberText(first) : billNumberText(first) + u" 至 "_s + billNumberText(last);
}

QString billJobName(db::Connection& connection, const db::SqlFragment& condition, const QString& title)
{
    db::SqlFragment sql(u"SELECT Min(单据编号), Max(单据编号) FROM 交费 WHERE 单据编号 > 0");
    sql.andWhere(condition);
    db::ForwardReader reader;
    // Min and Max yield one row even when nothing matches, so the Null test is what detects an
    // empty selection.
    if (reader.open(sql.text, connection, sql.values).isError() || !reader.next() || reader.value(0).isNull())
        return title;
    return title + u' ' + billNumbersText(reader.value(0).asInteger(), reader.value(1).asInteger());
}

} // namespace wy::billprint
