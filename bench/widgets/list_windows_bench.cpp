// The lists of the real windows on a large account set: the householder
// register, the householder picker and the base-data lists (buildings, areas,
// fee items). For each: the time from creating the window to its first
// painted frame, and of one page down (key press, current row moved, frame
// painted), the median of many. Beside each, the bare C API doing the least a
// hand-written list needs for the same screen: the count of the rows and the
// first screenful (then the next one) of the same statement. Each side runs
// in its own child process, its peak memory counted from a reset mark; both
// open the file with SQLite's defaults. The rows each side saw are summed into
// a checksum; differing checksums fail the run.
//
//   QT_QPA_PLATFORM=offscreen bench_list_windows SET.ZQ [runs]
//   QT_QPA_PLATFORM=offscreen bench_list_windows --householders N [runs]
// The first form measures a set made earlier with wy_make_large_set.
#include "basedata/dlg_set.h"
#include "generator/child_measure.h"
#include "generator/exit_on_error.h"
#include "generator/large_set_writer.h"
#include "generator/painted_before.h"
#include "householders/dlg_wy.h"
#include "householders/frm_house_holder.h"
#include "platform/db/connection.h"
#include "platform/ui/scripted_dialogs.h"
#include "session/ais_connection.h"
#include "session/ais_settings.h"
#include "session/ais_settings_cache.h"
#include "session/session.h"
#include "widgets/grid_view.h"
#include "widgets/recordset_table_model.h"

#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace wy;

