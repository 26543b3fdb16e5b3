// The whole period fee calculation (FeeCalculation: unit prices, every
// calculated item through 交费_分摊费用, the totals, one transaction) against
// a hand-written baseline that performs the same updates directly on IC交费
// with plain SQLite statements through the C API, in the same run, on copies
// of one account set (generated, or made earlier with wy_make_large_set).
// The baseline stores what the program stores: every amount rounded to the
// cent or the jiao as the settings say, and the sums and differences kept in
// a money column rounded to the money type's four decimals, as the program's
// columns keep them. Both open the file alike (no mutex, the same busy
// timeout). Each calculation runs in a child process on a fresh copy, so that
// its time and its peak memory are its own; the sides take turns to go first,
// and the median of the pairs' ratios counts. The checksum covers every value of every row of the
// period, each by its storage class and exact bits, column by column, so that
// a disagreement names its columns.
//   bench_fee_calculation (SET.ZQ | --householders N) [pairs, at least 5]
#include "accountsets/fee_calculation.h"
#include "generator/bare_fee_sql.h"
#include "generator/bare_sqlite.h"
#include "generator/child_measure.h"
#include "generator/generated_set.h"
#include "generator/stored_checksum.h"
#include "platform/db/connection.h"
#include "platform/text/local_time_zone.h"

#include <QFileInfo>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

using namespace wy;

namespace {

// Room for every column of IC交费 with up to 99 fee items.
constexpr int MaxColumns = 160;

struct Result {
    double seconds = 0;
    double cpuSeconds = 0;
    long peakKilobytes = 0;
    long long rows = 0;
    int columns = 0;
    std::array<std::uint64_t, MaxColumns> checksums{}; // one a column, in the table's order
    bool ok = false;
};

// The column checksums folded into one.
std::uint64_t combined(const Result& r)
{
    std::uint64_t sum = 14695981039346656037ULL ^ std::uint64_t(r.rows);
    for (int c = 0; c < r.columns; ++c)
        sum = (sum ^ r.checksums[c]) * 1099511628211ULL;
    return sum;
}

std::string periodRows(int period)
{
    return "SELECT * FROM IC交费 WHERE FPeriod=" + std::to_string(period) + " ORDER BY 用户编号";
}

// Every value of every row of the period, a checksum per column.
bool checksum(sqlite3* db, int period, Result& result)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, periodRows(period).c_str(), -1, &statement, nullptr) != SQLITE_OK)
        return false;
    const int count = sqlite3_column_count(statement);
    result.columns = std::min(count, MaxColumns);
    std::vector<bench::StoredChecksum> columns(result.columns);
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        for (int c = 0; c < result.columns; ++c) {
            if (!bench::isChangeStamp(statement, c))
                columns[c].add(sqlite3_column_value(statement, c));
            columns[c].endRow();
        }
        ++result.rows;
    }
    sqlite3_finalize(statement);
    for (int c = 0; c < result.columns; ++c)
        result.checksums[c] = columns[c].value();
    return rc == SQLITE_DONE && count <= MaxColumns;
}

// A money column keeps four decimals: a sum or a difference is stored so.
std::string money(const std::string& value)
{
    return "round(" + value + ",4)";
}

// The same updates as the calculation, written for SQLite by hand: the
// householder joined where a statement needs it, one transaction.
Result calculateBare(const std::string& path, const bench::LargeSetModel& model)
{
    sqlite3* db = bench::openAsTheLayer(path, SQLITE_OPEN_READWRITE);
    if (!db)
        return {};
    const int period = model.spec().currentPeriod;
    const std::string unpaid = " AND f.FPeriod=" + std::to_string(period) + " AND (f.FFlag<>'Y' OR f.FFlag IS NULL)";
    const std::string rows = " WHERE 1=1" + unpaid;
    const std::string householder = " FROM MM用户 u WHERE u.用户编号=f.用户编号" + unpaid;
    const bench::Stopwatch clock;
    bool ok = bench::execBare(db, "BEGIN IMMEDIATE");
    std::string prices;
    for (int k = 1; k <= 9; ++k)
        prices += (k > 1 ? "," : "") + std::string("单价") + std::to_string(k) + "=h.原单价" + std::to_string(k);
    ok = ok
        && bench::execBare(db,
                           "UPDATE IC交费 AS f SET " + prices
                               + " FROM MM用户 u LEFT JOIN MMHouseType h ON h.FHouseTypeNo=u.FHouseTypeNo"
                                 " WHERE u.用户编号=f.用户编号"
                               + unpaid);
    std::string charge = "0";
    for (const bench::FeeItemDef& item : model.items()) {
        if (item.payable)
            charge += "+coalesce(" + bench::bareColumn(item) + ",0)";
        if (!item.calculated || !ok)
            continue;
        const std::string value = bench::bareItemValue(item, model.items());
        const bool needsHouseholder = item.kind == bench::ItemKind::AreaCharge;
        ok = bench::execBare(db,
                             "UPDATE IC交费 AS f SET " + bench::bareColumn(item) + "=" + value
                                 + (needsHouseholder ? householder : rows));
    }
    ok = ok
        && bench::execBare(db,
                           "UPDATE IC交费 AS f SET 本期金额=" + money(charge)
                               + ", 滞纳金=0, 缴费期限=(SELECT FLateJFDate FROM MMAisSet)" + rows)
        && bench::execBare(db, "UPDATE IC交费 AS f SET 应缴金额=round(期初结余+本期金额+滞纳金,2)" + rows)
        && bench::execBare(db,
                           "UPDATE IC交费 AS f SET 实缴金额=round(应缴金额,"
                               + std::to_string(bench::LargeSetModel::CashDecimals) + "), 实收大写=''" + rows)
        && bench::execBare(db,
                           "UPDATE IC交费 AS f SET 期末结余=" + money("应缴金额-实缴金额") + ", FCalculated=-1" + rows)
        && bench::execBare(db, "COMMIT");
    Result result;
    result.seconds = clock.wallSeconds();
    result.cpuSeconds = clock.processorSeconds();
    result.ok = ok && checksum(db, period, result);
    sqlite3_close(db);
    return result;
}

