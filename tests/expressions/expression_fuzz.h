#pragma once
// A randomised run of the translator and the evaluator over generated
// expressions. A run finds no problem when every expression ends in good time,
// leaves an unread rest that is the tail of its text, and fails, if at all,
// only with the evaluator's EvaluationFailure.
#include <QString>
#include <QStringList>
#include <cstdint>

namespace wy::expressions::testing {

struct FuzzReport {
    long long expressions = 0;
    long long translationFaults = 0;  // CastSqlExp set ErrorStr
    long long evaluationFaults = 0;   // CompStr set ErrorStr
    long long evaluationFailures = 0; // CompStr threw EvaluationFailure
    double slowestMilliseconds = 0;
    QStringList problems; // each with the expression that caused it
};

FuzzReport runExpressionFuzz(std::uint64_t seed, long long count);

} // namespace wy::expressions::testing
