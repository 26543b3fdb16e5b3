/*
 * Compares the statements built for the fee list and for bills, first as SQL text and then as the
 * values bound to it. Periods, names and numbers appear in the text as question marks, so an
 * apostrophe in O'Neil or 0'1 needs no escaping. The values must come in the order of their marks,
 * which valuesOf() makes visible. No database is opened, so spaces count in the comparison
 * although they would not matter to an engine.
 */
#include "feeentry/fee_list_query.h"

#include <gtest/gtest.h>

namespace wy::feeentry {
namespace {

using namespace Qt::StringLiterals;

// The values of a statement, as texts, in the order of its marks.
QStringList valuesOf(const db::SqlFragment& sql)
{
    QStringList texts;
    for (const text::Value& value : sql.values)
        texts << value.toText();
    return texts;
}

TEST(FeeListQuery, StatementsForPeriodFilterAndOrderBindTheirValues)
{
    const FeeEntryVariant& fee = householderVariant();
    const FeeFilter name{false, nameTerms(fee, u"O'Neil"_s, true)};
    // The leading true asks for unpaid rows. Its condition also accepts a Null flag, because Null
    // <> 'Y' is not true in SQL and such rows would otherwise drop out.
    const FeeFilter unpaidArea{true, areaBuildingTerms(u"0'1"_s, u"02"_s)};
    // Period -1 leaves out the period condition, so a filter then follows WHERE directly instead
    // of being joined with AND. An empty order leaves out ORDER BY.
    const struct {
        const FeeEntryVariant* variant;
        int period;
        FeeFilter filter;
        db::Sql order;
        const char16_t* sql;
        QStringList values;
    } cases[] = {
        {&fee, 202405, {}, u"用户编号", u"SELECT * FROM [交费] WHERE  (期间=?)   ORDER BY 用户编号", {u"202405"_s}},
        {&fee, -1, {}, u"", u"SELECT * FROM [交费] ", {}},
        {&fee,
         -1,
         name,
         u"用户编号",
         u"SELECT * FROM [交费] WHERE [用户名称] LIKE ?  ORDER BY 用户编号",
         {u"%O'Neil%"_s}},
        {&fee,
         202405,
         unpaidArea,
         u"用户编号",
         u"SELECT * FROM [交费] WHERE  (期间=?)  AND (([缴纳否]<>'Y' or [缴纳否] Is Null) and [区域号]=? and "
         u"[楼座号]=?)  ORDER BY 用户编号",
         {u"202405"_s, u"0'1"_s, u"02"_s}},
        {&buildingVariant(),
         202405,
         FeeFilter{true, {}},
         u"区域号,楼座号",
         u"SELECT * FROM [分摊费用] WHERE  (期间=?)  AND (([FFlag]<>'Y' or [FFlag] Is Null))  ORDER BY 区域号,楼座号",
         {u"202405"_s}},
    };
    for (const auto& c : cases) {
        const db::SqlFragment statement = feeListStatement(*c.variant, c.period, c.filter, c.order);
        EXPECT_EQ(statement.text.text(), QString::fromUtf16(c.sql));
        EXPECT_EQ(valuesOf(statement), c.values) << statement.text.text().toStdString();
    }
}

TEST(FeeListQuery, BillsAreTheShownHouseholdersInTheListedPeriodAndFilter)
{
    const FeeEntryVariant& fee = householderVariant();
    const db::SqlFragment plain = billCondition(fee, 202405, {}, u"0101"_s);
    EXPECT_EQ(plain.text.text(), "(期间=?) and 用户编号=?");
    EXPECT_EQ(valuesOf(plain), QStringList({u"202405"_s, u"0101"_s}));
    // The empty building number adds no condition. The householder's number comes last in the
    // text, and so last among the values.
    const db::SqlFragment filtered =
        billCondition(fee, 202405, FeeFilter{true, areaBuildingTerms(u"01"_s, u""_s)}, u"O'1"_s);
    EXPECT_EQ(filtered.text.text(), "(期间=?) AND (([缴纳否]<>'Y' or [缴纳否] Is Null) and [区域号]=?) and 用户编号=?");
    EXPECT_EQ(valuesOf(filtered), QStringList({u"202405"_s, u"01"_s, u"O'1"_s}));
}

TEST(FeeListQuery, NamePatternsAreOnlyWildcardsAndTheOpenersConditionBecomesTerms)
{
    const FeeEntryVariant& fee = householderVariant();
    EXPECT_TRUE(nameTerms(fee, u"  "_s, true).empty());
    // With false the typed pattern is kept and its wildcards are turned into those of LIKE: 张*?
    // becomes 张%_. With true the text may stand anywhere in the name, as in %O'Neil% above.
    EXPECT_EQ(nameTerms(fee, u"张*?"_s, false).front().value.toText(), "张%_");
    EXPECT_EQ(nameTerms(buildingVariant(), u"1号"_s, true).front().field, "楼座名称");
    // Without an area the building number is dropped too, and the filter covers all areas.
    EXPECT_TRUE(areaBuildingTerms({}, u"01"_s).empty()) << "全部区域";
    EXPECT_EQ(areaBuildingTerms(u"01"_s, {}).size(), 1u);

    FeeFilter opener;
    // The doubled apostrophe of the SQL literal is undone: '01''01' becomes the value 01'01, ready
    // to be bound.
    ASSERT_FALSE(parseOpenerFilter(u"用户编号='01''01'"_s, opener).isError());
    ASSERT_EQ(opener.terms.size(), 1u);
    EXPECT_EQ(opener.terms[0].value.toText(), "01'01");
    EXPECT_TRUE(parseOpenerFilter(u"1=1; DROP TABLE IC交费"_s, opener).isError());
    // The same filter object is parsed into again; an empty condition is accepted and leaves no
    // term from the earlier calls.
    EXPECT_FALSE(parseOpenerFilter({}, opener).isError());
    EXPECT_TRUE(opener.isEmpty());
}

} // namespace
} // namespace wy::feeentry
