/*
 * Reads a set's trail of changes into rows to show or export. readTrail builds one query from the
 * filter, binding the chosen values instead of writing them into its text. Times cross between
 * clocks twice: the chosen days go to UTC for the query, and the times read come back as local
 * ones. The query's columns, the positions read from it, trailHeadings and trailValues share one
 * order, so a column moved in one must move in the others.
 */
#include "accountsets/audit_trail.h"

#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/row_pass.h"
#include "platform/db/sql_fragment.h"

#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace wy::accountsets {
namespace {

// A local day's start as the server's UTC clock reads it.
QDateTime utcStartOf(const QDate& day)
{
    // Bound as the plain date and time the column holds.
    const QDateTime utc = QDateTime(day, QTime(0, 0)).toUTC();
    // Built again without its UTC mark. On a workstation at UTC+8, 5 March becomes 4 March 16:00.
    return QDateTime(utc.date(), utc.time());
}

} // namespace

const QStringList& trailTables()
{
    static const QStringList tables = {u"IC交费"_s,         u"IC分摊费用"_s,     u"MM收费项目"_s,
                                       u"MM分摊收费项目"_s, u"MM辅助收费项目"_s, u"MM单价项目"_s,
                                       u"MMHouseType"_s,    u"MMEmployee"_s,     u"DBUser"_s};
    return tables;
}

QStringList trailHeadings()
{
    return {u"时间"_s, u"登录"_s,     u"工作站地址"_s, u"表"_s,    u"操作"_s,
            u"键"_s,   u"用户编号"_s, u"修改前"_s,     u"修改后"_s};
}

std::vector<text::Value> trailValues(const TrailRow& row)
{
    return {row.time, row.login,       row.address, row.table, row.operation,
            row.key,  row.householder, row.before,  row.after};
}

db::DbError readTrail(db::Connection& connection, const TrailFilter& filter, bool all, std::vector<TrailRow>& rows,
                      bool& truncated, const std::function<bool()>& stop)
{
    rows.clear();
    truncated = false;
    // No row count equals -1, so reading all never stops early or sets truncated.
    const int limit = all ? -1 : TrailRowsShown;
    // One row past those shown tells that there were more.
    db::SqlFragment sql(all ? db::Sql(u"SELECT") : db::Sql(u"SELECT TOP 5001"));
    static_assert(TrailRowsShown == 5000);
    // The condition that is always true lets each filter below begin with AND, whichever of them
    // comes first.
    sql += u" 时间, 登录角色, 工作站地址, 表名, 操作, 键, 用户编号, 修改前, 修改后 FROM MM审计记录 WHERE 1=1";
    if (filter.from.isValid())
        sql.bind(u" AND 时间>=", text::Value(utcStartOf(filter.from)));
    // The last day is included whole: for 5 March the rows must lie before the start of 6 March.
    if (filter.to.isValid())
        sql.bind(u" AND 时间<", text::Value(utcStartOf(filter.to.addDays(1))));
    if (!filter.login.isEmpty())
        sql.bind(u" AND 登录角色=", filter.login);
    if (!filter.householder.isEmpty())
        sql.bind(u" AND 用户编号=", filter.householder);
    if (!filter.table.isEmpty())
        sql.bind(u" AND 表名=", filter.table);
    sql += u" ORDER BY 时间 DESC";
    db::Recordset read;
    if (db::DbError error =
            read.open(sql.text, connection, db::CursorType::ForwardOnly, db::LockType::ReadOnly, sql.values);
        error.isError())
        return error;
    for (; !read.eof(); db::nextRow(read)) {
        if (stop && stop())
            return db::DbError::make(db::ErrorCategory::Interrupted, u"Operation was cancelled."_s, u"已取消。"_s);
        // Tested before the row is added: the 5001st sets truncated and is itself left out.
        if (int(rows.size()) == limit) {
            truncated = true;
            break;
        }
        const QDateTime held = read.value(0).asDate();
        // The value read carries no zone and would count as local; marked as UTC, it is really
        // converted by toLocalTime.
        const QDateTime utc(held.date(), held.time(), QTimeZone::utc());
        rows.push_back({utc.toLocalTime(), read.value(1).toText(), read.value(2).toText(), read.value(3).toText(),
                        read.value(4).toText(), read.value(5).toText(), read.value(6).toText(), read.value(7).toText(),
                        read.value(8).toText()});
    }
    return {};
}

} // namespace wy::accountsets
