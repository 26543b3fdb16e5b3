// The period-end closing (PeriodEndClosing: the year-end copy of the set, the
// next period's fee and building rows with their carried balances and meter
// readings, the released areas and buildings, the settings and the bill
// counter, one transaction) against a hand-written baseline doing the same
// copy, inserts and updates through SQLite's C API, in the same run, on
// fresh copies of one set: the generator's default set (100,000 householders
// × 20 fee items, twelve periods, current period 202412, so the closing is a
// year-end one with its copy of the set) and the same set one period earlier
// (a closing within the year), or a set made earlier with wy_make_large_set,
// closed at its current period. Each closing runs in a child process, so that
// its time and its peak memory are its own; the sides take turns to go first,
// and the median of the pairs' ratios counts. The checksum covers every value
// the closing leaves, each by its storage class and exact bits: the new
// period's fee and building rows, the settings, the areas' and buildings'
// flags, the bill counter and whether the year-end copy is there.
// With --server both sides close a copy of the set on the test server
// (scripts/pg_test_server.sh), a fresh one each run, reached over TCP: the
// layer against the same statements by hand through libpq, the year-end copy
// a new database made by the server's dump tools; at least five pairs.
//   bench_period_end_closing [SET.ZQ] [runs] [--server]
#include "accountsets/period_calendar.h"
#include "accountsets/period_end_closing.h"
#include "accountsets/set_copy.h"
#include "generator/bare_sqlite.h"
#include "generator/bench_size.h"
#include "generator/child_measure.h"
#include "generator/exit_on_error.h"
#include "generator/generated_set.h"
#include "generator/server_set.h"
#include "generator/stored_checksum.h"
#include "generator/usage.h"
#include "platform/db/connection.h"
#include "platform/db/database_copy.h"
#include "platform/db/server_databases.h"
#include "platform/db/sqlite/sqlite_access.h"
#include "platform/text/local_time_zone.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using namespace wy;

namespace {

using Result = bench::TimedChecksum;

// The name the year-end copy of the set at path takes when no earlier copy is
// there (yearEndCopyPath gives the next name that is free).
QString yearEndCopy(const QString& path, int closedPeriod)
{
    const QFileInfo set(path);
    return set.dir().filePath(set.completeBaseName() + u'_' + QString::number(closedPeriod / 100) + u'.'
                              + set.suffix());
}

// One closing to measure: its set and the year-end copy a run leaves beside
// it; with a server, the set's copy there, each run on a copy of its own.
struct Closing {
    const char* name;
    std::unique_ptr<bench::GeneratedSet> set;
    std::unique_ptr<bench::ServerSet> server;