Result calculateLayer(const QString& path, const bench::LargeSetModel& model)
{
    db::Connection connection;
    if (const db::DbError opened = connection.openFile(path); opened.isError())
        return {};
    const bench::Stopwatch clock;
    accountsets::FeeCalculationSettings settings;
    QString failure = accountsets::readFeeCalculationSettings(connection, settings);
    if (failure.isEmpty())
        failure = accountsets::FeeCalculation(connection).run(settings);
    Result result;
    result.seconds = clock.wallSeconds();
    result.cpuSeconds = clock.processorSeconds();
    connection.close();
    if (!failure.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(failure));
        return result;
    }
    if (sqlite3* db = bench::openAsTheLayer(path.toStdString(), SQLITE_OPEN_READONLY)) {
        result.ok = checksum(db, model.spec().currentPeriod, result);
        sqlite3_close(db);
    }
    return result;
}

// The names of the columns whose checksums differ.
std::string differingColumns(const std::string& path, int period, const Result& a, const Result& b)
{
    std::string names;
    sqlite3* db = bench::openAsTheLayer(path, SQLITE_OPEN_READONLY);
    sqlite3_stmt* statement = nullptr;
    if (db && sqlite3_prepare_v2(db, periodRows(period).c_str(), -1, &statement, nullptr) == SQLITE_OK)
        for (int c = 0; c < std::min(a.columns, b.columns); ++c)
            if (a.checksums[c] != b.checksums[c])
                names += std::string(names.empty() ? "" : ", ") + sqlite3_column_name(statement, c);
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return names;
}

} // namespace

int main(int argc, char** argv)
{
    wy::text::pinLocalTimeZone();
    int next = 1;
    const auto set = bench::setFromArguments(argc, argv, &next, {},
                                             "bench_fee_calculation (SET.ZQ | --householders N) [pairs, at least 5]");
    if (!set)
        return 2;
    const bench::LargeSetModel& model = set->model();
    const bench::LargeSetSpec& spec = model.spec();
    const QString& copy = set->copy();
    // A figure from fewer pairs than this moves with the machine's load.
    constexpr int FewestPairs = 5;
    const int runs = std::max(FewestPairs, argc > next ? std::atoi(argv[next]) : FewestPairs);
    std::vector<Result> bares, layers;
    // The sides take turns to go first.
    for (int k = 0; k < runs; ++k) {
        for (int side = 0; side < 2; ++side) {
            if (!set->fresh())
                return 2;
            if ((side == 0) == (k % 2 == 0))
                bares.push_back(bench::inChild([&] { return calculateBare(copy.toStdString(), model); }));
            else
                layers.push_back(bench::inChild([&] { return calculateLayer(copy, model); }));
        }
    }
    const Result bare = bench::median(bares);
    const Result layer = bench::median(layers);
    std::printf("fee calculation of period %d: %d householders x %d fee items, %d periods, %lld rows, file %.1f MB\n",
                spec.currentPeriod, spec.householders, int(model.items().size()), spec.periods, bare.rows,
                QFileInfo(set->original()).size() / 1048576.0);
    const auto range = [](const std::vector<Result>& runs) {
        const auto [fastest, slowest] = std::minmax_element(
            runs.begin(), runs.end(), [](const Result& a, const Result& b) { return a.seconds < b.seconds; });
        return std::pair{fastest->seconds, slowest->seconds};
    };
    const auto [bareFastest, bareSlowest] = range(bares);
    const auto [layerFastest, layerSlowest] = range(layers);
    std::printf("%-36s %8s %15s %8s %10s %20s\n", "", "seconds", "range", "cpu s", "peak MB", "checksum");
    for (const auto& [name, r, fastest, slowest] :
         {std::tuple{"plain SQLite on IC交费 (C API)", bare, bareFastest, bareSlowest},
          {"FeeCalculation through the layer", layer, layerFastest, layerSlowest}})
        std::printf("%-36s %8.3f %7.3f-%-7.3f %8.3f %10.1f %20llu\n", name, r.seconds, fastest, slowest, r.cpuSeconds,
                    r.peakKilobytes / 1024.0, static_cast<unsigned long long>(combined(r)));
    const bench::PairRatios wall = bench::pairRatios(layers, bares);
    const bench::PairRatios cpu = bench::pairRatios(layers, bares, &Result::cpuSeconds);
    std::printf("time: %.3fx the plain SQLite baseline, median of %d alternated pairs' ratios (spread %.3f-%.3f; "
                "cpu %.3fx, spread %.3f-%.3f; goal <= 1.1x)\n",
                wall.median, wall.pairs, wall.lowest, wall.highest, cpu.median, cpu.lowest, cpu.highest);
    bool same = bare.ok && layer.ok;
    for (const std::vector<Result>* side : {&bares, &layers})
        for (const Result& r : *side) {
            if (r.ok && combined(r) == combined(bare))
                continue;
            same = false;
            std::printf("the calculations disagree in: %s\n",
                        r.ok ? differingColumns(set->original().toStdString(), spec.currentPeriod, bare, r).c_str()
                             : "(a run failed)");
        }
    return same ? 0 : 1;
}
