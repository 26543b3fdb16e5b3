#include "householder_window_fixture.h"
#include "householders/frm_load_in.h"
#include "householders/householder_import.h"
#include "householders/householder_windows.h"
#include "platform/ui/window_registry.h"

using namespace wy::householders;
using wy::householders::testing::HouseholderWindowTest;

namespace {

class ImportWindowTest : public HouseholderWindowTest {
protected:
    void SetUp() override
    {
        HouseholderWindowTest::SetUp();
        wy::db::Connection native(wy::db::nativeSqlite());
        ASSERT_FALSE(native.openFile(dir.filePath("DEMO.ZQ")).isError());
        for (const char* sql :
             {"CREATE TABLE 来源 (用户编号 TEXT, 姓名 TEXT, 类型 TEXT, fflag TEXT)",
              "INSERT INTO 来源 VALUES ('N1','欧''阳','01',NULL)", "INSERT INTO 来源 VALUES ('N2','李四',NULL,NULL)"})
            ASSERT_FALSE(native.execute(QString::fromUtf8(sql)).isError()) << sql;
    }
};

TEST_F(ImportWindowTest, AnOperatorWithoutTheHouseholderRightsIsRefused)
{
    registerHouseholderWindows();
    wy::session::current().op.rights = QStringLiteral("CLIENT-SEE=T");
    dialogs.answerMessage(wy::ui::vbOK);
    EXPECT_FALSE(wy::ui::openWindowByName(QStringLiteral("FrmLoadIn"), wy::ui::ShowAs::Modal));
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].text, QStringLiteral("您无“导入用户”权限！"));
    EXPECT_EQ(dialogs.messages()[0].title, QStringLiteral("导入用户"));
}

TEST_F(ImportWindowTest, TheFormRunsTheImportAndStartsAgainForTheNextOne)
{
    FrmLoadIn window;
    window.load();
    EXPECT_EQ(window.text(FrmLoadIn::BoxPeriod), QString::number(currentPeriod()));
    EXPECT_EQ(window.text(FrmLoadIn::BoxMaker), QStringLiteral("王丽"));

    dialogs.answerMessage(wy::ui::vbOK);
    EXPECT_FALSE(window.runImport());
    EXPECT_EQ(dialogs.messages().back().text, QStringLiteral("导入表名称不能为空。\n\r"));

    window.setText(FrmLoadIn::BoxTable, QStringLiteral("来源"));
    window.setText(ImportNumber, QStringLiteral("[用户编号]"));
    window.setText(ImportName, QStringLiteral("[姓名]"));
    window.setText(ImportType, QStringLiteral("[类型]"));
    dialogs.answerMessage(wy::ui::vbOK);
    EXPECT_TRUE(window.runImport());
    EXPECT_EQ(dialogs.messages().back().text, QStringLiteral("共导入用户［1］个。\r\n\r\n有［1］个用户没有导入！"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT 用户名称 & '|' & 制单人 FROM MM用户 WHERE 用户编号='N1'")),
              QStringLiteral("欧'阳|王丽"));
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT Count(*) FROM IC交费 WHERE 用户编号='N1' AND FPeriod=%1").arg(currentPeriod())),
        QStringLiteral("1"));

    window.resetImportForm();
    EXPECT_EQ(window.text(ImportName), QString());
    EXPECT_EQ(window.text(FrmLoadIn::BoxTable), QStringLiteral("来源"));
}

} // namespace
