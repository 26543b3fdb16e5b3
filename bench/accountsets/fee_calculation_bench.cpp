// The whole period fee calculation (FeeCalculation: unit prices, every
// calculated item through 交费_分摊费用, the totals, one transaction) against
// a hand-written baseline that performs the same updates directly on IC交费
// with plain SQLite statements through the C API, in the same run, on copies
// of one generated account set (default 100,000 householders × 20 fee items,
// twelve periods). Each calculation runs in a child process on a fresh copy,
// so that its time and its peak memory are its own; three runs each, the
// sides taking turns to go first, the median counts. The checksum covers
// every amount column of every row of the period.
//   bench_fee_calculation [householders] [runs]
#include "accountsets/fee_calculation.h"
#include "generator/bare_fee_sql.h"
#include "generator/bare_sqlite.h"
#include "generator/child_measure.h"
#include "generator/generated_set.h"
#include "platform/db/connection.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace wy;

namespace {

using Result = bench::ChildResult;
using bench::inChild;
using bench::median;

// Every amount column of every row of the period (unit prices, items,
// balances, charge, late fee, amount due and paid) in ten-thousandths, each
// weighted by its column and its row, so that a value moved between rows or
// columns shows; Null counts apart from 0. Exact: both sides must agree.
double checksum(sqlite3* db, int period, const bench::LargeSetModel& model)
{
    std::string columns = "期初结余, 本期金额, 滞纳金, 应缴金额, 实缴金额, 期末结余";
    for (int k = 1; k <= 9; ++k)
        columns += ", 单价" + std::to_string(k);
    for (const bench::FeeItemDef& item : model.items())
        columns += ", " + bench::bareColumn(item);
    const std::string sql =
        "SELECT " + columns + " FROM IC交费 WHERE FPeriod=" + std::to_string(period) + " ORDER BY 用户编号";
    sqlite3_stmt* statement = nullptr;
    std::uint64_t sum = 0;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
        return -1;
    for (std::uint64_t row = 1; sqlite3_step(statement) == SQLITE_ROW; ++row) {
        for (int c = 0; c < sqlite3_column_count(statement); ++c) {
            const std::uint64_t weight = row * 131 + std::uint64_t(c) * 7 + 1;
            const bool null = sqlite3_column_type(statement, c) == SQLITE_NULL;
            const auto ticks = std::llround(sqlite3_column_double(statement, c) * 10000);
            sum += weight * (null ? 0x9e3779b9ULL : std::uint64_t(ticks));
        }
    }
    sqlite3_finalize(statement);
    // Below 2^52, so that the double carries it exactly.
    return double(sum & ((std::uint64_t(1) << 52) - 1));
}

// The same updates as the calculation, written for SQLite by hand: the
// householder joined where a statement needs it, one transaction.
Result calculateBare(const std::string& path, const bench::LargeSetModel& model)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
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
                           "UPDATE IC交费 AS f SET 本期金额=" + charge
                               + ", 滞纳金=0, 缴费期限=(SELECT FLateJFDate FROM MMAisSet)" + rows)
        && bench::execBare(db, "UPDATE IC交费 AS f SET 应缴金额=round(期初结余+本期金额+滞纳金,2)" + rows)
        && bench::execBare(db,
                           "UPDATE IC交费 AS f SET 实缴金额=round(应缴金额,"
                               + std::to_string(bench::LargeSetModel::CashDecimals) + "), 实收大写=''" + rows)
        && bench::execBare(db, "UPDATE IC交费 AS f SET 期末结余=应缴金额-实缴金额" + rows)
        && bench::execBare(db, "COMMIT");
    Result result;
    result.seconds = clock.wallSeconds();
    result.checksum = checksum(db, period, model);
    result.ok = ok;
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
    connection.close();
    if (!failure.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(failure));
        return result;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toStdString().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
        result.checksum = checksum(db, model.spec().currentPeriod, model);
    sqlite3_close(db);
    result.ok = true;
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    bench::LargeSetSpec spec;
    if (argc > 1)
        spec.householders = std::atoi(argv[1]);
    const bench::LargeSetModel model(spec);
    const bench::GeneratedSet set(model);
    if (!set.failure().isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(set.failure()));
        return 2;
    }
    const QString& copy = set.copy();
    const auto fresh = [&] { return set.fresh(); };

    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    std::vector<Result> bares, layers;
    // The sides take turns to go first.
    for (int k = 0; k < runs; ++k) {
        for (int side = 0; side < 2; ++side) {
            if (!fresh())
                return 2;
            if ((side == 0) == (k % 2 == 0))
                bares.push_back(inChild([&] { return calculateBare(copy.toStdString(), model); }));
            else
                layers.push_back(inChild([&] { return calculateLayer(copy, model); }));
        }
    }
    const Result bare = median(bares);
    const Result layer = median(layers);
    std::printf("fee calculation of period %d: %d householders x %d fee items, %zu periods, file %.1f MB\n",
                spec.currentPeriod, spec.householders, spec.feeItems, model.periods().size(),
                QFileInfo(set.original()).size() / 1048576.0);
    const auto range = [](const std::vector<Result>& runs) {
        const auto [fastest, slowest] = std::minmax_element(
            runs.begin(), runs.end(), [](const Result& a, const Result& b) { return a.seconds < b.seconds; });
        return std::pair{fastest->seconds, slowest->seconds};
    };
    const auto [bareFastest, bareSlowest] = range(bares);
    const auto [layerFastest, layerSlowest] = range(layers);
    std::printf("%-44s %8s %15s %12s %16s\n", "", "seconds", "range", "peak MB", "checksum");
    std::printf("%-44s %8.3f %7.3f-%-7.3f %12.1f %16.0f\n", "plain SQLite on IC交费 (C API)", bare.seconds, bareFastest,
                bareSlowest, bare.peakKilobytes / 1024.0, bare.checksum);
    std::printf("%-44s %8.3f %7.3f-%-7.3f %12.1f %16.0f\n", "FeeCalculation through the layer", layer.seconds,
                layerFastest, layerSlowest, layer.peakKilobytes / 1024.0, layer.checksum);
    std::printf("time: %.2fx the plain SQLite baseline\n", layer.seconds / bare.seconds);
    bool same = true;
    for (const std::vector<Result>* side : {&bares, &layers})
        for (const Result& r : *side)
            same = same && r.ok && r.checksum == bare.checksum;
    if (!same)
        std::printf("the two calculations disagree\n");
    return bare.ok && layer.ok && same ? 0 : 1;
}
