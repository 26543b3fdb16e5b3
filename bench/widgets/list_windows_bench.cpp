// The lists of the real windows on a large account set: the householder
// register, the householder picker, the base-data lists (buildings, areas,
// fee items), fee entry and the payment list. For each: the time from
// creating the window to its first painted frame, to its rows counted and the
// window painted again with the count shown (a list counts them apart after
// its first frame), of a page down pressed right after that frame (which
// waits for no count; painted as the next ones are), of End, the page downs
// past the rows read at open and Ctrl+Home pressed before the count comes
// (none waits for it: the keys after the rows known are read instead), of
// Ctrl+End then (the last rows read from the end, checked against the last
// screen once counted) and the page ups from there, with
// the interface thread's longest wait among them, of 查找 by the code of a
// householder in the middle of the payment list pressed then (the row and a
// page each way around it read before the count, on a server on the reader
// ahead between events: until the row is shown, and the interface thread's
// longest wait meanwhile), of each page down (key
// press, current row moved, the frame painted as the program's event loop
// paints it: what changed, into the window's backing store; wall and
// processor time, so that load and cost can be told apart) and of Ctrl+End
// (the same), the longest work the window does between two keys (reading
// ahead), and the peak memory after all of them. Beside each on a file, the
// bare C API doing the least a hand-written list needs for the same screens:
// the first screenful of the rows the window shows, every column it shows,
// then every row's keys in the list's order, kept (the count, as the window
// counts: by reading its whole keys; the payment list's through the index
// that holds them in its order, as a person would read them), then each next screen read from the last row's
// sort values on (by key, not by OFFSET), then the last screen (the order
// reversed). Each side runs in its own child process, the sides taking
// turns, its peak memory counted from a reset mark; both open the file with
// SQLite's defaults before their clock starts, as the window's session has it
// open. Every value shown of the first screen, of the screen the bare side
// pages down to last (read from the list after its page downs), of the last
// screen and the row count make a checksum; differing checksums fail the run.
// After its page downs and Ctrl+End the window must have left no statement
// stepping and no transaction open: another connection then writes to the
// file at once, or the run fails.
//
//   QT_QPA_PLATFORM=offscreen bench_list_windows SET.ZQ [runs] [--server] [--list NAME]
//   QT_QPA_PLATFORM=offscreen bench_list_windows --householders N [runs] [--server] [--list NAME]
// The first form measures a set made earlier with wy_make_large_set; --list
// measures the list of that name alone ("payment list"). From 5 runs on, the
// ratios of the phases both sides wait for are given on a file too.
//
// With --server the payment list alone opens on a copy of the set on the test
// server (scripts/pg_test_server.sh) over TCP, and beside it a hand side reads
// the same database through libpq with the program's session settings, each
// side connected before its clock starts, as the layer reads a list there:
// the first screens' keys in the list's order (as many as the layer reads at
// open) and the first page of rows by key (64 keys in one prepared
// statement, a short page asking for its last row again), then every key
// (the count), then for each page down the page of rows from the new screen's
// first row on, and for Ctrl+End the last page. It keeps the keys and its
// latest 32 pages, as the list does, and sums every value shown in the form
// the window shows it; the window must show what it reads, and leave no
// connection inside a transaction. What the window does that the hand side
// does not, all inside its times: making and painting the window and the
// model's bookkeeping; the window's other reads at open (its settings, the
// areas, the fee items, the view's columns in the catalogue); each statement
// prepared, described and let go of, and run under a savepoint of its own
// inside a read-only transaction of one moment that also reads the list's
// fence; the text comparisons made case-blind (acc_fold), where the hand
// side compares the payment flag as it is; the whole read of the keys on a
// connection of its own, opened for it; and the screens above and below the
// one shown read ahead on a connection and a thread of their own, so that its
// page down waits for no round trip where the hand side's waits for one. Per
// phase where both wait for the same reads, the ratio window / libpq is the
// median of the pairs' ratios with its spread, given from 5 pairs on: open
// and first paint against the first keys and page, the count shown against
// every key read, a page down against a page read by key, Ctrl+End against
// the last page read by key.
#include "basedata/windows/dlg_set.h"
#include "feeentry/windows/frm_data_input.h"
#include "generator/bare_sqlite.h"
#include "generator/bare_unpaid_marks.h"
#include "generator/child_measure.h"
#include "generator/event_loop_frames.h"
#include "generator/exit_on_error.h"
#include "generator/large_set_writer.h"
#include "generator/list_screens.h"
#include "generator/painted_before.h"
#include "generator/server_screens.h"
#include "generator/server_set.h"
#include "generator/session_on_set.h"
#include "generator/usage.h"
#include "householders/windows/dlg_wy.h"
#include "householders/windows/frm_house_holder.h"
#include "payments/windows/frm_jf_man.h"
#include "platform/db/connection.h"
#include "platform/db/sqlite/sqlite_access.h"
#include "platform/text/local_time_zone.h"
#include "platform/ui/scripted_dialogs.h"
#include "session/ais_connection.h"
#include "session/ais_settings.h"
#include "session/session.h"
#include "widgets/grid_view.h"
#include "widgets/recordset_table_model.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTimer>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

using namespace Qt::StringLiterals;

using namespace wy;
using bench::addScreen;
using bench::modelOf;
using bench::shownColumns;

