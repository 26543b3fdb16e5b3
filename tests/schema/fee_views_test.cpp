/*
 * Compares the CREATE VIEW text from createFeeViewSql as plain strings, with no database opened,
 * so it checks where columns and names stand, not whether an engine accepts the statement.
 */
#include "schema/fee_views.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace wy::schema {
namespace {

// The item columns stand between fixed neighbours, in the order given.
TEST(FeeViews, ItemColumnsFollowTheirNeighboursInOrder)
{
    struct Case {
        FeeView view;
        QStringList codes;
        // Matched as an exact fragment, commas and spaces included.
        const char* expected;
    };
    // An empty list must leave the neighbours joined by a single comma; "07" before "05" would
    // fail if the codes were sorted.
    const Case cases[] = {
        {FeeView::Fee, {}, "IC交费.实收大写,IC交费.[单价1]"},
        {FeeView::Fee, {"07", "05"}, "IC交费.实收大写,IC交费.[07],IC交费.[05],IC交费.[单价1]"},
        {FeeView::Apportioned, {}, "MM楼座.概况,IC分摊费用.[单价1]"},
        {FeeView::Apportioned, {"A1"}, "MM楼座.概况,IC分摊费用.[A1],IC分摊费用.[单价1]"},
        {FeeView::FeeWithApportioned, {}, "SELECT 交费.* FROM"},
        {FeeView::FeeWithApportioned, {"A1", "A2"}, "SELECT 交费.*,分摊费用.[A1],分摊费用.[A2] FROM"},
    };
    for (const Case& c : cases) {
        const QString sql = createFeeViewSql(c.view, c.codes);
        EXPECT_TRUE(sql.contains(QString::fromUtf8(c.expected))) << sql.toStdString();
    }
}

TEST(FeeViews, EachStatementCreatesItsNamedView)
{
    // ApportionedWithResidents has no case above: only its opening words are checked.
    for (FeeView view :
         {FeeView::Fee, FeeView::Apportioned, FeeView::FeeWithApportioned, FeeView::ApportionedWithResidents})
        EXPECT_TRUE(createFeeViewSql(view, {}).startsWith(u"CREATE VIEW "_s + feeViewName(view) + u" AS SELECT "_s));
}

} // namespace
} // namespace wy::schema
