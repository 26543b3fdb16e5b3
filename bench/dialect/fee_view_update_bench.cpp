// Cost of writing through the fee view 交费 against the same UPDATE on IC交费
// itself, all through the Access dialect on a generated account set of twelve
// periods. The dialect writes an UPDATE that reads only columns of IC交费
// directly on the table; one that reads a column of the view itself (年度)
// joins the view in on the key, which is measured too. Each statement runs in
// a transaction that is rolled back, five times; the best time counts.
//   fee_view_update_bench [householders] [periods]     (default 100000, 12)
#include "generator/exit_on_error.h"
#include "generator/large_set_writer.h"
#include "platform/db/connection.h"
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

using namespace wy;

struct Timing {
    double best = 0;
    long long rows = 0;
};

Timing timed(db::Connection& connection, const QString& sql)
{
    Timing timing{1e300, 0};
    for (int run = 0; run < 5; ++run) {
        bench::exitOnError(connection.beginTrans(), QStringLiteral("begin"));
        const auto start = std::chrono::steady_clock::now();
        bench::exitOnError(connection.execute(sql, &timing.rows), sql);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        bench::exitOnError(connection.rollbackTrans(), QStringLiteral("rollback"));
        timing.best = std::min(timing.best, seconds);
    }
    return timing;
}

} // namespace

int main(int argc, char** argv)
{
    bench::LargeSetSpec spec;
    spec.householders = argc > 1 ? std::atoi(argv[1]) : 100000;
    spec.periods = argc > 2 ? std::atoi(argv[2]) : 12;
    const bench::LargeSetModel model(spec);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.ZQ"));
    bench::exitOnFailure(bench::writeLargeSet(model, path), path);

    db::Connection connection(db::ConnectionOptions{&db::makeAccessDialect});
    bench::exitOnError(connection.openFile(path), path);
    const QString period = QString::number(spec.currentPeriod);
    const QString year = QString::number(spec.currentPeriod / 100);
    const Timing view =
        timed(connection, QStringLiteral("Update  交费 Set 滞纳金 = 本期金额 * 0.05 Where 期间=") + period);
    const Timing joined =
        timed(connection,
              QStringLiteral("Update  交费 Set 滞纳金 = 本期金额 * 0.05 Where 期间=%1 And 年度=%2").arg(period, year));
    const Timing table =
        timed(connection, QStringLiteral("Update IC交费 Set 滞纳金 = 本期金额 * 0.05 Where FPeriod=") + period);
    std::printf("UPDATE of one money column over the %lld fee rows of one period of %d\n", table.rows, spec.periods);
    std::printf("  through the view 交费:            %8.3f s (%lld rows)\n", view.best, view.rows);
    std::printf("  through 交费, view joined in:     %8.3f s (%lld rows)\n", joined.best, joined.rows);
    std::printf("  on the table IC交费:              %8.3f s (%lld rows)\n", table.best, table.rows);
    std::printf("  ratio view / table:               %8.2f\n", view.best / table.best);
    std::printf("  ratio view joined in / table:     %8.2f\n", joined.best / table.best);
    return 0;
}
