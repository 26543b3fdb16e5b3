// Reports on an account set (generated, by default 100,000 householders × 12
// periods of fee rows, or made earlier with wy_make_large_set):
// - an aggregate report over every fee row (sums by area, all periods) built
//   and run through the report core, against the same SELECT through the bare
//   SQLite C API; the goal is at most 1.1 times the C API's time;
// - a detail report of the current period (one row per householder) opened in
//   the report window: open and first paint, whose goal is 150 ms at any size,
//   and then its totals row shown, made off the interface thread while the
//   operator pages down (the slowest page down meanwhile, painted, is the
//   longest the operator waits; goal 50 ms). Its baseline is what a
//   hand-written window needs for the same screen through the C API: the count
//   and the first screenful of rows, then the totals of every row, each clock
//   over the same rows as the window's.
// The checksums cover, in order, every value of every row the aggregate
// gives (the area names among them, its sums exact to the ten-thousandth as
// money sums are), and of the detail the row count, every value of the first
// screen and the totals. Each piece runs in a child process of its own (time
// and memory peak its own), the sides taking turns to go first; a ratio is
// the median of the pairs' ratios, and the checksums of every run of the two
// sides must agree.
//
//   bench_reports (SET.ZQ | --householders N [--periods P]) [runs]
#include "generator/bare_sqlite.h"
#include "generator/child_measure.h"
#include "generator/event_loop_frames.h"
#include "generator/generated_set.h"
#include "generator/painted_before.h"
#include "generator/session_on_set.h"
#include "generator/shown_checksum.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/text/local_time_zone.h"
#include "platform/ui/window_opener.h"
#include "reports/report_build.h"
#include "reports/windows/frm_report.h"
#include "session/ais_connection.h"
#include "session/ais_settings.h"
#include "session/report_definitions.h"
#include "session/session.h"
#include "widgets/grid_view.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFileInfo>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

using namespace wy;
using namespace Qt::StringLiterals;

namespace {

constexpr int AggregateId = 9001;
constexpr int DetailId = 9002;

session::ReportRow row(const char* node, const char* field, const char* example, const char* symbol = "",
                       const char* order = "", const char* sum = "", int serial = 0)
{
    session::ReportRow r;
    r.node = QString::fromUtf8(node);
    r.fieldName = QString::fromUtf8(field);
    r.example = QString::fromUtf8(example);
    r.symbol = QString::fromUtf8(symbol);
    r.orderNo = QString::fromUtf8(order);
    r.sum = QString::fromUtf8(sum);
    r.logic = u"Yes"_s;
    r.width = 1300;
    r.serial = serial;
    return r;
}

QString writeDefinitions(const QString& path)
{
    db::Connection connection;
    if (db::DbError e = connection.openFile(path); e.isError())
        return e.description;
    const session::ReportRows aggregate{
        row("方案", "", "区域收费汇总"),
        row("表", "", "交费"),
        row("设置", "", "FORMAT-CURRENCY=T"),
        row("条件", "期间", "<全部>", "="),
        row("输出", "区域名称", "区域名称", "GROUP", "升序", "", 1),
        row("输出", "本期金额", "本期金额", "求和", "", "合计", 2),
        row("输出", "实缴金额", "实缴金额", "求和", "", "合计", 3),
        row("输出", "用户编号", "户次", "计数", "", "合计", 4),
    };
    const session::ReportRows detail{
        row("方案", "", "本期明细"),
        row("表", "", "交费"),
        row("设置", "", "FORMAT-CURRENCY=T"),
        row("输出", "用户编号", "用户编号", "", "升序", "", 1),
        row("输出", "用户名称", "用户名称", "", "", "", 2),
        row("输出", "区域名称", "区域名称", "", "", "", 3),
        row("输出", "楼座名称", "楼座名称", "", "", "", 4),
        row("输出", "本期金额", "本期金额", "", "", "合计", 5),
        row("输出", "应缴金额", "应缴金额", "", "", "合计", 6),
        row("输出", "实缴金额", "实缴金额", "", "", "合计", 7),
    };
    for (const auto& [id, rows] : {std::pair{AggregateId, aggregate}, std::pair{DetailId, detail}})
        if (db::DbError e = session::writeReportDefinition(connection, id, rows); e.isError())
            return e.description;
    return {};
}

void openSession(const QString& file)
{
    if (!bench::openSessionOn(file))
        std::exit(3);
}

// One run's measures; the processor time beside the wall time, which other
// work on the machine stretches less.
struct Run {
    double seconds = 0;
    double cpuSeconds = 0;
    double totalsSeconds = 0;         // a detail report: from its start to its totals shown
    double slowestPageSeconds = 0;    // a detail report: the slowest page down while its totals come
    double slowestPageCpuSeconds = 0; // the interface thread's own, not the totals pass's
    int pages = 0;
    long peakKilobytes = 0;
    std::uint64_t checksum = 0;
    bool ok = false;
};

// The processor time of the calling thread so far.
double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Fills a run's times from its clock.
void stop(const bench::Stopwatch& clock, Run& run)
{
    run.seconds = clock.wallSeconds();
    run.cpuSeconds = clock.processorSeconds();
}

// The checksum of every value of the first `count` rows of a report.
void addRows(bench::StoredChecksum& sum, const db::Recordset& rows, long long count)
{
    for (long long r = 0; r < std::min(count, rows.recordCount()); ++r) {
        for (int c = 0; c < rows.fieldCount(); ++c)
            bench::addShown(sum, rows.valueAt(r, c));
        sum.endRow();
    }
}

Run aggregateThroughCore(const QString& file)
{
    int argc = 0;
    QCoreApplication app(argc, nullptr);
    Run result;
    const bench::Stopwatch clock;
    openSession(file);
    reports::ReportState state;
    reports::ReportBuild build =
        reports::buildReport(session::AisConn(), AggregateId, state.buildContext(reports::ReportWindowVariant), "0.00");
    if (build.result != reports::QueryBuild::Result::Built) {
        std::fprintf(stderr, "%s\n", qPrintable(build.message));
        return result;
    }
    stop(clock, result);
    bench::StoredChecksum sum;
    addRows(sum, *build.rows, build.rows->recordCount());
    result.checksum = sum.value();
    result.ok = build.totals.made;
    return result;
}

Run bareSelect(const QString& file, const char* sql)
{
    Run result;
    const bench::Stopwatch clock;
    sqlite3* db = bench::openAsTheLayer(file.toStdString());
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
        return result;
    }
    const int columns = sqlite3_column_count(st);
    bench::StoredChecksum sum;
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c)
            bench::addShown(sum, sqlite3_column_value(st, c));
        sum.endRow();
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    stop(clock, result);
    result.checksum = sum.value();
    result.ok = true;
    return result;
}

