/*
 * Checks how a text is cut down to its command word and how that word is then looked up in the
 * command table. No blank is trimmed or folded in either step.
 */
#include "mainwindow/command_table.h"
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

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
    // Streaming c.text names the failing case, as the loop shares one source line.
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
    EXPECT_EQ(findCommand(u"恢　　复"_s)->action, CommandAction::RestoreDatabase);
    // The pointers are compared, so both words must lead to the same table entry, not merely to
    // equal ones.
    EXPECT_EQ(findCommand(u"缴费开单"_s), findCommand(u"用户缴费开单"_s));
}
