// Long randomised run of the expression translator and evaluator:
//   fuzz_expressions [count] [seed]
// Build it with -DWY_SANITIZE=ON to have the sanitizers watch the run, with
// ASAN_OPTIONS=malloc_context_size=4 (the deep, varied recursion otherwise
// fills the sanitizer's stack store and slows the run down more and more) and
// UBSAN_OPTIONS=halt_on_error=1.
#include "expressions/expression_fuzz.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    const long long count = argc > 1 ? std::atoll(argv[1]) : 1'000'000;
    const std::uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
    const auto report = wy::expressions::testing::runExpressionFuzz(seed, count);
    std::printf("expressions %lld, translation faults %lld, evaluation faults %lld, evaluation failures %lld, "
                "slowest %.2f ms, problems %lld\n",
                report.expressions, report.translationFaults, report.evaluationFaults, report.evaluationFailures,
                report.slowestMilliseconds, static_cast<long long>(report.problems.size()));
    for (const QString& problem : report.problems.mid(0, 20))
        std::printf("%s\n", problem.toUtf8().constData());
    return report.problems.isEmpty() ? 0 : 1;
}