namespace {

constexpr int PageDowns = 30;

struct Result {
    double openSeconds = 0;
    double openCpuSeconds = 0;  // processor time of the open, which other work on the machine does not stretch
    double pageDownSeconds = 0; // median of the page downs
    long peakKilobytes = 0;
    long long rows = 0;     // the list's row count
    long long checksum = 0; // the row count and the first column's text lengths of the screens seen
    bool ok = false;
};

struct ListWindow {
    const char* name;
    // Opens the window (not yet shown) with the session on the set.
    std::function<std::unique_ptr<QWidget>()> open;
    std::function<widgets::GridView*(QWidget*)> grid;
    // The same rows in SQLite's own SQL, for the bare side; its first column
    // is the list's field keyField.
    std::string bareSql;
    const char16_t* keyField;
};

template <typename Window>
widgets::GridView* gridOf(QWidget* window)
{
    return static_cast<Window*>(window)->grid();
}

std::vector<ListWindow> listWindows(int period)
{
    auto list = [](const char* table) {
        return [table]() -> std::unique_ptr<QWidget> {
            session::argArray(u"SetPara")[1] = QString::fromUtf8(table);
            auto window = std::make_unique<basedata::dlgSet>();
            window->load();
            return window;
        };
    };
    const std::string periodText = std::to_string(period);
    return {
        {"householder register",
         [] {
             session::argArray(u"HouseHolderPara")[1] = QString();
             session::argArray(u"HouseHolderPara")[2] = QString();
             auto window = std::make_unique<householders::FrmHouseHolder>();
             window->load();
             return std::unique_ptr<QWidget>(std::move(window));
         },
         gridOf<householders::FrmHouseHolder>,
         "SELECT MM用户.用户编号 FROM IC交费 INNER JOIN MM用户 ON IC交费.用户编号 = MM用户.用户编号 "
         "WHERE IC交费.FPeriod = "
             + periodText + " ORDER BY MM用户.用户编号",
         u"用户编号"},
        {"householder picker",
         [] {
             for (int slot = 1; slot <= 7; ++slot)
                 session::argArray(u"WYPara")[slot] = QString();
             session::argArray(u"WYPara")[2] = QStringLiteral("用户"); // the householders, as the cashier asks
             auto window = std::make_unique<householders::dlgWY>();
             window->load();
             return std::unique_ptr<QWidget>(std::move(window));
         },
         gridOf<householders::dlgWY>, "SELECT 用户编号 FROM MM用户 ORDER BY 用户编号", u"用户编号"},
        {"buildings list", list("MM楼座"), gridOf<basedata::dlgSet>,
         "SELECT MM楼座.楼号 FROM MM楼座 LEFT JOIN MMHouseType ON MM楼座.FHouseTypeNo = MMHouseType.FHouseTypeNo "
         "ORDER BY MM楼座.区号, MM楼座.楼号",
         u"楼号"},
        {"areas list", list("MM区域"), gridOf<basedata::dlgSet>, "SELECT 区号 FROM MM区域", u"区号"},
        {"fee items list", list("MM收费项目"), gridOf<basedata::dlgSet>,
         "SELECT 取费代码 FROM MM收费项目 ORDER BY 计算顺序", u"取费代码"},
    };
}

// A child process's application with the session on the set. No dialog may
// appear: one the benchmark did not expect (a window that failed to open)
// stops the child with its text instead of waiting for an operator forever.
class WindowProcess {
public:
    explicit WindowProcess(const QString& file) : app_(argc_, argv_), noDialogs_(dialogs_)
    {
        session::resetSession();
        session::AisSetCache::instance().clear();
        session::current().dataPath = QFileInfo(file).absolutePath();
        session::current().aisFile = QFileInfo(file).fileName();
        session::current().op.rights = QStringLiteral("ALL=T");
        // As at login: the windows read the current period and the rules from the settings.
        if (!session::OpenAisConn(false).isEmpty() || !session::LoadAisSet())
            bench::exitOnFailure(QStringLiteral("cannot open the set"), file);
    }

private:
    int argc_ = 1;
    char name_[19] = "bench_list_windows";
    char* argv_[2] = {name_, nullptr};
    QApplication app_;
    ui::ScriptedDialogs dialogs_;
    ui::ScopedDialogs noDialogs_;
};

// The key field's texts of the first screenful of rows.
long long screenSum(widgets::GridView* grid, const char16_t* keyField, int screenRows)
{
    const auto* model = static_cast<const widgets::RecordsetTableModel*>(grid->model());
    const db::Recordset* rows = model->recordset();
    const int field = rows->fieldIndex(QString::fromUtf16(keyField));
    long long sum = 0;
    for (int row = 0; row < std::min<long long>(screenRows, rows->recordCount()); ++row)
        sum += rows->valueAt(row, field).toText().size() + 1;
    return sum;
}

Result measureWindow(const QString& file, const ListWindow& list, int screenRows)
{
    WindowProcess process(file);
    bench::paintAsTheMainWindowHas();
    Result result;
    const bench::Stopwatch opening;
    std::unique_ptr<QWidget> window = list.open();
    window->show();
    window->grab(); // the first frame, painted
    result.openSeconds = opening.wallSeconds();
    result.openCpuSeconds = opening.processorSeconds();
    widgets::GridView* grid = list.grid(window.get());
    const auto* model = static_cast<const widgets::RecordsetTableModel*>(grid->model());
    result.rows = model->recordCount();
    result.checksum = result.rows + screenSum(grid, list.keyField, screenRows);
    grid->setFocus();
    std::vector<double> pages;
    for (int page = 0; page < PageDowns && (page + 1) * screenRows < result.rows; ++page) {
        const bench::Stopwatch step;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
        QApplication::sendEvent(grid, &press);
        window->grab();
        pages.push_back(step.wallSeconds());
    }
    result.pageDownSeconds = bench::medianOf(pages);
    result.ok = result.rows > 0;
    return result;
}

long long bareScreen(sqlite3* db, const std::string& sql, long long offset, int rows)
{
    sqlite3_stmt* st = nullptr;
    const std::string page = sql + " LIMIT " + std::to_string(rows) + " OFFSET " + std::to_string(offset);
    if (sqlite3_prepare_v2(db, page.c_str(), -1, &st, nullptr) != SQLITE_OK)
        return -1;
    long long sum = 0;
    while (sqlite3_step(st) == SQLITE_ROW)
        sum += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), sqlite3_column_bytes(st, 0))
                   .size()
            + 1;
    sqlite3_finalize(st);
    return sum;
}