namespace {

// Enough to carry a grid's window of rows along more than once.
constexpr int PageDowns = 120;
// Page ups from the last rows read from the end before the count: past the rows read with them.
constexpr int PageUpsFromEnd = 12;

// How long the window side waits for its count: only against a hang, since a
// large set beside other busy processes on the same cores takes minutes.
constexpr std::chrono::minutes CountBound{30};

struct Result {
    double openSeconds = 0;
    double openCpuSeconds = 0;  // processor time of the open, which other work on the machine does not stretch
    double countedSeconds = 0;  // from the start of the open until the count is shown
    double firstKeySeconds = 0; // a page down pressed right after the first frame, until painted
    // Keys before the count, each until painted: End (the last column), the
    // slowest page down of those that pass the rows read at open, Ctrl+Home.
    double endColumnSeconds = 0;
    double pastReadSeconds = 0;
    // Ctrl+End before the count (the last rows read from the end), the
    // slowest of the page ups from there, and Ctrl+Home back.
    double lastRowsSeconds = 0;
    double pageUpFromEndSeconds = 0;
    double homeSeconds = 0;
    // The interface thread's processor time of each of those keys (of the
    // slowest page down and page up by it): what busy processes beside it
    // stretch when one burst of it runs long.
    double endColumnCpuSeconds = 0;
    double pastReadCpuSeconds = 0;
    double lastRowsCpuSeconds = 0;
    double pageUpFromEndCpuSeconds = 0;
    double homeCpuSeconds = 0;
    double longestWaitSeconds = 0; // the interface thread's longest wait among those keys and between them
    // 查找 by a householder's code (the payment list's) before the count:
    // until the row found is current and painted, and the interface
    // thread's longest wait in that time.
    double seekSeconds = 0;
    double seekWaitSeconds = 0;
    double seekCpuSeconds = 0;     // the interface thread's processor time until the row is shown
    double pageDownSeconds = 0;    // median of the page downs
    double pageDownCpuSeconds = 0; // the processor time of that page down
    double slowestPageDownSeconds = 0;
    double slowestPageDownCpuSeconds = 0;
    double slowestIdleSeconds = 0; // the longest stretch of work done between two page downs
    double endSeconds = 0;         // Ctrl+End
    double endCpuSeconds = 0;
    long peakKilobytes = 0;     // at the end, after Ctrl+End
    long long rows = 0;         // the list's row count
    std::uint64_t checksum = 0; // every value shown of the first, the last paged-to and the last screen, and the count
    bool fileFree = false;      // another connection could write once the page downs were done
    bool ok = false;
    unsigned failed = 0; // the window's checks that failed (Check)
};

// The checks a window's run makes, each a bit of Result::failed where it
// fails, named for the report of a failed run.
enum Check : unsigned {
    FirstFrame = 1u << 0,
    FirstKeyPainted = 1u << 1,
    KeysPainted = 1u << 2,
    Sought = 1u << 3,
    LastShown = 1u << 4,
    CountArrived = 1u << 5,
    Rows = 1u << 6,
    Painted = 1u << 7,
    OnLastRow = 1u << 8,
};
constexpr std::pair<Check, const char*> CheckNames[] = {
    {FirstFrame, "first frame painted"},
    {FirstKeyPainted, "first key painted"},
    {KeysPainted, "keys before the count painted"},
    {Sought, "查找 stands on the code sought"},
    {LastShown, "Ctrl+End before the count shows the last screen"},
    {CountArrived, "count arrived"},
    {Rows, "rows counted"},
    {Painted, "page downs painted"},
    {OnLastRow, "Ctrl+End stands on the last row"},
};

// The names of the failed checks, or what ended the run without any.
std::string failedChecks(unsigned failed)
{
    std::string names;
    for (const auto& [check, name] : CheckNames)
        if (failed & check)
            names += (names.empty() ? "" : ", ") + std::string(name);
    return names.empty() ? "the child gave no result" : names;
}

// A list as a hand-written reader asks the server for it: its keys in the
// list's order, and the source and condition of its rows, whose columns are
// named as the window names them, and its keys as the rows name them.
struct ServerForm {
    std::string keys;
    std::string rowsFrom;
    std::vector<std::string> keyColumns;

