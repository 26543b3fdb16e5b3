// Byte counting runs on every key press and for every cell of a printed bill.
#include "platform/text/format.h"
#include "platform/text/gbk.h"

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

// Times GBK length, GBK truncation and amount formatting on fixed inputs; the strings are built
// outside the timed loops, and DoNotOptimize keeps the compiler from discarding the unused
// results.
const QString chinese = QString::fromUtf8("北京市朝阳区幸福小区3号楼2单元501室 物业管理费");
const QString ascii = u"HX-2024-000123 Building 3 Unit 2 Room 501"_s;

void GbkLengthChinese(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(wy::text::gbkLength(chinese));
}
BENCHMARK(GbkLengthChinese);

void GbkLengthAscii(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(wy::text::gbkLength(ascii));
}
BENCHMARK(GbkLengthAscii);

void GbkLeftChinese(benchmark::State& state)
{
    // In GBK the ten leading Chinese characters take 20 bytes and the digit 3 one more, so 21
    // falls on a character boundary.
    for (auto _ : state)
        benchmark::DoNotOptimize(wy::text::gbkLeft(chinese, 21));
}
BENCHMARK(GbkLeftChinese);

void FormatAmount(benchmark::State& state)
{
    const QString pattern = QString::fromUtf8("￥#,##0.00");
    for (auto _ : state)
        benchmark::DoNotOptimize(wy::text::formatNumber(1234567.891, pattern));
}
BENCHMARK(FormatAmount);

} // namespace
