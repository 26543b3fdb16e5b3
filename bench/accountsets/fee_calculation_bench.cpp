// The whole period fee calculation (FeeCalculation: unit prices, every
// calculated item through the fee view, the totals, one transaction) against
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
// With --server both sides work on the test server (scripts/pg_test_server.sh),
// each run on a fresh copy of the set there reached over TCP: the layer
// against the same updates by hand through libpq, the checksum over every
// value as the server gives it.
// What the program does that the hand side does not: it reads its fee items
// and settings first; it compares householder codes without regard to letter
// case, as Jet does; it writes fee rows without a householder too (the view's
// LEFT JOIN), where the hand side joins the householder; and it checks each
// amount against the money type's range, so that an overflow fails the
// calculation instead of being stored.
// With --trail (on the server) the calculation through the layer is timed
// with the set's trail against the same calculation with the trail's triggers
// disabled on that run's copy, both after a change of the unit prices, so
// that the calculation changes every row it writes: what the trail costs the
// operator's wait. The side with the trail must leave trail rows of IC交费,
// the other none.
//   bench_fee_calculation (SET.ZQ | --householders N) [pairs, at least 5] [--server [--trail]]
#include "accountsets/fee_calculation.h"
#include "generator/bare_fee_sql.h"
#include "generator/bare_sqlite.h"
#include "generator/bench_size.h"
#include "generator/child_measure.h"
#include "generator/compared_set.h"
#include "generator/exit_on_error.h"
#include "generator/generated_set.h"
#include "generator/server_set.h"
#include "generator/stored_checksum.h"
#include "platform/db/connection.h"
#include "platform/text/local_time_zone.h"

#include <QFileInfo>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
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
    long long trailRows = 0;                           // of IC交费, on the server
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

// The same updates as the calculation, written by hand for either engine (the
// names quoted, so that the server keeps their case): the householder joined
// where a statement needs it; one transaction, which the caller begins.
std::vector<std::string> handUpdates(const bench::LargeSetModel& model, bool server)
{
    const std::string period = std::to_string(model.spec().currentPeriod);
    const std::string unpaid = " AND f.\"FPeriod\"=" + period + " AND (f.\"FFlag\"<>'Y' OR f.\"FFlag\" IS NULL)";
    const std::string rows = " WHERE 1=1" + unpaid;
    const std::string householder = " FROM \"MM用户\" u WHERE u.\"用户编号\"=f.\"用户编号\"" + unpaid;
    const std::string fees = "UPDATE \"IC交费\" AS f SET ";
    std::string prices;
    for (int k = 1; k <= 9; ++k)
        prices +=
            (k > 1 ? "," : "") + std::string("\"单价") + std::to_string(k) + "\"=h.\"原单价" + std::to_string(k) + '"';
    std::vector<std::string> updates = {
        fees + prices
        + " FROM \"MM用户\" u LEFT JOIN \"MMHouseType\" h ON h.\"FHouseTypeNo\"=u.\"FHouseTypeNo\""
          " WHERE u.\"用户编号\"=f.\"用户编号\""
        + unpaid};
    std::string charge = "0";
    for (const bench::FeeItemDef& item : model.items()) {
        if (item.payable)
            charge += "+coalesce(" + bench::bareColumn(item) + ",0)";
        if (item.calculated)
            updates.push_back(fees + bench::bareColumn(item) + "=" + bench::bareItemValue(item, model.items(), server)
                              + (item.kind == bench::ItemKind::AreaCharge ? householder : rows));
    }
    updates.push_back(fees + "\"本期金额\"=" + money(charge)
                      + ", \"滞纳金\"=0, \"缴费期限\"=(SELECT \"FLateJFDate\" FROM \"MMAisSet\")" + rows);
    updates.push_back(fees + "\"应缴金额\"=round(\"期初结余\"+\"本期金额\"+\"滞纳金\",2)" + rows);
    updates.push_back(fees + "\"实缴金额\"=round(\"应缴金额\"," + std::to_string(bench::LargeSetModel::CashDecimals)
                      + "), \"实收大写\"=''" + rows);
    updates.push_back(fees + "\"期末结余\"=" + money("\"应缴金额\"-\"实缴金额\"") + ", \"FCalculated\"=-1" + rows);
    return updates;
}