    bench::ServerList list(const std::vector<std::string>& fields) const
    {
        std::string select;
        for (const std::string& field : fields)
            select += '"' + field + "\", ";
        for (const std::string& key : keyColumns)
            select += key + (&key == &keyColumns.back() ? "" : ", ");
        return {keys, "SELECT " + select + " FROM " + rowsFrom, keyColumns};
    }
};

struct ListWindow {
    const char* name;
    // Opens the window (not yet shown) with the session on the set.
    std::function<std::unique_ptr<QWidget>()> open;
    std::function<widgets::GridView*(QWidget*)> grid;
    // The same rows and the columns shown in SQLite's own SQL, for the bare side.
    bench::BareList bare;
    bench::BareColumns bareColumns;
    // The same list in the server's SQL, for the hand side there (the payment list's alone).
    ServerForm server{};
    // 查找 by a householder's code, where the window has it (the payment list).
    std::function<bool(QWidget*, const QString&)> seekCode{};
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
    bench::BareColumns householderColumns;
    householderColumns.table = "u";
    householderColumns.byName = {{"期间", "f.FPeriod"},  {"区域号", "u.区号"},   {"楼座号", "u.楼号"},
                                 {"区域名称", "a.名称"}, {"楼座名称", "b.名称"}, {"用户类型", "h.FHouseType"}};
    const char* const yes = "CASE WHEN %1 THEN 'Yes' ELSE '' END";
    const auto flag = [&](const char* column) {
        return QString::fromUtf8(yes).arg(QString::fromUtf8(column)).toStdString();
    };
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
         {"IC交费 f INNER JOIN MM用户 u ON f.用户编号 = u.用户编号 LEFT JOIN MM楼座 b ON b.区号 = u.区号 AND b.楼号 = "
          "u.楼号 "
          "LEFT JOIN MM区域 a ON a.区号 = u.区号 LEFT JOIN MMHouseType h ON h.FHouseTypeNo = u.FHouseTypeNo "
          "WHERE f.FPeriod = "
              + periodText,
          // The householder's code as the fee row has it (the join makes them
          // equal), so that the rows come in the order of the fee rows' key.
          {"f.用户编号"}},
         householderColumns},
        {"householder picker",
         [] {
             for (int slot = 1; slot <= 7; ++slot)
                 session::argArray(u"WYPara")[slot] = QString();
             session::argArray(u"WYPara")[2] = u"用户"_s; // the householders, as the cashier asks
             auto window = std::make_unique<householders::dlgWY>();
             window->load();
             return std::unique_ptr<QWidget>(std::move(window));
         },
         gridOf<householders::dlgWY>,
         {"MM用户 u LEFT JOIN MMHouseType h ON h.FHouseTypeNo = u.FHouseTypeNo WHERE 1", {"u.用户编号"}},
         {{},
          {},
          {"u.用户编号", "u.用户名称", "h.FHouseType", "u.建筑面积", "u.区号", "u.楼号", "u.通讯地址", "u.联系电话",
           "u.房型", "u.概况", "u.备注"}}},
        {"buildings list",
         list("MM楼座"),
         gridOf<basedata::dlgSet>,
         {"MM楼座 b LEFT JOIN MMHouseType h ON b.FHouseTypeNo = h.FHouseTypeNo WHERE 1", {"b.区号", "b.楼号"}},
         {{},
          {},
          {"b.楼号", "b.名称", "b.区号", "b.层数", "b.单元数", "b.建筑面积", "h.FHouseType", "b.概况", "b.备注",
           "b.FHouseTypeNo"}}},
        {"areas list",
         list("MM区域"),
         gridOf<basedata::dlgSet>,
         {"MM区域 WHERE 1", {"rowid"}},
         {{}, {}, {"区号", "名称", "地址", "概况", "备注"}}},
        {"fee items list",
         list("MM收费项目"),
         gridOf<basedata::dlgSet>,
         {"MM收费项目 WHERE 1", {"计算顺序", "rowid"}},
         {{},
          {},
          {"取费代码", "取费名称", "CASE WHEN 状态 THEN '使用' ELSE '' END", "单位", "取值", "计算顺序",
           flag("输入值否"), flag("缴费否"), flag("计算否"), "说明", "结转", "数据类型", flag("显示"),
           flag("分摊项目")}}},
        {"fee entry",
         [] {
             auto window = std::make_unique<feeentry::FrmDataInput>();
             window->load();
             return std::unique_ptr<QWidget>(std::move(window));
         },
         gridOf<feeentry::FrmDataInput>,
         {std::string(bench::FeeViewJoins) + " WHERE f.FPeriod = " + periodText, {"f.用户编号", "f.FPeriod"}},
         bench::feeViewColumns()},
        {"payment list",
         [] {
             auto window = std::make_unique<payments::FrmJFMan>();
             window->load();
             return std::unique_ptr<QWidget>(std::move(window));
         },
         gridOf<payments::FrmJFMan>,
         // What is still due in any period and what was paid in the current one ("当期"), by householder.
         {std::string(bench::FeeViewJoins) + " WHERE ((f.FFlag <> 'Y' OR f.FFlag IS NULL) OR f.缴纳期间 = " + periodText
              + ")",
          {"f.用户编号", "f.FPeriod"},
          // Every key as a person reads them: the fee rows' own, through the
          // index that holds them in the list's order (IC交费_用户编号顺序).
          "SELECT 用户编号, FPeriod" + bench::listedFeeRowsSql(period)
              + " ORDER BY 用户编号 COLLATE acc_text, FPeriod"},
         bench::feeViewColumns(),
         // The keys from the fee rows in the list's order (the householder's
         // code in the set's text order), the rows from the view 交费.
         {"SELECT \"FPeriod\", \"用户编号\" FROM \"IC交费\" WHERE (\"FFlag\" <> 'Y' OR \"FFlag\" IS NULL) OR "
          "\"缴纳期间\" = "
              + periodText + " ORDER BY acc_text_key(\"用户编号\"), \"FPeriod\", \"用户编号\"",
          "\"交费\" WHERE ((\"缴纳否\" <> 'Y' OR \"缴纳否\" IS NULL) OR \"缴纳期间\" = " + periodText + ")",
          {"\"期间\"", "\"用户编号\""}},
         [](QWidget* window, const QString& code) {
             return static_cast<payments::FrmJFMan*>(window)->seekRecord(code, u"用户编号"_s);
         }},
    };
}

