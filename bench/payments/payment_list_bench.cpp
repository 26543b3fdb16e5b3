// The payment list paying every listed row at once ("缴纳全部记录") on a
// generated account set (default 100,000 householders, one period): the
// program's settlement (one transaction, the listed rows' condition bound)
// against the same UPDATE by hand through SQLite's C API, each in a child
// process on a fresh copy, three runs each, the median counts; then reopening
// them all, which computes every row's amounts in the fixed-point type.
// Before paying, the payment list window is opened on the set and painted,
// against a hand-written list through the C API (the count of the rows and
// the first screen), the sides taking turns.
// Prints seconds, peak memory and checksums (a mismatch fails).
//   bench_payment_list [householders=100000]
#include "generator/bare_sqlite.h"
#include "generator/child_measure.h"
#include "generator/exit_on_error.h"
#include "generator/generated_set.h"
#include "generator/painted_before.h"
#include "generator/session_on_set.h"
#include "generator/usage.h"
#include "payments/frm_jf_man.h"
#include "payments/list_settlement.h"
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

double checksum(sqlite3* db)
{
    sqlite3_stmt* statement = nullptr;
    double sum = -1;
    if (sqlite3_prepare_v2(db,
                           "SELECT count(*) + 3*total(缴纳期间) + 7*total(实缴金额) + 11*total(期末结余) + "
                           "13*total(length(缴费日期)) FROM IC交费 WHERE FFlag='Y'",
                           -1, &statement, nullptr)
            == SQLITE_OK
        && sqlite3_step(statement) == SQLITE_ROW)
        sum = sqlite3_column_double(statement, 0);
    sqlite3_finalize(statement);
    return sum;
}

bench::ChildResult payBare(const std::string& file, int period)
{
    bench::ChildResult result;
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK)
        return result;
    // The payments change columns of an index in the program's text order (acc_text).
    db::dialect::registerTextCollation(db);
    sqlite3_busy_timeout(db, 10000);
    const bench::Stopwatch clock;
    const std::string p = std::to_string(period);
    result.ok = bench::execBare(db, "BEGIN IMMEDIATE")
        && bench::execBare(db,
                           "UPDATE IC交费 SET FFlag='Y', 缴纳期间=" + p
                               + ", 缴费日期='2024-12-20', 滞纳金=0, 实收大写='', 收费操作人='收银' "
                                 "WHERE (FFlag<>'Y' OR FFlag IS NULL) AND ((FFlag<>'Y' OR FFlag IS NULL) "
                                 "OR 缴纳期间="
                               + p + ")")
        && bench::execBare(db, "COMMIT");
    result.seconds = clock.wallSeconds();
    result.checksum = checksum(db);
    sqlite3_close(db);
    return result;
}

bench::ChildResult settle(const QString& file, int period, payments::ListAction action)
{
    bench::ChildResult result;
    db::Connection connection;
    if (connection.openFile(file).isError())
        return result;
    payments::SettleRequest request{action, u"2024-12-20"_s, u"收银"_s, {}};
    request.settings.currPeriod = period;
    payments::ListScope scope;
    scope.currPeriod = period;
    const bench::Stopwatch clock;
    const payments::SettleResult settled = payments::settleListed(connection, request, scope);
    result.seconds = clock.wallSeconds();
    result.ok = !settled.error.isError();
    bench::exitOnError(connection.close(), u"close"_s);
    sqlite3* db = nullptr;
    if (sqlite3_open(file.toStdString().c_str(), &db) == SQLITE_OK)
        result.checksum = checksum(db);
    sqlite3_close(db);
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
    session::CloseAisConn(false);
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
    wy::bench::answerHelp(argc, argv, "bench_payment_list [householders=100000]");
    wy::text::pinLocalTimeZone();
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::LargeSetSpec spec;
    spec.periods = 1;
    if (argc > 1)
        spec.householders = std::atoi(argv[1]);
    const bench::GeneratedSet set{bench::LargeSetModel(spec)};
    if (!set.failure().isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(set.failure()));
        return 2;
    }
    const QString& copy = set.copy();
    const auto fresh = [&] { return set.fresh(); };
    std::vector<bench::ChildResult> bares, layers, reopens, windows, bareLists;
    if (!fresh())
        return 2;
    for (int k = 0; k < 3; ++k) {
        const auto window = [&] { windows.push_back(bench::inChild([&] { return openWindow(copy); })); };
        const auto bareList = [&] {
            bareLists.push_back(bench::inChild([&] { return openBare(copy.toStdString(), spec.currentPeriod); }));
        };
        if (k % 2 == 0)
            window(), bareList();
        else
            bareList(), window();
    }
    for (int k = 0; k < 3; ++k) {
        if (!fresh())
            return 2;
        bares.push_back(bench::inChild([&] { return payBare(copy.toStdString(), spec.currentPeriod); }));
        if (!fresh())
            return 2;
        layers.push_back(bench::inChild([&] { return settle(copy, spec.currentPeriod, payments::ListAction::Pay); }));
        reopens.push_back(
            bench::inChild([&] { return settle(copy, spec.currentPeriod, payments::ListAction::Reopen); }));
    }
    const bench::ChildResult bare = bench::median(bares);
    const bench::ChildResult layer = bench::median(layers);
    const bench::ChildResult reopen = bench::median(reopens);
    const bench::ChildResult opened = bench::median(windows);
    const bench::ChildResult bareList = bench::median(bareLists);
    std::printf("pay all listed rows: %d householders, period %d\n", spec.householders, spec.currentPeriod);
    std::printf("%-40s %8s %10s %16s\n", "", "seconds", "peak MB", "checksum");
    std::printf("%-40s %8.3f %10.1f %16.2f\n", "plain SQLite UPDATE (C API)", bare.seconds, bare.peakKilobytes / 1024.0,
                bare.checksum);
    std::printf("%-40s %8.3f %10.1f %16.2f\n", "settleListed pay through the layer", layer.seconds,
                layer.peakKilobytes / 1024.0, layer.checksum);
    std::printf("%-40s %8.3f %10.1f %16.2f\n", "settleListed reopen (row by row)", reopen.seconds,
                reopen.peakKilobytes / 1024.0, reopen.checksum);
    std::printf("%-40s %8.3f %10.1f %16.2f\n", "payment list window opened and painted", opened.seconds,
                opened.peakKilobytes / 1024.0, opened.checksum);
    std::printf("%-40s %8.3f %10.1f %16.2f\n", "count and first screen (C API)", bareList.seconds,
                bareList.peakKilobytes / 1024.0, bareList.checksum);
    const bool ok = bare.ok && layer.ok && reopen.ok && opened.ok && bareList.ok
        && std::abs(bare.checksum - layer.checksum) < 0.01 && std::abs(opened.checksum - bareList.checksum) < 0.01;
    if (!ok)
        std::printf("FAILED or CHECKSUM MISMATCH\n");
    return ok ? 0 : 1;
}
