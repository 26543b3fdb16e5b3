// The save of a fee item as the operator waits for it from the record editor
// (RecordWriter::edit: the item's row, the fee views rebuilt, its expressions
// checked, what the change can reach of the period's calculation tried and
// undone, the commit) against the period's calculation itself
// (accountsets::calculateFees), in the same run, on copies of one account
// set (generated, or made earlier with wy_make_large_set) as an office has
// it after the period's calculation: the set is calculated once before the
// runs. The edit gives a calculated, payable item a new value expression
// (twice its own). Each side runs in a child process on a fresh copy; the
// sides take turns to go first, and the median of the pairs' ratios counts.
// Both must leave the period's fee rows as they found them (the trial is
// undone; the calculation of a calculated set writes what stands): the
// checksum covers every value of every fee row of the current period, and a
// mismatch, or a save not made, fails.
// With --server both sides work on the test server (scripts/pg_test_server.sh),
// each run on a fresh copy of the set there reached over TCP.
//   bench_fee_item_save (SET.ZQ | --householders N) [pairs, at least 5] [--server]
#include "accountsets/fee_calculation.h"
#include "basedata/list_definitions.h"
#include "basedata/record_statements.h"
#include "basedata/record_writer.h"
#include "generator/bare_sqlite.h"
#include "generator/bench_size.h"
#include "generator/child_measure.h"
#include "generator/compared_set.h"
#include "generator/server_set.h"
#include "generator/stored_checksum.h"
#include "generator/usage.h"
#include "platform/db/connection.h"
#include "platform/db/query_only.h"
#include "platform/db/recordset.h"
#include "platform/text/local_time_zone.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

using namespace wy;
using namespace Qt::StringLiterals;

namespace {

using SaveResult = bench::TimedChecksum;

// What both sides must leave as they found it: the period's fee rows.
std::vector<std::string> checkedRows(int period, bool server)
{
    const auto name = [server](const char* n) { return server ? '"' + std::string(n) + '"' : std::string(n); };
    return {"SELECT * FROM " + name("IC交费") + " WHERE " + name("FPeriod") + "=" + std::to_string(period)
            + " ORDER BY " + name("用户编号")};
}

std::uint64_t fileChecksum(const QString& path, int period, bool& ok)
{
    bench::StoredChecksum sum;
    sqlite3* db = bench::openAsTheLayer(path.toStdString(), SQLITE_OPEN_READONLY);
    ok = db != nullptr;
    for (const std::string& sql : checkedRows(period, false))
        ok = ok && bench::eachBareRow(db, sql, [&](sqlite3_stmt* row) { sum.addRow(row); });
    sqlite3_close(db);
    return sum.value();
}

// The item the save changes: the first calculated, payable item priced by a unit price.
const bench::FeeItemDef* editedItem(const bench::LargeSetModel& model)
{
    const auto found = std::find_if(model.items().begin(), model.items().end(), [](const bench::FeeItemDef& item) {
        return item.calculated && item.payable && item.priceSlot > 0;
    });
    return found == model.items().end() ? nullptr : &*found;
}

QString newExpression(const bench::FeeItemDef& item)
{
    return u"("_s + item.valueExpression + u")*2"_s;
}

// The item's row as the list shows it, which the editor returns changed.
QStringList listedRow(db::Connection& connection, const basedata::ListDefinition& list, const QString& code)
{
    db::Recordset row;
    if (db::openQuery(row, u"SELECT " + basedata::selectListOf(list) + list.from + u" WHERE 取费代码=?", {code},
                      connection)
            .isError()
        || row.eof())
        return {};
    QStringList cells;
    for (int i = 0; i < row.fieldCount(); ++i)
        cells << (row.value(i).isNull() ? QString() : row.value(i).toText());
    return cells;
}

QString& cellOf(const basedata::ListDefinition& list, QStringList& row, const QString& field)
{
    const auto found = std::find_if(list.columns.begin(), list.columns.end(),
                                    [&](const basedata::ListColumn& column) { return column.field == field; });
    return row[found - list.columns.begin()];
}

// The item's row before and after the edit, as the editor hands them to the list.
struct Edit {
    basedata::ListDefinition list = *basedata::listDefinition(u"MM收费项目"_s);
    QStringList oldRow;
    QStringList values;