// A child process's application with the session on the set. No dialog may
// appear: one the benchmark did not expect (a window that failed to open)
// stops the child with its text instead of waiting for an operator forever.
class WindowProcess {
public:
    explicit WindowProcess(const bench::SetPlace& place) : app_(argc_, argv_), noDialogs_(dialogs_)
    {
        if (!bench::openSessionOn(place, u"bench"_s))
            bench::exitOnFailure(u"cannot open the set"_s, place.onServer() ? place.database : place.file);
    }

private:
    int argc_ = 1;
    char name_[19] = "bench_list_windows";
    char* argv_[2] = {name_, nullptr};
    QApplication app_;
    ui::ScriptedDialogs dialogs_;
    ui::ScopedDialogs noDialogs_;
};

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

// On a server: whether no connection to the set is left inside a
// transaction, which would keep others' rows from being cleaned up and
// hold whatever it locked.
// A read the window's readers apart are making (a read ahead, the estimate)
// is a short transaction between two of its statements: the window is free
// once none is left open while its events are handled for a few seconds.
bool serverFreeForWriting(const bench::SetPlace& place)
{
    const bench::PgConnection pg = bench::pgConnect(place.login);
    const auto noneOpen = [&] {
        const bench::PgResult open = bench::pgRun(pg.get(),
                                                  "SELECT count(*) FROM pg_stat_activity WHERE datname = $1 "
                                                  "AND state LIKE 'idle in transaction%'",
                                                  {place.database.toStdString()});
        return bench::pgOk(open) && std::string_view(PQgetvalue(open.get(), 0, 0)) == "0";
    };
    QElapsedTimer waited;
    waited.start();
    while (!noneOpen()) {
        if (waited.elapsed() > 5000)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
}

// What the window does while it waits for the next key (a read ahead, say),
// timed: the operator waits for it too when it runs long.
double idleWork()
{
    const bench::Stopwatch idle;
    QApplication::processEvents();
    return idle.wallSeconds();
}

// The median page down and the slowest, each with its processor time.
void summarisePages(const std::vector<std::pair<double, double>>& pages, Result& result)
{
    if (pages.empty())
        return;
    std::vector<std::pair<double, double>> sorted = pages;
    std::sort(sorted.begin(), sorted.end());
    std::tie(result.pageDownSeconds, result.pageDownCpuSeconds) = sorted[sorted.size() / 2];
    std::tie(result.slowestPageDownSeconds, result.slowestPageDownCpuSeconds) = sorted.back();
}

// The householder's code a row in the middle of the payment list has, in its order.
QString middleCode(const QString& file, int period)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    db::dialect::registerTextCollation(db);
    long long rows = 0;
    QString code;
    const std::string listed = bench::listedFeeRowsSql(period);
    bench::eachBareRow(db, "SELECT count(*)" + listed, [&](sqlite3_stmt* st) { rows = sqlite3_column_int64(st, 0); });
    bench::eachBareRow(
        db,
        "SELECT 用户编号" + listed + " ORDER BY 用户编号 COLLATE acc_text, FPeriod LIMIT 1 OFFSET "
            + std::to_string(rows / 2),
        [&](sqlite3_stmt* st) { code = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))); });
    sqlite3_close(db);
    return code;
}

// The code the grid's current row shows, empty where it shows none.
QString currentCode(widgets::GridView* grid)
{
    const widgets::RecordsetTableModel* model = modelOf(grid);
    for (int column = 0; column < model->columnCount(); ++column)
        if (model->columns()[column].field == u"用户编号"_s)
            return model->text(grid->currentRow(), column);
    return {};
}

