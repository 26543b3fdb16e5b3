// The lists of the real windows on a large account set: the householder
// register, the householder picker, the base-data lists (buildings, areas,
// fee items) and the payment list. For each: the time from creating the
// window to its first painted frame, to its rows counted (a list counts them
// after its first frame) and of one page down (key press, current row moved,
// frame painted), the median of many. Beside each, the bare C API doing the
// least a hand-written list needs for the same screen: the first screenful of
// the same statement, then the count of its rows, then each next screen read
// from the last row's sort values on (by key, not by OFFSET). Each side
// runs in its own child process, the sides taking turns, its peak memory
// counted from a reset mark; both open the file with SQLite's defaults before
// their clock starts, as the window's session has it open. The key field's
// values of the first screen, of the screen the bare side pages down to last
// (read from the list after its page downs) and the row count make a
// checksum; differing checksums fail the run. After its page downs the window
// must have left no statement stepping and no transaction open: another
// connection then writes to the file at once, or the run fails.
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
#include "payments/frm_jf_man.h"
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
#include <tuple>
#include <vector>

using namespace wy;

namespace {

// Enough to carry a grid's window of rows along more than once.
constexpr int PageDowns = 120;

struct Result {
    double openSeconds = 0;
    double openCpuSeconds = 0;  // processor time of the open, which other work on the machine does not stretch
    double countedSeconds = 0;  // from the start of the open until the rows are counted
    double pageDownSeconds = 0; // median of the page downs
    double slowestPageDownSeconds = 0;
    long peakKilobytes = 0;
    long long rows = 0;              // the list's row count
    unsigned long long checksum = 0; // the key field's values of the first and the last screen, and the row count
    bool fileFree = false;           // another connection could write once the page downs were done
    bool ok = false;
};

struct ListWindow {
    const char* name;
    // Opens the window (not yet shown) with the session on the set.
    std::function<std::unique_ptr<QWidget>()> open;
    std::function<widgets::GridView*(QWidget*)> grid;
    // The same rows in SQLite's own SQL, for the bare side: the tables and
    // the condition (a WHERE the paging condition is added to), and the sort
    // columns, the last of which names one row; the key field comes first.
    std::string bareFrom;
    std::vector<std::string> bareOrder;
    std::string bareKey;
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
         "IC交费 INNER JOIN MM用户 ON IC交费.用户编号 = MM用户.用户编号 WHERE IC交费.FPeriod = " + periodText,
         {"MM用户.用户编号"},
         "MM用户.用户编号",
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
         gridOf<householders::dlgWY>,
         "MM用户 WHERE 1",
         {"用户编号"},
         "用户编号",
         u"用户编号"},
        {"buildings list",
         list("MM楼座"),
         gridOf<basedata::dlgSet>,
         "MM楼座 LEFT JOIN MMHouseType ON MM楼座.FHouseTypeNo = MMHouseType.FHouseTypeNo WHERE 1",
         {"MM楼座.区号", "MM楼座.楼号"},
         "MM楼座.楼号",
         u"楼号"},
        {"areas list", list("MM区域"), gridOf<basedata::dlgSet>, "MM区域 WHERE 1", {"rowid"}, "区号", u"区号"},
        {"fee items list",
         list("MM收费项目"),
         gridOf<basedata::dlgSet>,
         "MM收费项目 WHERE 1",
         {"计算顺序", "rowid"},
         "取费代码",
         u"取费代码"},
        {"payment list",
         [] {
             auto window = std::make_unique<payments::FrmJFMan>();
             window->load();
             return std::unique_ptr<QWidget>(std::move(window));
         },
         gridOf<payments::FrmJFMan>,
         // What is still due in any period and what was paid in the current one ("当期"), by householder.
         "IC交费 WHERE ((FFlag <> 'Y' OR FFlag IS NULL) OR 缴纳期间 = " + periodText + ")",
         {"用户编号", "FPeriod"},
         "用户编号",
         u"用户编号"},
    };
}

