// The period-end closing (PeriodEndClosing: the year-end copy of the set, the
// next period's fee and building rows with their carried balances and meter
// readings, the released areas and buildings, the settings and the bill
// counter, one transaction) against a hand-written baseline doing the same
// copy, inserts and updates through SQLite's C API, in the same run, on
// fresh copies of the generator's default set (100,000 householders × 20 fee
// items, twelve periods, current period 202412, so the closing is a year-end
// one with its copy of the set), and of the same set one period earlier (a
// closing within the year). Each closing runs in a child process, so that its
// wall time and its peak memory are its own; the median of three counts.
//   bench_period_end_closing [benchmark options]
#include "accountsets/period_end_closing.h"
#include "generator/bare_sqlite.h"
#include "generator/bench_size.h"
#include "generator/child_measure.h"
#include "generator/generated_set.h"
#include "platform/db/connection.h"
#include "platform/db/database_copy.h"
#include "platform/db/dialect/text_collation.h"

#include <QFile>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

using namespace wy;

namespace {

struct Fixture {
    explicit Fixture(const bench::LargeSetSpec& spec) : model(spec), set(model) {}

    bench::LargeSetModel model;
    bench::GeneratedSet set;
    const QString& copy = set.copy();

    // A fresh copy of the set, and no year-end copy of an earlier run.
    bool fresh()
    {
        QFile::remove(accountsets::yearEndCopyPath(copy, model.spec().currentPeriod / 100));
        return set.fresh();
    }
};

// The generator's default set, whose current period 202412 ends its year,
// and the same set generated one period earlier, closed without a copy.
Fixture& yearEndFixture()
{
    static Fixture f{[] {
        bench::LargeSetSpec spec;
        spec.householders = bench::benchSize(spec.householders);
        return spec;
    }()};
    return f;
}

Fixture& midYearFixture()
{
    static Fixture f{[] {
        bench::LargeSetSpec spec;
        spec.householders = bench::benchSize(spec.householders);
        spec.currentPeriod = 202411;
        return spec;
    }()};
    return f;
}

struct Pair {
    bench::ChildResult bare, layer;
} yearEndPair, midYearPair;

// The new period's rows, summed, to tell that both closings did the same.
double checksum(const std::string& path, int period)
{
    sqlite3* db = nullptr;
    double sum = -1;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        const std::string sql = "SELECT (SELECT total(期初结余) + count(*) FROM IC交费 WHERE FPeriod="
            + std::to_string(period) + ") + (SELECT count(*) FROM IC分摊费用 WHERE FPeriod=" + std::to_string(period)
            + ") + (SELECT FCurrPeriod FROM MMAisSet)";
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK
            && sqlite3_step(statement) == SQLITE_ROW)
            sum = sqlite3_column_double(statement, 0);
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return sum;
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

// What the closing does, written for SQLite by hand.
bench::ChildResult closeBare(const Fixture& f)
{
    const accountsets::PeriodCode currentPeriod = accountsets::PeriodCode::fromCode(f.model.spec().currentPeriod);
    const accountsets::PeriodCode nextPeriod = accountsets::nextPeriod(currentPeriod, 12);
    const int current = currentPeriod.code();
    const int next = nextPeriod.code();
    const bool yearEnd = nextPeriod.year != currentPeriod.year;
    const std::string first = accountsets::periodFirstDay(nextPeriod, 12).toString(u"yyyy-MM-dd"_qs).toStdString();
    const std::string last = accountsets::periodLastDay(nextPeriod, 12).toString(u"yyyy-MM-dd"_qs).toStdString();
    const std::string path = f.copy.toStdString();
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return {};
    // The set's indexes keep text in the program's order (acc_text): a bare
    // connection that writes their tables registers it, as the program's do.
    db::dialect::registerTextCollation(db);
    std::string columns, values;
    for (const bench::FeeItemDef& item : f.model.items()) {
        if (item.kind != bench::ItemKind::MeterPrevious)
            continue;
        columns += ",\"" + item.code.toStdString() + '"';
        values += ",f.\"" + f.model.items()[&item - f.model.items().data() + 1].code.toStdString() + '"';
    }
    const std::string cur = std::to_string(current), nxt = std::to_string(next);
    const bench::Stopwatch clock;
    bool ok = bench::execBare(db, "BEGIN IMMEDIATE")
        && (!yearEnd || backup(path, accountsets::yearEndCopyPath(f.copy, current / 100).toStdString()))
        && bench::execBare(
                  db,
                  "INSERT INTO IC交费 (FPeriod,用户编号,期初结余,本期金额,滞纳金,应缴金额,实缴金额,期末结余,FFlag"
                      + columns + ") SELECT " + nxt + ",f.用户编号,f.期末结余,0,0,0,0,0,''" + values
                      + " FROM IC交费 f JOIN MM用户 u ON u.用户编号=f.用户编号 WHERE f.FPeriod=" + cur
                      + " AND u.注销日期 IS NULL")
        && bench::execBare(db,
                           "INSERT INTO IC分摊费用 (FPeriod,楼号,区号,本期金额,FFlag) SELECT " + nxt
                               + ",楼号,区号,0,'' FROM IC分摊费用 WHERE FPeriod=" + cur)
        && bench::execBare(
                  db,
                  "UPDATE MM区域 SET FFlag='N' WHERE NOT EXISTS (SELECT 1 FROM MM楼座 b WHERE b.区号=MM区域.区号) "
                  "AND NOT EXISTS (SELECT 1 FROM MM用户 u WHERE u.区号=MM区域.区号)")
        && bench::execBare(
                  db,
                  "UPDATE MM楼座 SET FFlag='N' WHERE NOT EXISTS (SELECT 1 FROM MM用户 u WHERE u.区号=MM楼座.区号 "
                  "AND u.楼号=MM楼座.楼号)")
        && bench::execBare(db,
                           "UPDATE MMAisSet SET FCurrYear=" + std::to_string(next / 100) + ",FCurrPeriod=" + nxt
                               + ",FCurrBeginDate='" + first + "',FCurrEndDate='" + last + "',FCurrMaxDate='" + first
                               + "',FLateJFDate=NULL WHERE FCurrPeriod=" + cur)
        && bench::execBare(db, "UPDATE MM单据编号 SET FBillLastNo=0") && bench::execBare(db, "COMMIT");
    bench::ChildResult result;
    result.seconds = clock.wallSeconds();
    sqlite3_close(db);
    result.ok = ok;
    result.checksum = checksum(path, next);
    return result;
}

bench::ChildResult closeThroughLayer(const Fixture& f)
{
    accountsets::ClosingRequest request;
    request.current = accountsets::PeriodCode::fromCode(f.model.spec().currentPeriod);
    request.periodsPerYear = 12;
    const accountsets::PeriodCode next = accountsets::nextPeriod(request.current, 12);
    request.firstDate = accountsets::periodFirstDay(next, 12);
    request.lastDate = accountsets::periodLastDay(next, 12);
    db::Connection connection;
    if (connection.openFile(f.copy).isError())
        return {};
    const bench::Stopwatch clock;
    const accountsets::ClosingResult closed = accountsets::PeriodEndClosing(connection).close(request);
    bench::ChildResult result;
    result.seconds = clock.wallSeconds();
    connection.close();
    if (!closed.error.isEmpty())
        std::fprintf(stderr, "%s\n", qPrintable(closed.error));
    result.ok = closed.error.isEmpty();
    result.checksum = checksum(f.copy.toStdString(), next.code());
    return result;
}

template <typename Close>
void measure(benchmark::State& state, bool yearEnd, Close close, bench::ChildResult& kept)
{
    Fixture& f = yearEnd ? yearEndFixture() : midYearFixture();
    std::vector<bench::ChildResult> runs;
    for (auto _ : state) {
        if (!f.fresh()) {
            state.SkipWithError("the generated set could not be written or copied");
            return;
        }
        const bench::ChildResult result = bench::inChild([&] { return close(f); });
        if (!result.ok) {
            state.SkipWithError("the closing failed");
            return;
        }
        state.SetIterationTime(result.seconds);
        runs.push_back(result);
    }
    kept = bench::median(runs);
    state.counters["peak_MB"] = kept.peakKilobytes / 1024.0;
    state.counters["checksum"] = kept.checksum;
}

void YearEndPlainSqlite(benchmark::State& state)
{
    measure(state, true, closeBare, yearEndPair.bare);
}
void YearEndThroughTheLayer(benchmark::State& state)
{
    measure(state, true, closeThroughLayer, yearEndPair.layer);
}
void MidYearPlainSqlite(benchmark::State& state)
{
    measure(state, false, closeBare, midYearPair.bare);
}
void MidYearThroughTheLayer(benchmark::State& state)
{
    measure(state, false, closeThroughLayer, midYearPair.layer);
}

BENCHMARK(YearEndPlainSqlite)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(YearEndThroughTheLayer)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(MidYearPlainSqlite)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(MidYearThroughTheLayer)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// False when a side failed or the two closings left different data.
bool report(const char* name, const Pair& pair)
{
    if (!pair.bare.ok || !pair.layer.ok) {
        std::fprintf(stderr, "%s: a closing failed\n", name);
        return false;
    }
    std::printf("%s: wall time plain SQLite %.3f s, layer %.3f s, %.2fx (goal <= 1.5x); peak RSS plain %.1f MB, "
                "layer %.1f MB%s\n",
                name, pair.bare.seconds, pair.layer.seconds, pair.layer.seconds / pair.bare.seconds,
                pair.bare.peakKilobytes / 1024.0, pair.layer.peakKilobytes / 1024.0,
                pair.bare.checksum == pair.layer.checksum ? "" : "; the two closings disagree");
    return pair.bare.checksum == pair.layer.checksum;
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const bool yearEnd = report("year end (202412, with the copy of the set)", yearEndPair);
    const bool midYear = report("mid year (202411)", midYearPair);
    return yearEnd && midYear ? 0 : 1;
}
