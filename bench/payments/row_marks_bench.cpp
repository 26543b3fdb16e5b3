// Marking rows of the payment list on sets of every size: "反向选择全部记录"
// of no marks (every row marked), then twenty rows spread over the list
// unmarked with "选择" (as Ctrl+clicks), then "反向选择全部记录" again, which
// leaves just those rows marked. The window side
// times the keys and the menu command as the operator waits for them, the
// marks shown in the grid; the bare side does the same with a hand-written
// list's marks, one flag a row, over the rows counted through SQLite's C
// API. Both sides count the rows before their clock starts, as the window's
// caption has them. The goal's work, marking every row and 反向选择, is timed
// apart from moving to the twenty rows, which on the window reads the list's
// keys up to each row as scrolling there would. Each side runs in a child of
// its own, the sides taking turns; peak memory is each child's own above its
// start; at least five runs a side. The checksum is the rows marked at first and the positions of the
// rows marked at the end; a mismatch fails. Goal: marking every row then
// 反向选择 at most 1 s at 300,000 householders.
//
// Then 选择全部未缴纳记录 with no marks standing: the time its command holds
// the interface thread, the time until its marks are known while events are
// handled, and the longest the interface thread was held meanwhile (the
// command, taking the marks in, the repaint: the gaps of a timer due every
// millisecond); the bare side, holding the listed keys in the list's order
// before its clock starts as the window's list does, reads the unpaid listed
// keys by hand, a range of the payment-state index each, and finds each
// one's place. Its checksum is the rows marked and their positions. Goal:
// known at most 1 s after the command, at most 1.5 times the bare side (the
// median of the paired runs' ratios, with their spread).
//
// Last, another cashier in a process of its own saves a payment every
// 200 ms through the cashier's save, first on an idle file, then while the
// window, its list read, marks every unpaid row again and again: the median,
// 95th percentile and slowest save of each (60 idle, about 60 while marking)
// and the saves refused. Goal: the 95th percentile while marking at most 200
// ms longer than idle, none refused.
//
//   QT_QPA_PLATFORM=offscreen bench_row_marks (SET.ZQ... | --householders N) [runs]
#include "generator/bare_sqlite.h"
#include "generator/bare_unpaid_marks.h"
#include "generator/bench_size.h"
#include "generator/child_measure.h"
#include "generator/event_loop_frames.h"
#include "generator/exit_on_error.h"
#include "generator/large_set_writer.h"
#include "generator/painted_before.h"
#include "generator/session_on_set.h"
#include "generator/set_setting.h"
#include "generator/usage.h"
#include "payments/bill_row.h"
#include "payments/cashier_saves.h"
#include "payments/payment_save.h"
#include "payments/windows/frm_jf_man.h"
#include "platform/db/sqlite/sqlite_access.h"
#include "platform/text/local_time_zone.h"
#include "platform/ui/scripted_dialogs.h"
#include "session/ais_connection.h"
#include "session/ais_settings.h"
#include "session/session.h"
#include "widgets/grid_view.h"
#include "widgets/recordset_table_model.h"

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

using namespace wy;