// The rows of the first screen the detail checksums cover.
constexpr int ScreenRows = 25;
// The detail's first column with a total.
constexpr int FirstAmount = 4;

// A total as the grid shows it, in cents.
long long centsOf(const QString& text)
{
    return std::llround(QString(text).remove(u',').toDouble() * 100);
}

Run detailInWindow(const QString& file, int period)
{
    int argc = 0;
    QApplication app(argc, nullptr);
    Run result;
    openSession(file);
    session::CloseAisConn();
    bench::paintAsTheMainWindowHas();
    const bench::Stopwatch clock;
    session::ArgArray& para = session::argArray(u"RepPara");
    para[1] = u"BROWSER"_s;
    para[2] = QString::number(DetailId);
    auto* window = new reports::FrmReport;
    window->resize(1200, 800);
    bool painted = false;
    {
        const bench::GridFrames first(window->FlexGrid1());
        if (!ui::openWindow(window, ui::ShowAs::Modeless))
            return result;
        painted = first.awaitOne(); // the window with its grid, as the event loop paints it
    }
    stop(clock, result);
    // The totals row fills in once the first page is painted; the operator
    // pages down meanwhile, each page painted.
    const reports::ReportState& state = window->state();
    for (QDeadlineTimer limit(60000); state.totalsPending() && !limit.hasExpired();) {
        const double pageCpu = threadCpuSeconds();
        const double pageSeconds =
            bench::pressAndPaint(window->FlexGrid1(), Qt::Key_PageDown, Qt::NoModifier, painted).first;
        result.slowestPageSeconds = std::max(result.slowestPageSeconds, pageSeconds);
        result.slowestPageCpuSeconds = std::max(result.slowestPageCpuSeconds, threadCpuSeconds() - pageCpu);
        ++result.pages;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    QApplication::sendPostedEvents(); // what the totals posted, handled and painted
    result.totalsSeconds = clock.wallSeconds();
    bench::StoredChecksum sum;
    sum.integer(state.dataRows());
    addRows(sum, *state.rows(), ScreenRows);
    for (int c = FirstAmount; c < int(state.totals().texts.size()); ++c)
        sum.integer(centsOf(state.totals().texts[c]));
    result.checksum = sum.value();
    result.ok = painted && state.dataRows() > 0 && state.totals().made && state.period == period;
    window->close();
    return result;
}

// A hand-written detail window through the C API: the count of the rows and
// the first screen, then the totals of every row in cents, each amount
// rounded to the cent as the report shows it. The count and the totals read the fee rows
// alone (feeRows), as the joins of the screen (from) neither add nor drop one.
Run bareDetail(const QString& file, const std::string& from, const std::string& feeRows)
{
    Run result;
    // The window opens its connection on its clock.
    const bench::Stopwatch clock;
    sqlite3* db = bench::openAsTheLayer(file.toStdString());
    const std::string amounts[] = {"c.本期金额", "c.应缴金额", "c.实缴金额"};
    std::string screen = "SELECT c.用户编号, u.用户名称, a.名称, b.名称";
    std::string totals = "SELECT";
    for (const std::string& amount : amounts) {
        screen += ", printf('%.2f', " + amount + ")";
        totals += std::string(totals.size() > 6 ? "," : "") + " sum(CAST(round(" + amount + " * 100) AS INTEGER))";
    }
    const std::string count = "SELECT count(*) " + feeRows;
    screen += " " + from + " ORDER BY 1 LIMIT " + std::to_string(ScreenRows);
    totals += " " + feeRows;
    bool ok = true;
    bench::StoredChecksum sum;
    // The clock of the first screen stops after the second statement.
    for (const std::string* sql :
         {&count, static_cast<const std::string*>(&screen), static_cast<const std::string*>(&totals)}) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql->c_str(), -1, &st, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
            ok = false;
            break;
        }
        const int columns = sqlite3_column_count(st);
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < columns; ++c) {
                if (sql == &screen)
                    bench::addShown(sum, sqlite3_column_value(st, c));
                else
                    sum.integer(sqlite3_column_int64(st, c));
            }
            if (sql == &screen)
                sum.endRow();
        }
        sqlite3_finalize(st);
        if (sql == &screen)
            stop(clock, result);
    }
    result.checksum = sum.value();
    result.totalsSeconds = clock.wallSeconds();
    sqlite3_close(db);
    result.ok = ok;
    return result;
}

