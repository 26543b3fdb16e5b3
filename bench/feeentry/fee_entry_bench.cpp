// The fee entry window on an account set (generated, by default 100,000
// householders, 20 fee items, the current period, or made earlier with
// wy_make_large_set): opening the window until it is painted the first time,
// each page down of its list (the key, the window painted; wall and processor
// time), and the save of one row (its inputs, unit prices, calculated items
// and amounts, one transaction). Each is measured in a child process on a
// fresh copy of the set, beside hand-written SQLite through the C API doing
// the same work: reading the first screen of the rows and columns the window
// shows, reading each next screen from the last row's key on (not by
// OFFSET), and the same updates of one row on IC交费, its sums and
// differences kept in the money type's four decimals as the program's columns
// keep them. The checksums cover every value shown of the first screen and
// of the screen paged to last, and every value of the saved rows by storage
// class and exact bits; those of both sides must agree. Goals: open and first
// paint 150 ms, a page down 10 ms (the slowest 20 ms), a save 10 ms (medians).
// Each side runs several times, the two taking turns to go first.
//   QT_QPA_PLATFORM=offscreen bench_fee_entry (SET.ZQ | --householders N) [runs=3]
#include "feeentry/fee_row_writer.h"
#include "feeentry/windows/frm_data_input.h"
#include "generator/bare_fee_sql.h"
#include "generator/bare_sqlite.h"
#include "generator/child_measure.h"
#include "generator/exit_on_error.h"
#include "generator/generated_set.h"
#include "generator/list_screens.h"
#include "generator/painted_before.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/row_pass.h"
#include "platform/text/local_time_zone.h"
#include "session/ais_settings.h"
#include "session/ais_settings_cache.h"
#include "session/arg_array.h"
#include "session/session.h"
#include "widgets/grid_view.h"
#include "widgets/recordset_table_model.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

using namespace Qt::StringLiterals;

using namespace wy;