// Sums texts into a checksum that changes with any character of any of them.
void addToChecksum(unsigned long long& sum, const QString& text)
{
    for (const QChar c : text + QChar(u'\x1f'))
        sum = (sum ^ c.unicode()) * 1099511628211ULL;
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

// The key field's texts of a screenful of rows from first on.
void addScreen(unsigned long long& sum, widgets::GridView* grid, const char16_t* keyField, int first, int screenRows)
{
    const auto* model = static_cast<const widgets::RecordsetTableModel*>(grid->model());
    const db::Recordset* rows = model->recordset();
    const int field = rows->fieldIndex(QString::fromUtf16(keyField));
    for (int row = first; row < std::min<long long>(first + screenRows, rows->recordCount()); ++row)
        addToChecksum(sum, rows->valueAt(row, field).toText());
}

// Whether another workstation can write to the file at once: no statement of
// the window's is left stepping and no transaction open (the file keeps a
// rollback journal, where either holds a lock that stops a commit).
bool fileFreeForWriting(const QString& file)
{
    sqlite3* db = nullptr;
    bool free = sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    int version = 0;
    sqlite3_stmt* st = nullptr;
    if (free && sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &st, nullptr) == SQLITE_OK
        && sqlite3_step(st) == SQLITE_ROW)
        version = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    const std::string write = "BEGIN IMMEDIATE; PRAGMA user_version = " + std::to_string(version) + "; COMMIT";
    free = free && sqlite3_exec(db, write.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!sqlite3_get_autocommit(db))
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return free;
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
    // The count follows the first frame, as soon as the events waiting are handled.
    for (int pass = 0; pass < 100 && model->countPending(); ++pass)
        QApplication::processEvents();
    result.countedSeconds = opening.wallSeconds();
    if (model->countPending())
        return result;
    result.rows = model->recordCount();
    addScreen(result.checksum, grid, list.keyField, 0, screenRows);
    addToChecksum(result.checksum, QString::number(result.rows));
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
    result.slowestPageDownSeconds = pages.empty() ? 0 : *std::max_element(pages.begin(), pages.end());
    // The screen the bare side reads last, as the list holds it after the pages it fetched and let go of.
    if (!pages.empty())
        addScreen(result.checksum, grid, list.keyField, int(pages.size()) * screenRows, screenRows);
    result.fileFree = fileFreeForWriting(file);
    result.ok = result.rows > 0;
    return result;
}

// A screenful in the list's order: the first, or the one after the row whose
// sort values are after (bound as a row value).
class BareScreens {
public:
    BareScreens(sqlite3* db, const ListWindow& list, int rows) : db_(db), list_(list), rows_(rows)
    {
        std::string columns = list.bareKey;
        std::string order;
        std::string tuple;
        std::string marks;
        for (std::size_t k = 0; k < list.bareOrder.size(); ++k) {
            columns += ", " + list.bareOrder[k];
            order += (k ? ", " : "") + list.bareOrder[k];
            marks += k ? ", ?" : "?";
        }
        const std::string limit = " ORDER BY " + order + " LIMIT " + std::to_string(rows);
        firstSql_ = "SELECT " + columns + " FROM " + list.bareFrom + limit;
        nextSql_ = "SELECT " + columns + " FROM " + list.bareFrom + " AND (" + order + ") > (" + marks + ")" + limit;
    }
    ~BareScreens()
    {
        sqlite3_finalize(first_);
        sqlite3_finalize(next_);
    }

    // Reads the next screen; false on an error.
    bool read(unsigned long long* sum)
    {
        sqlite3_stmt*& st = after_.empty() ? first_ : next_;
        if (!st
            && sqlite3_prepare_v2(db_, (after_.empty() ? firstSql_ : nextSql_).c_str(), -1, &st, nullptr) != SQLITE_OK)
            return false;
        for (std::size_t k = 0; k < after_.size(); ++k)
            sqlite3_bind_value(st, int(k) + 1, after_[k]);
        std::vector<sqlite3_value*> last;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            if (sum)
                addToChecksum(*sum,
                              QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                                                sqlite3_column_bytes(st, 0)));
            for (sqlite3_value* v : last)
                sqlite3_value_free(v);
            last.clear();
            for (std::size_t k = 0; k < list_.bareOrder.size(); ++k)
                last.push_back(sqlite3_value_dup(sqlite3_column_value(st, int(k) + 1)));
        }
        sqlite3_reset(st);
        if (!last.empty()) {
            for (sqlite3_value* v : after_)
                sqlite3_value_free(v);
            after_ = std::move(last);
        }
        return rc == SQLITE_DONE;
    }

private:
    sqlite3* db_;
    const ListWindow& list_;
    int rows_;
    std::string firstSql_;
    std::string nextSql_;
    sqlite3_stmt* first_ = nullptr;
    sqlite3_stmt* next_ = nullptr;
    std::vector<sqlite3_value*> after_;
};

