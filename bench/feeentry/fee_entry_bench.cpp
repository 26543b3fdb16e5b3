// The fee entry window on a generated account set (default 100,000
// householders, 20 fee items, the current period): opening the window until
// its list is painted the first time, a page down of the list with its
// paint, and the save of one row (its inputs, unit prices, calculated items
// and amounts, one transaction). Each is measured in a child process on a
// fresh copy of the set, beside hand-written SQLite through the C API doing
// the same work: reading the first page of the rows 交费 shows, reading the next
// page, and the same updates of one row on IC交费. The checksums of both must
// agree. Goals: open and first paint 300 ms, a page down 20 ms, a save 10 ms
// (medians).
// Each side runs several times, the two taking turns to go first.
//   QT_QPA_PLATFORM=offscreen bench_fee_entry [householders] [runs=3]
#include "feeentry/fee_row_writer.h"
#include "feeentry/frm_data_input.h"
#include "generator/bare_fee_sql.h"
#include "generator/bare_sqlite.h"
#include "generator/child_measure.h"
#include "generator/generated_set.h"
#include "generator/painted_before.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/ui/arg_array.h"
#include "session/ais_settings.h"
#include "session/ais_settings_cache.h"
#include "session/session.h"
#include "widgets/grid_view.h"
#include "widgets/recordset_table_model.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QPixmap>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace wy;

namespace {

constexpr int PageDowns = 30;
constexpr int Saves = 30;

struct Measure {
    double seconds = 0;         // the median step
    double firstSeconds = 0;    // opening, where it differs
    double firstCpuSeconds = 0; // the processor time of the opening, which other work on the machine does not stretch
    long peakKilobytes = 0;
    double checksum = 0;
    int top = 0;  // the first row shown at the end
    int rows = 0; // rows shown in a page
    bool ok = false;
};

void paint(QWidget* widget)
{
    QPixmap target(widget->size());
    widget->render(&target);
}

// The window over the set, as the dispatcher opens it for the operator.
Measure windowRun(const QString& path, int period)
{
    int argc = 1;
    char name[] = "bench";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    session::current().dataPath = QFileInfo(path).absolutePath();
    session::current().aisFile = QFileInfo(path).fileName();
    session::current().op.rights = QStringLiteral("ALL=T");
    session::current().op.name = QStringLiteral("bench");
    Measure result;
    bench::paintAsTheMainWindowHas();
    const bench::Stopwatch opening;
    if (!session::LoadAisSet())
        return result;
    feeentry::FrmDataInput window;
    window.load();
    if (window.resultSlot() == QStringLiteral("ERROR"))
        return result;
    window.show();
    widgets::GridView* grid = window.grid();
    paint(grid);
    result.firstSeconds = opening.wallSeconds();
    result.firstCpuSeconds = opening.processorSeconds();
    std::vector<double> steps;
    for (int k = 0; k < PageDowns; ++k) {
        const bench::Stopwatch step;
        grid->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
        paint(grid);
        steps.push_back(step.wallSeconds());
    }
    result.seconds = bench::medianOf(steps);
    result.top = grid->topRow();
    result.rows = grid->visibleRowCount();
    const auto* model = qobject_cast<widgets::RecordsetTableModel*>(grid->model());
    db::Recordset* list = window.list();
    const int charge = list->fieldIndex(QStringLiteral("本期金额"));
    for (int r = result.top; r < result.top + result.rows && r < model->recordCount(); ++r)
        result.checksum += list->valueAt(r, charge).asDouble();
    result.ok = period > 0;
    return result;
}

// The same pages read from the view by hand.
Measure barePages(const std::string& path, int period, int top, int rows)
{
    Measure result;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return result;
    sqlite3_busy_timeout(db, 10000);
    // The view's rows joined by hand (the view itself calls the dialect's functions).
    const std::string sql =
        "SELECT f.*, u.*, h.FHouseType AS 用户类型, a.名称 AS 区域名称, b.名称 AS 楼座名称 FROM IC交费 f "
        "LEFT JOIN MM用户 u ON u.用户编号=f.用户编号 LEFT JOIN MM楼座 b ON b.区号=u.区号 AND b.楼号=u.楼号 "
        "LEFT JOIN MM区域 a ON a.区号=u.区号 LEFT JOIN MMHouseType h ON h.FHouseTypeNo=u.FHouseTypeNo "
        "WHERE f.FPeriod="
        + std::to_string(period) + " ORDER BY f.用户编号 LIMIT ? OFFSET ?";
    sqlite3_stmt* page = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &page, nullptr) != SQLITE_OK)
        return result;
    int charge = -1;
    for (int c = 0; c < sqlite3_column_count(page); ++c)
        if (std::string(sqlite3_column_name(page, c)) == "本期金额")
            charge = c;
    auto read = [&](int offset, double* sum) {
        sqlite3_reset(page);
        sqlite3_bind_int(page, 1, rows);
        sqlite3_bind_int(page, 2, offset);
        while (sqlite3_step(page) == SQLITE_ROW)
            if (sum)
                *sum += sqlite3_column_double(page, charge);
    };
    const bench::Stopwatch first;
    read(0, nullptr);
    result.firstSeconds = first.wallSeconds();
    std::vector<double> steps;
    const int stride = std::max(1, top / PageDowns);
    for (int k = 1; k <= PageDowns; ++k) {
        const bench::Stopwatch step;
        read(k == PageDowns ? top : k * stride, k == PageDowns ? &result.checksum : nullptr);
        steps.push_back(step.wallSeconds());
    }
    result.seconds = bench::medianOf(steps);
    result.ok = charge >= 0;
    sqlite3_finalize(page);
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
    rows.open(QStringLiteral("SELECT TOP ") + QString::number(Saves)
                  + QStringLiteral(" 用户编号 FROM IC交费 WHERE FPeriod=") + QString::number(period)
                  + QStringLiteral(" AND FFlag<>'Y' AND FAuditing<>'Y' ORDER BY 用户编号"),
              connection);
    for (; !rows.eof(); rows.moveNext())
        codes.push_back(rows.value(0).toText());
    return codes;
}

