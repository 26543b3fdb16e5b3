// Lists ordered by householder number on a generated account set, with the
// template's index in the text order and, in the same run, after dropping it,
// when SQLite sorts every row through the text order instead. Each
// query runs five times through the Access dialect; the best time counts.
//   order_by_key_bench [householders]     (default 100000)
#include "generator/exit_on_error.h"
#include "generator/large_set_writer.h"
#include "generator/usage.h"
#include "platform/db/connection.h"
#include "platform/text/local_time_zone.h"
#include "support/written_test_plant.h"
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

using namespace wy;

double best(db::Connection& connection, const QString& sql)
{
    double fastest = 1e300;
    for (int run = 0; run < 5; ++run) {
        const auto start = std::chrono::steady_clock::now();
        bench::exitOnError(connection.execute(db::Sql::asWritten(sql, db::Sql::Written::TestPlant{})), sql);
        fastest = std::min(fastest, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return fastest;
}

} // namespace

int main(int argc, char** argv)
{
    wy::bench::answerHelp(argc, argv, "order_by_key_bench [householders]     (default 100000)");
    wy::text::pinLocalTimeZone();
    bench::LargeSetSpec spec;
    spec.householders = argc > 1 ? std::atoi(argv[1]) : 100000;
    spec.periods = 1;
    const bench::LargeSetModel model(spec);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"bench.ZQ"_s);
    bench::exitOnFailure(bench::writeLargeSet(model, path), path);
    const QString queries[] = {
        u"SELECT 用户编号, 用户名称, 本期金额 FROM 交费 WHERE 期间=%1 ORDER BY 用户编号"_s.arg(spec.currentPeriod),
        u"SELECT 用户编号, 用户名称 FROM MM用户 ORDER BY 用户编号"_s,
    };
    db::Connection connection(db::ConnectionOptions{&db::makeAccessDialect});
    bench::exitOnError(connection.openFile(path), path);
    double indexed[2], sorted[2];
    for (int i = 0; i < 2; ++i)
        indexed[i] = best(connection, queries[i]);
    {
        db::Connection native(db::nativeSqlite());
        bench::exitOnError(native.openFile(path), path);
        bench::exitOnError(native.execute(u"DROP INDEX MM用户_用户编号顺序"), u"drop"_s);
    }
    for (int i = 0; i < 2; ++i)
        sorted[i] = best(connection, queries[i]);
    std::printf("ORDER BY 用户编号 over %d householders (one period)\n", spec.householders);
    for (int i = 0; i < 2; ++i) {
        std::printf("  %s\n", qPrintable(queries[i]));
        std::printf("    index in the text order: %8.3f s\n", indexed[i]);
        std::printf("    sorted by SQLite:        %8.3f s   (%.2fx)\n", sorted[i], sorted[i] / indexed[i]);
    }
    return 0;
}
