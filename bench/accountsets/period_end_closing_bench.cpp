// The period-end closing (PeriodEndClosing: the year-end copy of the set, the
// next period's fee and building rows with their carried balances and meter
// readings, the released areas and buildings, the settings and the bill
// counter, one transaction) against a hand-written baseline doing the same
// copy, inserts and updates through SQLite's C API, in the same run, on
// fresh copies of the generator's default set (100,000 householders × 20 fee
// items, twelve periods, current period 202412, so the closing is a year-end
// one). Each closing runs in a child process, so that its wall time and its
// peak memory are its own.
//   bench_period_end_closing [benchmark options]
#include "accountsets/period_end_closing.h"
#include "generator/bare_sqlite.h"
#include "generator/child_measure.h"
#include "generator/large_set_writer.h"
#include "platform/db/connection.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

using namespace wy;
using Clock = std::chrono::steady_clock;

namespace {

struct Fixture {
    bench::LargeSetModel model{bench::LargeSetSpec{}};
    QTemporaryDir dir;
    QString original = dir.filePath(QStringLiteral("generated.ZQ"));
    QString copy = dir.filePath(QStringLiteral("run.ZQ"));
    bool written = bench::writeLargeSet(model, original).isEmpty();

    // A fresh copy of the set, and no year-end copy of an earlier run.
    bool fresh()
    {
        QFile::remove(copy);
        QFile::remove(accountsets::yearEndCopyPath(copy, model.spec().currentPeriod / 100));
        return written && QFile::copy(original, copy);
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

bench::ChildResult layerResult, bareResult;

// The new period's rows, summed, to tell that both closings did the same.
double checksum(const std::string& path, int period)
{
    sqlite3* db = nullptr;
    double sum = -1;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        const std::string sql = "SELECT (SELECT total(期初结余) + count(*) FROM IC交费 WHERE FPeriod=" +
                                std::to_string(period) + ") + (SELECT count(*) FROM IC分摊费用 WHERE FPeriod=" +
                                std::to_string(period) + ") + (SELECT FCurrPeriod FROM MMAisSet)";
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW)
            sum = sqlite3_column_double(statement, 0);
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return sum;
}

bool backup(sqlite3* db, const std::string& target)
{
    sqlite3* copy = nullptr;
    bool ok = sqlite3_open_v2(target.c_str(), &copy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK;
    sqlite3_backup* step = ok ? sqlite3_backup_init(copy, "main", db, "main") : nullptr;
    ok = step && sqlite3_backup_step(step, -1) == SQLITE_DONE;
    if (step)
        sqlite3_backup_finish(step);
    sqlite3_close(copy);
    return ok;
}

// What the closing does, written for SQLite by hand.
bench::ChildResult closeBare(const Fixture& f)
{
    const int current = f.model.spec().currentPeriod;
    const int next = (current / 100 + 1) * 100 + 1;
    const std::string path = f.copy.toStdString();
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return {};
    std::string columns, values;
    for (const bench::FeeItemDef& item : f.model.items()) {
        if (item.kind != bench::ItemKind::MeterPrevious)
            continue;
        columns += ",\"" + item.code.toStdString() + '"';
        values += ",f.\"" + f.model.items()[&item - f.model.items().data() + 1].code.toStdString() + '"';
    }
    const std::string cur = std::to_string(current), nxt = std::to_string(next);
    const auto start = Clock::now();
    bool ok = bench::execBare(db, "BEGIN IMMEDIATE") &&
              backup(db, accountsets::yearEndCopyPath(f.copy, current / 100).toStdString()) &&
              bench::execBare(db, "INSERT INTO IC交费 (FPeriod,用户编号,期初结余,本期金额,滞纳金,应缴金额,实缴金额,期末结余,FFlag" +
                          columns + ") SELECT " + nxt + ",f.用户编号,f.期末结余,0,0,0,0,0,''" + values +
                          " FROM IC交费 f JOIN MM用户 u ON u.用户编号=f.用户编号 WHERE f.FPeriod=" + cur +
                          " AND u.注销日期 IS NULL") &&
              bench::execBare(db, "INSERT INTO IC分摊费用 (FPeriod,楼号,区号,本期金额,FFlag) SELECT " + nxt +
                          ",楼号,区号,0,'' FROM IC分摊费用 WHERE FPeriod=" + cur) &&
              bench::execBare(db, "UPDATE MM区域 SET FFlag='N' WHERE NOT EXISTS (SELECT 1 FROM MM楼座 b WHERE b.区号=MM区域.区号) "
                      "AND NOT EXISTS (SELECT 1 FROM MM用户 u WHERE u.区号=MM区域.区号)") &&
              bench::execBare(db, "UPDATE MM楼座 SET FFlag='N' WHERE NOT EXISTS (SELECT 1 FROM MM用户 u WHERE u.区号=MM楼座.区号 "
                      "AND u.楼号=MM楼座.楼号)") &&
              bench::execBare(db, "UPDATE MMAisSet SET FCurrYear=" + std::to_string(next / 100) + ",FCurrPeriod=" + nxt +
                          ",FCurrBeginDate='2025-01-01',FCurrEndDate='2025-01-31',FCurrMaxDate='2025-01-01',"
                          "FLateJFDate=NULL WHERE FCurrPeriod=" + cur) &&
              bench::execBare(db, "UPDATE MM单据编号 SET FBillLastNo=0") && bench::execBare(db, "COMMIT");
    bench::ChildResult result;
    result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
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
    const auto start = Clock::now();
    const accountsets::ClosingResult closed = accountsets::PeriodEndClosing(connection).close(request);
    bench::ChildResult result;
    result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    connection.close();
    if (!closed.error.isEmpty())
        std::fprintf(stderr, "%s\n", qPrintable(closed.error));
    result.ok = closed.error.isEmpty();
    result.checksum = checksum(f.copy.toStdString(), next.code());
    return result;
}

template <typename Close>
void measure(benchmark::State& state, Close close, bench::ChildResult& kept)
{
    Fixture& f = fixture();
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

void PlainSqliteClosing(benchmark::State& state) { measure(state, closeBare, bareResult); }
void PeriodEndClosingThroughTheLayer(benchmark::State& state) { measure(state, closeThroughLayer, layerResult); }

BENCHMARK(PlainSqliteClosing)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(PeriodEndClosingThroughTheLayer)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (bareResult.ok && layerResult.ok) {
        std::printf("median wall time: plain SQLite %.3f s, layer %.3f s: %.2fx (goal <= 1.5x)\n", bareResult.seconds,
                    layerResult.seconds, layerResult.seconds / bareResult.seconds);
        std::printf("peak RSS: plain SQLite %.1f MB, layer %.1f MB\n", bareResult.peakKilobytes / 1024.0,
                    layerResult.peakKilobytes / 1024.0);
        if (bareResult.checksum != layerResult.checksum)
            std::printf("the two closings disagree: %.2f against %.2f\n", bareResult.checksum, layerResult.checksum);
    }
    return 0;
}