// The hand-written updates in plain SQLite through the C API.
Result calculateBare(const std::string& path, const bench::LargeSetModel& model)
{
    sqlite3* db = bench::openAsTheLayer(path, SQLITE_OPEN_READWRITE);
    if (!db)
        return {};
    const std::vector<std::string> updates = handUpdates(model, false);
    const bench::Stopwatch clock;
    bool ok = bench::execBare(db, "BEGIN IMMEDIATE");
    for (const std::string& update : updates)
        ok = ok && bench::execBare(db, update);
    ok = ok && bench::execBare(db, "COMMIT");
    Result result;
    result.seconds = clock.wallSeconds();
    result.cpuSeconds = clock.processorSeconds();
    result.ok = ok && checksum(db, model.spec().currentPeriod, result);
    sqlite3_close(db);
    return result;
}

// Every value of every row of the period on the server, a checksum per column.
bool serverChecksum(const QString& server, int period, Result& result)
{
    const bench::PgConnection pg = bench::pgConnect(server);
    const bench::PgResult rows = bench::pgRun(
        pg.get(),
        ("SELECT * FROM \"IC交费\" WHERE \"FPeriod\"=" + std::to_string(period) + " ORDER BY \"用户编号\"").c_str());
    if (!bench::pgOk(rows) || PQnfields(rows.get()) > MaxColumns)
        return false;
    result.columns = PQnfields(rows.get());
    result.rows = PQntuples(rows.get());
    for (int c = 0; c < result.columns; ++c) {
        if (std::string_view(PQfname(rows.get(), c)) == "FStamp")
            continue; // see bench::isChangeStamp
        bench::StoredChecksum column;
        for (int r = 0; r < result.rows; ++r) {
            if (PQgetisnull(rows.get(), r, c))
                column.null();
            else
                column.text({PQgetvalue(rows.get(), r, c), std::size_t(PQgetlength(rows.get(), r, c))});
            column.endRow();
        }
        result.checksums[c] = column.value();
    }
    return true;
}

// The same updates by hand through libpq on the server.
Result calculateBareOnServer(const QString& server, const bench::LargeSetModel& model)
{
    const std::vector<std::string> updates = handUpdates(model, true);
    const bench::PgConnection pg = bench::pgConnect(server);
    const bench::Stopwatch clock;
    const bool ok = bench::pgOk(bench::pgRun(pg.get(), "BEGIN")) && bench::pgRunAll(pg.get(), updates)
        && bench::pgOk(bench::pgRun(pg.get(), "COMMIT"));
    Result result;
    result.seconds = clock.wallSeconds();
    result.cpuSeconds = clock.processorSeconds();
    result.ok = ok && serverChecksum(server, model.spec().currentPeriod, result);
    return result;
}

// The calculation through the layer on the set at place: a file, or on a server a libpq connection string.
Result calculateLayer(const QString& place, bool server, const bench::LargeSetModel& model)
{
    db::Connection connection;
    if (const db::DbError opened = server ? connection.openServer(place) : connection.openFile(place); opened.isError())
        return {};
    const bench::Stopwatch clock;
    accountsets::FeeCalculationSettings settings;
    QString failure = accountsets::readFeeCalculationSettings(connection, settings);
    if (failure.isEmpty())
        failure = accountsets::FeeCalculation(connection).run(settings);
    Result result;
    result.seconds = clock.wallSeconds();
    result.cpuSeconds = clock.processorSeconds();
    bench::exitOnError(connection.close(), QStringLiteral("close"));
    if (!failure.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(failure));
        return result;
    }
    if (server) {
        result.ok = serverChecksum(place, model.spec().currentPeriod, result);
        const bench::PgResult trail = bench::pgRun(bench::pgConnect(place).get(),
                                                   "SELECT count(*) FROM \"MM审计记录\" WHERE \"表名\" = 'IC交费'");
        result.ok = result.ok && bench::pgOk(trail);
        result.trailRows = result.ok ? std::atoll(PQgetvalue(trail.get(), 0, 0)) : 0;
    } else if (sqlite3* db = bench::openAsTheLayer(place.toStdString(), SQLITE_OPEN_READONLY)) {
        result.ok = checksum(db, model.spec().currentPeriod, result);
        sqlite3_close(db);
    }
    return result;
}