namespace {

constexpr int PageDowns = 30;
constexpr int Saves = 30;

struct Measure {
    double seconds = 0;        // the median step
    double cpuSeconds = 0;     // the processor time of that step, which other work on the machine does not stretch
    double slowestSeconds = 0; // the slowest step
    double slowestCpuSeconds = 0;
    double firstSeconds = 0; // opening, where it differs
    double firstCpuSeconds = 0;
    long peakKilobytes = 0;
    std::uint64_t checksum = 0;
    int rows = 0;           // rows shown in a screen
    char fields[4096] = {}; // the fields of the columns shown, each ended by a 0
    bool ok = false;
};

// The median step and the slowest, each with its processor time.
void summarise(std::vector<std::pair<double, double>> steps, Measure& result)
{
    if (steps.empty())
        return;
    std::sort(steps.begin(), steps.end());
    std::tie(result.seconds, result.cpuSeconds) = steps[steps.size() / 2];
    std::tie(result.slowestSeconds, result.slowestCpuSeconds) = steps.back();
}

// The rows the window lists, as a hand-written reader reads them.
bench::BareList feeRows(int period)
{
    return {std::string(bench::FeeViewJoins) + " WHERE f.FPeriod = " + std::to_string(period), {"f.用户编号"}};
}

// The window over the set, as the dispatcher opens it for the operator.
Measure windowRun(const QString& path)
{
    int argc = 1;
    char name[] = "bench";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    session::current().dataPath = QFileInfo(path).absolutePath();
    session::current().aisFile = QFileInfo(path).fileName();
    session::current().op.rights = u"ALL=T"_s;
    session::current().op.name = u"bench"_s;
    Measure result;
    bench::paintAsTheMainWindowHas();
    const bench::Stopwatch opening;
    if (!session::loadAisSet().isEmpty())
        return result;
    feeentry::FrmDataInput window;
    window.load();
    if (window.resultSlot() == u"ERROR"_s)
        return result;
    window.show();
    window.grab();
    result.firstSeconds = opening.wallSeconds();
    result.firstCpuSeconds = opening.processorSeconds();
    widgets::GridView* grid = window.grid();
    const int top = grid->rowAt(0);
    const int bottom = grid->rowAt(grid->viewport()->height() - 1);
    result.rows = std::max(1, bottom < 0 ? grid->model()->rowCount() - top : bottom - top + 1);
    bench::StoredChecksum first, last;
    bench::addScreen(first, grid, 0, result.rows);
    grid->setFocus();
    std::vector<std::pair<double, double>> steps;
    for (int k = 0; k < PageDowns; ++k) {
        const bench::Stopwatch step;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
        QApplication::sendEvent(grid, &press);
        window.grab();
        steps.emplace_back(step.wallSeconds(), step.processorSeconds());
    }
    summarise(steps, result);
    // The screen the bare side reads last.
    bench::addScreen(last, grid, PageDowns * result.rows, result.rows);
    result.checksum = bench::combine({first.value(), last.value()});
    std::size_t at = 0;
    for (const int column : bench::shownColumns(grid)) {
        const QByteArray field = bench::modelOf(grid)->columns()[column].field.toUtf8();
        if (at + field.size() + 1 >= sizeof result.fields)
            return result;
        std::memcpy(result.fields + at, field.constData(), field.size());
        at += field.size() + 1;
    }
    result.ok = at > 0;
    return result;
}

// The fields of the columns the window shows, from a window run.
std::vector<std::string> shownFields(const Measure& window)
{
    std::vector<std::string> fields;
    for (const char* field = window.fields; *field; field += std::strlen(field) + 1)
        fields.emplace_back(field);
    return fields;
}

// The same screens read by hand: the first, then each next from the last key read on.
Measure barePages(const std::string& path, int period, const std::vector<std::string>& columns, int rows)
{
    Measure result;
    sqlite3* db = bench::openAsTheLayer(path);
    if (!db)
        return result;
    bench::StoredChecksum first, last;
    bool read = false;
    {
        const bench::BareList list = feeRows(period);
        const bench::Stopwatch opening;
        bench::BareScreens screens(db, list, columns, rows);
        read = screens.read(&first);
        result.firstSeconds = opening.wallSeconds();
        result.firstCpuSeconds = opening.processorSeconds();
        std::vector<std::pair<double, double>> steps;
        for (int k = 1; read && k <= PageDowns; ++k) {
            const bench::Stopwatch step;
            read = screens.read(k == PageDowns ? &last : nullptr);
            steps.emplace_back(step.wallSeconds(), step.processorSeconds());
        }
        summarise(steps, result);
    }
    result.checksum = bench::combine({first.value(), last.value()});
    result.rows = rows;
    result.ok = read;
    sqlite3_close(db);
    return result;
}

// The householders saved: the first unpaid, unaudited rows of the period.
std::vector<QString> rowsToSave(const QString& path, int period)
{
    db::Connection connection;
    std::vector<QString> codes;
    if (connection.openFile(path).isError())
        return codes;
    db::Recordset rows;
    bench::exitOnError(
        rows.open(u"SELECT 用户编号 FROM IC交费 WHERE FPeriod=? AND FFlag<>'Y' AND FAuditing<>'Y' ORDER BY 用户编号",
                  connection, db::CursorType::ForwardOnly, db::LockType::ReadOnly, {period}),
        u"rows to save"_s);
    for (; !rows.eof() && int(codes.size()) < Saves; db::nextRow(rows))
        codes.push_back(rows.value(0).toText());
    return codes;
}

// What a save types: every reading 999, every amount entered 12.5.
std::vector<std::pair<QString, QString>> typedInputs(const bench::LargeSetModel& model)
{
    std::vector<std::pair<QString, QString>> inputs;
    for (const bench::FeeItemDef& item : model.items()) {
        if (item.kind == bench::ItemKind::MeterCurrent)
            inputs.emplace_back(item.code, u"999"_s);
        else if (item.kind == bench::ItemKind::OtherAmount && item.input)
            inputs.emplace_back(item.code, u"12.5"_s);
    }
    return inputs;
}

// Every value of the saved rows, by storage class and exact bits.
std::uint64_t savedChecksum(sqlite3* db, int period, const std::vector<QString>& codes)
{
    bench::StoredChecksum sum;
    sqlite3_stmt* row = nullptr;
    sqlite3_prepare_v2(db, ("SELECT * FROM IC交费 WHERE FPeriod=" + std::to_string(period) + " AND 用户编号=?").c_str(),
                       -1, &row, nullptr);
    for (const QString& code : codes) {
        const std::string text = code.toStdString();
        sqlite3_reset(row);
        sqlite3_bind_text(row, 1, text.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(row) != SQLITE_ROW)
            sum.null();
        sum.addRow(row);
    }
    sqlite3_finalize(row);
    return sum.value();
}

Measure layerSaves(const QString& path, const bench::LargeSetModel& model, const std::vector<QString>& codes)
{
    Measure result;
    db::Connection connection;
    if (connection.openFile(path).isError())
        return result;
    feeentry::FeeItemLists items;
    if (!feeentry::readFeeItemLists(connection, feeentry::householderVariant(), items).isEmpty())
        return result;
    db::Recordset settingsRow;
    bench::exitOnError(settingsRow.open(u"SELECT * FROM MMAisSet", connection), u"settings"_s);
    const auto settings =
        feeentry::feeEntrySettings([&settingsRow](const QString& name) { return settingsRow.value(name); });
    settingsRow.close();
    feeentry::FeeRowWriter writer(connection, items, settings, u"bench"_s);
    feeentry::RowEdits edits;
    edits.inputs = typedInputs(model);
    edits.remark = u"bench"_s;
    std::vector<std::pair<double, double>> steps;
    for (const QString& code : codes) {
        const bench::Stopwatch step;
        if (const QString failure = writer.save(code, settings.currentPeriod, edits); !failure.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(failure));
            return result;
        }
        steps.emplace_back(step.wallSeconds(), step.processorSeconds());
    }
    summarise(steps, result);
    bench::exitOnError(connection.close(), u"close"_s);
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toStdString().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    result.checksum = savedChecksum(db, model.spec().currentPeriod, codes);
    sqlite3_close(db);
    result.ok = true;
    return result;
}

