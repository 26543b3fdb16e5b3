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
// start. The checksum is the rows marked at first and the positions of the
// rows marked at the end; a mismatch fails. Goal: marking every row then
// 反向选择 at most 1 s at 300,000 householders.
//
// Then 选择全部未缴纳记录: the time its command holds the interface thread,
// and the time until its marks are known while events are handled.
//
//   QT_QPA_PLATFORM=offscreen bench_row_marks (SET.ZQ... | --householders N) [runs]
#include "generator/child_measure.h"
#include "generator/exit_on_error.h"
#include "generator/large_set_writer.h"
#include "generator/painted_before.h"
#include "generator/session_on_set.h"
#include "generator/set_setting.h"
#include "payments/frm_jf_man.h"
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
    long peakKilobytes = 0;
    double checksum = 0;
    long long rows = 0;
    bool ok = false;
};

Marked markInWindow(const QString& file)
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
            list.setBookmark(list.bookmarkAt(position));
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
        const bench::Stopwatch byCondition;
        window.menuCommand(u"SLT-ALL-NOJF"_s);
        m.byConditionSeconds = byCondition.wallSeconds();
        while (list.requeryingApart())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        QCoreApplication::processEvents();
        m.byConditionKnownSeconds = byCondition.wallSeconds();
        window.close();
    }
    session::CloseAisConn(false);
    return m;
}

Marked markByHand(const std::string& file, int period)
{
    Marked m;
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK)
        return m;
    sqlite3_stmt* st = nullptr;
    const std::string sql =
        "SELECT count(*) FROM IC交费 WHERE (FFlag <> 'Y' OR FFlag IS NULL) OR 缴纳期间 = " + std::to_string(period);
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        m.rows = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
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

} // namespace

int main(int argc, char** argv)
{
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
    runs = std::max(1, runs);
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
        for (const Marked& m : windows)
            ok = ok && m.ok && std::abs(m.checksum - bare.checksum) < 0.5;
        for (const Marked& m : bares)
            ok = ok && m.ok && std::abs(m.checksum - bare.checksum) < 0.5;
    }
    std::printf("goal: marking every row then 反向选择 at most 1 s at 300,000 householders\n");
    if (!ok)
        std::printf("FAILED or CHECKSUM MISMATCH\n");
    return ok ? 0 : 1;
}
