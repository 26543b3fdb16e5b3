/*
 * Feeds generated expressions to the translator CastSqlExp and then to the evaluator CompStr, and
 * gathers counts, the slowest time and any problems in a FuzzReport. Both objects live for the
 * whole run, so their output is cleared before each expression while other state may carry over.
 */
#include "expressions/expression_fuzz.h"

#include "expressions/bill_columns.h"
#include "expressions/cast_sql_exp.h"
#include "expressions/comp_str.h"
#include "expressions/evaluation_failure.h"
#include "expressions/expression_generator.h"
#include "expressions/test_table.h"

#include <chrono>
#include <exception>

using namespace Qt::StringLiterals;

namespace wy::expressions::testing {
namespace {

// The extra column needs a tenth value in both rows. Its text holds both kinds of quote, so quotes
// also arrive from data and not just from the expression.
TestTable fuzzRows()
{
    using wy::db::AdoType;
    using wy::text::Value;
    std::vector<TestColumn> columns = billColumns();
    columns.push_back({u"备注"_s, AdoType::LongVarWChar});
    return TestTable(std::move(columns),
                     {{Value(wy::text::Currency::fromInteger(100)), Value(wy::text::Currency::fromTicks(505000)),
                       Value(u"0101"_s), Value(u"张三"_s), Value(-2.5), Value(wy::text::Currency::fromTicks(123000)),
                       Value(true), Value(QDateTime(QDate(2024, 3, 5), QTime(8, 15))), Value(7), Value(u"x'y\"z"_s)},
                      {Value::null(), Value::null(), Value::null(), Value::null(), Value::null(), Value::null(),
                       Value::null(), Value::null(), Value::null(), Value::null()}});
}

QString describe(const char* what, const QString& expression)
{
    return QString::fromUtf8(what) + u": «"_s + expression + u"»"_s;
}

} // namespace

// Because state may carry over, a reported expression may not fail on its own; repeat the run with
// the same seed and count.
FuzzReport runExpressionFuzz(std::uint64_t seed, long long count)
{
    FuzzReport report;
    ExpressionGenerator generator(seed);
    TestTable rows = fuzzRows();
    CastSqlExp cast;
    CompStr comp;
    comp.rs = &rows;
    for (long long i = 0; i < count; ++i) {
        const QString expression = generator.next();
        rows.moveTo(int(i % 3)); // the filled row, the Null row, no current row
        const auto started = std::chrono::steady_clock::now();

        cast.ErrorStr.clear();
        cast.NewStr.clear();
        // The reader shortens this copy; the original is kept for the tail check and for the
        // report.
        QString translated = expression;
        cast.GetExp(translated);
        if (!expression.endsWith(translated))
            report.problems << describe("translator rest is not the tail", expression);
        report.translationFaults += cast.ErrorStr.isEmpty() ? 0 : 1;

        comp.ErrorStr.clear();
        QString evaluated = expression;
        try {
            comp.GetExp(evaluated);
            if (!expression.endsWith(evaluated))
                report.problems << describe("evaluator rest is not the tail", expression);
            // This is skipped when GetExp throws, so an expression counts as a fault or as a
            // failure, never as both.
            report.evaluationFaults += comp.ErrorStr.isEmpty() ? 0 : 1;
        } catch (const EvaluationFailure&) {
            ++report.evaluationFailures;
        } catch (const std::exception& e) {
            report.problems << describe(e.what(), expression);
        }

        // The time covers translation and evaluation together.
        const double elapsed =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        if (elapsed > report.slowestMilliseconds)
            report.slowestMilliseconds = elapsed;
        ++report.expressions;
    }
    return report;
}

} // namespace wy::expressions::testing
