#include "expressions/expression_sql.h"

#include "expressions/comp_str.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "support/qstring_printer.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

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
    const QString file = dir.filePath(QStringLiteral("E.ZQ"));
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
    for (const auto& c : cases) {
        const ExpressionSql translated = checkedSql(QString::fromUtf8(c.expression));
        ASSERT_EQ(translated.error, QString()) << c.expression;
        EXPECT_EQ(translated.sql, QString::fromUtf8(c.sql));
        CompStr evaluator;
        QString text = QString::fromUtf8(c.expression);
        const QString computed = evaluator.GetExp(text);
        db::Recordset rows;
        ASSERT_FALSE(rows.open(QStringLiteral("SELECT ") + translated.sql, connection).isError()) << c.sql;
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
        {QStringLiteral("[01] [02]"), QStringLiteral("表达式后面有多余的内容：“[02]”")},
        {QStringLiteral("1 'p"), QStringLiteral("表达式后面有多余的内容：“'p”")},
        {QStringLiteral("'p"), QStringLiteral("表达式中的字符串缺少结束的引号！")},
        {QStringLiteral("[01]; DELETE FROM IC交费"), QStringLiteral("表达式后面有多余的内容：“; DELETE FROM IC交费”")},
        {QStringLiteral("IIF(1,[01],SELECT(1))"), QStringLiteral("表达式不能含有子查询！")},
        {QStringLiteral("[01"), QStringLiteral("需要 ]")},
        // A function's name is read as the database reads names.
        {QStringLiteral("ABS[([02])"), QStringLiteral("函数名“ABS[”无效！")},
        {QStringLiteral("R\x01") + QChar(0) + QStringLiteral("OUND([02],2)"), QStringLiteral("函数名“R??OUND”无效！")},
        {QStringLiteral("AB'S([02])"), QStringLiteral("函数名“AB'S”无效！")},
        {QStringLiteral("AB\"S([02])"), QStringLiteral("函数名“AB\"S”无效！")},
        {QStringLiteral("1+ABS\t([02])"), QStringLiteral("函数名“ABS?”无效！")},
        // Signs in a row read as operand, operator, operand …: an even number ends in an operator.
        {repeated(QStringLiteral("- "), deepest + 2) + u'1', QStringLiteral("表达式嵌套的层数太多")},
        {repeated(QStringLiteral("("), deepest + 1) + u'1' + repeated(QStringLiteral(")"), deepest + 1),
         QStringLiteral("表达式嵌套的层数太多")},
        {repeated(QStringLiteral("ABS("), deepest + 1) + u'1' + repeated(QStringLiteral(")"), deepest + 1),
         QStringLiteral("表达式嵌套的层数太多")},
        {QStringLiteral("1") + repeated(QStringLiteral("-(1"), deepest + 1)
             + repeated(QStringLiteral(")"), deepest + 1),
         QStringLiteral("表达式嵌套的层数太多")},
    };
    for (const auto& c : cases) {
        const ExpressionSql translated = checkedSql(c.expression);
        EXPECT_TRUE(translated.error.startsWith(c.error))
            << c.expression.left(40).toStdString() << " gave " << translated.error.toStdString();
        EXPECT_EQ(translated.sql, QString());
    }
}

// As deep as allowed, and as long as anyone writes, is taken.
TEST(ExpressionSql, TakesNestingUpToTheLimitAndLongChains)
{
    const int deepest = MaxExpressionNesting;
    const QString taken[] = {
        repeated(QStringLiteral("- "), deepest) + u'1',
        repeated(QStringLiteral("("), deepest) + u'1' + repeated(QStringLiteral(")"), deepest),
        repeated(QStringLiteral("IIF([a]>1,"), deepest) + u'1' + repeated(QStringLiteral(",0)"), deepest),
        QStringLiteral("[a]") + repeated(QStringLiteral("+[a]*-1"), 500),
        repeated(QStringLiteral("(1+2)*"), 500) + u'1',
    };
    for (const QString& expression : taken)
        EXPECT_EQ(checkedSql(expression).error, QString()) << expression.left(40).toStdString();
}

} // namespace
} // namespace wy::expressions
