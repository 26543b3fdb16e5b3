// 导入旧帐套: a folder copied from the old machine listed (its account set,
// a Jet file, with periods, householders and rows, its POS_CONFIG's workstation settings,
// a file that is neither), the set copied into the program folder with the
// check's verdict and the operators waiting for their passwords; a mistyped
// ADMIN password copies nothing. The tool itself offers the window.
#include "accountsets/windows/dlg_db_import.h"
#include "accountsets/windows/dlg_db_man.h"

#include "closing_account_set.h"
#include "db_tool_fixture.h"
#include "schema/pos_config.h"
#include "session/session.h"
#include "support/jet_copy.h"
#include "support/older_books.h"
#include "support/qstring_printer.h"

#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace wy::accountsets {
namespace {

class DbImportWindow : public testing::DbToolTest {
protected:
    void SetUp() override
    {
        DbToolTest::SetUp();
        ASSERT_TRUE(old.isValid());
        ASSERT_TRUE(made.isValid());
        ASSERT_NO_FATAL_FAILURE(test::makeClosingSet(books()));
        ASSERT_EQ(wy::test::makeOlderBooks(books()), QString());
        // As the office kept them: a Jet file.
        ASSERT_EQ(wy::test::writeJetCopy(books(), old.filePath(u"WY2019.ZQ"_s)), QString());
        ASSERT_EQ(schema::createPosConfig(old.filePath(u"POS_CONFIG.ZQ"_s), u"WY2019.ZQ"_s), QString());
        QFile other(old.filePath(u"说明.zq"_s));
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.write("not a database");
    }

    // The books made by this program, before they are written as the office kept them.
    QString books() const { return made.filePath(u"WY2019.ZQ"_s); }

    QTemporaryDir old; // as copied from the machine that kept the books
    QTemporaryDir made;
};

TEST_F(DbImportWindow, ListsTheFolderAndCopiesTheTickedSetIntoTheProgramFolder)
{
    dlgDBImport window(programFolder.path(), QString(), QString());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 60000));
    EXPECT_FALSE(window.toServer()->isEnabled()); // the connection page names no server
    window.showFound({old.path()});
    QTreeWidget* found = window.foundList();
    ASSERT_EQ(found->topLevelItemCount(), 3);
    EXPECT_TRUE(found->topLevelItem(0)->text(1).startsWith(u"工作站设置：工作站号 01；打开帐套“WY2019.ZQ”"_s))
        << found->topLevelItem(0)->text(1).toStdString();
    const QString set = found->topLevelItem(1)->text(1);
    EXPECT_TRUE(
        set.contains(u"1 个期间，"_s + test::nativeValue(books(), u"SELECT COUNT(*) FROM MM用户"_s) + u" 个用户"_s))
        << set.toStdString();
    EXPECT_EQ(found->topLevelItem(1)->checkState(0), Qt::Checked);
    EXPECT_TRUE(found->topLevelItem(2)->text(1).startsWith(u"不能读"_s));

    // Two entries that differ copy nothing.
    window.passwordBox()->setText(u"Adm1n"_s);
    window.againBox()->setText(u"Admin"_s);
    dialogs.answerMessage(ui::vbOK);
    QTest::mouseClick(window.startButton(), Qt::LeftButton);
    ASSERT_FALSE(dialogs.messages().empty());
    EXPECT_EQ(dialogs.messages().back().text, u"两次输入的密码不同！"_s);
    EXPECT_FALSE(QFile::exists(path(u"WY2019.ZQ"_s)));

    window.againBox()->setText(u"Adm1n"_s);
    QTest::mouseClick(window.startButton(), Qt::LeftButton);
    const QString report = window.reportBox()->toPlainText();
    EXPECT_TRUE(report.contains(u"WY2019.ZQ：已复制到"_s)) << report.toStdString();
    EXPECT_TRUE(report.contains(u"操作员 0001 王丽：密码待设置"_s)) << report.toStdString();
    EXPECT_TRUE(report.contains(u"未带过来的自建查询：欠费清单"_s)) << report.toStdString();
    EXPECT_TRUE(QFile::exists(path(u"WY2019.ZQ"_s)));
    EXPECT_TRUE(window.passwordBox()->text().isEmpty());
}

TEST_F(DbImportWindow, TheToolOffersItOnTheConnectionPage)
{
    session::current().op.rights = u"ALL=T"_s;
    session::argArray(u"DBManPara")[1] = u"连接数据库设置"_s;
    dlgDBMan tool;
    tool.load();
    EXPECT_EQ(tool.cmdImport()->text(), u"导入旧帐套…"_s);
    EXPECT_FALSE(tool.cmdImport()->isHidden());
    // Below 迁移到服务器 and above the help, inside the window.
    EXPECT_GE(tool.cmdImport()->geometry().top(), tool.cmdMove()->geometry().bottom());
    EXPECT_LE(tool.cmdImport()->geometry().bottom(), tool.height());
}

} // namespace
} // namespace wy::accountsets
