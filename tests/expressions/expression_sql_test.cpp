/*
 * Checks the translation of expressions into SQL from three sides. A database and the evaluator
 * must get the same number from one source text, malformed or over-deep input must come back with
 * an error and no SQL, and input at the depth limit or in long flat chains must pass. The first
 * test opens a database file; the other two look at nothing but the result of checkedSql(). Both
 * limit tests build their input from MaxExpressionNesting with repeated(), so they follow the
 * constant when it changes.
 */
#include "expressions/expression_sql.h"

#include "expressions/comp_str.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "support/qstring_printer.h"
#include "support/written_test_plant.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace wy::expressions {
namespace {

QString repeated(const QString& part, int times)
{
    QString text;
    for (int i = 0; i < times; ++i)
        text += part;
    return text;
}

// Arithmetic the language allows means in SQL what the evaluator computes.
TEST(ExpressionSql, ArithmeticMeansInSqlWhatTheEvaluatorComputes)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"E.ZQ"_s);
    ASSERT_FALSE(db::Connection::createFile(file).isError());
    db::Connection connection;
    ASSERT_FALSE(connection.openFile(file).isError());
    const struct {
        const char* expression;
        const char* sql;
    } cases[] = {
        {"5--3", "5- -3"},         {"5 - -3", "5 - -3"},     {"2*-3", "2*-3"},     {"10-(-2)", "10-(-2)"},
        {"(8--1)/3", "(8- -1)/3"}, {"1--1--1", "1- -1- -1"}, {"5---3", "5- - -3"}, {"5----3", "5- - - -3"},
    };
    // Two minus signs side by side start a comment in SQL: SELECT 5--3 would be read as SELECT 5.
    // The translation therefore puts a space between them, and 5- -3 gives 8 as the evaluator
    // does. Signs that are already apart, as in 5 - -3 or 2*-3, stay as typed.
    for (const auto& c : cases) {
        const ExpressionSql translated = checkedSql(QString::fromUtf8(c.expression));
        ASSERT_EQ(translated.error, QString()) << c.expression;
        EXPECT_EQ(translated.sql, QString::fromUtf8(c.sql));
        CompStr evaluator;
        QString text = QString::fromUtf8(c.expression);
        const QString computed = evaluator.GetExp(text);
        db::Recordset rows;
        ASSERT_FALSE(rows.open(wy::db::Sql::asWritten(u"SELECT "_s + translated.sql, wy::db::Sql::Written::TestPlant{}),
                               connection)
                         .isError())
            << c.sql;
        // Exact equality holds because the results are whole numbers. (8--1)/3 is 9/3, which is 3
        // whether the engine divides integers or reals.
        EXPECT_EQ(rows.value(0).asDouble(), computed.toDouble()) << c.expression;
    }
}

// Whatever would not stay the one expression of its statement is refused
// before any statement is built, with the reason.
TEST(ExpressionSql, RefusesWhatWouldLeaveTheExpressionOrOverflowTheParser)
{
    const int deepest = MaxExpressionNesting;
    const struct {
        QString expression;
        QString error;
    } cases[] = {
        {u"[01] [02]"_s, u"表达式后面有多余的内容：“[02]”"_s},
        {u"1 'p"_s, u"表达式后面有多余的内容：“'p”"_s},
        {u"'p"_s, u"表达式中的字符串缺少结束的引号！"_s},
        {u"[01]; DELETE FROM IC交费"_s, u"表达式后面有多余的内容：“; DELETE FROM IC交费”"_s},
        {u"IIF(1,[01],SELECT(1))"_s, u"表达式不能含有子查询！"_s},
        {u"[01"_s, u"需要 ]"_s},
        // A function's name is read as the database reads names.
        {u"ABS[([02])"_s, u"函数名“ABS[”无效！"_s},
        {u"R\x01"_s + QChar(0) + u"OUND([02],2)"_s, u"函数名“R??OUND”无效！"_s},
        {u"AB'S([02])"_s, u"函数名“AB'S”无效！"_s},
        {u"AB\"S([02])"_s, u"函数名“AB\"S”无效！"_s},
        {u"1+ABS\t([02])"_s, u"函数名“ABS?”无效！"_s},
        // Signs in a row read as operand, operator, operand …: an even number ends in an operator.
        {repeated(u"- "_s, deepest + 2) + u'1', u"表达式嵌套的层数太多"_s},
        {repeated(u"("_s, deepest + 1) + u'1' + repeated(u")"_s, deepest + 1), u"表达式嵌套的层数太多"_s},
        {repeated(u"ABS("_s, deepest + 1) + u'1' + repeated(u")"_s, deepest + 1), u"表达式嵌套的层数太多"_s},
        {u"1"_s + repeated(u"-(1"_s, deepest + 1) + repeated(u")"_s, deepest + 1), u"表达式嵌套的层数太多"_s},
    };
    for (const auto& c : cases) {
        const ExpressionSql translated = checkedSql(c.expression);
        // Just the start of the message is compared, so a text may go on after the part given in
        // the table.
        EXPECT_TRUE(translated.error.startsWith(c.error))
            << c.expression.left(40).toStdString() << " gave " << translated.error.toStdString();
        // A refused expression leaves the SQL text empty, so no half-translated piece can end up
        // in a statement.
        EXPECT_EQ(translated.sql, QString());
    }
}

// As deep as allowed, and as long as anyone writes, is taken.
TEST(ExpressionSql, TakesNestingUpToTheLimitAndLongChains)
{
    const int deepest = MaxExpressionNesting;
    // The first three inputs reach the limit by signs, brackets and function arguments. The last
    // two are long but flat: (1+2)* closes its bracket before the next one opens, so 500 of them
    // count as length and not as depth.
    const QString taken[] = {
        repeated(u"- "_s, deepest) + u'1',
        repeated(u"("_s, deepest) + u'1' + repeated(u")"_s, deepest),
        repeated(u"IIF([a]>1,"_s, deepest) + u'1' + repeated(u",0)"_s, deepest),
        u"[a]"_s + repeated(u"+[a]*-1"_s, 500),
        repeated(u"(1+2)*"_s, 500) + u'1',
    };
    for (const QString& expression : taken)
        EXPECT_EQ(checkedSql(expression).error, QString()) << expression.left(40).toStdString();
}

} // namespace
} // namespace wy::expressions