    Edit(db::Connection& connection, const bench::FeeItemDef& item)
        : oldRow(listedRow(connection, list, item.code)), values(oldRow)
    {
        if (!values.isEmpty())
            cellOf(list, values, u"取值"_s) = newExpression(item);
    }
};

SaveResult measured(const bench::Stopwatch& clock, bool saved)
{
    SaveResult result;
    result.seconds = clock.wallSeconds();
    result.cpuSeconds = clock.processorSeconds();
    result.ok = saved;
    return result;
}

// The save from the record editor, trial included.
SaveResult saveWithTrial(db::Connection& connection, qint64 period, Edit& edit)
{
    basedata::RecordWriter writer(connection, edit.list.table, edit.list.title, edit.list.columns, period);
    const bench::Stopwatch clock;
    const basedata::RecordOutcome outcome = writer.edit(edit.values, edit.oldRow);
    if (!outcome.saved())
        std::fprintf(stderr, "%s\n", qPrintable(outcome.message));
    return measured(clock, outcome.saved());
}

// The period's calculation, as the command runs it.
SaveResult calculation(db::Connection& connection)
{
    const bench::Stopwatch clock;
    const QString failure = accountsets::calculateFees(connection);
    if (!failure.isEmpty())
        std::fprintf(stderr, "%s\n", qPrintable(failure));
    return measured(clock, failure.isEmpty());
}

SaveResult run(const QString& place, bool server, bool save, const bench::LargeSetModel& model,
               const bench::FeeItemDef& item)
{
    SaveResult result;
    {
        db::Connection connection;
        if (const db::DbError opened = server ? connection.openServer(place) : connection.openFile(place);
            opened.isError()) {
            std::fprintf(stderr, "%s\n", qPrintable(opened.description));
            return {};
        }
        Edit edit(connection, item);
        if (edit.oldRow.isEmpty()) {
            std::fprintf(stderr, "item %s not found\n", qPrintable(item.code));
            return {};
        }
        result = save ? saveWithTrial(connection, model.spec().currentPeriod, edit) : calculation(connection);
    }
    bool read = false;
    const int period = model.spec().currentPeriod;
    result.checksum =
        server ? bench::pgChecksum(place, checkedRows(period, true), read) : fileChecksum(place, period, read);
    result.ok = result.ok && read;
    return result;
}

// The set as an office has it after the period's calculation: a copy of
// the one named, calculated once. Null when it cannot be made.
std::unique_ptr<bench::GeneratedSet> calculatedSet(const bench::GeneratedSet& named, const QTemporaryDir& dir)
{
    const QString path = dir.filePath(u"calculated.ZQ"_s);
    if (!QFile::copy(named.original(), path))
        return nullptr;
    if (const QString failure = accountsets::calculateFeesOnFile(path); !failure.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(failure));
        return nullptr;
    }
    return std::make_unique<bench::GeneratedSet>(path);
}

} // namespace

int main(int argc, char** argv)
{
    wy::text::pinLocalTimeZone();
    const char* const usage = "bench_fee_item_save (SET.ZQ | --householders N) [pairs, at least 5] [--server]";
    const bool server = bench::takeFlag(argc, argv, "--server");
    std::optional<bench::ComparedSet> compared = bench::comparedSet(argc, argv, usage);
    if (!compared)
        return 2;
    const QTemporaryDir dir;
    compared->set = calculatedSet(*compared->set, dir);
    if (!compared->set || !compared->set->failure().isEmpty()) {
        std::fprintf(stderr, "the set could not be calculated\n");
        return 2;
    }
    if (server)
        compared->server = std::make_unique<bench::ServerSet>(compared->set->original());
    const bool onServer = compared->onServer();
    const bench::LargeSetModel& model = compared->set->model();
    const bench::FeeItemDef* item = editedItem(model);
    if (!item) {
        std::fprintf(stderr, "the set has no calculated, payable item priced by a unit price\n");
        return 2;
    }
    std::vector<SaveResult> saves, calculations;
    if (!bench::runAlternatedPairs(*compared, bench::ratioPairs(compared->pairsAsked),
                                   [&](bool save, const QString& place) {
                                       (save ? saves : calculations).push_back(bench::inChild([&] {
                                           return run(place, onServer, save, model, *item);
                                       }));
                                   }))
        return 2;
    const bench::LargeSetSpec& spec = model.spec();
    std::printf("save of fee item %s (%s -> %s) in period %d: %d householders x %d fee items, %d periods%s\n",
                qPrintable(item->code), qPrintable(item->valueExpression), qPrintable(newExpression(*item)),
                spec.currentPeriod, spec.householders, int(model.items().size()), spec.periods,
                onServer ? ", on the server over TCP" : "");
    std::printf("%-44s %8s %15s %8s %10s %20s\n", "", "seconds", "range", "cpu s", "peak MB", "checksum");
    for (const auto& [name, runs] : {std::tuple{"the period's calculation", &calculations},
                                     std::tuple{"save from the editor, trial included", &saves}}) {
        const SaveResult middle = bench::median(*runs);
        const auto [fastest, slowest] = std::minmax_element(
            runs->begin(), runs->end(), [](const SaveResult& a, const SaveResult& b) { return a.seconds < b.seconds; });
        std::printf("%-44s %8.3f %7.3f-%-7.3f %8.3f %10.1f %20llu\n", name, middle.seconds, fastest->seconds,
                    slowest->seconds, middle.cpuSeconds, middle.peakKilobytes / 1024.0,
                    static_cast<unsigned long long>(middle.checksum));
    }
    const bench::PairRatios wall = bench::pairRatios(saves, calculations);
    const bench::PairRatios cpu = bench::pairRatios(saves, calculations, &SaveResult::cpuSeconds);
    std::printf("time: %.3fx the period's calculation, median of %d alternated pairs' ratios (spread %.3f-%.3f; "
                "cpu %.3fx, spread %.3f-%.3f)\n",
                wall.median, wall.pairs, wall.lowest, wall.highest, cpu.median, cpu.lowest, cpu.highest);
    bool same = !calculations.empty() && calculations.front().ok;
    for (const std::vector<SaveResult>* side : {&calculations, &saves})
        for (const SaveResult& r : *side)
            same = same && r.ok && r.checksum == calculations.front().checksum;
    if (!same)
        std::printf("the saves disagree, or one failed\n");
    return same ? 0 : 1;
}