namespace {

// Rows unmarked after every row was marked, spread evenly over the list.
constexpr long long Unmarked = 20;

long long spacingOf(long long rows)
{
    return std::max(1LL, rows / Unmarked);
}

struct Marked {
    double seconds = 0;                 // marking every row, and both 反向选择
    double moveSeconds = 0;             // moving to and unmarking the twenty rows
    double byConditionSeconds = 0;      // 选择全部未缴纳记录 on the interface thread
    double byConditionKnownSeconds = 0; // until its marks are known, the events handled meanwhile
    double byConditionStallSeconds =
        0;                          // the longest the interface thread was held meanwhile, the command's own time too
    double byConditionChecksum = 0; // the rows it marked and their positions
    long peakKilobytes = 0;
    double checksum = 0;
    long long rows = 0;
    bool ok = false;
};

// Runs work in this process on the set opened as the program opens it (an
// application, no dialogs, the session on the set), closing it after.
template <typename Work>
auto onOpenSet(const QString& file, Work work) -> decltype(work())
{
    int argc = 1;
    char name[] = "bench_row_marks";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    ui::ScriptedDialogs dialogs;
    const ui::ScopedDialogs noDialogs(dialogs);
    if (!bench::openSessionOn(file))
        bench::exitOnFailure(u"cannot open the set"_s, file);
    bench::paintAsTheMainWindowHas();
    const auto result = work();
    session::CloseAisConn();
    return result;
}

Marked markInWindow(const QString& file)
{
    return onOpenSet(file, [&] {
        Marked m;
        {
            payments::FrmJFMan window;
            window.load();
            window.show();
            window.grab();
            static_cast<widgets::RecordsetTableModel*>(window.grid()->model())->settleCount();
            db::Recordset& list = window.list();
            m.rows = list.recordCount();
            const long start = bench::resetPeak();
            const bench::Stopwatch markAll;
            window.menuCommand(u"SLT-FX"_s);
            const long long all = window.markedRows();
            m.seconds = markAll.wallSeconds();
            const bench::Stopwatch moves;
            for (long long position = 0; position < m.rows; position += spacingOf(m.rows)) {
                bench::exitOnError(list.setBookmark(list.bookmarkAt(position)), u"move"_s);
                window.toolCommand(u"选择"_s);
            }
            m.moveSeconds = moves.wallSeconds();
            const bench::Stopwatch invert;
            window.menuCommand(u"SLT-FX"_s);
            window.grab();
            m.seconds += invert.wallSeconds();
            m.peakKilobytes = bench::peakKilobytes() - start;
            m.checksum = double(all);
            for (const db::Recordset::PositionRun& run : list.positionsOf(window.marks()))
                for (long long position = run.begin; position < run.end; ++position)
                    m.checksum += double(position + 1);
            m.ok = all == m.rows;
            window.menuCommand(u"CANCEL-ALL"_s);
            bench::EventLoopStalls stalls;
            const bench::Stopwatch byCondition;
            window.menuCommand(u"SLT-ALL-NOJF"_s);
            m.byConditionSeconds = byCondition.wallSeconds();
            stalls.runUntil([&] { return !list.requeryingApart(); });
            QCoreApplication::processEvents();
            m.byConditionKnownSeconds = byCondition.wallSeconds();
            m.byConditionStallSeconds = stalls.longestSeconds();
            m.byConditionChecksum = double(window.markedRows());
            for (const db::Recordset::PositionRun& run : list.positionsOf(window.marks()))
                for (long long position = run.begin; position < run.end; ++position)
                    m.byConditionChecksum += double(position + 1);
            window.close();
        }
        return m;
    });
}

// The keys 选择全部未缴纳记录 needs, read by hand: the rows marked and their
// positions make the checksum; 0 when a statement fails.
double unpaidMarksByHand(sqlite3* db, int period, const bench::ListedKeys& listed)
{
    std::vector<long long> marked;
    const bool ok = bench::unpaidPlacesByHand(db, period, listed, marked);
    double checksum = double(marked.size());
    for (const long long position : marked)
        checksum += double(position + 1);
    return ok && !listed.keys.empty() ? checksum : 0;
}

Marked markByHand(const std::string& file, int period)
{
    Marked m;
    sqlite3* db = bench::openAsTheLayer(file);
    if (!db)
        return m;
    db::dialect::registerTextCollation(db);
    sqlite3_stmt* st = nullptr;
    const std::string sql =
        "SELECT count(*) FROM IC交费 WHERE (FFlag <> 'Y' OR FFlag IS NULL) OR 缴纳期间 = " + std::to_string(period);
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        m.rows = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    const bench::ListedKeys listed = bench::listedKeys(db, period);
    const bench::Stopwatch byCondition;
    m.byConditionChecksum = unpaidMarksByHand(db, period, listed);
    m.byConditionKnownSeconds = byCondition.wallSeconds();
    m.byConditionSeconds = m.byConditionKnownSeconds;
    sqlite3_close(db);
    const long start = bench::resetPeak();
    const bench::Stopwatch markAll;
    std::vector<bool> marks(std::size_t(m.rows), true);
    long long all = 0;
    for (bool mark : marks)
        all += mark ? 1 : 0;
    m.seconds = markAll.wallSeconds();
    const bench::Stopwatch moves;
    for (long long position = 0; position < m.rows; position += spacingOf(m.rows))
        marks[std::size_t(position)] = !marks[std::size_t(position)];
    m.moveSeconds = moves.wallSeconds();
    const bench::Stopwatch invert;
    marks.flip();
    m.seconds += invert.wallSeconds();
    m.peakKilobytes = bench::peakKilobytes() - start;
    m.checksum = double(all);
    for (long long position = 0; position < m.rows; ++position)
        if (marks[std::size_t(position)])
            m.checksum += double(position + 1);
    m.ok = all == m.rows;
    return m;
}

// Another cashier's saves, one every 200 ms, on rows of the current period
// (cashier_saves.h): their median, 95th percentile and slowest.
struct Saves {
    double slowestMs = 0;
    double medianMs = 0;
    double p95Ms = 0;
    int saves = 0;
    int refused = 0;
    bool ok = false;
};

constexpr auto SaveEvery = std::chrono::milliseconds(200);

// Unpaid rows of the period, by number: the other cashier's.
std::vector<std::pair<QString, int>> unpaidRows(const std::string& file, int period, int count)
{
    std::vector<std::pair<QString, int>> rows;
    sqlite3* db = bench::openAsTheLayer(file, SQLITE_OPEN_READONLY);
    sqlite3_stmt* st = nullptr;
    const std::string sql = "SELECT 用户编号 FROM IC交费 WHERE FPeriod = " + std::to_string(period)
        + " AND (FFlag <> 'Y' OR FFlag IS NULL) ORDER BY 用户编号 LIMIT " + std::to_string(count);
    if (db && sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW)
            rows.emplace_back(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))), period);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return rows;
}

