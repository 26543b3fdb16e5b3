#include "platform/db/find_criteria.h"

#include "db_test_support.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace wy::db {
namespace {

using text::Value;

TEST(FindCriteria, ReadsTermsJoinedByAnd)
{
    std::vector<FindTerm> terms;
    ASSERT_OK(parseFindCriteria(u" [楼座号] = 'O''Neil'  and 区域号<>'01' AND 行号>=-2.5 AND 联系电话 Like '%138%'"_s,
                                terms));
    ASSERT_EQ(terms.size(), 4u);
    EXPECT_EQ(terms[0].field, "楼座号");
    EXPECT_EQ(terms[0].op, FindOp::Equal);
    EXPECT_EQ(terms[0].value, Value("O'Neil"));
    EXPECT_EQ(terms[1].op, FindOp::NotEqual);
    EXPECT_EQ(terms[2].field, "行号");
    EXPECT_EQ(terms[2].op, FindOp::GreaterOrEqual);
    EXPECT_EQ(terms[2].value, Value(-2.5));
    EXPECT_EQ(terms[3].op, FindOp::Like);
    EXPECT_EQ(terms[3].value, Value("%138%"));
}

// "]]" inside brackets is one "]", as the program brackets every name.
TEST(FindCriteria, ReadsBracketedNamesWithADoubledClosingBracket)
{
    std::vector<FindTerm> terms;
    ASSERT_OK(parseFindCriteria(u"[a]]b]='x' AND [c]]]]]=1"_s, terms));
    ASSERT_EQ(terms.size(), 2u);
    EXPECT_EQ(terms[0].field, "a]b");
    EXPECT_EQ(terms[1].field, "c]]");
    EXPECT_EQ(parseFindCriteria(u"[a]]='x'"_s, terms).category, ErrorCategory::Syntax);
}

TEST(FindCriteria, RefusesWhatItCannotRead)
{
    for (const char* criteria :
         {"HZ_XX = 'O'Neil'", "FNO='abc", "FNO=", "='x'", "FNO 'x'", "FNO='x' AND", "FNO='x' OR FName='y'",
          "FNO LIKE 5", "[FNO='x'", "FNO='x' FName='y'", "ID=12abc", ""}) {
        std::vector<FindTerm> terms;
        const DbError error = parseFindCriteria(QString::fromUtf8(criteria), terms);
        EXPECT_EQ(error.category, ErrorCategory::Syntax) << criteria;
    }
}

struct MatchCase {
    const char* name;
    Value field;
    AdoType type;
    FindOp op;
    Value literal;
    bool matches;
};

class FindMatch : public ::testing::TestWithParam<MatchCase> {};

TEST_P(FindMatch, ComparesAsJetDoes)
{
    const MatchCase& c = GetParam();
    FindTerm term{u"f"_s, c.op, c.literal};
    ASSERT_OK(prepareFindTerm(term, c.type));
    EXPECT_EQ(matchesFindTerm(c.field, term), c.matches);
}

const QDateTime March15(QDate(2024, 3, 15), QTime(0, 0));

INSTANTIATE_TEST_SUITE_P(
    Cases, FindMatch,
    ::testing::Values(
        MatchCase{"TextIgnoresCase", Value("a01"), AdoType::VarWChar, FindOp::Equal, Value("A01"), true},
        MatchCase{"TextDiffers", Value("0001"), AdoType::VarWChar, FindOp::Equal, Value("0002"), false},
        MatchCase{"NumberToText", Value("1"), AdoType::VarWChar, FindOp::Equal, Value(1), true},
        MatchCase{"TextKeepsLeadingZeros", Value("0001"), AdoType::VarWChar, FindOp::Equal, Value(1), false},
        MatchCase{"NullNeverMatches", Value::null(), AdoType::VarWChar, FindOp::NotEqual, Value("x"), false},
        MatchCase{"NullNeverMatchesLike", Value::null(), AdoType::VarWChar, FindOp::Like, Value("%"), false},
        MatchCase{"LongByNumber", Value(200412), AdoType::Integer, FindOp::Equal, Value(200412), true},
        MatchCase{"LongByText", Value(200412), AdoType::Integer, FindOp::Equal, Value("200412"), true},
        MatchCase{"NumbersNotTexts", Value(10), AdoType::SmallInt, FindOp::GreaterOrEqual, Value(2), true},
        MatchCase{"LessThan", Value(1), AdoType::SmallInt, FindOp::Less, Value(2), true},
        MatchCase{"LessOrEqualFails", Value(3), AdoType::SmallInt, FindOp::LessOrEqual, Value(2), false},
        MatchCase{"MoneyExact", Value(*text::Currency::parse(u"12.34"_s)), AdoType::Currency, FindOp::Equal,
                  Value(12.34), true},
        MatchCase{"DateByText", Value(March15), AdoType::Date, FindOp::Equal, Value("2024-3-15"), true},
        MatchCase{"DateOrder", Value(March15), AdoType::Date, FindOp::Greater, Value("2024-03-01"), true},
        MatchCase{"YesNoByTruth", Value(true), AdoType::Boolean, FindOp::Equal, Value(-1), true},
        MatchCase{"YesNoFalse", Value(false), AdoType::Boolean, FindOp::Equal, Value(-1), false},
        MatchCase{"LikeContains", Value("13812345678"), AdoType::VarWChar, FindOp::Like, Value("%138%"), true},
        MatchCase{"LikeContainsNot", Value("0571-8888"), AdoType::VarWChar, FindOp::Like, Value("%138%"), false},
        MatchCase{"LikeStarAtEnd", Value("张三丰"), AdoType::VarWChar, FindOp::Like, Value("张*"), true},
        MatchCase{"LikeWholeText", Value("张三丰"), AdoType::VarWChar, FindOp::Like, Value("张"), false},
        MatchCase{"LikeOneCharacter", Value("a01"), AdoType::VarWChar, FindOp::Like, Value("A_1"), true},
        MatchCase{"LikeOnNumber", Value(202405), AdoType::Integer, FindOp::Like, Value("2024%"), true},
        MatchCase{"TextInNumberColumn", Value("abc"), AdoType::Integer, FindOp::Equal, Value(1), false}),
    [](const ::testing::TestParamInfo<MatchCase>& info) { return info.param.name; });

TEST(FindCriteria, ValueTheFieldCannotTakeIsATypeError)
{
    for (const auto& [type, literal] : {std::pair{AdoType::Integer, Value("abc")}, std::pair{AdoType::Date, Value("x")},
                                        std::pair{AdoType::Boolean, Value("maybe")}}) {
        FindTerm term{u"f"_s, FindOp::Equal, literal};
        EXPECT_EQ(prepareFindTerm(term, type).category, ErrorCategory::Type) << literal.toText().toStdString();
    }
}

} // namespace
} // namespace wy::db