Result measureWindow(const bench::SetPlace& place, const ListWindow& list, int screenRows, const QString& code)
{
    WindowProcess process(place);
    bench::paintAsTheMainWindowHas();
    Result result;
    bench::StoredChecksum count, first, paged, last, lastBeforeCount;
    const bench::Stopwatch opening;
    std::unique_ptr<QWidget> window = list.open();
    widgets::GridView* grid = list.grid(window.get());
    // The first frame, painted as the event loop paints a window shown: a
    // whole repaint forced beside it (QWidget::grab) would be painted again
    // there, in the time of the first key.
    const bench::GridFrames firstFrame(grid);
    window->show();
    if (!firstFrame.awaitOne()) {
        result.failed = FirstFrame;
        return result;
    }
    result.openSeconds = opening.wallSeconds();
    result.openCpuSeconds = opening.processorSeconds();
    const auto* model = modelOf(grid);
    // A page down the operator presses right after the first frame waits
    // for what was queued before it (the count, were it taken then); it is
    // paged back up once the count is shown.
    const bench::GridFrames firstKeyFrames(grid);
    const int rowBeforeKey = grid->currentRow();
    const bench::Stopwatch firstKey;
    bool keyHandled = false;
    QApplication::postEvent(grid, new QKeyEvent(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier));
    QMetaObject::invokeMethod(
        grid, [&keyHandled] { keyHandled = true; }, Qt::QueuedConnection);
    while (!keyHandled)
        QApplication::processEvents();
    bench::sendPostedEventsUntilPainted(firstKeyFrames); // its frame, painted as the event loop paints it
    result.firstKeySeconds = firstKey.wallSeconds();
    // A list of one screen has nowhere to go: its frame stays as it is.
    const bool firstKeyPainted = firstKeyFrames.count() > 0 || grid->currentRow() == rowBeforeKey;
    // Before the count, while it is read apart: End, page downs past the
    // rows read at open, Ctrl+Home; none waits for the count.
    // The interface thread's longest wait among them is the longest key or
    // the longest work between two keys.
    bool keysPainted = true;
    const int readAtOpen = model->recordCount();
    // Each key's wall time; its interface thread's processor time in cpu, where that is the most yet.
    const auto key = [&](int pressed, Qt::KeyboardModifiers modifiers, double& cpu) {
        result.longestWaitSeconds = std::max(result.longestWaitSeconds, idleWork());
        const bench::Stopwatch thread;
        const double seconds = bench::pressAndPaint(grid, pressed, modifiers, keysPainted).first;
        cpu = std::max(cpu, thread.threadSeconds());
        result.longestWaitSeconds = std::max(result.longestWaitSeconds, seconds);
        return seconds;
    };
    result.endColumnSeconds = key(Qt::Key_End, Qt::NoModifier, result.endColumnCpuSeconds);
    for (int page = 0; page < PageDowns && model->countPending() && grid->currentRow() <= readAtOpen + screenRows;
         ++page) {
        double cpu = 0;
        const double seconds = key(Qt::Key_PageDown, Qt::NoModifier, cpu);
        if (grid->currentRow() + screenRows >= readAtOpen) {
            result.pastReadSeconds = std::max(result.pastReadSeconds, seconds);
            result.pastReadCpuSeconds = std::max(result.pastReadCpuSeconds, cpu);
        }
    }
    // Ctrl+End shows the last rows read from the end: the same rows the
    // last screen shows once counted. The count may come in during the key,
    // as it may while an operator presses it: the screen shown is the last
    // one all the same.
    bool lastShown = true;
    if (model->countPending()) {
        result.lastRowsSeconds = key(Qt::Key_End, Qt::ControlModifier, result.lastRowsCpuSeconds);
        addScreen(lastBeforeCount, grid, model->recordCount() - screenRows, screenRows);
        lastShown = grid->currentRow() == model->recordCount() - 1;
        for (int page = 0; page < PageUpsFromEnd && model->countPending(); ++page)
            result.pageUpFromEndSeconds = std::max(result.pageUpFromEndSeconds,
                                                   key(Qt::Key_PageUp, Qt::NoModifier, result.pageUpFromEndCpuSeconds));
    }
    result.homeSeconds = key(Qt::Key_Home, Qt::ControlModifier, result.homeCpuSeconds);
    bool sought = true;
    if (list.seekCode) {
        // Pressed as the keys before it are: once the work their frames left is done.
        result.longestWaitSeconds = std::max(result.longestWaitSeconds, idleWork());
        const bench::EventLoopStalls stalls;
        const bench::GridFrames frames(grid);
        const bench::Stopwatch seeking;
        sought = list.seekCode(window.get(), code);
        bench::sendPostedEventsUntilPainted(frames); // the frame with the row found
        result.seekSeconds = seeking.wallSeconds();
        result.seekCpuSeconds = seeking.threadSeconds();
        QApplication::processEvents(); // a beat after the frame: the wait up to it counted
        result.seekWaitSeconds = stalls.longestSeconds();
        sought = sought && frames.count() > 0 && currentCode(grid) == code;
    }
    // The count follows the first frame, counted apart from the interface;
    // the window is painted again with it.
    QApplication::processEvents();
    if (model->countPending()) {
        QEventLoop waiting;
        QObject::connect(model, &widgets::RecordsetTableModel::recordsCounted, &waiting, &QEventLoop::quit);
        QTimer::singleShot(CountBound, &waiting, &QEventLoop::quit);
        waiting.exec();
    }
    QApplication::processEvents(); // what the count posted: the caption and the labels that show it
    window->grab();
    result.countedSeconds = opening.wallSeconds();
    const auto check = [&result](bool passed, Check named) {
        if (!passed)
            result.failed |= named;
    };
    check(firstKeyPainted, FirstKeyPainted);
    check(keysPainted, KeysPainted);
    check(sought, Sought);
    if (model->countPending()) {
        check(false, CountArrived);
        return result;
    }
    bench::press(grid, Qt::Key_Home, Qt::ControlModifier);
    result.rows = model->recordCount();
    count.integer(result.rows);
    addScreen(first, grid, 0, screenRows);
    grid->setFocus();
    bool painted = true;
    std::vector<std::pair<double, double>> pages;
    for (int page = 0; page < PageDowns && (page + 1) * screenRows < result.rows; ++page) {
        result.slowestIdleSeconds = std::max(result.slowestIdleSeconds, idleWork());
        pages.push_back(bench::pressAndPaint(grid, Qt::Key_PageDown, Qt::NoModifier, painted));
    }
    summarisePages(pages, result);
    // The screen the bare side reads last, as the list holds it after the pages it fetched and let go of.
    if (!pages.empty())
        addScreen(paged, grid, (long long)pages.size() * screenRows, screenRows);
    idleWork();
    std::tie(result.endSeconds, result.endCpuSeconds) =
        bench::pressAndPaint(grid, Qt::Key_End, Qt::ControlModifier, painted);
    addScreen(last, grid, result.rows - screenRows, screenRows);
    lastShown = lastShown && (result.lastRowsSeconds == 0 || lastBeforeCount.value() == last.value());
    result.checksum = bench::combine({count.value(), first.value(), paged.value(), last.value()});
    result.fileFree = place.onServer() ? serverFreeForWriting(place) : fileFreeForWriting(place.file);
    check(lastShown, LastShown);
    check(result.rows > 0, Rows);
    check(painted, Painted);
    check(grid->currentRow() == result.rows - 1, OnLastRow);
    result.ok = result.failed == 0;
    return result;
}

