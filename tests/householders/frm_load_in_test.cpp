/*
 * Tests the window that imports householders from a table of the set. SetUp() adds a small source
 * table, 来源, to the demo set. One test opens the window by its registered name to check the
 * rights; the other fills the boxes of a FrmLoadIn, calls runImport() and compares the message
 * with the rows stored.
 */
#include "householder_window_fixture.h"
#include "householders/householder_import.h"
#include "householders/windows/frm_load_in.h"
#include "householders/windows/householder_windows.h"
#include "platform/ui/window_registry.h"
#include "support/written_test_plant.h"

using namespace Qt::StringLiterals;

using namespace wy::householders;
using wy::householders::testing::HouseholderWindowTest;

namespace {

class ImportWindowTest : public HouseholderWindowTest {
protected:
    void SetUp() override
    {
        HouseholderWindowTest::SetUp();
        // The fixture must have made its DEMO.ZQ first. N1 has an apostrophe in the name and is
        // complete; N2 has no type and is the one expected to stay out.
        wy::db::Connection native(wy::db::nativeSqlite());
        ASSERT_FALSE(native.openFile(dir.filePath("DEMO.ZQ")).isError());
        for (const char* sql :
             {"CREATE TABLE 来源 (用户编号 TEXT, 姓名 TEXT, 类型 TEXT, fflag TEXT)",
              "INSERT INTO 来源 VALUES ('N1','欧''阳','01',NULL)", "INSERT INTO 来源 VALUES ('N2','李四',NULL,NULL)"})
            ASSERT_FALSE(
                native.execute(wy::db::Sql::asWritten(QString::fromUtf8(sql), wy::db::Sql::Written::TestPlant{}))
                    .isError())
                << sql;
    }
};

TEST_F(ImportWindowTest, AnOperatorWithoutTheHouseholderRightsIsRefused)
{
    // openWindowByName() finds the window by its registered name, so the registration comes first.
    registerHouseholderWindows();
    wy::session::current().op.rights = u"CLIENT-SEE=T"_s;
    dialogs.answerMessage(wy::ui::vbOK);
    EXPECT_FALSE(wy::ui::openWindowByName(u"FrmLoadIn"_s, wy::ui::ShowAs::Modal));
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].text, u"您无“导入用户”权限！"_s);
    EXPECT_EQ(dialogs.messages()[0].title, u"导入用户"_s);
}

TEST_F(ImportWindowTest, TheFormRunsTheImportAndStartsAgainForTheNextOne)
{
    FrmLoadIn window;
    window.load();
    EXPECT_EQ(window.text(FrmLoadIn::BoxPeriod), QString::number(currentPeriod()));
    EXPECT_EQ(window.text(FrmLoadIn::BoxMaker), u"王丽"_s);

    dialogs.answerMessage(wy::ui::vbOK);
    // Without a table name the import is refused before it begins, and the same window can be used
    // again.
    EXPECT_FALSE(window.runImport());
    EXPECT_EQ(dialogs.messages().back().text, u"导入表名称不能为空。\n\r"_s);

    window.setText(FrmLoadIn::BoxTable, u"来源"_s);
    window.setText(ImportNumber, u"[用户编号]"_s);
    window.setText(ImportName, u"[姓名]"_s);
    window.setText(ImportType, u"[类型]"_s);
    dialogs.answerMessage(wy::ui::vbOK);
    EXPECT_TRUE(window.runImport());
    EXPECT_EQ(dialogs.messages().back().text, u"共导入用户［1］个。\r\n\r\n有［1］个用户没有导入！"_s);
    EXPECT_EQ(scalar(u"SELECT 用户名称 & '|' & 制单人 FROM MM用户 WHERE 用户编号='N1'"_s), u"欧'阳|王丽"_s);
    EXPECT_EQ(scalar(u"SELECT Count(*) FROM IC交费 WHERE 用户编号='N1' AND FPeriod=%1"_s.arg(currentPeriod())), u"1"_s);

    window.resetImportForm();
    // The reset clears the expressions but keeps the table name for the next import.
    EXPECT_EQ(window.text(ImportName), QString());
    EXPECT_EQ(window.text(FrmLoadIn::BoxTable), u"来源"_s);
}

} // namespace