// The calculation with or without the trail's triggers of the fee rows on
// the run's copy of the set, whose unit prices changed since the set was
// calculated (an office's new tariff): every statement of the calculation
// changes the rows it writes, as a period's first calculation does, and
// each row it changes is a row of the trail.
Result calculateForTrail(const QString& place, const bench::LargeSetModel& model, bool withTrail)
{
    std::string prices = "UPDATE \"MMHouseType\" SET ";
    for (int k = 1; k <= 9; ++k)
        prices +=
            (k > 1 ? ", " : "") + ("\"原单价" + std::to_string(k)) + "\" = \"原单价" + std::to_string(k) + "\" + 1";
    if (!bench::pgRunAll(bench::pgConnect(place).get(), {prices}) || (!withTrail && !bench::disableFeeRowsTrail(place)))
        return {};
    return calculateLayer(place, true, model);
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
    const bool trail = bench::takeFlag(argc, argv, "--trail");
    const char* usage = "bench_fee_calculation (SET.ZQ | --householders N) [pairs, at least 5] [--server [--trail]]";
    const std::optional<bench::ComparedSet> compared = bench::comparedSet(argc, argv, usage);
    if (!compared)
        return 2;
    const bool onServer = compared->onServer();
    if (trail && !onServer) {
        std::fprintf(stderr, "--trail needs --server\n%s\n", usage);
        return 2;
    }
    const bench::GeneratedSet* set = compared->set.get();
    const bench::LargeSetModel& model = set->model();
    const bench::LargeSetSpec& spec = model.spec();
    // A figure from fewer pairs than this moves with the machine's load.
    constexpr int FewestPairs = 5;
    const int asked = compared->pairsAsked > 0 ? compared->pairsAsked : FewestPairs;
    const int runs = onServer ? bench::pairsOnServer(asked) : std::max(FewestPairs, asked);
    std::vector<Result> bares, layers;
    const bool ran = bench::runAlternatedPairs(*compared, runs, [&](bool bareFirst, const QString& place) {
        if (bareFirst)
            bares.push_back(bench::inChild([&] {
                if (trail)
                    return calculateForTrail(place, model, false);
                return onServer ? calculateBareOnServer(place, model) : calculateBare(place.toStdString(), model);
            }));
        else
            layers.push_back(bench::inChild([&] {
                return trail ? calculateForTrail(place, model, true) : calculateLayer(place, onServer, model);
            }));
    });
    if (!ran)
        return 2;
    const Result bare = bench::median(bares);
    const Result layer = bench::median(layers);
    std::printf("fee calculation of period %d: %d householders x %d fee items, %d periods, %lld rows, file %.1f MB%s\n",
                spec.currentPeriod, spec.householders, int(model.items().size()), spec.periods, bare.rows,
                QFileInfo(set->original()).size() / 1048576.0, onServer ? ", on the server over TCP" : "");
    const auto range = [](const std::vector<Result>& runs) {
        const auto [fastest, slowest] = std::minmax_element(
            runs.begin(), runs.end(), [](const Result& a, const Result& b) { return a.seconds < b.seconds; });
        return std::pair{fastest->seconds, slowest->seconds};
    };
    const auto [bareFastest, bareSlowest] = range(bares);
    const auto [layerFastest, layerSlowest] = range(layers);
    std::printf("%-36s %8s %15s %8s %10s %20s\n", "", "seconds", "range", "cpu s", "peak MB", "checksum");
    const char* baseline = trail ? "FeeCalculation, the trail disabled"
        : onServer               ? "the same SQL by hand (libpq)"
                                 : "plain SQLite on IC交费 (C API)";
    for (const auto& [name, r, fastest, slowest] :
         {std::tuple{baseline, bare, bareFastest, bareSlowest},
          {trail ? "FeeCalculation with the trail" : "FeeCalculation through the layer", layer, layerFastest,
           layerSlowest}})
        std::printf("%-36s %8.3f %7.3f-%-7.3f %8.3f %10.1f %20llu\n", name, r.seconds, fastest, slowest, r.cpuSeconds,
                    r.peakKilobytes / 1024.0, static_cast<unsigned long long>(combined(r)));
    const bench::PairRatios wall = bench::pairRatios(layers, bares);
    const bench::PairRatios cpu = bench::pairRatios(layers, bares, &Result::cpuSeconds);
    std::printf("time: %.3fx %s, median of %d alternated pairs' ratios (spread %.3f-%.3f; "
                "cpu %.3fx, spread %.3f-%.3f; goal <= %s)\n",
                wall.median, trail ? "the calculation without the trail" : "the hand-written baseline", wall.pairs,
                wall.lowest, wall.highest, cpu.median, cpu.lowest, cpu.highest, trail ? "1.2x" : "1.1x");
    bool same = bare.ok && layer.ok;
    if (trail) {
        std::printf("trail rows of IC交费: %lld with the trail, %lld without, %lld fee rows in the period\n",
                    layer.trailRows, bare.trailRows, layer.rows);
        // The calculation writes the period's unpaid rows, each at least once.
        for (const Result& r : layers)
            same = same && r.trailRows > 0;
        for (const Result& r : bares)
            same = same && r.trailRows == 0;
    }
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
