/*
 * Builds the account sets the closing tests work on, closes them on either engine and reads the
 * outcome back from the file. A test makes a set, takes its request from requestFor, notes
 * expectedCarry for the current period, calls closeOn, and compares with carriedRows of the next
 * period. Both row readers return the same map type, so the comparison is a plain equality. The
 * reads go through a native SQLite connection of their own, opened and closed within each call.
 */
#include "closing_account_set.h"

#include "accountsets/set_copy.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/row_pass.h"
#include "platform/db/server_databases.h"
#include "support/engine_account_set.h"
#include "support/template_account_set.h"
#include "support/written_test_plant.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace wy::accountsets::test {

void makeClosingSet(const QString& path, int householders)
{
    // The first INSERT numbers householders X000001 up to the count; the second needs them in
    // place, as it reads them back by their X prefix. Row 1000, for example, gets balance (1000 %
    // 997) * 1.25 = 3.75 and readings 100, 114 and 21. [02] is [01] plus 0 to 16, so the meter
    // never runs backwards. arg fills only the lowest marker, %1, which leaves printf's %06d as it
    // is.
    const QString grow =
        u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
        "INSERT INTO MM用户 (用户编号, 用户名称, 区号, 楼号, 单元, 楼层, 建筑面积, FHouseTypeNo) "
        "SELECT printf('X%06d', i), '户' || i, 区号, 楼号, 单元, 楼层, 建筑面积 + i % 50, FHouseTypeNo "
        "FROM n, (SELECT * FROM MM用户 ORDER BY 用户编号 LIMIT 1);"
        "INSERT INTO IC交费 (FPeriod, 用户编号, 期末结余, [01], [02], [03]) "
        "SELECT (SELECT FCurrPeriod FROM MMAisSet), 用户编号, (rowid % 997) * 1.25, rowid % 300, "
        "rowid % 300 + rowid % 17, rowid % 89 FROM MM用户 WHERE 用户编号 LIKE 'X%'"_s.arg(householders);
    wy::test::makeDemoSet(path, [&](const QString& buildPath) {
        // Copies of householder 0001's row under new numbers, with fee rows of
        // the current period whose balances and readings differ row by row.
        if (householders > 0)
            if (QString failure = nativeExecute(buildPath, grow); !failure.isEmpty())
                return failure;
        // A period is closed once calculated.
        return nativeExecute(buildPath, u"UPDATE IC交费 SET FCalculated = -1"_s);
    });
}

namespace {

// With readValue false an empty text means success. With it true, a failure or an empty result
// comes back as marked text, so a test comparing values shows the reason.
QString onNative(const QString& path, const QString& sql, bool readValue)
{
    db::Connection connection(db::nativeSqlite());
    if (db::DbError error = connection.openFile(path); error.isError())
        return error.description;
    if (!readValue) {
        // The text is cut at every semicolon, quoted or not, so a literal passed here must not
        // hold one. The first failure ends the run, and the statements before it stay applied.
        for (const QString& statement : sql.split(u';', Qt::SkipEmptyParts))
            if (db::DbError error = connection.execute(db::Sql::asWritten(statement, db::Sql::Written::TestPlant{}));
                error.isError())
                return statement + u": "_s + error.description;
        return {};
    }
    db::Recordset rs;
    if (db::DbError error = rs.open(wy::db::Sql::asWritten(sql, wy::db::Sql::Written::TestPlant{}), connection);
        error.isError())
        return u"error: "_s + error.description;
    return rs.eof() ? u"<no row>"_s : rs.value(0).toText();
}

// Expects three columns: householder number, balance, meter reading. A failed open or query gives
// an empty map, just as a period without rows does.
CarriedRows readRows(const QString& path, const QString& sql)
{
    CarriedRows rows;
    db::Connection connection(db::nativeSqlite());
    if (connection.openFile(path).isError())
        return rows;
    db::Recordset rs;
    if (rs.open(wy::db::Sql::asWritten(sql, wy::db::Sql::Written::TestPlant{}), connection).isError())
        return rows;
    // Balances pass through Currency, so two amounts equal to four decimals give the same text
    // however the file stored them.
    for (; !rs.eof(); wy::db::nextRow(rs))
        rows[rs.value(0).toText()] = {rs.value(1).asCurrency().toString(), rs.value(2).toText()};
    return rows;
}

} // namespace

ClosingResult closeOn(db::test::TestEngine engine, const QString& path, const ClosingRequest& request)
{
    wy::test::EngineAccountSet set(engine);
    set.place(path);
    db::Connection connection;
    // A fatal failure inside place returns only from place, so it is asked for here before the set
    // is used.
    if (::testing::Test::HasFatalFailure() || set.open(connection).isError())
        return {u"the set could not be placed"_s};
    const ClosingResult result = PeriodEndClosing(connection).close(request);
    // The connection is closed before the set is copied back or a database dropped.
    EXPECT_FALSE(connection.close().isError());
    // On the file engine the closing has already worked on path itself.
    if (set.server().isEmpty())
        return result;
    if (!result.yearEndCopy.isEmpty()) {
        EXPECT_FALSE(db::dropServerDatabase(set.server(), result.yearEndCopy).isError());
    }
    // The file still holds the state before the closing; with it gone, what is read later can only
    // come from the server.
    EXPECT_TRUE(QFile::remove(path));
    const SetCopyResult back = copyAccountSet(SetPlace::server(set.server()), SetPlace::file(path));
    EXPECT_TRUE(back.copied()) << back.failure.english.toStdString();
    return result;
}

QString nativeValue(const QString& path, const QString& sql)
{
    return onNative(path, sql, true);
}
QString nativeExecute(const QString& path, const QString& sql)
{
    return onNative(path, sql, false);
}

// The dates are those of the period the closing opens, not of the one it closes.
ClosingRequest requestFor(const QString& path)
{
    ClosingRequest request;
    request.current = PeriodCode::fromCode(nativeValue(path, u"SELECT FCurrPeriod FROM MMAisSet"_s).toInt());
    request.periodsPerYear = nativeValue(path, u"SELECT FPeriodsPerYear FROM MMAisSet"_s).toInt();
    const PeriodCode next = nextPeriod(request.current, request.periodsPerYear);
    request.firstDate = periodFirstDay(next, request.periodsPerYear);
    request.lastDate = periodLastDay(next, request.periodsPerYear);
    return request;
}

// Householders with a 注销日期 are left out, so a row carried for one of them makes the two maps
// differ.
CarriedRows expectedCarry(const QString& path, int period)
{
    return readRows(path,
                    u"SELECT f.用户编号, f.期末结余, f.[02] FROM IC交费 f JOIN MM用户 u "
                    "ON u.用户编号 = f.用户编号 WHERE f.FPeriod = %1 AND u.注销日期 IS NULL"_s.arg(period));
}

CarriedRows carriedRows(const QString& path, int period)
{
    return readRows(path, u"SELECT 用户编号, 期初结余, [01] FROM IC交费 WHERE FPeriod = %1"_s.arg(period));
}

} // namespace wy::accountsets::test