Result measureBare(const QString& file, const ListWindow& list, const std::vector<std::string>& columns, int screenRows)
{
    Result result;
    sqlite3* db = bench::openAsTheLayer(file.toStdString());
    if (!db)
        return result;
    // The program's text order, as every connection of the program has it.
    db::dialect::registerTextCollation(db);
    bool read = false;
    {
        bench::StoredChecksum count, first, paged, last;
        const bench::Stopwatch opening;
        bench::BareScreens screens(db, list.bare, columns, screenRows);
        read = screens.read(&first);
        result.openSeconds = opening.wallSeconds();
        result.openCpuSeconds = opening.processorSeconds();
        result.rows = read ? screens.readEveryKey() : -1;
        read = result.rows >= 0;
        result.countedSeconds = opening.wallSeconds();
        std::vector<std::pair<double, double>> pages;
        for (int page = 0; read && page < PageDowns && (page + 1) * screenRows < result.rows; ++page) {
            const bool lastPage = page + 1 == PageDowns || (page + 2) * screenRows >= result.rows;
            const bench::Stopwatch step;
            read = screens.read(lastPage ? &paged : nullptr);
            pages.emplace_back(step.wallSeconds(), step.processorSeconds());
        }
        summarisePages(pages, result);
        const bench::Stopwatch end;
        read = read && screens.readLast(last);
        result.endSeconds = end.wallSeconds();
        result.endCpuSeconds = end.processorSeconds();
        count.integer(result.rows);
        result.checksum = bench::combine({count.value(), first.value(), paged.value(), last.value()});
    }
    sqlite3_close(db);
    result.fileFree = true;
    result.ok = read && result.rows > 0;
    return result;
}

// The hand side on the server: the first screens' keys and the first page of
// rows by key (open), every key (the count), a page by key from each screen's
// first row on (a page down) and the last page (Ctrl+End).
Result measureServerHand(const QString& connection, const bench::ServerList& list, int screenRows)
{
    Result result;
    const bench::PgConnection pg = bench::pgConnect(connection);
    bench::ServerPages pages(pg.get(), list);
    bench::StoredChecksum count, first, paged, last;
    const bench::Stopwatch opening;
    bool read = pages.readKeys(bench::LayerFirstKeys) && pages.readPage(0);
    if (read)
        pages.addRows(first, 0, screenRows);
    result.openSeconds = opening.wallSeconds();
    result.openCpuSeconds = opening.processorSeconds();
    read = read && pages.readKeys();
    result.rows = pages.keyCount();
    result.countedSeconds = opening.wallSeconds();
    int pageDowns = 0;
    while (pageDowns < PageDowns && (long long)(pageDowns + 1) * screenRows < result.rows)
        ++pageDowns;
    std::vector<std::pair<double, double>> times;
    for (int page = 0; read && page < pageDowns; ++page) {
        const long long top = (long long)(page + 1) * screenRows;
        const bench::Stopwatch step;
        read = pages.readPage(top) != nullptr;
        if (read && page + 1 == pageDowns)
            pages.addRows(paged, top, screenRows);
        times.emplace_back(step.wallSeconds(), step.processorSeconds());
    }
    summarisePages(times, result);
    const bench::Stopwatch end;
    read = read && pages.readPage(std::max(0LL, result.rows - bench::LayerPageRows));
    if (read)
        pages.addRows(last, result.rows - screenRows, screenRows);
    result.endSeconds = end.wallSeconds();
    result.endCpuSeconds = end.processorSeconds();
    count.integer(result.rows);
    result.checksum = bench::combine({count.value(), first.value(), paged.value(), last.value()});
    result.fileFree = true;
    result.ok = read && result.rows > 0;
    return result;
}

