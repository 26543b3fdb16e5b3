// Cashiers taking payments at once on one generated account set (default
// 100,000 householders), each in a process of its own, every row raced by two
// cashiers (see payment_race.h): the cashier's save through the program's
// statements against the same reads and writes by hand through SQLite's C API
// (BEGIN IMMEDIATE, counter incremented then read, the row's update with its
// state in the WHERE, COMMIT), on two copies of the set, with the same busy
// timeout and journal. Prints the bill numbers' distinct, duplicate and
// missing counts, rows paid twice, saves made again after the busy timeout,
// the save's median and 99th percentile, each side's peak memory (the largest
// cashier's own), and the checksums of both runs over every value of the
// period's fee rows (a mismatch fails). A set
// with fewer unpaid rows than asked for races all it has.
// Each side runs more than once, the two taking turns to go first, on fresh
// copies of one set of several periods; a failed save prints its message.
// With --server, both sides race on copies of the set on the test server
// (WY_TEST_PG, scripts/pg_test_server.sh), every cashier reaching it over TCP
// (WY_TEST_PG_TCP), the hand side through libpq (server_race_sides.h).
// The save's median and 99th percentile are compared as the median of the
// runs' ratios, with their spread, over at least five runs.
// With --trail (on the server) both sides are the program's cashiers, one on
// a copy whose fee rows' trail triggers are disabled: what the trail costs
// the cashier's save. The side with the trail must leave trail rows of
// IC交费, the other none.
//   bench_payments [processes=4] [payments per process=2500] [householders=100000] [runs=5] [--server [--trail]]
#include "generator/bare_sqlite.h"
#include "generator/bench_size.h"
#include "generator/child_measure.h"
#include "generator/generated_set.h"
#include "generator/server_set.h"
#include "generator/stored_checksum.h"
#include "generator/usage.h"
#include "payments/payment_race.h"
#include "platform/db/row_pass.h"
#include "platform/db/sqlite/sqlite_access.h"
#include "platform/text/currency_rounding.h"
#include "platform/text/local_time_zone.h"
#include "server_race_sides.h"
#include "services/amount_in_capitals.h"

#include <QCoreApplication>
#include <QFile>

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>

using namespace Qt::StringLiterals;

using namespace wy;

namespace {

std::vector<QString> raceCodes(const QString& file, int period, int count)
{
    db::Connection connection;
    db::Recordset rows;
    std::vector<QString> codes;
    // The race counts bill numbers from 1 over rows nobody has paid yet.
    if (connection.openFile(file).isError()
        || connection.execute(u"UPDATE MM单据编号 SET FBillLastNo=0 WHERE FID=1").isError()
        || rows.open(u"SELECT 用户编号 FROM IC交费 WHERE FPeriod=? AND (FFlag Is Null OR FFlag<>'Y') ORDER BY 用户编号",
                     connection, db::CursorType::Unspecified, db::LockType::Unspecified, {period})
               .isError())
        return codes;
    for (; !rows.eof() && int(codes.size()) < count; db::nextRow(rows))
        codes.push_back(rows.value(0).toText());
    return codes;
}

// Every value of the period's fee rows in the order of their keys, each by
// kind and exact content, but the bill number and the change stamp, which the
// order the cashiers met in gives; the bill numbers then in their own order (which the counts
// above check one by one), and the bill counter.
std::uint64_t checksum(const std::string& file, int period, bool& ok)
{
    sqlite3* db = bench::openAsTheLayer(file, SQLITE_OPEN_READONLY);
    ok = db != nullptr;
    const std::string p = std::to_string(period);
    bench::StoredChecksum sum;
    for (const std::string& sql : {"SELECT * FROM IC交费 WHERE FPeriod=" + p + " ORDER BY 用户编号",
                                   "SELECT 单据编号 FROM IC交费 WHERE FPeriod=" + p + " ORDER BY 单据编号",
                                   std::string("SELECT * FROM MM单据编号 ORDER BY FID")}) {
        sqlite3_stmt* statement = nullptr;
        ok = ok && sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK;
        const bool allColumns = sql.find('*') != std::string::npos && sql.find("IC交费") != std::string::npos;
        int rc = SQLITE_DONE;
        while (ok && (rc = sqlite3_step(statement)) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(statement); ++c)
                if (!allColumns
                    || (std::string(sqlite3_column_name(statement, c)) != "单据编号"
                        && !bench::isChangeStamp(statement, c)))
                    sum.add(sqlite3_column_value(statement, c));
            sum.endRow();
        }
        ok = ok && rc == SQLITE_DONE;
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return sum.value();
}

// The same cashier by hand: the row read by its key, then one immediate
// transaction taking a number and paying the row while it is still unpaid.
struct BareCashier {
    sqlite3* db = nullptr;
    sqlite3_stmt* read = nullptr;
    sqlite3_stmt* take = nullptr;
    sqlite3_stmt* last = nullptr;
    sqlite3_stmt* pay = nullptr;

