// Rows read straight from the database for a layout: each pass runs the
// statement anew, a failing statement says why, an unknown column is none.
#include "platform/db/connection.h"
#include "platform/print/fixed_metrics.h"
#include "platform/print/layout_engine.h"
#include "support/written_test_plant.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace wy::print {
namespace {

TEST(ForwardRows, EveryPassReadsTheRowsAgainAndAPageCountSeesThemAll)
{
    db::Connection connection(db::nativeSqlite());
    ASSERT_FALSE(connection.openInMemory().isError());
    ASSERT_FALSE(connection.execute("CREATE TABLE 清单 (编号 LONG, 名称 TEXT(20))").isError());
    for (int n = 1; n <= 5; ++n)
        ASSERT_FALSE(connection
                         .execute(db::Sql::asWritten(u"INSERT INTO 清单 VALUES (%1, '第%1行')"_s.arg(n),
                                                     db::Sql::Written::TestPlant{}))
                         .isError());

    // The bound value 1 stands for the mark in the WHERE, so row 1 is left out and each pass must
    // give rows 2 to 5.
    ForwardRows rows(connection, u"SELECT 编号, 名称 FROM 清单 WHERE 编号 > ? ORDER BY 编号", {text::Value(1)});
    // Each pass runs to the end and then rewinds. The rewind after the second pass also puts the
    // rows back at their start for the layout below.
    for (int pass = 0; pass < 2; ++pass) {
        QStringList names;
        while (rows.next())
            names << rows.value(u"名称"_s)->toText();
        EXPECT_EQ(names, (QStringList{"第2行", "第3行", "第4行", "第5行"})) << pass;
        EXPECT_FALSE(rows.value(u"没有"_s).has_value());
        ASSERT_TRUE(rows.rewind());
    }

    // A page count ("%P") reads the rows twice: one detail band a page.
    ReportLayout layout;
    layout.width = 2000;
    layout.leftMargin = layout.rightMargin = layout.topMargin = layout.bottomMargin = 0;
    ReportControl field;
    field.kind = ControlKind::TextBox;
    field.dataField = u"名称"_s;
    field.width = 2000;
    field.height = 250;
    ReportControl count;
    count.caption = u"%p/%P"_s;
    count.width = 2000;
    count.height = 250;
    layout.sections = {{"header", BandRole::PageHeader, 0, {}, {count}},
                       {"detail", BandRole::Detail, 1000, {}, {field}}};
    const testing::FixedMetrics metrics;
    // With no margins, the 250 header and one 1000 detail band fill the 1250 of paper exactly, so
    // four rows make four pages. The header is drawn before the detail, which is why its text is
    // the first item of a page.
    const LayoutResult result = layOutReport(layout, rows, 4000, 1250, metrics);
    ASSERT_FALSE(result.error) << result.error.message.toStdString();
    ASSERT_EQ(result.model.pages.size(), 4u);
    EXPECT_EQ(result.model.pages[3].items[0].text, "4/4");

    // Constructing the rows reports nothing. The failure shows at the first next(), which returns
    // false just as it does at the end of the rows, so error() is what tells the two apart.
    ForwardRows broken(connection, u"SELECT 没有 FROM 清单");
    EXPECT_FALSE(broken.next());
    EXPECT_FALSE(broken.error().isEmpty());
    EXPECT_FALSE(broken.rewind()) << "a statement that failed does not run again";
}

} // namespace
} // namespace wy::print