Result measureBare(const QString& file, const ListWindow& list, int screenRows)
{
    Result result;
    const bench::Stopwatch opening;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return result;
    sqlite3_stmt* count = nullptr;
    const std::string counting = "SELECT count(*) FROM (" + list.bareSql + ")";
    if (sqlite3_prepare_v2(db, counting.c_str(), -1, &count, nullptr) == SQLITE_OK && sqlite3_step(count) == SQLITE_ROW)
        result.rows = sqlite3_column_int64(count, 0);
    sqlite3_finalize(count);
    const long long first = bareScreen(db, list.bareSql, 0, screenRows);
    result.openSeconds = opening.wallSeconds();
    result.openCpuSeconds = opening.processorSeconds();
    result.checksum = result.rows + first;
    std::vector<double> pages;
    for (int page = 0; page < PageDowns && (page + 1) * screenRows < result.rows; ++page) {
        const bench::Stopwatch step;
        bareScreen(db, list.bareSql, (page + 1) * screenRows, screenRows);
        pages.push_back(step.wallSeconds());
    }
    result.pageDownSeconds = bench::medianOf(pages);
    sqlite3_close(db);
    result.ok = first >= 0 && result.rows > 0;
    return result;
}

int currentPeriodOf(const QString& file)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    int period = 0;
    if (sqlite3_prepare_v2(db, "SELECT max(FPeriod) FROM IC交费", -1, &st, nullptr) == SQLITE_OK
        && sqlite3_step(st) == SQLITE_ROW)
        period = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return period;
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir dir;
    QString file;
    int next = 1;
    if (argc > 2 && std::string(argv[1]) == "--householders") {
        bench::LargeSetSpec spec;
        spec.householders = std::atoi(argv[2]);
        spec.periods = 2;
        file = dir.filePath(QStringLiteral("LISTS.ZQ"));
        bench::exitOnFailure(bench::writeLargeSet(bench::LargeSetModel(spec), file), QStringLiteral("making the set"));
        next = 3;
    } else if (argc > 1) {
        // A copy, so that the windows' writes (settings, refresh stamps) leave the original alone.
        file = dir.filePath(QFileInfo(QString::fromLocal8Bit(argv[1])).fileName());
        if (!QFile::copy(QString::fromLocal8Bit(argv[1]), file))
            bench::exitOnFailure(QStringLiteral("cannot copy the set"), QString::fromLocal8Bit(argv[1]));
        next = 2;
    } else {
        std::fputs("usage: bench_list_windows (SET.ZQ | --householders N) [runs]\n", stderr);
        return 2;
    }
    const int runs = std::max(1, argc > next ? std::atoi(argv[next]) : 5);
    const int period = currentPeriodOf(file);

    std::printf("%s, %.1f MB, median of %d runs; page down: median of up to %d\n", qPrintable(file),
                QFileInfo(file).size() / 1048576.0, runs, PageDowns);
    std::printf("%-22s %-6s %9s %14s %12s %13s %10s %12s\n", "list", "side", "rows", "open+paint ms", "(cpu ms)",
                "page down ms", "peak MB", "checksum");
    bool same = true;
    for (const ListWindow& list : listWindows(period)) {
        // The page the window shows: measured once in a child, the bare side reads as many rows.
        const int screenRows = [&] {
            struct Rows {
                int rows = 0;
            };
            return bench::inChild([&] {
                       WindowProcess process(file);
                       std::unique_ptr<QWidget> window = list.open();
                       window->show();
                       window->grab();
                       widgets::GridView* grid = list.grid(window.get());
                       const int top = grid->rowAt(0);
                       const int bottom = grid->rowAt(grid->viewport()->height() - 1);
                       return Rows{bottom < 0 ? grid->model()->rowCount() - top : bottom - top + 1};
                   })
                .rows;
        }();
        const Result layer = bench::medianInChildren(
            runs, [&] { return measureWindow(file, list, std::max(1, screenRows)); }, &Result::openSeconds);
        const Result bare = bench::medianInChildren(
            runs, [&] { return measureBare(file, list, std::max(1, screenRows)); }, &Result::openSeconds);
        for (const auto& [side, r] : {std::pair{"window", layer}, {"bare", bare}})
            std::printf("%-22s %-6s %9lld %14.1f %12.1f %13.2f %10.1f %12lld\n", list.name, side, r.rows,
                        r.openSeconds * 1000, r.openCpuSeconds * 1000, r.pageDownSeconds * 1000,
                        r.peakKilobytes / 1024.0, r.checksum);
        if (!layer.ok || !bare.ok || layer.checksum != bare.checksum) {
            std::fprintf(stderr, "%s: %s\n", list.name,
                         !layer.ok || !bare.ok ? "a side failed" : "the window and the bare read saw different rows");
            same = false;
        }
    }
    std::printf("goals: open and first paint <= 300 ms, page down <= 20 ms\n");
    return same ? 0 : 1;
}