    // The first code other than SQLITE_OK, as the layer's open gives it.
    int open(const std::string& file)
    {
        if (const int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr); rc != SQLITE_OK)
            return rc;
        // A payment changes columns of an index in the program's text order (acc_text).
        db::dialect::registerTextCollation(db);
        sqlite3_busy_timeout(db, 10000);
        const bool prepared =
            sqlite3_prepare_v2(db,
                               "SELECT FFlag, 期初结余, 本期金额, 期末结余 FROM IC交费 WHERE FPeriod=? AND 用户编号=?",
                               -1, &read, nullptr)
                == SQLITE_OK
            && sqlite3_prepare_v2(db, "UPDATE MM单据编号 SET FBillLastNo=FBillLastNo+1 WHERE FID=1", -1, &take, nullptr)
                == SQLITE_OK
            && sqlite3_prepare_v2(db, "SELECT FBillLastNo FROM MM单据编号 WHERE FID=1", -1, &last, nullptr) == SQLITE_OK
            && sqlite3_prepare_v2(db,
                                  "UPDATE IC交费 SET FFlag='Y', 单据编号=?, 缴纳期间=?, 缴费日期='2024-12-20', "
                                  "收费操作人='收银', 滞纳金=0, 应缴金额=?, 实缴金额=?, 期末结余=?, 实收大写=? "
                                  "WHERE FPeriod=? AND 用户编号=? AND (FFlag<>'Y' OR FFlag IS NULL)",
                                  -1, &pay, nullptr)
                == SQLITE_OK;
        return prepared ? SQLITE_OK : sqlite3_errcode(db);
    }
    void close()
    {
        for (sqlite3_stmt*& s : {std::ref(read), std::ref(take), std::ref(last), std::ref(pay)}) {
            sqlite3_finalize(s);
            s = nullptr;
        }
        sqlite3_close(db);
        db = nullptr;
    }
    ~BareCashier() { close(); }
};