void print(const char* what, const Run& r)
{
    std::printf("%-44s %8.1f ms  cpu %8.1f ms  peak %7ld kB  checksum %20llu\n", what, r.seconds * 1000,
                r.cpuSeconds * 1000, r.peakKilobytes, static_cast<unsigned long long>(r.checksum));
}

} // namespace

int main(int argc, char** argv)
{
    wy::text::pinLocalTimeZone();
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int next = 1;
    const bench::Stopwatch writing;
    const auto set = bench::setFromArguments(argc, argv, &next, {},
                                             "bench_reports (SET.ZQ | --householders N [--periods P]) [runs]");
    if (!set || !set->fresh())
        return 2;
    const bench::LargeSetSpec& spec = set->model().spec();
    const int runs = argc > next ? std::max(1, std::atoi(argv[next])) : 5;
    const QString& file = set->copy();
    if (const QString failure = writeDefinitions(file); !failure.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(failure));
        return 2;
    }
    std::printf("%d householders × %d periods ready in %.1f s\n", spec.householders, spec.periods,
                writing.wallSeconds());

    // As the report shows them: the sums of money, exact to the ten-thousandth,
    // as texts of two decimals, and the count.
    const QString aggregated =
        u"printf('%.2f', SUM(CAST(round(c.本期金额 * 10000) AS INTEGER)) / 10000.0), "
        u"printf('%.2f', SUM(CAST(round(c.实缴金额 * 10000) AS INTEGER)) / 10000.0), COUNT(c.用户编号)"_s;
    // The C API reads the base tables: the view 交费 calls the layer's own functions.
    const QByteArray aggregateSql = (u"SELECT a.名称, "_s + aggregated
                                     + u" FROM IC交费 c JOIN MM用户 u ON u.用户编号 = c.用户编号 "
                                       u"JOIN MM区域 a ON a.区号 = u.区号 GROUP BY a.名称 ORDER BY 1"_s)
                                        .toUtf8();
    // The same sums over the joins the view 交费 makes (every fee row, its
    // householder, building, area and house type, keys compared without case).
    const QByteArray viewJoinsSql =
        (u"SELECT a.名称, "_s + aggregated
         + u" FROM IC交费 c LEFT JOIN MM用户 u ON c.用户编号 COLLATE NOCASE = u.用户编号 "
           u"LEFT JOIN MM楼座 b ON u.楼号 COLLATE NOCASE = b.楼号 AND u.区号 COLLATE NOCASE = b.区号 "
           u"LEFT JOIN MM区域 a ON u.区号 COLLATE NOCASE = a.区号 "
           u"LEFT JOIN MMHouseType h ON u.FHouseTypeNo COLLATE NOCASE = h.FHouseTypeNo "
           u"GROUP BY a.名称 ORDER BY 1"_s)
            .toUtf8();
    const std::string detailFrom =
        u"FROM IC交费 c JOIN MM用户 u ON u.用户编号 = c.用户编号 JOIN MM区域 a ON a.区号 = u.区号 "
        "JOIN MM楼座 b ON b.区号 = u.区号 AND b.楼号 = u.楼号 WHERE c.FPeriod = %1"_s.arg(spec.currentPeriod)
            .toStdString();
    const std::string feeRowsFrom = "FROM IC交费 c WHERE c.FPeriod = " + std::to_string(spec.currentPeriod);
    std::vector<Run> core, bare, viewJoins, window, bareDetails;
    // The sides take turns, so that neither always runs on a warmer cache.
    for (int run = 0; run < runs; ++run) {
        const auto layerSide = [&] {
            core.push_back(bench::inChild([&] { return aggregateThroughCore(file); }));
            window.push_back(bench::inChild([&] { return detailInWindow(file, spec.currentPeriod); }));
        };
        const auto bareSide = [&] {
            bare.push_back(bench::inChild([&] { return bareSelect(file, aggregateSql.constData()); }));
            viewJoins.push_back(bench::inChild([&] { return bareSelect(file, viewJoinsSql.constData()); }));
            bareDetails.push_back(bench::inChild([&] { return bareDetail(file, detailFrom, feeRowsFrom); }));
        };
        if (run % 2 == 0)
            layerSide(), bareSide();
        else
            bareSide(), layerSide();
    }
    const Run c = bench::median(core), b = bench::median(bare), v = bench::median(viewJoins), w = bench::median(window),
              d = bench::median(bareDetails);
    const Run wt = bench::median(window, &Run::totalsSeconds), dt = bench::median(bareDetails, &Run::totalsSeconds);
    const Run ws = bench::median(window, &Run::slowestPageSeconds);
    // Milliseconds of the fastest and slowest runs by the given clock.
    const auto range = [](const std::vector<Run>& runs, double Run::*time) {
        const auto [fastest, slowest] = std::minmax_element(
            runs.begin(), runs.end(), [&](const Run& x, const Run& y) { return x.*time < y.*time; });
        return std::pair{(*fastest).*time * 1000, (*slowest).*time * 1000};
    };
    const auto [paintLow, paintHigh] = range(window, &Run::seconds);
    const auto [totalsLow, totalsHigh] = range(window, &Run::totalsSeconds);
    const auto [stallLow, stallHigh] = range(window, &Run::slowestPageSeconds);
    print("aggregate report through the report core", c);
    print("the same SELECT through the C API", b);
    print("the same over the view's joins, C API", v);
    print("detail report opened and painted", w);
    print("count and first screen, C API", d);
    std::printf("%-44s %8.1f ms  (C API with its totals %.1f ms)\n", "detail report's totals row shown",
                wt.totalsSeconds * 1000, dt.totalsSeconds * 1000);
    std::printf("%-44s %8.1f ms  cpu %8.1f ms  (%d page downs)\n", "slowest page down while the totals come",
                ws.slowestPageSeconds * 1000, ws.slowestPageCpuSeconds * 1000, ws.pages);
    std::printf("aggregate: %.2f × the C API, median of %d alternated pairs (goal ≤ 1.1; medians %.2f ×; cpu %.2f ×), "
                "%.2f × over the view's joins\n",
                bench::medianPairRatio(core, bare), runs, c.seconds / b.seconds,
                bench::medianPairRatio(core, bare, &Run::cpuSeconds), bench::medianPairRatio(core, viewJoins));
    std::printf("detail: open and first paint %.0f ms (%.0f-%.0f; goal ≤ 150; cpu %.0f ms), %.2f × the C API; totals "
                "shown %.0f ms (%.0f-%.0f), %.2f × the C API; slowest page down meanwhile %.0f ms (%.0f-%.0f; goal "
                "≤ 50)\n",
                w.seconds * 1000, paintLow, paintHigh, w.cpuSeconds * 1000, bench::medianPairRatio(window, bareDetails),
                wt.totalsSeconds * 1000, totalsLow, totalsHigh,
                bench::medianPairRatio(window, bareDetails, &Run::totalsSeconds), ws.slowestPageSeconds * 1000,
                stallLow, stallHigh);
    // Every run of a piece against the baseline's median run.
    bool ok = true;
    for (const auto& [runsOfPiece, expected] :
         {std::pair{&core, &b}, {&bare, &b}, {&viewJoins, &b}, {&window, &d}, {&bareDetails, &d}})
        for (const Run& r : *runsOfPiece)
            ok = ok && r.ok && expected->ok && r.checksum == expected->checksum;
    if (!ok)
        std::fprintf(stderr, "a run failed or the checksums differ\n");
    return ok ? 0 : 1;
}