// What a save types: every reading 999, every amount entered 12.5.
std::vector<std::pair<QString, QString>> typedInputs(const bench::LargeSetModel& model)
{
    std::vector<std::pair<QString, QString>> inputs;
    for (const bench::FeeItemDef& item : model.items()) {
        if (item.kind == bench::ItemKind::MeterCurrent)
            inputs.emplace_back(item.code, QStringLiteral("999"));
        else if (item.kind == bench::ItemKind::OtherAmount && item.input)
            inputs.emplace_back(item.code, QStringLiteral("12.5"));
    }
    return inputs;
}

double savedChecksum(sqlite3* db, int period, const std::vector<QString>& codes)
{
    double sum = 0;
    sqlite3_stmt* row = nullptr;
    sqlite3_prepare_v2(db,
                       ("SELECT 本期金额 + 3*应缴金额 + 7*实缴金额 + 11*期末结余 FROM IC交费 WHERE FPeriod="
                        + std::to_string(period) + " AND 用户编号=?")
                           .c_str(),
                       -1, &row, nullptr);
    for (const QString& code : codes) {
        const std::string text = code.toStdString();
        sqlite3_reset(row);
        sqlite3_bind_text(row, 1, text.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(row) == SQLITE_ROW)
            sum += sqlite3_column_double(row, 0);
    }
    sqlite3_finalize(row);
    return sum;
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
    settingsRow.open(QStringLiteral("SELECT * FROM MMAisSet"), connection);
    const auto settings =
        feeentry::feeEntrySettings([&settingsRow](const QString& name) { return settingsRow.value(name); });
    settingsRow.close();
    feeentry::FeeRowWriter writer(connection, items, settings, QStringLiteral("bench"));
    feeentry::RowEdits edits;
    edits.inputs = typedInputs(model);
    edits.remark = QStringLiteral("bench");
    std::vector<double> steps;
    for (const QString& code : codes) {
        const bench::Stopwatch step;
        if (const QString failure = writer.save(code, settings.currentPeriod, edits); !failure.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(failure));
            return result;
        }
        steps.push_back(step.wallSeconds());
    }
    result.seconds = bench::medianOf(steps);
    connection.close();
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
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return result;
    sqlite3_busy_timeout(db, 10000);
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
    statements.push_back("UPDATE IC交费 AS f SET 本期金额=" + charge
                         + ", 滞纳金=0, 缴费期限=(SELECT FLateJFDate FROM MMAisSet), 数据录入人='bench'" + key);
    statements.push_back("UPDATE IC交费 AS f SET 应缴金额=round(期初结余+本期金额+滞纳金,2)" + key);
    statements.push_back("UPDATE IC交费 AS f SET 实缴金额=round(应缴金额,"
                         + std::to_string(bench::LargeSetModel::CashDecimals) + "), 实收大写=''" + key);
    statements.push_back("UPDATE IC交费 AS f SET 期末结余=应缴金额-实缴金额" + key);
    std::vector<sqlite3_stmt*> prepared;
    for (const std::string& sql : statements) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "%s\n  %s\n", sqlite3_errmsg(db), sql.c_str());
            return result;
        }
        prepared.push_back(statement);
    }
    std::vector<double> steps;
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
        steps.push_back(step.wallSeconds());
    }
    for (sqlite3_stmt* statement : prepared)
        sqlite3_finalize(statement);
    result.seconds = bench::medianOf(steps);
    result.checksum = savedChecksum(db, model.spec().currentPeriod, codes);
    result.ok = ok;
    sqlite3_close(db);
    return result;
}