    const bench::LargeSetModel& model() const { return set->model(); }
    const QString& copy() const { return set->copy(); }
    // A fresh copy of the set, and no year-end copy of an earlier run.
    bool fresh() const
    {
        QFile::remove(yearEndCopy(copy(), model().spec().currentPeriod));
        return set->fresh();
    }
};

// What the checksum reads: every value the closing leaves, in a fixed order
// (the names quoted, so that a server keeps their case).
std::vector<std::string> closingLeft(int next)
{
    const std::string n = std::to_string(next);
    return {"SELECT * FROM \"IC交费\" WHERE \"FPeriod\"=" + n + " ORDER BY \"用户编号\"",
            "SELECT * FROM \"IC分摊费用\" WHERE \"FPeriod\"=" + n + " ORDER BY \"区号\", \"楼号\"",
            "SELECT * FROM \"MMAisSet\"",
            "SELECT \"区号\", \"FFlag\" FROM \"MM区域\" ORDER BY \"区号\"",
            "SELECT \"区号\", \"楼号\", \"FFlag\" FROM \"MM楼座\" ORDER BY \"区号\", \"楼号\"",
            "SELECT * FROM \"MM单据编号\" ORDER BY \"FID\""};
}

std::uint64_t checksum(const std::string& path, int closed, int next, bool& ok)
{
    sqlite3* db = bench::openAsTheLayer(path, SQLITE_OPEN_READONLY);
    ok = db != nullptr;
    bench::StoredChecksum sum;
    for (const std::string& sql : closingLeft(next)) {
        sqlite3_stmt* statement = nullptr;
        ok = ok && sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK;
        int rc = SQLITE_DONE;
        while (ok && (rc = sqlite3_step(statement)) == SQLITE_ROW)
            sum.addRow(statement);
        ok = ok && rc == SQLITE_DONE;
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    sum.integer(QFile::exists(yearEndCopy(QString::fromStdString(path), closed)) ? 1 : 0);
    return sum.value();
}

// The year-end copy of a set on the server: the database named after it and the closed year.
QString serverYearEndCopy(const test::ServerDatabase& set, int closedPeriod)
{
    return db::fittedServerDatabaseName(set.name(), u'_' + QString::number(closedPeriod / 100));
}

// The set copied into a new database of its server named copy.
bool yearEndCopyOnServer(const QString& server, const QString& copy)
{
    QString target;
    return !db::serverConnectionTo(server, copy, target).isError()
        && accountsets::copyAccountSet(accountsets::SetPlace::server(server), accountsets::SetPlace::server(target))
               .copied();
}

// The same on the server, the year-end copy there or not (the copy is dropped
// once looked for, so that the next run can make it again).
std::uint64_t serverChecksum(const test::ServerDatabase& set, int closed, int next, bool& ok)
{
    const std::uint64_t values = bench::pgChecksum(set.connectionString(), closingLeft(next), ok);
    bench::StoredChecksum sum;
    sum.integer(std::int64_t(values));
    bool exists = false;
    const QString copy = serverYearEndCopy(set, closed);
    ok = ok && !db::serverDatabaseExists(set.connectionString(), copy, exists).isError();
    if (exists)
        bench::exitOnError(db::dropServerDatabase(set.connectionString(), copy),
                           QStringLiteral("drop the year-end copy"));
    sum.integer(exists ? 1 : 0);
    return sum.value();
}

// The year-end copy as the program makes it: SQLite's online backup from a
// second connection (the closing's own holds the write lock), into a file
// beside the target that is checked and then renamed. The check is SQLite's
// integrity_check on a connection that knows the program's text collation,
// which the set's indexes use.
bool backup(const std::string& source, const std::string& target)
{
    const std::string partial = target + "-copying";
    sqlite3* from = nullptr;
    sqlite3* to = nullptr;
    bool ok = sqlite3_open_v2(source.c_str(), &from, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK
        && sqlite3_open_v2(partial.c_str(), &to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK;
    sqlite3_backup* step = ok ? sqlite3_backup_init(to, "main", from, "main") : nullptr;
    ok = step && sqlite3_backup_step(step, -1) == SQLITE_DONE;
    if (step)
        sqlite3_backup_finish(step);
    if (!ok)
        std::fprintf(stderr, "backup: %s / %s\n", sqlite3_errmsg(from), sqlite3_errmsg(to));
    sqlite3_close(to);
    sqlite3_close(from);
    if (ok && db::checkDatabaseIntegrity(QString::fromStdString(partial)).isError()) {
        std::fprintf(stderr, "backup: the copy is damaged\n");
        return false;
    }
    return ok && std::rename(partial.c_str(), target.c_str()) == 0;
}

// The periods a closing of the set moves between.
struct Periods {
    accountsets::PeriodCode current;
    accountsets::PeriodCode next;
    bool yearEnd() const { return next.year != current.year; }
};

Periods periodsOf(const Closing& f)
{
    const accountsets::PeriodCode current = accountsets::PeriodCode::fromCode(f.model().spec().currentPeriod);
    return {current, accountsets::nextPeriod(current, 12)};
}

// The next period's payment deadline as a literal, from the settings' payment day (Null when unset).
std::string deadlineLiteral(const Periods& periods, std::optional<int> paymentDay)
{
    const std::optional<QDate> date = accountsets::paymentDeadline(periods.next, 12, paymentDay);
    return date ? "'" + date->toString(u"yyyy-MM-dd"_qs).toStdString() + "'" : std::string("NULL");
}

// What the closing writes, by hand for either engine (the names quoted, so
// that a server keeps their case), after the year-end copy, in the
// transaction the caller begins.
std::vector<std::string> closingWrites(const Closing& f, const Periods& periods, const std::string& deadline)
{
    const std::string first = accountsets::periodFirstDay(periods.next, 12).toString(u"yyyy-MM-dd"_qs).toStdString();
    const std::string last = accountsets::periodLastDay(periods.next, 12).toString(u"yyyy-MM-dd"_qs).toStdString();
    std::string columns, values;
    for (const bench::FeeItemDef& item : f.model().items()) {
        if (item.kind != bench::ItemKind::MeterPrevious)
            continue;
        columns += ",\"" + item.code.toStdString() + '"';
        values += ",f.\"" + f.model().items()[&item - f.model().items().data() + 1].code.toStdString() + '"';
    }
    const std::string cur = std::to_string(periods.current.code()), nxt = std::to_string(periods.next.code());
    return {"INSERT INTO \"IC交费\" "
            "(\"FPeriod\",\"用户编号\",\"期初结余\",\"本期金额\",\"滞纳金\",\"应缴金额\",\"实缴金额\","
            "\"期末结余\",\"FFlag\""
                + columns + ") SELECT " + nxt + ",f.\"用户编号\",f.\"期末结余\",0,0,0,0,0,''" + values
                + " FROM \"IC交费\" f JOIN \"MM用户\" u ON u.\"用户编号\"=f.\"用户编号\" WHERE f.\"FPeriod\"=" + cur
                + " AND u.\"注销日期\" IS NULL",
            "INSERT INTO \"IC分摊费用\" (\"FPeriod\",\"楼号\",\"区号\",\"本期金额\",\"FFlag\") SELECT " + nxt
                + ",\"楼号\",\"区号\",0,'' FROM \"IC分摊费用\" WHERE \"FPeriod\"=" + cur,
            "UPDATE \"MM区域\" SET \"FFlag\"='N' WHERE NOT EXISTS (SELECT 1 FROM \"MM楼座\" b WHERE "
            "b.\"区号\"=\"MM区域\".\"区号\") "
            "AND NOT EXISTS (SELECT 1 FROM \"MM用户\" u WHERE u.\"区号\"=\"MM区域\".\"区号\")",
            "UPDATE \"MM楼座\" SET \"FFlag\"='N' WHERE NOT EXISTS (SELECT 1 FROM \"MM用户\" u WHERE "
            "u.\"区号\"=\"MM楼座\".\"区号\" "
            "AND u.\"楼号\"=\"MM楼座\".\"楼号\")",
            "UPDATE \"MMAisSet\" SET \"FCurrYear\"=" + std::to_string(periods.next.year) + ",\"FCurrPeriod\"=" + nxt
                + ",\"FCurrBeginDate\"='" + first + "',\"FCurrEndDate\"='" + last + "',\"FCurrMaxDate\"='" + first
                + "',\"FLateJFDate\"=" + deadline + " WHERE \"FCurrPeriod\"=" + cur,
            "UPDATE \"MM单据编号\" SET \"FBillLastNo\"=0"};
}

// What the closing does, written for SQLite by hand.
Result closeBare(const Closing& f)
{
    const Periods periods = periodsOf(f);
    const std::string path = f.copy().toStdString();
    sqlite3* db = bench::openAsTheLayer(path);
    if (!db)
        return {};
    // The set's indexes keep text in the program's order (acc_text): a bare
    // connection that writes their tables registers it, as the program's do.
    db::dialect::registerTextCollation(db);
    const bench::Stopwatch clock;
    bool ok = bench::execBare(db, "BEGIN IMMEDIATE");
    std::optional<int> paymentDay;
    sqlite3_stmt* day = nullptr;
    ok = ok && sqlite3_prepare_v2(db, "SELECT FJFEndDay FROM MMAisSet", -1, &day, nullptr) == SQLITE_OK;
    if (ok && sqlite3_step(day) == SQLITE_ROW && sqlite3_column_type(day, 0) != SQLITE_NULL)
        paymentDay = sqlite3_column_int(day, 0);
    sqlite3_finalize(day);
    ok = ok
        && (!periods.yearEnd()
            || backup(path, accountsets::yearEndCopyPath(f.copy(), periods.current.year).toStdString()));
    for (const std::string& write : closingWrites(f, periods, deadlineLiteral(periods, paymentDay)))
        ok = ok && bench::execBare(db, write);
    ok = ok && bench::execBare(db, "COMMIT");
    Result result;
    result.seconds = clock.wallSeconds();
    result.cpuSeconds = clock.processorSeconds();
    sqlite3_close(db);
    bool read = false;
    result.checksum = checksum(path, periods.current.code(), periods.next.code(), read);
    result.ok = ok && read;
    return result;
}

// The same by hand through libpq on the server; the year-end copy by the
// program's own copy of the set's rows, as the program makes it.
Result closeBareOnServer(const Closing& f, const test::ServerDatabase& set)
{
    const Periods periods = periodsOf(f);
    const QString server = bench::overTcp(set.connectionString());
    const bench::PgConnection pg = bench::pgConnect(server);
    const bench::Stopwatch clock;
    bool ok = bench::pgOk(bench::pgRun(pg.get(), "BEGIN"));
    const bench::PgResult day = bench::pgRun(pg.get(), "SELECT \"FJFEndDay\" FROM \"MMAisSet\"");
    ok = ok && bench::pgOk(day) && PQntuples(day.get()) == 1;
    const std::optional<int> paymentDay =
        ok && !PQgetisnull(day.get(), 0, 0) ? std::optional<int>(std::atoi(PQgetvalue(day.get(), 0, 0))) : std::nullopt;
    ok = ok && (!periods.yearEnd() || yearEndCopyOnServer(server, serverYearEndCopy(set, periods.current.code())));
    ok = ok && bench::pgRunAll(pg.get(), closingWrites(f, periods, deadlineLiteral(periods, paymentDay)))
        && bench::pgOk(bench::pgRun(pg.get(), "COMMIT"));
    Result result;
    result.seconds = clock.wallSeconds();
    result.cpuSeconds = clock.processorSeconds();
    bool read = false;
    result.checksum = serverChecksum(set, periods.current.code(), periods.next.code(), read);
    result.ok = ok && read;
    return result;
}

// The closing through the layer, on the set's working copy or, given one, its database on the server.
Result closeThroughLayer(const Closing& f, const test::ServerDatabase* set)
{
    accountsets::ClosingRequest request;
    request.current = accountsets::PeriodCode::fromCode(f.model().spec().currentPeriod);
    request.periodsPerYear = 12;
    const accountsets::PeriodCode next = accountsets::nextPeriod(request.current, 12);
    request.firstDate = accountsets::periodFirstDay(next, 12);
    request.lastDate = accountsets::periodLastDay(next, 12);
    db::Connection connection;
    if ((set ? connection.openServer(bench::overTcp(set->connectionString())) : connection.openFile(f.copy()))
            .isError())
        return {};
    const bench::Stopwatch clock;
    const accountsets::ClosingResult closed = accountsets::PeriodEndClosing(connection).close(request);
    Result result;
    result.seconds = clock.wallSeconds();
    result.cpuSeconds = clock.processorSeconds();
    bench::exitOnError(connection.close(), QStringLiteral("close"));
    if (!closed.error.isEmpty())
        std::fprintf(stderr, "%s\n", qPrintable(closed.error));
    bool read = false;
    result.checksum = set ? serverChecksum(*set, request.current.code(), next.code(), read)
                          : checksum(f.copy().toStdString(), request.current.code(), next.code(), read);
    result.ok = closed.error.isEmpty() && read;
    return result;
}

// The closing's runs, the sides taking turns to go first; false when a run
// failed or a run's data differ from the others'.
bool measure(const Closing& f, int runs)
{
    std::vector<Result> bares, layers;
    for (int k = 0; k < runs; ++k)
        for (int side = 0; side < 2; ++side) {
            if (!f.server && !f.fresh())
                return false;
            const std::unique_ptr<test::ServerDatabase> set = f.server ? f.server->fresh() : nullptr;
            if ((side == 0) == (k % 2 == 0))
                bares.push_back(bench::inChild([&] { return set ? closeBareOnServer(f, *set) : closeBare(f); }));
            else
                layers.push_back(bench::inChild([&] { return closeThroughLayer(f, set.get()); }));
        }
    const Result bare = bench::median(bares), layer = bench::median(layers);
    const bench::PairRatios ratio = bench::pairRatios(layers, bares);
    bool same = true;
    for (const std::vector<Result>* side : {&bares, &layers})
        for (const Result& r : *side)
            same = same && r.ok && r.checksum == bare.checksum;
    std::printf(
        "%s, %d householders%s: by hand %.3f s (cpu %.3f s), layer %.3f s (cpu %.3f s); %.2fx (spread %.2f-%.2f), "
        "median of %d alternated pairs (goal <= 1.5x; cpu %.2fx); peak RSS plain %.1f MB, layer %.1f MB; checksum "
        "%llu%s\n",
        f.name, f.model().spec().householders, f.server ? " on the server (libpq by hand)" : " (SQLite by hand)",
        bare.seconds, bare.cpuSeconds, layer.seconds, layer.cpuSeconds, ratio.median, ratio.lowest, ratio.highest,
        ratio.pairs, bench::medianPairRatio(layers, bares, &Result::cpuSeconds), bare.peakKilobytes / 1024.0,
        layer.peakKilobytes / 1024.0, static_cast<unsigned long long>(bare.checksum),
        same ? "" : "; A RUN FAILED OR THE CLOSINGS DISAGREE");
    return same;
}

// The generator's default set, sized for the run, at the given current period.
std::unique_ptr<bench::GeneratedSet> generated(int currentPeriod)
{
    bench::LargeSetSpec spec;
    spec.householders = bench::benchSize(spec.householders);
    spec.currentPeriod = currentPeriod;
    auto set = std::make_unique<bench::GeneratedSet>(bench::LargeSetModel(spec));
    if (!set->failure().isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(set->failure()));
        return nullptr;
    }
    return set;
}

} // namespace

int main(int argc, char** argv)
{
    wy::bench::answerHelp(argc, argv, "bench_period_end_closing [SET.ZQ] [runs] [--server]");
    wy::text::pinLocalTimeZone();
    const bool onServer = std::find(argv + 1, argv + argc, std::string_view("--server")) != argv + argc;
    argc = int(std::remove(argv + 1, argv + argc, std::string_view("--server")) - argv);
    std::vector<Closing> closings;
    const bool named = argc > 1 && QString::fromLocal8Bit(argv[1]).endsWith(u".ZQ"_qs, Qt::CaseInsensitive);
    if (named) {
        auto set = std::make_unique<bench::GeneratedSet>(QString::fromLocal8Bit(argv[1]));
        if (!set->failure().isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(set->failure()));
            return 2;
        }
        closings.push_back({"the set's current period", std::move(set), nullptr});
    } else {
        // 202412 ends its year: the closing copies the set first.
        closings.push_back({"year end (202412, with the copy of the set)", generated(202412), nullptr});
        closings.push_back({"mid year (202411)", generated(202411), nullptr});
    }
    const int runsAt = named ? 2 : 1;
    const int asked = argc > runsAt ? std::atoi(argv[runsAt]) : 3;
    const int runs = onServer ? bench::pairsOnServer(asked) : std::max(1, asked);
    bool ok = true;
    for (Closing& closing : closings) {
        if (closing.set && onServer)
            closing.server = std::make_unique<bench::ServerSet>(closing.set->original());
        ok = closing.set && measure(closing, runs) && ok;
    }
    return ok ? 0 : 1;
}