// Pays the rows one every 200 ms, as a cashier's window saves them, while
// going() holds (at most every row).
template <typename Going>
Saves saveEvery200ms(const QString& file, int period, const std::vector<std::pair<QString, int>>& rows, Going going)
{
    bench::CashierSaves cashier(file, period, rows);
    cashier.start(int(rows.size()));
    while (going() && !cashier.done())
        std::this_thread::sleep_for(SaveEvery / 4);
    const bench::SaveWaits waits = cashier.stop();
    Saves saves;
    saves.saves = int(waits.ms.size());
    saves.slowestMs = waits.percentile(1);
    saves.medianMs = waits.percentile(0.5);
    saves.p95Ms = waits.percentile(0.95);
    saves.refused = int(waits.lockedOut + waits.paidFirst + waits.failed);
    saves.ok = saves.saves > 0;
    return saves;
}

// The window marks every unpaid row again and again while another cashier
// saves; marking tells the cashier it has begun and when it ends.
struct SaveWaits {
    Saves idle;
    Saves marking;
    int markings = 0;
};

// Enough saves for a 95th percentile that one outlier does not make.
constexpr std::size_t IdleSaves = 60;
constexpr double MarkingSeconds = 12;

SaveWaits saveWhileMarking(const QString& set, int period)
{
    SaveWaits waits;
    const std::vector<std::pair<QString, int>> rows = unpaidRows(set.toStdString(), period, int(IdleSaves) + 200);
    if (rows.size() < IdleSaves + 200)
        return waits;
    const std::vector<std::pair<QString, int>> idleCodes(rows.begin(), rows.begin() + IdleSaves);
    const std::vector<std::pair<QString, int>> markingCodes(rows.begin() + IdleSaves, rows.end());
    waits.idle = bench::inChild([&] { return saveEvery200ms(set, period, idleCodes, [] { return true; }); });
    const QString begun = set + u".marking"_s;
    const QString ended = set + u".marked"_s;
    QFile::remove(begun);
    QFile::remove(ended);
    bench::StartedChild<Saves> cashier(
        [&] {
            while (!QFileInfo::exists(begun))
                std::this_thread::sleep_for(SaveEvery / 4);
            return saveEvery200ms(set, period, markingCodes, [&] { return !QFileInfo::exists(ended); });
        },
        -1);
    struct Count {
        int markings = 0;
    };
    waits.markings = bench::inChild([&] {
                         return onOpenSet(set, [&] {
                             Count count;
                             payments::FrmJFMan window;
                             window.load();
                             window.show();
                             static_cast<widgets::RecordsetTableModel*>(window.grid()->model())->settleCount();
                             db::Recordset& list = window.list();
                             QFile(begun).open(QIODevice::WriteOnly);
                             const bench::Stopwatch marking;
                             while (marking.wallSeconds() < MarkingSeconds) {
                                 window.menuCommand(u"CANCEL-ALL"_s);
                                 window.menuCommand(u"SLT-ALL-NOJF"_s);
                                 while (list.requeryingApart())
                                     QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
                                 ++count.markings;
                             }
                             QFile(ended).open(QIODevice::WriteOnly);
                             window.close();
                             return count;
                         });
                     }).markings;
    QFile(ended).open(QIODevice::WriteOnly);
    waits.marking = cashier.finish();
    QFile::remove(begun);
    QFile::remove(ended);
    return waits;
}

} // namespace

