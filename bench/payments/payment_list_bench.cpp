// The payment list paying every listed row at once ("缴纳全部记录") and then
// reopening them on a generated account set (default 100,000 householders,
// one period): the program's settlement (the rows passed over and owing
// nothing counted, then one UPDATE, in one transaction begun with the period
// checked; reopening reads the rows paid in the period and writes each with
// its amounts worked out in the fixed-point type) against the same work by
// hand through SQLite's C API (the same count and UPDATE; the same rows read
// and each written by a prepared UPDATE stating the state read, the amounts
// in ten-thousandths), the file opened as the layer opens it. Before paying,
// the payment list window is opened on the set and painted, against a
// hand-written list through the C API (the count of the rows and the first
// screen): the hand side makes and paints no window. Each side runs in a
// child process on a fresh copy, the sides taking turns, at least five pairs;
// the ratios are the median of the pairs' ratios, with their spread. The
// checksums are over every stored value of the fee rows after paying and
// after reopening; a mismatch fails.
//   bench_payment_list [householders=100000] [pairs=5]
#include "generator/bare_sqlite.h"
#include "generator/bench_size.h"
#include "generator/child_measure.h"
#include "generator/exit_on_error.h"
#include "generator/generated_set.h"
#include "generator/painted_before.h"
#include "generator/session_on_set.h"
#include "generator/set_setting.h"
#include "generator/stored_checksum.h"
#include "generator/usage.h"
#include "payments/bare_settlement.h"
#include "payments/list_settlement.h"
#include "payments/windows/frm_jf_man.h"
#include "platform/db/connection.h"
#include "platform/db/sqlite/sqlite_access.h"
#include "platform/text/local_time_zone.h"
#include "session/ais_connection.h"
#include "session/ais_settings.h"
#include "session/session.h"
#include "widgets/grid_view.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

using namespace Qt::StringLiterals;

using namespace wy;

namespace {

const char* const PayDate = "2024-12-20";
const char* const Cashier = "收银";

// Every stored value of the fee rows, by its kind and exact content, row by
// row in the table's order: a value written differently changes it.
double checksum(const std::string& file)
{
    sqlite3* db = nullptr;
    bench::StoredChecksum sum;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK
        && sqlite3_prepare_v2(db, "SELECT * FROM IC交费 ORDER BY rowid", -1, &st, nullptr) == SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW)
            sum.addRow(st);
    sqlite3_finalize(st);
    sqlite3_close(db);
    // Crosses the pipe as a double: its top 52 bits, exactly.
    return double(sum.value() >> 12);
}

// The listed rows' condition, as the payment list has it for the current period.
std::string listedSql(int period)
{
    return "((FFlag<>'Y' OR FFlag IS NULL) OR 缴纳期间=" + std::to_string(period) + ")";
}

// Paying every listed row by hand: as the program does, in one transaction
// begun with the period checked, the rows passed over (not calculated yet)
// and those owing nothing counted first, then one UPDATE.
bool payAllBare(sqlite3* db, int period)
{
    const std::string p = std::to_string(period);
    const std::string waiting = "(FCalculated=0 AND ifnull(本期金额,0)=0 AND ifnull(应缴金额,0)=0)";
    const std::string target = " FROM IC交费 WHERE (FFlag<>'Y' OR FFlag IS NULL) AND " + listedSql(period);
    bool counted = false;
    return bench::execBare(db, "BEGIN IMMEDIATE")
        && bench::eachBareRow(db, "SELECT FCurrPeriod FROM MMAisSet WHERE FCurrPeriod=" + p,
                              [&](sqlite3_stmt*) { counted = true; })
        && counted
        && bench::eachBareRow(db,
                              "SELECT total(iif(" + waiting + ",1,0)), total(iif(" + waiting
                                  + ",0,iif(ifnull(应缴金额,0)=0,1,0)))" + target,
                              [](sqlite3_stmt*) {})
        && bench::execBare(db,
                           "UPDATE IC交费 SET FFlag='Y', 缴纳期间=" + p + ", 缴费日期='" + PayDate
                               + "', 滞纳金=0, 实收大写='', 收费操作人='" + Cashier + "' WHERE "
                               + target.substr(target.find(" WHERE ") + 7) + " AND NOT " + waiting)
        && bench::execBare(db, "COMMIT");
}

