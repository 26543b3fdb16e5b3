#include "accountsets/fee_expression_sql.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace wy::accountsets {
namespace {

TEST(FeeExpressionSql, TranslatesOneExpression)
{
    struct Case {
        const char* expression;
        const char* sql;
    };
    const Case cases[] = {
        {"([02]-[01])*[单价1]", "([02]-[01])*[单价1]"},
        {"  IIF([06]=1,[建筑面积]*[单价3]*0.5,[建筑面积]*[单价3]) ",
         "IIF([06]=1,[建筑面积]*[单价3]*0.5,[建筑面积]*[单价3])"},
        {"SUBSTRING([用户编号],1,4)", "MID([用户编号],1,4)"},
        // Minus signs in a row are arithmetic, never the start of a comment.
        {"[01]--1", "[01]- -1"},
        {"[01]---1", "[01]- - -1"},
        // Inside a string or a name these characters are data.
        {"IIF([备注信息]='a;b--c/*d select e',1,0)", "IIF([备注信息]='a;b--c/*d select e',1,0)"},
        {"", ""},
        {"   ", ""},
    };
    for (const Case& c : cases) {
        const FeeExpressionSql translated = translateFeeExpression(QString::fromUtf8(c.expression));
        EXPECT_EQ(translated.error, QString()) << c.expression;
        EXPECT_EQ(translated.sql, QString::fromUtf8(c.sql)) << c.expression;
    }
}

// Whatever would run as more than the one expression is refused before any
// statement is built.
TEST(FeeExpressionSql, RefusesWhatWouldLeaveTheExpression)
{
    const char* const refused[] = {
        "[01]; DELETE FROM IC交费",
        "[01];",
        "[01] [02]",
        "[01]/*x*/",
        "(SELECT MAX([01]) FROM IC交费)",
        "[01]+(select 1)",
        "IIF(1,[01],SELECT(1))",
        "'unterminated",
        "[01",
        "[01]+(1",
    };
    for (const char* expression : refused) {
        const FeeExpressionSql translated = translateFeeExpression(QString::fromUtf8(expression));
        EXPECT_NE(translated.error, QString()) << expression << " gave " << translated.sql.toStdString();
        EXPECT_EQ(translated.sql, QString()) << expression;
    }
}

// A name counts as a word or in brackets, in any case, never inside a string
// or as part of a longer word.
TEST(FeeExpressionSql, ReadsAnyNameOutsideItsStrings)
{
    const QStringList names{u"F1"_s, u"分摊费用"_s};
    const struct {
        const char* sql;
        bool reads;
    } cases[] = {
        {"[F1]*2", true},
        {"f1+1", true},
        {"分摊费用.[x]", true},
        {"[01]*[单价1]", false},
        {"'F1'&[01]", false},
        {"[F10]+F11", false},
        {"[F1x]", false},
        {"\"F1\"", false},
        {"IIF([01]>1,[f1],0)", true},
        {"[分摊费用]", true},
        {"交费_分摊费用x", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readsAnyName(QString::fromUtf8(c.sql), names), c.reads) << c.sql;
}

} // namespace
} // namespace wy::accountsets
