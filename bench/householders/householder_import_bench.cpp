// Importing 10,000 householders from a source table with value expressions,
// in one transaction, on a fresh copy of a template account set each time.
//   bench_householder_import [benchmark options]
#include "generator/bench_size.h"
#include "generator/usage.h"
#include "householders/householder_import.h"
#include "platform/db/connection.h"
#include "platform/db/prepared_statement.h"
#include "platform/text/local_time_zone.h"
#include "schema/account_set_template.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

using namespace wy;

// Also the count each import must report: a run that imports any other number is marked as failed.
const int SourceRows = bench::benchSize(10000);

QTemporaryDir& folder()
{
    // Made on the first call and kept until the program ends, when its destructor removes the
    // folder with the master and every run's copy.
    static QTemporaryDir dir;
    return dir;
}

QString masterPath()
{
    return folder().filePath(u"MASTER.ZQ"_s);
}

// Writes the one file that every timed run copies: the template set, the source table and the
// house type '01' that the import assigns. False at the first step that fails.
bool writeMaster()
{
    if (!schema::createAccountSetTemplate(masterPath()).isEmpty())
        return false;
    db::Connection native(db::nativeSqlite());
    if (native.openFile(masterPath()).isError()
        || native
               .execute(u"CREATE TABLE 来源 (用户编号 TEXT(16) PRIMARY KEY, 姓名 TEXT(20), 面积 DOUBLE, "
                        "楼 TEXT(2), fflag TEXT(1))")
               .isError()
        || native.execute(u"INSERT INTO MMHouseType (FHouseTypeNo,FHouseType) VALUES ('01','住宅')").isError()
        || native.beginTrans().isError())
        return false;
    db::PreparedStatement insert;
    if (native.prepare(u"INSERT INTO 来源 (用户编号,姓名,面积,楼) VALUES (?,?,?,?)", insert).isError())
        return false;
    for (int i = 0; i < SourceRows; ++i) {
        // The running number padded to eight digits keeps the primary key unique. Row 42 gets 用户编号
        // 00000042, 姓名 住户42, 面积 60 + 42 = 102 and 楼 02 (42 % 20); fflag is not listed and stays
        // null.
        if (insert.bind(0, text::Value(u"%1"_s.arg(i, 8, 10, QChar(u'0')))).isError()
            || insert.bind(1, text::Value(u"住户%1"_s.arg(i))).isError()
            || insert.bind(2, text::Value(60.0 + i % 90)).isError()
            || insert.bind(3, text::Value(u"%1"_s.arg(i % 20, 2, 10, QChar(u'0')))).isError()
            || insert.execute().isError())
            return false;
    }
    // Released before the commit, so that the insert is no longer open on the connection when the
    // transaction ends.
    insert.finalize();
    return !native.commitTrans().isError();
}

void ImportTenThousandHouseholders(benchmark::State& state)
{
    householders::ImportSpec spec;
    spec.table = u"来源"_s;
    spec.period = 202412;
    // Names in brackets are columns of the source table, the rest literals and operators. For row
    // 42 the floor area comes to 102 * 1.05 = 107.1 and the address to 一区02#楼.
    spec.expressions[householders::ImportNumber] = u"[用户编号]"_s;
    spec.expressions[householders::ImportName] = u"[姓名]&'（导入）'"_s;
    spec.expressions[householders::ImportType] = u"'01'"_s;
    spec.expressions[householders::ImportArea] = u"'01'"_s;
    spec.expressions[householders::ImportBuilding] = u"[楼]"_s;
    spec.expressions[householders::ImportFloorArea] = u"[面积]*1.05"_s;
    spec.expressions[householders::ImportAddress] = u"'一区'&[楼]&'#楼'"_s;
    spec.maker = u"管理员"_s;
    int copy = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A new name each iteration, because QFile::copy does not overwrite an existing file and
        // an import must start from a set without the rows of the one before.
        const QString path = folder().filePath(u"RUN%1.ZQ"_s.arg(++copy));
        QFile::copy(masterPath(), path);
        db::Connection connection;
        const bool opened = !connection.openFile(path).isError();
        // Copying and opening stay untimed; the import is timed, and so is the connection's
        // destruction at the end of the loop body.
        state.ResumeTiming();
        if (!opened) {
            state.SkipWithError("the account set does not open");
            return;
        }
        const householders::ImportResult result = householders::runImport(connection, spec);
        if (!result.failure.isEmpty() || result.imported != SourceRows) {
            state.SkipWithError(qPrintable(result.failure));
            return;
        }
    }
    state.counters["rows"] = SourceRows;
}
// A fixed count keeps the library from choosing its own, since each iteration needs another copy
// of the master.
BENCHMARK(ImportTenThousandHouseholders)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    // Before the set is written, which takes a while.
    wy::bench::answerHelp(
        argc, argv, "bench_householder_import [benchmark options] (--benchmark_* as Google Benchmark takes them)");
    wy::text::pinLocalTimeZone();
    QCoreApplication app(argc, argv);
    // Written once, ahead of the benchmark run, so its cost enters no measurement.
    if (!writeMaster()) {
        std::fprintf(stderr, "the source set could not be written\n");
        return 2;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
