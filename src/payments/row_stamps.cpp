/*
 * Reads the change stamps of fee rows and the fence they are compared with. readStampFence gives
 * the counter's present value, and unchangedSince turns a fence into a condition for another
 * query. RowStampReader reads stamps either for many keys in one statement or one by one through a
 * query it keeps open; both go through stampOf.
 */
#include "payments/row_stamps.h"

#include "platform/db/query_only.h"
#include "platform/text/ascii_case.h"

#include <map>

using namespace Qt::StringLiterals;

namespace wy::payments {

db::Sql stampFenceStatement()
{
    return u"SELECT FLastStamp FROM IC交费变更";
}

// The condition names 交费.期间 and 交费.用户编号, so the query that takes it must offer those columns under
// the alias 交费. A row whose stamp equals the fence still counts as unchanged.
db::SqlFragment unchangedSince(long long fence)
{
    db::SqlFragment condition;
    condition.bind(
        u"EXISTS (SELECT 1 FROM IC交费 AS 印 WHERE 印.FPeriod=交费.期间 AND 印.用户编号=交费.用户编号 AND 印.FStamp<=",
        text::Value(fence));
    return condition += u")";
}

db::DbError readStampFence(db::Connection& connection, long long& fence)
{
    db::Recordset counter;
    const db::DbError error = db::openQuery(counter, stampFenceStatement(), {}, connection);
    // The fence is 0 when the read fails or the table is empty, so the caller must look at the
    // error to tell the two apart.
    fence = !error.isError() && !counter.eof() ? counter.value(0).asInteger() : 0;
    return error;
}

db::DbError readRowStamp(db::Connection& connection, int period, const QString& code, RowStamp& stamp)
{
    return RowStampReader(connection).read(period, code, stamp);
}

namespace {

// The columns a stamp is read from, after the key.
const db::Sql StampColumns = u"FStamp, FFlag, IIf(缴纳期间 IS NULL,-1,缴纳期间)";

// first is the position of FStamp in the row, as readEach selects the key ahead of it. A NULL 缴纳期间
// arrives as -1, the value a reopened row is given.
RowStamp stampOf(const db::ForwardReader& row, int first)
{
    RowStamp stamp;
    stamp.exists = true;
    stamp.stamp = row.value(first).asInteger();
    stamp.paid = row.value(first + 1).toText().trimmed().compare(u"Y"_s, Qt::CaseInsensitive) == 0;
    stamp.paidPeriod = int(row.value(first + 2).asInteger());
    return stamp;
}

} // namespace

db::DbError RowStampReader::readEach(const std::vector<std::pair<int, QString>>& keys, std::vector<RowStamp>& stamps)
{
    stamps.assign(keys.size(), RowStamp());
    if (keys.empty())
        return {};
    std::vector<db::Sql> terms;
    std::vector<text::Value> values;
    std::map<std::pair<int, QString>, std::size_t> at;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        terms.push_back(u"(FPeriod=? AND 用户编号=?)");
        values.insert(values.end(), {keys[i].first, keys[i].second});
        // Rows may come back in any order, so the map leads each to its key's index. Codes are
        // folded here and in the lookup so that letter case does not part them. Keys should be
        // distinct: of equal ones only the last gets its stamp.
        at[{keys[i].first, text::asciiFolded(keys[i].second)}] = i;
    }
    db::ForwardReader rows;
    db::DbError error = rows.open(u"SELECT FPeriod, 用户编号, " + StampColumns + u" FROM IC交费 WHERE "
                                      + db::Sql::joined(terms, u" OR "),
                                  connection_, values);
    while (!error.isError() && rows.next()) {
        const auto found = at.find({int(rows.value(0).asInteger()), text::asciiFolded(rows.value(1).toText())});
        if (found != at.end())
            stamps[found->second] = stampOf(rows, 2);
    }
    // next() also returns false when reading fails, so the reader's own error is asked for after
    // the loop.
    return error.isError() ? error : rows.error();
}

db::DbError RowStampReader::read(int period, const QString& code, RowStamp& stamp)
{
    stamp = RowStamp();
    const std::vector<text::Value> key{period, code};
    // The statement is opened once and then rerun with new values, which suits many single reads
    // through one reader.
    const db::DbError error = query_.isOpen()
        ? query_.rerun(key)
        : query_.open(u"SELECT " + StampColumns + u" FROM IC交费 WHERE FPeriod=? AND 用户编号=?", connection_, key);
    if (error.isError())
        return error;
    // No row is not an error: stamp then stays as reset above.
    if (!query_.next())
        return query_.error();
    stamp = stampOf(query_, 0);
    // The rows end, so that the query holds no lock until it is asked again.
    query_.next();
    return query_.error();
}

} // namespace wy::payments
