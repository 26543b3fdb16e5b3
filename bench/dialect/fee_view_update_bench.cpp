// UPDATE of one money column over one period's fee rows: through the fee
// view 交费 as the program writes it (the dialect writes it on IC交费), the
// same through the view with a column of the view itself in the WHERE (年度,
// which joins the view in on the key), and the same UPDATE on IC交费 through
// the layer, each against the same change written by hand through SQLite's
// C API (the money rounded to four decimals by round(), as the layer rounds
// it). Every side runs in its own child process on the same file, with
// SQLite's defaults; each UPDATE runs in a transaction with the checksum of
// the column read before the rollback, several times, the median counting.
// Differing checksums fail the run.
//   fee_view_update_bench [householders] [periods] [runs]     (default 100000, 12, 5)
#include "generator/child_measure.h"
#include "generator/exit_on_error.h"
#include "generator/large_set_writer.h"
#include "generator/usage.h"
#include "platform/db/connection.h"
#include "platform/db/forward_reader.h"
#include "platform/text/local_time_zone.h"
#include "support/written_test_plant.h"

#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using namespace wy;

struct Result {
    double seconds = 0;
    long peakKilobytes = 0;
    long long rows = 0;
    long long checksum = 0; // the sum of the column's ticks (ten-thousandths) in the period
    bool ok = false;
};

Result throughLayer(const QString& path, const QString& sql, int period)
{
    Result result;
    db::Connection connection;
    bench::exitOnError(connection.openFile(path), path);
    bench::exitOnError(connection.beginTrans(), u"begin"_s);
    const bench::Stopwatch clock;
    bench::exitOnError(connection.execute(db::Sql::asWritten(sql, db::Sql::Written::TestPlant{}), &result.rows), sql);
    result.seconds = clock.wallSeconds();
    db::ForwardReader rows;
    bench::exitOnError(rows.open(u"SELECT 滞纳金 FROM IC交费 WHERE FPeriod = ?", connection, {text::Value(period)}),
                       u"checksum"_s);
    while (rows.next())
        result.checksum += rows.value(0).asCurrency().ticks();
    bench::exitOnError(rows.error(), u"checksum"_s);
    bench::exitOnError(connection.rollbackTrans(), u"rollback"_s);
    result.ok = true;
    return result;
}

Result byHand(const QString& path, int period)
{
    Result result;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return result;
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    const bench::Stopwatch clock;
    sqlite3_stmt* update = nullptr;
    sqlite3_prepare_v2(db, "UPDATE IC交费 SET 滞纳金 = round(本期金额 * 0.05, 4) WHERE FPeriod = ?", -1, &update,
                       nullptr);
    sqlite3_bind_int(update, 1, period);
    result.ok = sqlite3_step(update) == SQLITE_DONE;
    result.rows = sqlite3_changes(db);
    sqlite3_finalize(update);
    result.seconds = clock.wallSeconds();
    sqlite3_stmt* sum = nullptr;
    sqlite3_prepare_v2(db, "SELECT 滞纳金 FROM IC交费 WHERE FPeriod = ?", -1, &sum, nullptr);
    sqlite3_bind_int(sum, 1, period);
    while (sqlite3_step(sum) == SQLITE_ROW)
        result.checksum += sqlite3_column_type(sum, 0) == SQLITE_NULL
            ? 0
            : text::Currency::fromDouble(sqlite3_column_double(sum, 0)).ticks();
    sqlite3_finalize(sum);
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    wy::bench::answerHelp(argc, argv,
                          "fee_view_update_bench [householders] [periods] [runs]     (default 100000, 12, 5)");
    wy::text::pinLocalTimeZone();
    bench::LargeSetSpec spec;
    spec.householders = argc > 1 ? std::atoi(argv[1]) : 100000;
    spec.periods = argc > 2 ? std::atoi(argv[2]) : 12;
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
    const bench::LargeSetModel model(spec);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"bench.ZQ"_s);
    bench::exitOnFailure(bench::writeLargeSet(model, path), path);

    const int period = spec.currentPeriod;
    const QString periodText = QString::number(period);
    const QString year = QString::number(period / 100);
    struct Side {
        const char* name;
        QString sql; // empty: by hand
        Result result;
    };
    std::vector<Side> sides{
        {"by hand, C API on IC交费", {}, {}},
        {"through the view 交费", u"Update  交费 Set 滞纳金 = 本期金额 * 0.05 Where 期间="_s + periodText, {}},
        {"through 交费, view joined in",
         u"Update  交费 Set 滞纳金 = 本期金额 * 0.05 Where 期间=%1 And 年度=%2"_s.arg(periodText, year),
         {}},
        {"layer, on the table IC交费", u"Update IC交费 Set 滞纳金 = 本期金额 * 0.05 Where FPeriod="_s + periodText, {}},
    };
    for (Side& side : sides) {
        side.result = side.sql.isEmpty()
            ? bench::medianInChildren(runs, [&] { return byHand(path, period); })
            : bench::medianInChildren(runs, [&] { return throughLayer(path, side.sql, period); });
    }
    const Result& bare = sides[0].result;
    std::printf("UPDATE of one money column over the fee rows of one period of %d (%d householders), median of %d\n",
                spec.periods, spec.householders, runs);
    std::printf("%-32s %9s %9s %9s %10s %20s\n", "", "seconds", "x bare", "rows", "peak MB", "checksum");
    bool same = true;
    for (const Side& side : sides) {
        const Result& r = side.result;
        std::printf("%-32s %9.3f %9.2f %9lld %10.1f %20lld\n", side.name, r.seconds, r.seconds / bare.seconds, r.rows,
                    r.peakKilobytes / 1024.0, r.checksum);
        if (!r.ok || r.rows != bare.rows || r.checksum != bare.checksum || r.rows == 0)
            same = false;
    }
    if (!same)
        std::fprintf(stderr, "the updates differ from the one written by hand\n");
    return same ? 0 : 1;
}