int bareCashier(const bench::RaceRows& rows, int processes, int self, const QString& logFile)
{
    BareCashier c;
    QFile log(logFile);
    if (!log.open(QIODevice::WriteOnly | QIODevice::Text))
        return 1;
    // The file met locked past the busy timeout as it opens is opened again, as the layer's cashier does.
    for (int rc; (rc = c.open(rows.file.toStdString())) != SQLITE_OK;) {
        const bool busy = (rc & 0xff) == SQLITE_BUSY;
        log.write(busy ? QByteArray("busy\n") : "failed opening the file: " + QByteArray(sqlite3_errstr(rc)) + '\n');
        c.close();
        if (!busy)
            return 1;
    }
    for (int index : bench::walkOrder(int(rows.codes.size()), processes, self)) {
        const QByteArray code = rows.codes[index].toUtf8();
        for (bool again = true; again;) {
            again = false;
            sqlite3_reset(c.read);
            sqlite3_bind_int(c.read, 1, rows.period);
            sqlite3_bind_text(c.read, 2, code.constData(), int(code.size()), SQLITE_TRANSIENT);
            if (const int rc = sqlite3_step(c.read); (rc & 0xff) == SQLITE_BUSY) {
                sqlite3_reset(c.read);
                log.write("busy\n");
                again = true;
                continue;
            } else if (rc != SQLITE_ROW) {
                log.write("failed reading the row: " + QByteArray(rc == SQLITE_DONE ? "none" : sqlite3_errmsg(c.db))
                          + '\n');
                return 1;
            }
            const unsigned char* flag = sqlite3_column_text(c.read, 0);
            const bool paidBefore = flag && std::string(reinterpret_cast<const char*>(flag)) == "Y";
            const text::Currency due = text::Currency::fromDouble(sqlite3_column_double(c.read, 1))
                                           .plus(text::Currency::fromDouble(sqlite3_column_double(c.read, 2)))
                                           .value();
            // A read left open would keep its shared lock into the write below
            // and deadlock with another cashier's commit.
            sqlite3_reset(c.read);
            if (paidBefore)
                break;
            const text::Currency paid = text::rounded(due, 2, text::Rounding::HalfAwayFromZero).value();
            const QByteArray capitals = services::AmountInCapitals(paid).left(21).toUtf8();
            const bench::Stopwatch clock;
            // The first step that fails keeps its own code: a later reset or
            // rollback would replace the one sqlite3_errcode reports.
            int failedCode = SQLITE_OK;
            std::string failedMessage;
            const auto step = [&](int rc, int expected) {
                if (failedCode == SQLITE_OK && rc != expected) {
                    failedCode = rc;
                    failedMessage = sqlite3_errmsg(c.db);
                }
                return failedCode == SQLITE_OK;
            };
            bool ok = step(sqlite3_exec(c.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_reset(c.take);
            sqlite3_reset(c.last);
            ok = ok && step(sqlite3_step(c.take), SQLITE_DONE) && step(sqlite3_step(c.last), SQLITE_ROW);
            const long long number = ok ? sqlite3_column_int64(c.last, 0) : 0;
            sqlite3_reset(c.pay);
            sqlite3_bind_int64(c.pay, 1, number);
            sqlite3_bind_int(c.pay, 2, rows.period);
            sqlite3_bind_double(c.pay, 3, due.toDouble());
            sqlite3_bind_double(c.pay, 4, paid.toDouble());
            sqlite3_bind_double(c.pay, 5, due.minus(paid).value().toDouble());
            sqlite3_bind_text(c.pay, 6, capitals.constData(), int(capitals.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(c.pay, 7, rows.period);
            sqlite3_bind_text(c.pay, 8, code.constData(), int(code.size()), SQLITE_TRANSIENT);
            ok = ok && step(sqlite3_step(c.pay), SQLITE_DONE);
            const bool changed = ok && sqlite3_changes(c.db) == 1;
            sqlite3_reset(c.last);
            ok = ok && step(sqlite3_exec(c.db, changed ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
            const double ms = clock.wallSeconds() * 1000;
            if (!ok) {
                // The lock met past the busy timeout writes nothing: the row is saved again.
                again = (failedCode & 0xff) == SQLITE_BUSY;
                if (!sqlite3_get_autocommit(c.db))
                    sqlite3_exec(c.db, "ROLLBACK", nullptr, nullptr, nullptr);
                log.write(again ? QByteArray("busy\n") : "failed " + QByteArray::fromStdString(failedMessage) + '\n');
            } else if (!changed) {
                log.write("refused\n");
            } else {
                log.write("paid " + QByteArray::number(index) + ' ' + QByteArray::number(number) + ' '
                          + QByteArray::number(ms, 'f', 4) + '\n');
            }
        }
    }
    return 0;
}

// The trail's rows of the fee rows on the server; -1 when they cannot be counted.
long long feeTrailRows(const QString& server)
{
    const bench::PgResult count =
        bench::pgRun(bench::pgConnect(server).get(), "SELECT count(*) FROM \"MM审计记录\" WHERE \"表名\" = 'IC交费'");
    return bench::pgOk(count) ? std::atoll(PQgetvalue(count.get(), 0, 0)) : -1;
}

void print(const char* what, int run, const bench::RaceReport& r, std::uint64_t sum)
{
    std::printf("%-30s %3d %9lld %9lld %6lld %6lld %6lld %6lld %8lld %6lld %6lld %8.3f %8.3f %8ld %20llu\n", what, run,
                r.payments, r.distinct, r.duplicates, r.gaps, r.paidTwice, r.lost, r.refused, r.busy, r.failed,
                r.medianMs, r.p99Ms, r.peakKilobytes, static_cast<unsigned long long>(sum));
    if (r.failed > 0)
        std::printf("    first failure: %s\n", r.firstFailure.constData());
}

} // namespace

int main(int argc, char** argv)
{
    wy::bench::answerHelp(
        argc, argv,
        "bench_payments [processes=4] [payments per process=2500] [householders=100000] [runs=5] [--server [--trail]]");
    wy::text::pinLocalTimeZone();
    QCoreApplication app(argc, argv);
    const bool trail = bench::takeFlag(argc, argv, "--trail");
    const bool onServer = bench::takeFlag(argc, argv, "--server");
    if (trail && !onServer) {
        std::fprintf(stderr, "--trail needs --server\n");
        return 2;
    }
    const int processes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 4;
    const int payments = argc > 2 ? std::max(1, std::atoi(argv[2])) : 2500;
    bench::LargeSetSpec spec;
    // Earlier periods make the file and its fee table what a working set holds.
    spec.periods = 3;
    if (argc > 3)
        spec.householders = std::atoi(argv[3]);
    const int runs = bench::ratioPairs(argc > 4 ? std::atoi(argv[4]) : 1);
    spec.householders = std::max(spec.householders, processes * payments);
    const bench::GeneratedSet set{bench::LargeSetModel(spec)};
    if (!set.failure().isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(set.failure()));
        return 2;
    }
    const std::vector<QString> codes = raceCodes(set.original(), spec.currentPeriod, processes * payments);
    // A set with fewer unpaid rows than asked for races all it has.
    if (codes.empty())
        return 2;
    const std::unique_ptr<bench::ServerSet> server =
        onServer ? std::make_unique<bench::ServerSet>(set.original()) : nullptr;
    const QString layerFile = set.filePath(u"layer.ZQ"_s);
    const QString bareFile = set.filePath(u"bare.ZQ"_s);

    std::printf("%d cashiers, %zu unpaid rows on %d householders (period %d of %d), every row raced by two cashiers, "
                "%d runs a side, alternated, %s\n",
                processes, codes.size(), spec.householders, spec.currentPeriod, spec.periods, runs,
                onServer ? "on the server over TCP" : "on files");
    std::printf("%-30s %3s %9s %9s %6s %6s %6s %6s %8s %6s %6s %8s %8s %8s %20s\n", "", "run", "payments", "distinct",
                "dupl", "gaps", "twice", "lost", "refused", "busy", "failed", "med ms", "p99 ms", "peak kB",
                "checksum");
    const long long raced = (long long)codes.size();
    bool sound = true;
    std::vector<bench::RaceReport> layers, bares;
    for (int run = 0; run < runs; ++run) {
        QFile::remove(layerFile);
        QFile::remove(bareFile);
        if (!QFile::copy(set.original(), layerFile) || !QFile::copy(set.original(), bareFile))
            return 2;
        // On the server a copy of the set each, reached over TCP.
        const std::unique_ptr<test::ServerDatabase> layerDatabase = server ? server->fresh() : nullptr;
        const std::unique_ptr<test::ServerDatabase> bareDatabase = server ? server->fresh() : nullptr;
        const QString layerServer = server ? bench::overTcp(layerDatabase->connectionString()) : QString();
        const QString bareServer = server ? bench::overTcp(bareDatabase->connectionString()) : QString();
        if (trail && !bench::disableFeeRowsTrail(bareServer))
            return 2;
        bench::RaceReport layer, bare;
        const bench::RaceRows layerRows{layerFile, spec.currentPeriod, codes, layerServer};
        const bench::RaceRows bareRows{bareFile, spec.currentPeriod, codes, bareServer};
        // The side that goes first changes from run to run.
        // A cashier that could not go on is reported with the rest.
        for (int side = 0; side < 2; ++side) {
            const bool layerNow = (side == 0) == (run % 2 == 0);
            if (layerNow)
                sound = bench::runRace(layerRows, processes, layer) && sound;
            else if (trail)
                sound = bench::runRace(bareRows, processes, bare) && sound;
            else
                sound = bench::runRaceWith(bareRows, processes, bare, onServer ? bench::barePgCashier : bareCashier)
                    && sound;
        }
        bool layerRead = false, bareRead = false;
        const std::uint64_t layerSum = onServer ? bench::serverChecksum(layerServer, spec.currentPeriod, layerRead)
                                                : checksum(layerFile.toStdString(), spec.currentPeriod, layerRead);
        const std::uint64_t bareSum = onServer ? bench::serverChecksum(bareServer, spec.currentPeriod, bareRead)
                                               : checksum(bareFile.toStdString(), spec.currentPeriod, bareRead);
        print(trail          ? "savePayment, the trail disabled"
                  : onServer ? "plain libpq"
                             : "plain SQLite (C API)",
              run + 1, bare, bareSum);
        print(trail ? "savePayment with the trail" : "savePayment through the layer", run + 1, layer, layerSum);
        if (trail) {
            const long long withTrail = feeTrailRows(layerServer);
            const long long without = feeTrailRows(bareServer);
            std::printf("    trail rows of IC交费: %lld with the trail, %lld without\n", withTrail, without);
            sound = sound && withTrail >= raced && without == 0;
        }
        if (!layerRead || !bareRead || layerSum != bareSum) {
            std::printf("CHECKSUM MISMATCH\n");
            sound = false;
        }
        sound = sound && layer.sound() && bare.sound() && layer.payments == raced && bare.payments == raced;
        layers.push_back(layer);
        bares.push_back(bare);
    }
    for (const auto& [what, time] :
         {std::pair{"median", &bench::RaceReport::medianMs}, {"99th percentile", &bench::RaceReport::p99Ms}}) {
        const bench::PairRatios ratio = bench::pairRatios(layers, bares, time);
        std::printf("a save's %s, %s: median %.2fx of %d pairs' ratios (%.2f-%.2f)%s\n", what,
                    trail ? "with the trail / without" : "program / by hand", ratio.median, ratio.pairs, ratio.lowest,
                    ratio.highest, trail ? "; goal <= 1.2x" : "");
    }
    return sound ? 0 : 1;
}
