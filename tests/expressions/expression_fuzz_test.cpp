#include "expressions/expression_fuzz.h"

#include "support/qstring_printer.h"

#include <gtest/gtest.h>

using namespace wy::expressions::testing;

namespace {

// The long run (a million expressions and more) is the program fuzz_expressions.
TEST(ExpressionFuzz, ShortRunFindsNoProblem)
{
    const FuzzReport report = runExpressionFuzz(20240305, 20000);
    EXPECT_EQ(report.problems, QStringList());
    // The generator reaches faults, failures and clean evaluations alike.
    EXPECT_GT(report.translationFaults, 1000);
    EXPECT_LT(report.translationFaults, 19000);
    EXPECT_GT(report.evaluationFailures, 100);
    EXPECT_GT(report.evaluationFaults, 1000);
}

} // namespace
