#include "mainwindow/command_table.h"
#include <gtest/gtest.h>

using namespace wy::mainwindow;

TEST(CommandTable, TheWordIsTheTextBeforeTheFirstParenthesis)
{
    const struct {
        const char* text;
        const char* word;
    } cases[] = {
        {"操作员密码(&C)...", "操作员密码"},
        {"关于(&A) ", "关于"},
        {"备    份(&B)", "备    份"},
        {"(&X)", ""},
        {"  设置  ", "  设置  "},
        {"报表400", "报表400"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(commandWord(QString::fromUtf8(c.text)), QString::fromUtf8(c.word)) << c.text;
}

TEST(CommandTable, WordsMatchExactly)
{
    for (const char* word :
         {"备份", "计算器", "商品编码", "启动帐套", "-", " 关闭 ", "  设置  ", "", "系统设置 ", "报表404", "报表418"})
        EXPECT_EQ(findCommand(QString::fromUtf8(word)), nullptr) << word;
    // Backup and restore come with four ASCII blanks or two full-width ones.
    for (const char* word : {"备    份", "备　　份"})
        ASSERT_NE(findCommand(QString::fromUtf8(word)), nullptr) << word;
    EXPECT_EQ(findCommand(QStringLiteral("恢　　复"))->action, CommandAction::RestoreDatabase);
    EXPECT_EQ(findCommand(QStringLiteral("缴费开单")), findCommand(QStringLiteral("用户缴费开单")));
}

TEST(CommandTable, ReportCommandsOpenTheReportWindowOnTheirConditions)
{
    struct Case {
        const char* word;
        const char* id;
        const char* table;
    };
    const Case cases[] = {{"用户资料查询", "316", "交费"}, {"打印缴费单", "323", "交费"}, {"报表400", "400", ""},
                          {"报表403", "403", ""},          {"报表410", "410", ""},        {"报表417", "417", ""}};
    for (const Case& c : cases) {
        const CommandRow* row = findCommand(QString::fromUtf8(c.word));
        ASSERT_NE(row, nullptr) << c.word;
        EXPECT_EQ(row->target, QStringLiteral("FrmReport"));
        EXPECT_EQ(row->arguments, QStringLiteral("RepPara"));
        EXPECT_EQ(row->show, wy::ui::ShowAs::Document);
        ASSERT_EQ(row->writes.size(), 4u);
        EXPECT_EQ(row->writes[0].value, QStringLiteral("CONDITION"));
        EXPECT_EQ(row->writes[1].value, QString::fromUtf8(c.id));
        EXPECT_EQ(row->writes[2].value, QString::fromUtf8(c.table));
        EXPECT_EQ(row->writes[3].value, QString::fromUtf8(c.table));
    }
}
