/*
 * Checks small conversions against tables of expected results: quote doubling, cutting text by
 * byte length, lengths between millimetres and twips, and defaults for Null field values. Most
 * cases call a pure function and compare. The last test instead runs a row through an in-memory
 * database and a recordset, so that the column types declared in SQL reach the same default table
 * that the earlier test drives by type code.
 */
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "services/measurement.h"
#include "services/nz_field.h"
#include "services/text_helpers.h"

#include "support/qstring_printer.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace Qt::StringLiterals;

using namespace wy::services;
using wy::db::AdoType;
using wy::text::Currency;
using wy::text::Value;

namespace {

TEST(FixQuote, DoublesEveryQuote)
{
    EXPECT_EQ(FixQuote(u"O'Brien's"_s), u"O''Brien''s"_s);
    EXPECT_EQ(FixQuote(u"''"_s), u"''''"_s);
    EXPECT_EQ(FixQuote(u"张三"_s), u"张三"_s);
    EXPECT_EQ(FixQuote(QString()), QString());
}

TEST(GbkBytes, CountAndCutByBytes)
{
    // In GBK each of the two Chinese characters takes two bytes and each letter one, so the length
    // is 2+2+1+1 = 6.
    const QString text = u"中文AB"_s;
    EXPECT_EQ(LenBytes(text), 6);
    EXPECT_EQ(LenBytes(QString()), 0);
    // A limit that falls inside a character drops the whole character: 3 bytes hold 中 and half of
    // 文, so 中 alone comes back.
    const struct {
        int limit;
        QString expected;
    } cases[] = {{0, QString()}, {1, QString()},  {2, u"中"_s}, {3, u"中"_s},
                 {4, u"中文"_s}, {5, u"中文A"_s}, {6, text},    {100, text}};
    for (const auto& c : cases)
        EXPECT_EQ(LeftBytes(text, c.limit), c.expected) << c.limit;
}

TEST(Measurement, ConvertsMillimetresAndTwips)
{
    // An inch is 1440 twips or 25.4 mm, so 10 mm is 566.93 twips, rounded to 567.
    EXPECT_EQ(MMToTwips(10), 567);
    EXPECT_EQ(MMToTwips(25.4f), 1440);
    EXPECT_EQ(MMToTwips(0), 0);
    EXPECT_EQ(MMToTwips(-10), -567);
    EXPECT_EQ(TwipsToMM(1440), *Currency::parse(u"25.4"_s));
    // 100 × 25.4 / 1440 is 1.76389, rounded to the four decimals a Currency holds.
    EXPECT_EQ(TwipsToMM(100), *Currency::parse(u"1.7639"_s));
    EXPECT_EQ(TwipsToMM(1), *Currency::parse(u"0.0176"_s));
    EXPECT_EQ(TwipsToMM(-1440), *Currency::parse(u"-25.4"_s));
}

TEST(Measurement, OverflowsBeyondTheResultRange)
{
    // 37,000,000 mm still fits a 32-bit signed result, whose limit is 2,147,483,647; 38,000,000 mm
    // would give about 2,154,330,709.
    EXPECT_EQ(MMToTwips(37'000'000.0f), 2'097'637'795);
    EXPECT_THROW(MMToTwips(38'000'000.0f), std::overflow_error);
    EXPECT_THROW(MMToTwips(std::numeric_limits<float>::infinity()), std::overflow_error);
    EXPECT_THROW(MMToTwips(std::numeric_limits<float>::quiet_NaN()), std::overflow_error);
    EXPECT_THROW(TwipsToMM(std::numeric_limits<float>::max()), std::overflow_error);
}

TEST(NzField, GivesADefaultByTypeForNull)
{
    // Numeric and UnsignedTinyInt get the empty Value, not 0, so a numeric type alone does not
    // promise a number.
    const struct {
        AdoType type;
        Value expected;
    } cases[] = {
        {AdoType::SmallInt, Value(0)},         {AdoType::Integer, Value(0)},        {AdoType::Single, Value(0)},
        {AdoType::Double, Value(0)},           {AdoType::Currency, Value(0)},       {AdoType::Date, Value(QString())},
        {AdoType::VarWChar, Value(QString())}, {AdoType::Boolean, Value(false)},    {AdoType::LongVarWChar, Value()},
        {AdoType::Numeric, Value()},           {AdoType::UnsignedTinyInt, Value()}, {AdoType::LongVarBinary, Value()}};
    for (const auto& c : cases)
        EXPECT_EQ(NzField(c.type, Value::null()), c.expected) << int(c.type);
}

TEST(NzField, KeepsAValueThatIsNotNull)
{
    const Value money(*Currency::parse(u"150.5"_s));
    EXPECT_EQ(NzField(AdoType::Currency, money), money);
    EXPECT_EQ(NzField(AdoType::VarWChar, Value(u"abc"_s)), Value(u"abc"_s));
    EXPECT_EQ(NzField(AdoType::Boolean, Value(true)), Value(true));
    // An empty Value is not Null, so it passes through even for a type whose Null becomes 0.
    EXPECT_EQ(NzField(AdoType::Double, Value()), Value());
}

TEST(NzField, ReadsTheFieldsOfTheCurrentRow)
{
    wy::db::Connection conn(wy::db::nativeSqlite());
    ASSERT_FALSE(conn.openInMemory().isError());
    ASSERT_FALSE(conn.execute(u"CREATE TABLE t (m CURRENCY, s TEXT(10), d DATETIME, b YESNO, x MEMO, "
                              "n LONG)")
                     .isError());
    // Naming n alone leaves the other five columns Null.
    ASSERT_FALSE(conn.execute(u"INSERT INTO t (n) VALUES (5)").isError());
    wy::db::Recordset rs;
    ASSERT_FALSE(rs.open(u"SELECT * FROM t", conn).isError());
    EXPECT_EQ(NzField(rs.field(u"m"_s)), Value(0));
    EXPECT_EQ(NzField(rs.field(u"s"_s)), Value(QString()));
    EXPECT_EQ(NzField(rs.field(u"d"_s)), Value(QString()));
    EXPECT_EQ(NzField(rs.field(u"b"_s)), Value(false));
    EXPECT_EQ(NzField(rs.field(u"x"_s)), Value());
    EXPECT_EQ(NzField(rs.field(u"N"_s)).asInteger(), 5);
}

} // namespace