// The same updates of one row, written for SQLite by hand with bound values.
Measure bareSaves(const std::string& path, const bench::LargeSetModel& model, const std::vector<QString>& codes)
{
    Measure result;
    sqlite3* db = bench::openAsTheLayer(path);
    if (!db)
        return result;
    const std::string period = std::to_string(model.spec().currentPeriod);
    const std::string key = " WHERE f.用户编号=?1 AND f.FPeriod=" + period
        + " AND (f.FFlag<>'Y' OR f.FFlag IS NULL) AND (f.FAuditing<>'Y' OR f.FAuditing IS NULL)";
    const std::string householder =
        " FROM MM用户 u WHERE u.用户编号=f.用户编号 AND f.用户编号=?1 AND f.FPeriod=" + period;
    std::string inputs;
    for (const auto& [code, typed] : typedInputs(model))
        inputs += (inputs.empty() ? "\"" : ",\"") + code.toStdString() + "\"=" + typed.toStdString();
    std::string prices;
    for (int k = 1; k <= 9; ++k)
        prices += (k > 1 ? "," : "") + std::string("单价") + std::to_string(k) + "=h.原单价" + std::to_string(k);
    std::vector<std::string> statements = {
        "UPDATE IC交费 AS f SET " + inputs + key,
        "UPDATE IC交费 AS f SET " + prices + ", 备注信息='bench'"
            + " FROM MM用户 u LEFT JOIN MMHouseType h ON h.FHouseTypeNo=u.FHouseTypeNo WHERE u.用户编号=f.用户编号 "
              "AND f.用户编号=?1 AND f.FPeriod="
            + period};
    std::string charge = "0";
    for (const bench::FeeItemDef& item : model.items()) {
        if (item.payable)
            charge += "+coalesce(" + bench::bareColumn(item) + ",0)";
        if (!item.calculated)
            continue;
        const bool needsHouseholder = item.kind == bench::ItemKind::AreaCharge;
        statements.push_back("UPDATE IC交费 AS f SET " + bench::bareColumn(item) + "="
                             + bench::bareItemValue(item, model.items()) + (needsHouseholder ? householder : key));
    }
    statements.push_back("UPDATE IC交费 AS f SET 本期金额=round(" + charge + ",4)"
                         + ", 滞纳金=0, 缴费期限=(SELECT FLateJFDate FROM MMAisSet), 数据录入人='bench'" + key);
    statements.push_back("UPDATE IC交费 AS f SET 应缴金额=round(期初结余+本期金额+滞纳金,2)" + key);
    statements.push_back("UPDATE IC交费 AS f SET 实缴金额=round(应缴金额,"
                         + std::to_string(bench::LargeSetModel::CashDecimals) + "), 实收大写=''" + key);
    // A money column keeps four decimals: a sum or a difference is stored so.
    statements.push_back("UPDATE IC交费 AS f SET 期末结余=round(应缴金额-实缴金额,4), FCalculated=-1" + key);
    std::vector<sqlite3_stmt*> prepared;
    for (const std::string& sql : statements) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "%s\n  %s\n", sqlite3_errmsg(db), sql.c_str());
            return result;
        }
        prepared.push_back(statement);
    }
    std::vector<std::pair<double, double>> steps;
    bool ok = true;
    for (const QString& code : codes) {
        const std::string text = code.toStdString();
        const bench::Stopwatch step;
        ok = ok && bench::execBare(db, "BEGIN IMMEDIATE");
        for (sqlite3_stmt* statement : prepared) {
            sqlite3_reset(statement);
            sqlite3_bind_text(statement, 1, text.c_str(), -1, SQLITE_TRANSIENT);
            ok = ok && sqlite3_step(statement) == SQLITE_DONE && sqlite3_changes(db) == 1;
        }
        ok = ok && bench::execBare(db, "COMMIT");
        steps.emplace_back(step.wallSeconds(), step.processorSeconds());
    }
    for (sqlite3_stmt* statement : prepared)
        sqlite3_finalize(statement);
    summarise(steps, result);
    result.checksum = savedChecksum(db, model.spec().currentPeriod, codes);
    result.ok = ok;
    sqlite3_close(db);
    return result;
}