void report(const char* what, const Measure& bare, const Measure& layer, bool first)
{
    std::printf("%-40s %12s %12s %10s %16s\n", what, "bare ms", "layer ms", "peak MB", "checksum");
    const double b = (first ? bare.firstSeconds : bare.seconds) * 1000;
    const double l = (first ? layer.firstSeconds : layer.seconds) * 1000;
    std::printf("%-40s %12.2f %12.2f %10.1f %16.2f / %.2f\n", "", b, l, layer.peakKilobytes / 1024.0, bare.checksum,
                layer.checksum);
    if (first)
        std::printf("%-40s %12s %12.2f  (processor time of the opening)\n", "", "", layer.firstCpuSeconds * 1000);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    bench::LargeSetSpec spec;
    spec.periods = 1;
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
    const int period = spec.currentPeriod;

    // Each side runs `runs` times, the two taking turns to go first; the run
    // of median time counts. The bare pages read where the window's last
    // page down stood, so the window opens once before them.
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    if (!fresh())
        return 2;
    const Measure shown = bench::inChild([&] { return windowRun(copy, period); });
    const std::vector<QString> codes = rowsToSave(copy, period);
    std::vector<Measure> windows{shown}, pageRuns, layerSaveRuns, bareSaveRuns;
    for (int k = 0; k < runs; ++k) {
        for (int side = 0; side < 2; ++side) {
            if ((side == 0) == (k % 2 == 0)) {
                if (k > 0)
                    windows.push_back(bench::inChild([&] { return windowRun(copy, period); }));
                pageRuns.push_back(
                    bench::inChild([&] { return barePages(copy.toStdString(), period, shown.top, shown.rows); }));
            } else {
                if (!fresh())
                    return 2;
                layerSaveRuns.push_back(bench::inChild([&] { return layerSaves(copy, model, codes); }));
                if (!fresh())
                    return 2;
                bareSaveRuns.push_back(bench::inChild([&] { return bareSaves(copy.toStdString(), model, codes); }));
            }
        }
    }
    const Measure window = bench::median(windows, &Measure::firstSeconds);
    const Measure pages = bench::median(pageRuns, &Measure::firstSeconds);
    const Measure layerSave = bench::median(layerSaveRuns);
    const Measure bareSave = bench::median(bareSaveRuns);
    bool runsAgree = true;
    for (const Measure& m : windows)
        runsAgree = runsAgree && m.ok && m.checksum == shown.checksum;
    for (const Measure& m : bareSaveRuns)
        runsAgree = runsAgree && m.ok && std::abs(m.checksum - layerSave.checksum) < 0.01 * Saves;
    for (const Measure& m : layerSaveRuns)
        runsAgree = runsAgree && m.ok && m.checksum == layerSave.checksum;

    std::printf("fee entry of period %d: %d householders x %d fee items, file %.1f MB\n", period, spec.householders,
                spec.feeItems, QFileInfo(set.original()).size() / 1048576.0);
    report("open and first paint (goal 300 ms)", pages, window, true);
    report("page down and paint (goal 20 ms)", pages, window, false);
    report("save of one row, median (goal 10 ms)", bareSave, layerSave, false);
    const bool pagesAgree = std::abs(pages.checksum - window.checksum) < 0.01;
    const bool savesAgree = std::abs(bareSave.checksum - layerSave.checksum) < 0.01 * Saves;
    if (!pagesAgree || !savesAgree)
        std::printf("the baseline and the window disagree\n");
    if (!runsAgree)
        std::printf("the runs of one side disagree\n");
    return window.ok && pages.ok && layerSave.ok && bareSave.ok && !codes.empty() && pagesAgree && savesAgree
            && runsAgree
        ? 0
        : 1;
}