// Reopening every row paid in the current period by hand: the listed rows
// read, then in one transaction begun with the period checked each written
// by a prepared UPDATE stating the state read, its amounts worked out as the
// program works them out.
bool reopenAllBare(sqlite3* db, int period, int decimalsJE, int decimalsSJ)
{
    std::vector<bench::BareRow> rows;
    bool ok = bench::eachBareRow(db,
                                 std::string("SELECT ") + bench::BareRowColumns + " FROM IC交费 WHERE "
                                     + listedSql(period) + " AND FFlag='Y' AND 缴纳期间=" + std::to_string(period),
                                 [&](sqlite3_stmt* st) { rows.push_back(bench::bareRowOf(st, 0)); });
    bool current = false;
    ok = ok && bench::execBare(db, "BEGIN IMMEDIATE")
        && bench::eachBareRow(db, "SELECT FCurrPeriod FROM MMAisSet WHERE FCurrPeriod=" + std::to_string(period),
                              [&](sqlite3_stmt*) { current = true; })
        && current;
    sqlite3_stmt* st = nullptr;
    ok = ok && sqlite3_prepare_v2(db, bench::settleSql(false, false, false).c_str(), -1, &st, nullptr) == SQLITE_OK;
    for (std::size_t r = 0; ok && r < rows.size(); ++r) {
        const bench::Reopened amounts = bench::reopened(rows[r], period, decimalsJE, decimalsSJ);
        sqlite3_bind_text(st, 1, Cashier, -1, SQLITE_STATIC);
        sqlite3_bind_double(st, 2, double(amounts.due) / 10000);
        sqlite3_bind_double(st, 3, double(amounts.paid) / 10000);
        sqlite3_bind_double(st, 4, double(amounts.closing) / 10000);
        bench::bindAsRead(st, 5, rows[r], false);
        ok = sqlite3_step(st) == SQLITE_DONE && sqlite3_changes(db) == 1;
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    ok = ok && bench::execBare(db, "COMMIT");
    if (!ok)
        bench::execBare(db, "ROLLBACK");
    return ok;
}

// A side paying every listed row, then reopening them: each command timed, checked after each.
struct Settled {
    double paySeconds = 0;
    double reopenSeconds = 0;
    long peakKilobytes = 0;
    double paidChecksum = 0;
    double reopenedChecksum = 0;
    bool ok = false;
};

// The set's decimals of amounts due and paid, which reopening rounds to.
struct Decimals {
    int due = 2, paid = 2;
};

Settled settleBare(const std::string& file, int period, Decimals decimals)
{
    Settled result;
    sqlite3* db = bench::openAsTheLayer(file);
    if (!db)
        return result;
    // The payments change columns of an index in the program's text order (acc_text).
    db::dialect::registerTextCollation(db);
    const bench::Stopwatch pay;
    result.ok = payAllBare(db, period);
    result.paySeconds = pay.wallSeconds();
    result.paidChecksum = checksum(file);
    const bench::Stopwatch reopen;
    result.ok = result.ok && reopenAllBare(db, period, decimals.due, decimals.paid);
    result.reopenSeconds = reopen.wallSeconds();
    result.reopenedChecksum = checksum(file);
    sqlite3_close(db);
    return result;
}

Settled settle(const QString& file, int period, Decimals decimals)
{
    Settled result;
    db::Connection connection;
    if (connection.openFile(file).isError())
        return result;
    payments::SettleRequest request{
        payments::ListAction::Pay, QString::fromUtf8(PayDate), QString::fromUtf8(Cashier), {}};
    request.settings.currPeriod = period;
    request.settings.decimalsJE = decimals.due;
    request.settings.decimalsSJ = decimals.paid;
    payments::ListScope scope;
    scope.currPeriod = period;
    const bench::Stopwatch pay;
    result.ok = !payments::settleListed(connection, request, scope).error.isError();
    result.paySeconds = pay.wallSeconds();
    result.paidChecksum = checksum(file.toStdString());
    request.action = payments::ListAction::Reopen;
    const bench::Stopwatch reopen;
    result.ok = result.ok && !payments::settleListed(connection, request, scope).error.isError();
    result.reopenSeconds = reopen.wallSeconds();
    result.reopenedChecksum = checksum(file.toStdString());
    bench::exitOnError(connection.close(), u"close"_s);
    return result;
}

// Rows of the first screen both sides read.
constexpr int ScreenRows = 30;

// The payment list window opened on the set as the cashier opens it, and
// painted; the checksum is its row count and the householders of its first screen.
bench::ChildResult openWindow(const QString& file)
{
    bench::ChildResult result;
    if (!bench::openSessionOn(file))
        return result;
    bench::paintAsTheMainWindowHas();
    const bench::Stopwatch clock;
    payments::FrmJFMan window;
    window.load();
    window.show();
    window.grab();
    result.seconds = clock.wallSeconds();
    const db::Recordset& rows = window.list();
    result.checksum = double(rows.recordCount());
    const int code = rows.fieldIndex(u"用户编号"_s);
    for (long long r = 0; r < std::min<long long>(ScreenRows, rows.recordCount()); ++r)
        result.checksum += rows.valueAt(r, code).toText().toDouble();
    result.ok = rows.recordCount() > 0;
    window.close();
    session::CloseAisConn();
    return result;
}

// The same list by hand: what is still due and what was paid in the current period.
bench::ChildResult openBare(const std::string& file, int period)
{
    bench::ChildResult result;
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK)
        return result;
    const std::string where =
        " FROM IC交费 WHERE (FFlag <> 'Y' OR FFlag IS NULL) OR 缴纳期间 = " + std::to_string(period);
    const bench::Stopwatch clock;
    bool ok = true;
    for (const std::string& sql :
         {"SELECT count(*)" + where,
          "SELECT 用户编号" + where + " ORDER BY 用户编号, FPeriod LIMIT " + std::to_string(ScreenRows)}) {
        sqlite3_stmt* st = nullptr;
        ok = ok && sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK;
        while (ok && sqlite3_step(st) == SQLITE_ROW)
            result.checksum += std::atof(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
    }
    result.seconds = clock.wallSeconds();
    sqlite3_close(db);
    result.ok = ok;
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    wy::bench::answerHelp(argc, argv, "bench_payment_list [householders=100000] [pairs=5]");
    wy::text::pinLocalTimeZone();
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::LargeSetSpec spec;
    spec.periods = 1;
    if (argc > 1)
        spec.householders = std::atoi(argv[1]);
    const int pairs = bench::ratioPairs(argc > 2 ? std::atoi(argv[2]) : 1);
    const bench::GeneratedSet set{bench::LargeSetModel(spec)};
    if (!set.failure().isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(set.failure()));
        return 2;
    }
    const QString& copy = set.copy();
    const auto fresh = [&] { return set.fresh(); };
    if (!fresh())
        return 2;
    const Decimals decimals{bench::setSetting(copy.toStdString(), "FDecimalJE"),
                            bench::setSetting(copy.toStdString(), "FDecimalSJ")};
    std::vector<bench::ChildResult> windows, bareLists;
    std::vector<Settled> layers, bares;
    for (int k = 0; k < pairs; ++k) {
        const auto window = [&] { windows.push_back(bench::inChild([&] { return openWindow(copy); })); };
        const auto bareList = [&] {
            bareLists.push_back(bench::inChild([&] { return openBare(copy.toStdString(), spec.currentPeriod); }));
        };
        if (k % 2 == 0)
            window(), bareList();
        else
            bareList(), window();
    }
    for (int k = 0; k < pairs; ++k) {
        const auto layer = [&] {
            layers.push_back(fresh() ? bench::inChild([&] { return settle(copy, spec.currentPeriod, decimals); })
                                     : Settled{});
        };
        const auto bare = [&] {
            bares.push_back(
                fresh() ? bench::inChild([&] { return settleBare(copy.toStdString(), spec.currentPeriod, decimals); })
                        : Settled{});
        };
        if (k % 2 == 0)
            layer(), bare();
        else
            bare(), layer();
    }
    const bench::ChildResult opened = bench::median(windows);
    const bench::ChildResult bareList = bench::median(bareLists);
    std::printf("all listed rows: %d householders, period %d, medians of %d runs a side\n", spec.householders,
                spec.currentPeriod, pairs);
    std::printf("%-44s %8s %10s %16s\n", "", "seconds", "peak MB", "checksum");
    const auto line = [](const char* what, double seconds, double peakMB, double sum) {
        std::printf("%-44s %8.3f %10.1f %16.0f\n", what, seconds, peakMB, sum);
    };
    const Settled layerPay = bench::median(layers, &Settled::paySeconds);
    const Settled barePay = bench::median(bares, &Settled::paySeconds);
    const Settled layerReopen = bench::median(layers, &Settled::reopenSeconds);
    const Settled bareReopen = bench::median(bares, &Settled::reopenSeconds);
    line("缴纳全部记录 (settleListed) through the layer", layerPay.paySeconds, layerPay.peakKilobytes / 1024.0,
         layerPay.paidChecksum);
    line("the same count and UPDATE by hand (C API)", barePay.paySeconds, barePay.peakKilobytes / 1024.0,
         barePay.paidChecksum);
    line("取消缴纳全部记录 (row by row) through the layer", layerReopen.reopenSeconds,
         layerReopen.peakKilobytes / 1024.0, layerReopen.reopenedChecksum);
    line("the same rows reopened by hand (C API)", bareReopen.reopenSeconds, bareReopen.peakKilobytes / 1024.0,
         bareReopen.reopenedChecksum);
    line("payment list window opened and painted", opened.seconds, opened.peakKilobytes / 1024.0, opened.checksum);
    line("count and first screen (C API)", bareList.seconds, bareList.peakKilobytes / 1024.0, bareList.checksum);
    for (const auto& [what, ratio] : {std::pair{"paying", bench::pairRatios(layers, bares, &Settled::paySeconds)},
                                      std::pair{"reopening", bench::pairRatios(layers, bares, &Settled::reopenSeconds)},
                                      std::pair{"opening (a window made and painted, which the hand side does not)",
                                                bench::pairRatios(windows, bareLists)}})
        std::printf("%s, program / by hand: median %.2fx of %d pairs' ratios (%.2f-%.2f)\n", what, ratio.median,
                    ratio.pairs, ratio.lowest, ratio.highest);
    bool ok = true;
    for (const std::vector<Settled>* side : {&layers, &bares})
        for (const Settled& s : *side)
            ok = ok && s.ok && s.paidChecksum == barePay.paidChecksum && s.reopenedChecksum == barePay.reopenedChecksum;
    for (const std::vector<bench::ChildResult>* side : {&windows, &bareLists})
        for (const bench::ChildResult& r : *side)
            ok = ok && r.ok && std::abs(r.checksum - bareList.checksum) < 0.01;
    if (!ok)
        std::printf("FAILED or CHECKSUM MISMATCH\n");
    return ok ? 0 : 1;
}