void report(const char* what, const Measure& bare, const Measure& layer, bool first)
{
    std::printf("%-44s %16s %16s %15s %20s\n", what, "bare ms (cpu)", "layer ms (cpu)", "peak MB b/l", "checksum");
    const auto times = [&](const Measure& m) {
        return first ? std::pair{m.firstSeconds * 1000, m.firstCpuSeconds * 1000}
                     : std::pair{m.seconds * 1000, m.cpuSeconds * 1000};
    };
    const auto [b, bCpu] = times(bare);
    const auto [l, lCpu] = times(layer);
    std::printf("%-44s %8.2f (%5.2f) %8.2f (%5.2f) %7.1f/%7.1f %20llu / %llu\n", "", b, bCpu, l, lCpu,
                bare.peakKilobytes / 1024.0, layer.peakKilobytes / 1024.0,
                static_cast<unsigned long long>(bare.checksum), static_cast<unsigned long long>(layer.checksum));
    if (!first)
        std::printf("%-44s %8.2f (%5.2f) %8.2f (%5.2f)  (the slowest)\n", "", bare.slowestSeconds * 1000,
                    bare.slowestCpuSeconds * 1000, layer.slowestSeconds * 1000, layer.slowestCpuSeconds * 1000);
}

} // namespace

int main(int argc, char** argv)
{
    wy::text::pinLocalTimeZone();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    bench::LargeSetSpec defaults;
    defaults.periods = 1;
    int next = 1;
    const auto set =
        bench::setFromArguments(argc, argv, &next, defaults, "bench_fee_entry (SET.ZQ | --householders N) [runs]");
    if (!set)
        return 2;
    const bench::LargeSetModel& model = set->model();
    const bench::LargeSetSpec& spec = model.spec();
    const QString& copy = set->copy();
    const auto fresh = [&] { return set->fresh(); };
    const int period = spec.currentPeriod;

    // Each side runs `runs` times, the two taking turns to go first; the run
    // of median time counts. The bare pages read the columns the window
    // shows, so the window opens once before them. The window and the pages
    // read a fresh copy, the saves write one each.
    const int runs = argc > next ? std::max(1, std::atoi(argv[next])) : 3;
    if (!fresh())
        return 2;
    const Measure shown = bench::inChild([&] { return windowRun(copy); });
    const std::vector<std::string> columns = bench::bareSelect(bench::feeViewColumns(), shownFields(shown));
    const std::vector<QString> codes = rowsToSave(copy, period);
    std::vector<Measure> windows{shown}, pageRuns, layerSaveRuns, bareSaveRuns;
    for (int k = 0; k < runs; ++k) {
        for (int side = 0; side < 2; ++side) {
            if (!fresh())
                return 2;
            if ((side == 0) == (k % 2 == 0)) {
                if (k > 0)
                    windows.push_back(bench::inChild([&] { return windowRun(copy); }));
                pageRuns.push_back(
                    bench::inChild([&] { return barePages(copy.toStdString(), period, columns, shown.rows); }));
            } else {
                layerSaveRuns.push_back(bench::inChild([&] { return layerSaves(copy, model, codes); }));
                if (!fresh())
                    return 2;
                bareSaveRuns.push_back(bench::inChild([&] { return bareSaves(copy.toStdString(), model, codes); }));
            }
        }
    }
    const Measure window = bench::median(windows, &Measure::firstSeconds);
    const Measure pages = bench::median(pageRuns, &Measure::firstSeconds);
    const Measure windowPage = bench::median(windows);
    const Measure barePage = bench::median(pageRuns);
    const Measure layerSave = bench::median(layerSaveRuns);
    const Measure bareSave = bench::median(bareSaveRuns);
    const auto allAre = [](const std::vector<Measure>& runs, std::uint64_t checksum) {
        return std::all_of(runs.begin(), runs.end(), [&](const Measure& m) { return m.ok && m.checksum == checksum; });
    };
    const bool pagesAgree = allAre(windows, shown.checksum) && allAre(pageRuns, shown.checksum);
    const bool savesAgree = allAre(layerSaveRuns, layerSave.checksum) && allAre(bareSaveRuns, layerSave.checksum);

    std::printf("fee entry of period %d: %d householders x %d fee items, %d rows a screen, file %.1f MB\n", period,
                spec.householders, int(model.items().size()), shown.rows,
                QFileInfo(set->original()).size() / 1048576.0);
    report("open and first paint (goal 150 ms)", pages, window, true);
    report("page down and paint (goal 10 ms, slowest 20)", barePage, windowPage, false);
    report("save of one row, median (goal 10 ms)", bareSave, layerSave, false);
    if (!pagesAgree)
        std::printf("the screens the window shows and the baseline reads disagree\n");
    if (!savesAgree)
        std::printf("the rows the window's save and the baseline store disagree\n");
    return window.ok && pages.ok && !codes.empty() && pagesAgree && savesAgree ? 0 : 1;
}
