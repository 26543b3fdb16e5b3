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
//   bench_period_end_closing [SET.ZQ] [runs]
#include "accountsets/period_calendar.h"
#include "accountsets/period_end_closing.h"
#include "generator/bare_sqlite.h"
#include "generator/bench_size.h"
#include "generator/child_measure.h"
#include "generator/generated_set.h"
#include "generator/stored_checksum.h"
#include "platform/db/connection.h"
#include "platform/db/database_copy.h"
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
#include <vector>

using namespace wy;

namespace {

struct Result {
    double seconds = 0;
    double cpuSeconds = 0;
    long peakKilobytes = 0;
    std::uint64_t checksum = 0;
    bool ok = false;
};

// The name the year-end copy of the set at path takes when no earlier copy is
// there (yearEndCopyPath gives the next name that is free).
QString yearEndCopy(const QString& path, int closedPeriod)
{
    const QFileInfo set(path);
    return set.dir().filePath(set.completeBaseName() + u'_' + QString::number(closedPeriod / 100) + u'.'
                              + set.suffix());
}

// One closing to measure: its set and the year-end copy a run leaves beside it.
struct Closing {
    const char* name;
    std::unique_ptr<bench::GeneratedSet> set;

    const bench::LargeSetModel& model() const { return set->model(); }
    const QString& copy() const { return set->copy(); }
    // A fresh copy of the set, and no year-end copy of an earlier run.
    bool fresh() const
    {
        QFile::remove(yearEndCopy(copy(), model().spec().currentPeriod));
        return set->fresh();
    }
};

// Every value the closing leaves, in a fixed order.
std::uint64_t checksum(const std::string& path, int closed, int next, bool& ok)
{
    sqlite3* db = bench::openAsTheLayer(path, SQLITE_OPEN_READONLY);
    ok = db != nullptr;
    const std::string n = std::to_string(next);
    bench::StoredChecksum sum;
    for (const std::string& sql :
         {"SELECT * FROM IC交费 WHERE FPeriod=" + n + " ORDER BY 用户编号",
          "SELECT * FROM IC分摊费用 WHERE FPeriod=" + n + " ORDER BY 区号, 楼号", std::string("SELECT * FROM MMAisSet"),
          std::string("SELECT 区号, FFlag FROM MM区域 ORDER BY 区号"),
          std::string("SELECT 区号, 楼号, FFlag FROM MM楼座 ORDER BY 区号, 楼号"),
          std::string("SELECT * FROM MM单据编号 ORDER BY FID")}) {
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
Result closeBare(const Closing& f)
{
    const accountsets::PeriodCode currentPeriod = accountsets::PeriodCode::fromCode(f.model().spec().currentPeriod);
    const accountsets::PeriodCode nextPeriod = accountsets::nextPeriod(currentPeriod, 12);
    const int current = currentPeriod.code();
    const int next = nextPeriod.code();
    const bool yearEnd = nextPeriod.year != currentPeriod.year;
    const std::string first = accountsets::periodFirstDay(nextPeriod, 12).toString(u"yyyy-MM-dd"_qs).toStdString();
    const std::string last = accountsets::periodLastDay(nextPeriod, 12).toString(u"yyyy-MM-dd"_qs).toStdString();
    const std::string path = f.copy().toStdString();
    sqlite3* db = bench::openAsTheLayer(path);
    if (!db)
        return {};
    // The set's indexes keep text in the program's order (acc_text): a bare
    // connection that writes their tables registers it, as the program's do.
    db::dialect::registerTextCollation(db);
    std::string columns, values;
    for (const bench::FeeItemDef& item : f.model().items()) {
        if (item.kind != bench::ItemKind::MeterPrevious)
            continue;
        columns += ",\"" + item.code.toStdString() + '"';
        values += ",f.\"" + f.model().items()[&item - f.model().items().data() + 1].code.toStdString() + '"';
    }
    const std::string cur = std::to_string(current), nxt = std::to_string(next);
    const bench::Stopwatch clock;
    bool ok = bench::execBare(db, "BEGIN IMMEDIATE");
    // The next period's payment deadline, from the payment day of the settings.
    std::string deadline = "NULL";
    sqlite3_stmt* day = nullptr;
    ok = ok && sqlite3_prepare_v2(db, "SELECT FJFEndDay FROM MMAisSet", -1, &day, nullptr) == SQLITE_OK;
    if (ok && sqlite3_step(day) == SQLITE_ROW) {
        const std::optional<int> paymentDay =
            sqlite3_column_type(day, 0) == SQLITE_NULL ? std::nullopt : std::optional<int>(sqlite3_column_int(day, 0));
        if (const std::optional<QDate> date = accountsets::paymentDeadline(nextPeriod, 12, paymentDay))
            deadline = "'" + date->toString(u"yyyy-MM-dd"_qs).toStdString() + "'";
    }
    sqlite3_finalize(day);
    ok = ok && (!yearEnd || backup(path, accountsets::yearEndCopyPath(f.copy(), current / 100).toStdString()))
        && bench::execBare(
             db,
             "INSERT INTO IC交费 (FPeriod,用户编号,期初结余,本期金额,滞纳金,应缴金额,实缴金额,期末结余,FFlag" + columns
                 + ") SELECT " + nxt + ",f.用户编号,f.期末结余,0,0,0,0,0,''" + values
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
                               + "',FLateJFDate=" + deadline + " WHERE FCurrPeriod=" + cur)
        && bench::execBare(db, "UPDATE MM单据编号 SET FBillLastNo=0") && bench::execBare(db, "COMMIT");
    Result result;
    result.seconds = clock.wallSeconds();
    result.cpuSeconds = clock.processorSeconds();
    sqlite3_close(db);
    bool read = false;
    result.checksum = checksum(path, current, next, read);
    result.ok = ok && read;
    return result;
}

Result closeThroughLayer(const Closing& f)
{
    accountsets::ClosingRequest request;
    request.current = accountsets::PeriodCode::fromCode(f.model().spec().currentPeriod);
    request.periodsPerYear = 12;
    const accountsets::PeriodCode next = accountsets::nextPeriod(request.current, 12);
    request.firstDate = accountsets::periodFirstDay(next, 12);
    request.lastDate = accountsets::periodLastDay(next, 12);
    db::Connection connection;
    if (connection.openFile(f.copy()).isError())
        return {};
    const bench::Stopwatch clock;
    const accountsets::ClosingResult closed = accountsets::PeriodEndClosing(connection).close(request);
    Result result;
    result.seconds = clock.wallSeconds();
    result.cpuSeconds = clock.processorSeconds();
    connection.close();
    if (!closed.error.isEmpty())
        std::fprintf(stderr, "%s\n", qPrintable(closed.error));
    bool read = false;
    result.checksum = checksum(f.copy().toStdString(), request.current.code(), next.code(), read);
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
            if (!f.fresh())
                return false;
            if ((side == 0) == (k % 2 == 0))
                bares.push_back(bench::inChild([&] { return closeBare(f); }));
            else
                layers.push_back(bench::inChild([&] { return closeThroughLayer(f); }));
        }
    const Result bare = bench::median(bares), layer = bench::median(layers);
    bool same = true;
    for (const std::vector<Result>* side : {&bares, &layers})
        for (const Result& r : *side)
            same = same && r.ok && r.checksum == bare.checksum;
    std::printf("%s, %d householders: plain SQLite %.3f s (cpu %.3f s), layer %.3f s (cpu %.3f s); %.2fx, median of "
                "%d alternated pairs (goal <= 1.5x; cpu %.2fx); peak RSS plain %.1f MB, layer %.1f MB; checksum "
                "%llu%s\n",
                f.name, f.model().spec().householders, bare.seconds, bare.cpuSeconds, layer.seconds, layer.cpuSeconds,
                bench::medianPairRatio(layers, bares), runs, bench::medianPairRatio(layers, bares, &Result::cpuSeconds),
                bare.peakKilobytes / 1024.0, layer.peakKilobytes / 1024.0,
                static_cast<unsigned long long>(bare.checksum), same ? "" : "; A RUN FAILED OR THE CLOSINGS DISAGREE");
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
    wy::text::pinLocalTimeZone();
    std::vector<Closing> closings;
    const bool named = argc > 1 && QString::fromLocal8Bit(argv[1]).endsWith(u".ZQ"_qs, Qt::CaseInsensitive);
    if (named) {
        auto set = std::make_unique<bench::GeneratedSet>(QString::fromLocal8Bit(argv[1]));
        if (!set->failure().isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(set->failure()));
            return 2;
        }
        closings.push_back({"the set's current period", std::move(set)});
    } else {
        // 202412 ends its year: the closing copies the set first.
        closings.push_back({"year end (202412, with the copy of the set)", generated(202412)});
        closings.push_back({"mid year (202411)", generated(202411)});
    }
    const int runsAt = named ? 2 : 1;
    const int runs = argc > runsAt ? std::max(1, std::atoi(argv[runsAt])) : 3;
    bool ok = true;
    for (const Closing& closing : closings)
        ok = closing.set && measure(closing, runs) && ok;
    return ok ? 0 : 1;
}