// Each phase where both sides wait for the same reads, window over hand:
// the median of the pairs' ratios (the k-th runs of each side ran next to
// each other, taking turns to go first) and their spread.
void printRatios(const std::vector<Result>& windows, const std::vector<Result>& hands)
{
    if (windows.size() < 5) {
        std::printf("%-20s ratios need 5 pairs or more\n", "");
        return;
    }
    for (const auto& [phase, time] : {std::pair{"open+paint / keys+first page", &Result::openSeconds},
                                      {"counted / every key", &Result::countedSeconds},
                                      {"page down / a page by key", &Result::pageDownSeconds},
                                      {"Ctrl+End / last page by key", &Result::endSeconds}}) {
        const bench::PairRatios ratio = bench::pairRatios(windows, hands, time);
        std::printf("%-20s %-30s %6.2fx (%.2f-%.2f), median of %d pairs\n", "", phase, ratio.median, ratio.lowest,
                    ratio.highest, ratio.pairs);
    }
    std::printf("%-20s counted, each pair (window / hand s):", "");
    for (std::size_t pair = 0; pair < windows.size() && pair < hands.size(); ++pair)
        std::printf(" %.2f/%.2f", windows[pair].countedSeconds, hands[pair].countedSeconds);
    std::printf("\n");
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
    wy::bench::answerHelp(argc, argv, "bench_list_windows (SET.ZQ | --householders N) [runs] [--server] [--list NAME]");
    wy::text::pinLocalTimeZone();
    const bool onServer = std::find(argv + 1, argv + argc, std::string_view("--server")) != argv + argc;
    argc = int(std::remove(argv + 1, argv + argc, std::string_view("--server")) - argv);
    // --list NAME: that list alone (a large set measured by hand under load takes long a list).
    std::string onlyList;
    if (const auto named = std::find(argv + 1, argv + argc, std::string_view("--list")); named + 1 < argv + argc) {
        onlyList = named[1];
        std::move(named + 2, argv + argc, named);
        argc -= 2;
    }
    QTemporaryDir dir;
    QString file;
    int next = 1;
    if (argc > 2 && std::string(argv[1]) == "--householders") {
        bench::LargeSetSpec spec;
        spec.householders = std::atoi(argv[2]);
        spec.periods = 2;
        file = dir.filePath(u"LISTS.ZQ"_s);
        bench::exitOnFailure(bench::writeLargeSet(bench::LargeSetModel(spec), file), u"making the set"_s);
        next = 3;
    } else if (argc > 1) {
        // A copy, so that the windows' writes (settings, refresh stamps) leave the original alone.
        file = dir.filePath(QFileInfo(QString::fromLocal8Bit(argv[1])).fileName());
        if (!QFile::copy(QString::fromLocal8Bit(argv[1]), file))
            bench::exitOnFailure(u"cannot copy the set"_s, QString::fromLocal8Bit(argv[1]));
        next = 2;
    } else {
        std::fputs("usage: bench_list_windows (SET.ZQ | --householders N) [runs] [--server] [--list NAME]\n", stderr);
        return 2;
    }
    // On a server the payment list alone, its windows on a copy of the set
    // there, its bare side still on the file, whose screens the window's must show.
    const std::unique_ptr<bench::ServerSet> server = onServer ? std::make_unique<bench::ServerSet>(file) : nullptr;
    const std::unique_ptr<test::ServerDatabase> database = server ? server->fresh() : nullptr;
    const bench::SetPlace place{file, server ? server->login() : QString(), database ? database->name() : QString()};
    const QString handConnection = place.login + u" dbname="_s + place.database;
    const int runs = std::max(1, argc > next ? std::atoi(argv[next]) : 5);
    const int period = currentPeriodOf(file);

    std::printf("%s, %.1f MB, median of %d runs (by the open); page down: median and slowest of up to %d, each "
                "with its processor time\n",
                qPrintable(file), QFileInfo(file).size() / 1048576.0, runs, PageDowns);
    std::printf("%-20s %-6s %8s %16s %11s %9s %17s %17s %8s %17s %8s %20s %s\n", "list", "side", "rows",
                "open+paint (cpu)", "counted", "first key", "page down (cpu)", "slowest (cpu)", "idle max",
                "Ctrl+End (cpu)", "peak MB", "checksum", "file free");
    bool same = true;
    for (const ListWindow& list : listWindows(period)) {
        if ((onServer && std::string_view(list.name) != "payment list") || (!onlyList.empty() && list.name != onlyList))
            continue;
        // The rows of a screen and the fields of the columns shown: seen once
        // in a child; the bare side reads as many rows of as many columns.
        struct Screen {
            int rows = 0;
            char fields[4096] = {}; // the shown columns' fields, each ended by a 0
        };
        const Screen screen = bench::inChild([&] {
            WindowProcess process(bench::SetPlace{file, {}, {}});
            std::unique_ptr<QWidget> window = list.open();
            window->show();
            window->grab();
            widgets::GridView* grid = list.grid(window.get());
            const int top = grid->rowAt(0);
            const int bottom = grid->rowAt(grid->viewport()->height() - 1);
            Screen seen;
            seen.rows = bottom < 0 ? grid->model()->rowCount() - top : bottom - top + 1;
            std::size_t at = 0;
            for (const int column : shownColumns(grid)) {
                const QByteArray field = modelOf(grid)->columns()[column].field.toUtf8();
                if (at + field.size() + 1 >= sizeof seen.fields)
                    return Screen{};
                std::memcpy(seen.fields + at, field.constData(), field.size());
                at += field.size() + 1;
            }
            return seen;
        });
        const int screenRows = std::max(1, screen.rows);
        std::vector<std::string> fields;
        for (const char* field = screen.fields; *field || field == screen.fields; field += std::strlen(field) + 1) {
            fields.emplace_back(field);
            if (!*field)
                break;
        }
        const std::vector<std::string> columns = bench::bareSelect(list.bareColumns, fields);
        const QString code = list.seekCode ? middleCode(file, period) : QString();
        const bench::ServerList serverList = list.server.list(fields);
        // The sides take turns, so that neither always runs on a warmer cache.
        std::vector<Result> windows, bares;
        for (int run = 0; run < runs; ++run) {
            const auto windowRun = [&] {
                windows.push_back(bench::inChild([&] { return measureWindow(place, list, screenRows, code); }));
            };
            const auto bareRun = [&] {
                bares.push_back(bench::inChild([&] {
                    return onServer ? measureServerHand(handConnection, serverList, screenRows)
                                    : measureBare(file, list, columns, screenRows);
                }));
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
        for (const auto& [side, r, all] :
             {std::tuple{"window", layer, &windows}, {onServer ? "libpq" : "bare", bare, &bares}}) {
            const auto [low, high] = range(*all);
            std::printf("%-20s %-6s %8lld %8.1f (%5.1f) %11.1f %9.1f %8.2f (%6.2f) %8.2f (%6.2f) %8.2f %8.1f (%6.1f) "
                        "%8.1f %20llu %s   (open %.1f-%.1f ms)\n",
                        list.name, side, r.rows, r.openSeconds * 1000, r.openCpuSeconds * 1000, r.countedSeconds * 1000,
                        r.firstKeySeconds * 1000, r.pageDownSeconds * 1000, r.pageDownCpuSeconds * 1000,
                        r.slowestPageDownSeconds * 1000, r.slowestPageDownCpuSeconds * 1000,
                        r.slowestIdleSeconds * 1000, r.endSeconds * 1000, r.endCpuSeconds * 1000,
                        r.peakKilobytes / 1024.0, static_cast<unsigned long long>(r.checksum),
                        r.fileFree ? "yes" : "NO", low, high);
        }
        // A key's median over the runs, with the fastest and the slowest.
        const auto keySpread = [&](double Result::*key) {
            const auto [low, high] = std::minmax_element(
                windows.begin(), windows.end(), [key](const Result& a, const Result& b) { return a.*key < b.*key; });
            return QString::asprintf("%.1f (%.1f-%.1f)", bench::median(windows, key).*key * 1000, (*low).*key * 1000,
                                     (*high).*key * 1000);
        };
        std::printf(
            "%-20s keys (median ms, fastest-slowest of the runs): first page down %s; before the count: End "
            "%s, page down past the rows read at open %s (slowest), Ctrl+End %s, page up from there %s (slowest), "
            "Ctrl+Home %s; the interface thread's longest wait among them %s\n",
            "", qPrintable(keySpread(&Result::firstKeySeconds)), qPrintable(keySpread(&Result::endColumnSeconds)),
            qPrintable(keySpread(&Result::pastReadSeconds)), qPrintable(keySpread(&Result::lastRowsSeconds)),
            qPrintable(keySpread(&Result::pageUpFromEndSeconds)), qPrintable(keySpread(&Result::homeSeconds)),
            qPrintable(keySpread(&Result::longestWaitSeconds)));
        std::printf(
            "%-20s the interface thread's processor time of those keys (median ms, fastest-slowest): End %s, "
            "page down past the rows read %s (slowest), Ctrl+End %s, page up from there %s (slowest), "
            "Ctrl+Home %s\n",
            "", qPrintable(keySpread(&Result::endColumnCpuSeconds)), qPrintable(keySpread(&Result::pastReadCpuSeconds)),
            qPrintable(keySpread(&Result::lastRowsCpuSeconds)), qPrintable(keySpread(&Result::pageUpFromEndCpuSeconds)),
            qPrintable(keySpread(&Result::homeCpuSeconds)));
        if (list.seekCode)
            std::printf("%-20s 查找 by code %s right after them: until the row is shown %s (the interface thread's "
                        "processor time %s), the interface thread's longest wait in it %s\n",
                        "", qPrintable(code), qPrintable(keySpread(&Result::seekSeconds)),
                        qPrintable(keySpread(&Result::seekCpuSeconds)),
                        qPrintable(keySpread(&Result::seekWaitSeconds)));
        std::printf("%-20s Ctrl+End after the count (median ms, fastest-slowest of the runs): %s\n", "",
                    qPrintable(keySpread(&Result::endSeconds)));
        printRatios(windows, bares);
        const bool allFree = std::all_of(windows.begin(), windows.end(), [](const Result& r) { return r.fileFree; });
        const bool agree = std::all_of(windows.begin(), windows.end(),
                                       [&](const Result& r) { return r.ok && r.checksum == bare.checksum; })
            && std::all_of(bares.begin(), bares.end(),
                           [&](const Result& r) { return r.ok && r.checksum == bare.checksum; });
        for (std::size_t run = 0; run < windows.size(); ++run) {
            const Result& r = windows[run];
            if (!r.ok || r.checksum != bare.checksum)
                std::fprintf(stderr, "%s: window run %zu failed: %s\n", list.name, run + 1,
                             r.ok ? "the rows shown differ from the hand-written read's"
                                  : failedChecks(r.failed).c_str());
        }
        if (!agree || !allFree) {
            std::fprintf(stderr, "%s: %s\n", list.name,
                         !layer.ok || !bare.ok ? "a side failed"
                             : !allFree        ? "the window left a statement or a transaction open"
                                               : "the window and the hand-written read saw different rows");
            same = false;
        }
    }
    // What the two sides' figures may and may not be compared for.
    std::printf("%s\n",
                onServer ? "the libpq side makes and paints no window, and reads ahead nothing: a page down "
                           "there is the round trip of a page read by key, which the window's read ahead "
                           "spares the operator"
                         : "the bare side neither makes nor paints a window: only the goals below judge the "
                           "windows");
    std::printf("goals: open and first paint <= 150 ms, the count shown after it, a key pressed meanwhile waiting "
                "for no count (End, a page down past the rows read at open, Ctrl+End and page ups from there, "
                "Ctrl+Home <= 20 ms); page down median <= "
                "10 ms and slowest <= 20 ms, the work between two keys <= 20 ms; "
                "Ctrl+End <= 150 ms; peak memory flat from 10,000 to 300,000 householders\n");
    return same ? 0 : 1;
}
