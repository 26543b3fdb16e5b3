// The householder picker on a generated register of 100,000 householders
// (one period of fee rows): opening the file, reading the area list and
// opening the list narrowed by a name pattern, then walking it to its end
// as the grid does when it is scrolled to the bottom. The goal is 300 ms.
//   bench_householder_pick [benchmark options]
#include "generator/bench_size.h"
#include "generator/large_set_writer.h"
#include "generator/usage.h"
#include "householders/householder_pick_query.h"
#include "lists/area_building_items.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/text/local_time_zone.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

using namespace wy;

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

QString setPath()
{
    return folder().filePath(u"PICK.ZQ"_s);
}

bool writeSet()
{
    bench::LargeSetSpec spec;
    spec.householders = bench::benchSize(spec.householders);
    spec.periods = 1;
    const QString failure = bench::writeLargeSet(bench::LargeSetModel(spec), setPath());
    if (!failure.isEmpty())
        std::fprintf(stderr, "%s\n", qPrintable(failure));
    return failure.isEmpty();
}

void pick(benchmark::State& state, const householders::PickFilter& filter)
{
    long long listed = 0;
    for (auto _ : state) {
        db::Connection connection;
        std::vector<lists::CodeItem> areas;
        db::Recordset list;
        if (connection.openFile(setPath()).isError() || lists::readAreaItems(connection, areas).isError()
            || householders::openPickList(connection, filter, list).isError()) {
            state.SkipWithError("the list does not open");
            return;
        }
        listed = list.recordCount();
        if (list.moveLast().isError()) {
            state.SkipWithError("the list does not move to its last row");
            return;
        }
        QString last = list.value(householders::CodeColumn).toText();
        benchmark::DoNotOptimize(last);
    }
    state.counters["householders"] = double(listed);
}

void OpenAndFilterByNamePattern(benchmark::State& state)
{
    pick(state, {{}, {}, u"张%"_s, {}});
}
BENCHMARK(OpenAndFilterByNamePattern)->Unit(benchmark::kMillisecond);

void OpenWholeRegister(benchmark::State& state)
{
    pick(state, {});
}
BENCHMARK(OpenWholeRegister)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Before the set is written, which takes a while.
    wy::bench::answerHelp(argc, argv,
                          "bench_householder_pick [benchmark options] (--benchmark_* as Google Benchmark takes them)");
    wy::text::pinLocalTimeZone();
    QCoreApplication app(argc, argv);
    if (!writeSet())
        return 2;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
