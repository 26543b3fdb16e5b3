// The SQL shell printing 100,000 rows of text, numbers and Nulls, most cells
// with nothing to escape, some with a tab or a line break.
#include "generator/exit_on_error.h"
#include "sql_shell.h"
#include "support/written_test_plant.h"

#include "generator/bench_size.h"
#include "platform/db/connection.h"

#include <QBuffer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

using namespace wy;

// Times the SQL shell as it answers one SELECT over a generated table and writes the result to
// memory. The table is filled once, before the timed loop, through a connection of its own that
// closes at the end of its block. The passes then share a second connection and the script, and
// any failure in the setup ends the process.
const int Rows = wy::bench::benchSize(100000);

void run(db::Connection& connection, const QString& sql)
{
    if (const db::DbError error = connection.execute(db::Sql::asWritten(sql, db::Sql::Written::TestPlant{}));
        error.isError()) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(sql), qPrintable(error.description));
        std::exit(2);
    }
}

void ShellPrintsHundredThousandRows(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"shell.ZQ"_s);
    bench::exitOnError(db::Connection::createFile(path), u"create"_s);
    {
        db::Connection native(db::nativeSqlite());
        bench::exitOnError(native.openFile(path), u"open"_s);
        run(native,
            u"CREATE TABLE 行 (编号 TEXT(10) COLLATE NOCASE, 名称 TEXT(40) COLLATE NOCASE, "
            "备注 MEMO COLLATE NOCASE, 金额 CURRENCY, 数量 LONG)"_s);
        // One row in 50 gets a 备注 with a tab, a line break and a backslash; the CASE has no ELSE,
        // so the others get Null. Row 50 holds A000050, 用户50号楼, that text, 6.25 and 50.
        run(native,
            u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "_s + QString::number(Rows)
                + u") INSERT INTO 行 SELECT printf('A%06d', i), '用户' || i || '号楼', "
                  "CASE WHEN i % 50 = 0 THEN '第一行' || char(9) || '第二行' || char(10) || 'c:\\' END, "
                  "i / 8.0, i FROM n"_s);
    }
    db::Connection connection;
    bench::exitOnError(connection.openFile(path), u"open"_s);
    QString script = u"SELECT * FROM 行\n"_s;
    for (auto _ : state) {
        // A new stream for each pass, as the last one has read the script to its end.
        QTextStream in(&script, QIODevice::ReadOnly);
        QBuffer sink;
        sink.open(QIODevice::WriteOnly);
        QTextStream out(&sink);
        benchmark::DoNotOptimize(tools::runSqlShell(connection, in, out));
        // Text still buffered in the stream would be missing from the sink's size.
        out.flush();
        state.counters["MB"] = double(sink.size()) / 1e6;
    }
}
BENCHMARK(ShellPrintsHundredThousandRows)->Unit(benchmark::kMillisecond);

} // namespace