int main(int argc, char** argv)
{
    wy::bench::answerHelp(argc, argv, "bench_row_marks (SET.ZQ... | --householders N) [runs]");
    wy::text::pinLocalTimeZone();
    QTemporaryDir dir;
    std::vector<QString> sets;
    int runs = 3;
    if (argc > 2 && std::string(argv[1]) == "--householders") {
        bench::LargeSetSpec spec;
        spec.householders = std::atoi(argv[2]);
        sets.push_back(dir.filePath(u"MARKS.ZQ"_s));
        bench::exitOnFailure(bench::writeLargeSet(bench::LargeSetModel(spec), sets.back()), u"making the set"_s);
        runs = argc > 3 ? std::atoi(argv[3]) : 1;
    } else {
        for (int a = 1; a < argc; ++a) {
            if (QFileInfo::exists(QString::fromLocal8Bit(argv[a])))
                sets.push_back(QString::fromLocal8Bit(argv[a]));
            else
                runs = std::atoi(argv[a]);
        }
    }
    if (sets.empty()) {
        std::fputs("usage: bench_row_marks (SET.ZQ... | --householders N) [runs]\n", stderr);
        return 2;
    }
    runs = bench::ratioPairs(runs);
    // The other cashier's saves while marking are timed by hand (WY_BENCH_SAVE_WAITS), not in the test run.
    const bool waitsToo = std::getenv("WY_BENCH_SAVE_WAITS") != nullptr;
    std::printf("反向选择 of none, %lld rows unmarked, 反向选择 again; median of %d runs\n", Unmarked, runs);
    std::printf("%-20s %-7s %9s %10s %10s %9s %18s %14s %14s\n", "set", "side", "rows", "marking s", "moving s",
                "peak MB", "checksum", "unpaid: held s", "known s");
    bool ok = true;
    for (const QString& set : sets) {
        const int period = bench::setSetting(set.toStdString(), "FCurrPeriod");
        std::vector<Marked> windows, bares;
        for (int run = 0; run < runs; ++run) {
            const auto windowRun = [&] { windows.push_back(bench::inChild([&] { return markInWindow(set); })); };
            const auto bareRun = [&] {
                bares.push_back(bench::inChild([&] { return markByHand(set.toStdString(), period); }));
            };
            if (run % 2 == 0)
                windowRun(), bareRun();
            else
                bareRun(), windowRun();
        }
        const Marked window = bench::median(windows);
        const Marked bare = bench::median(bares);
        const QString name = QFileInfo(set).fileName();
        for (const auto& [side, m] : {std::pair{"window", window}, std::pair{"bare", bare}})
            std::printf("%-20s %-7s %9lld %10.3f %10.3f %9.1f %18.0f %14.3f %14.3f\n", qPrintable(name), side, m.rows,
                        m.seconds, m.moveSeconds, m.peakKilobytes / 1024.0, m.checksum, m.byConditionSeconds,
                        m.byConditionKnownSeconds);
        std::vector<double> ratios;
        for (std::size_t run = 0; run < windows.size() && run < bares.size(); ++run) {
            ratios.push_back(windows[run].byConditionKnownSeconds / std::max(bares[run].byConditionKnownSeconds, 1e-9));
            std::printf("%-20s unpaid marks known, run %zu: window %.3f s (interface thread held at most %.1f ms), "
                        "bare %.3f s, ratio %.2f\n",
                        qPrintable(name), run + 1, windows[run].byConditionKnownSeconds,
                        windows[run].byConditionStallSeconds * 1000, bares[run].byConditionKnownSeconds, ratios.back());
        }
        const bench::PairRatios marking = bench::pairRatios(windows, bares, &Marked::seconds);
        std::printf("%-20s marking every row then 反向选择, window / bare: median %.2f of %d paired runs (%.2f to "
                    "%.2f)\n",
                    qPrintable(name), marking.median, marking.pairs, marking.lowest, marking.highest);
        const Marked knownWindow = bench::median(windows, &Marked::byConditionKnownSeconds);
        const Marked knownBare = bench::median(bares, &Marked::byConditionKnownSeconds);
        const Marked stalled = bench::median(windows, &Marked::byConditionStallSeconds);
        std::printf("%-20s unpaid marks, the interface thread's longest stall: median %.1f ms of %zu runs\n",
                    qPrintable(name), stalled.byConditionStallSeconds * 1000, windows.size());
        std::printf("%-20s unpaid marks known, median: window %.3f s, bare %.3f s\n", qPrintable(name),
                    knownWindow.byConditionKnownSeconds, knownBare.byConditionKnownSeconds);
        std::printf("%-20s unpaid marks known, window / bare: median %.2f of %zu paired runs (%.2f to %.2f); "
                    "marks checksum %.0f\n",
                    qPrintable(name), bench::medianOf(ratios), ratios.size(),
                    *std::min_element(ratios.begin(), ratios.end()), *std::max_element(ratios.begin(), ratios.end()),
                    bare.byConditionChecksum);
        for (const Marked& m : windows)
            ok = ok && m.ok && std::abs(m.checksum - bare.checksum) < 0.5
                && std::abs(m.byConditionChecksum - bare.byConditionChecksum) < 0.5;
        for (const Marked& m : bares)
            ok = ok && m.ok && std::abs(m.checksum - bare.checksum) < 0.5
                && std::abs(m.byConditionChecksum - bare.byConditionChecksum) < 0.5 && m.byConditionChecksum > 0;
        if (waitsToo) {
            const SaveWaits waits = saveWhileMarking(set, period);
            std::printf("%-20s another cashier's save every 200 ms: idle median %.1f ms, 95th percentile %.1f, "
                        "slowest %.1f (%d saves, %d refused); while %d markings ran median %.1f ms, 95th percentile "
                        "%.1f, slowest %.1f (%d saves, %d refused)\n",
                        qPrintable(name), waits.idle.medianMs, waits.idle.p95Ms, waits.idle.slowestMs, waits.idle.saves,
                        waits.idle.refused, waits.markings, waits.marking.medianMs, waits.marking.p95Ms,
                        waits.marking.slowestMs, waits.marking.saves, waits.marking.refused);
            ok = ok && waits.idle.ok && waits.marking.ok && waits.markings > 0;
        }
    }
    std::printf("goal: marking every row then 反向选择 at most 1 s at 300,000 householders; unpaid marks known at "
                "most 1 s after the command and 1.5 times the bare side; with WY_BENCH_SAVE_WAITS set, another "
                "cashier's 95th percentile save while marking at most 200 ms longer than idle, none refused\n");
    if (!ok)
        std::printf("FAILED or CHECKSUM MISMATCH\n");
    return ok ? 0 : 1;
}