Result measureBare(const QString& file, const ListWindow& list, int screenRows)
{
    Result result;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return result;
    bool read = false;
    {
        const bench::Stopwatch opening;
        BareScreens screens(db, list, screenRows);
        read = screens.read(&result.checksum);
        result.openSeconds = opening.wallSeconds();
        result.openCpuSeconds = opening.processorSeconds();
        sqlite3_stmt* count = nullptr;
        const std::string counting = "SELECT count(*) FROM " + list.bareFrom;
        if (sqlite3_prepare_v2(db, counting.c_str(), -1, &count, nullptr) == SQLITE_OK
            && sqlite3_step(count) == SQLITE_ROW)
            result.rows = sqlite3_column_int64(count, 0);
        sqlite3_finalize(count);
        result.countedSeconds = opening.wallSeconds();
        addToChecksum(result.checksum, QString::number(result.rows));
        std::vector<double> pages;
        for (int page = 0; read && page < PageDowns && (page + 1) * screenRows < result.rows; ++page) {
            const bool last = page + 1 == PageDowns || (page + 2) * screenRows >= result.rows;
            const bench::Stopwatch step;
            read = screens.read(last ? &result.checksum : nullptr);
            pages.push_back(step.wallSeconds());
        }
        result.pageDownSeconds = bench::medianOf(pages);
        result.slowestPageDownSeconds = pages.empty() ? 0 : *std::max_element(pages.begin(), pages.end());
    }
    sqlite3_close(db);
    result.fileFree = true;
    result.ok = read && result.rows > 0;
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

    std::printf("%s, %.1f MB, median of %d runs; page down: median and slowest of up to %d\n", qPrintable(file),
                QFileInfo(file).size() / 1048576.0, runs, PageDowns);
    std::printf("%-22s %-6s %9s %14s %12s %11s %13s %8s %10s %20s %s\n", "list", "side", "rows", "open+paint ms",
                "(cpu ms)", "counted ms", "page down ms", "slowest", "peak MB", "checksum", "file left free");
    bool same = true;
    for (const ListWindow& list : listWindows(period)) {
        // The page the window shows: measured once in a child, the bare side reads as many rows.
        const int screenRows = std::max(1, [&] {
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
        }());
        // The sides take turns, so that neither always runs on a warmer cache.
        std::vector<Result> windows, bares;
        for (int run = 0; run < runs; ++run) {
            const auto windowRun = [&] {
                windows.push_back(bench::inChild([&] { return measureWindow(file, list, screenRows); }));
            };
            const auto bareRun = [&] {
                bares.push_back(bench::inChild([&] { return measureBare(file, list, screenRows); }));
            };
            if (run % 2 == 0)
                windowRun(), bareRun();
            else
                bareRun(), windowRun();
        }
        const auto range = [](const std::vector<Result>& results) {
            const auto [low, high] =
                std::minmax_element(results.begin(), results.end(),
                                    [](const Result& a, const Result& b) { return a.openSeconds < b.openSeconds; });
            return std::pair{low->openSeconds * 1000, high->openSeconds * 1000};
        };
        const Result layer = bench::median(windows, &Result::openSeconds);
        const Result bare = bench::median(bares, &Result::openSeconds);
        for (const auto& [side, r, all] : {std::tuple{"window", layer, &windows}, {"bare", bare, &bares}}) {
            const auto [low, high] = range(*all);
            std::printf("%-22s %-6s %9lld %14.1f %12.1f %11.1f %13.2f %8.2f %10.1f %20llu %s   (open %.1f-%.1f ms)\n",
                        list.name, side, r.rows, r.openSeconds * 1000, r.openCpuSeconds * 1000, r.countedSeconds * 1000,
                        r.pageDownSeconds * 1000, r.slowestPageDownSeconds * 1000, r.peakKilobytes / 1024.0, r.checksum,
                        r.fileFree ? "yes" : "NO", low, high);
        }
        const bool allFree = std::all_of(windows.begin(), windows.end(), [](const Result& r) { return r.fileFree; });
        if (!layer.ok || !bare.ok || layer.checksum != bare.checksum || !allFree) {
            std::fprintf(stderr, "%s: %s\n", list.name,
                         !layer.ok || !bare.ok ? "a side failed"
                             : !allFree        ? "the window left a statement or a transaction open"
                                               : "the window and the bare read saw different rows");
            same = false;
        }
    }
    std::printf("goals: open and first paint <= 150 ms, page down <= 20 ms; the count follows the first paint\n");
    return same ? 0 : 1;
}
