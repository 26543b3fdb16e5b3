#include "accountsets/dlg_db_man.h"

#include "db_tool_fixture.h"
#include "session/session.h"
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace wy::accountsets {
namespace {

class DbToolWindow : public testing::DbToolTest {
protected:
    void SetUp() override
    {
        DbToolTest::SetUp();
        wy::session::current().op.rights = QStringLiteral("ALL=T");
    }
    // Loads the tool as its openers do; shown only when the load succeeded.
    void open(const QString& modeWord)
    {
        wy::session::argArray(u"DBManPara")[1] = modeWord;
        window = std::make_unique<dlgDBMan>();
        window->load();
        if (wy::session::argArray(u"DBManPara").value(1) == QLatin1String("ERROR"))
            return;
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    QStringList visibleCaptions() const
    {
        QStringList captions;
        for (int i = 0; i < 3; ++i) {
            if (window->cmd(i)->isVisible())
                captions << window->cmd(i)->text();
        }
        return captions;
    }

    std::unique_ptr<dlgDBMan> window;
};

TEST_F(DbToolWindow, EachModeShowsItsPanelButtonsAndHelp)
{
    struct Case {
        QString word, title;
        QStringList captions;
        bool settingsPanel;
        QString lab6, helpStart;
    } cases[] = {
        {QStringLiteral(" 连接数据库设置 "),
         QStringLiteral("连接数据库设置："),
         {QStringLiteral("保存连接"), QStringLiteral("测试连接"), QStringLiteral("退出")},
         true,
         QString(),
         QStringLiteral("1、［数据库所在目录］")},
        {QStringLiteral("备份"),
         QStringLiteral("帐务数据库备份："),
         {QStringLiteral("开始备份"), QStringLiteral("退出")},
         false,
         QStringLiteral("指定服务器上备份目标文件："),
         QStringLiteral("1、帐务数据库只能备份")},
        {QStringLiteral("恢复 "),
         QStringLiteral("帐务数据库恢复："),
         {QStringLiteral("开始恢复"), QStringLiteral("退出")},
         false,
         QStringLiteral("指定服务器上要恢复的备份文件："),
         QStringLiteral("1、数据库恢复文件")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word.toStdString());
        open(c.word);
        EXPECT_EQ(window->resultSlot(), QString());
        EXPECT_EQ(window->windowTitle(), QStringLiteral("数据库工具"));
        EXPECT_EQ(window->labBT()->text(), c.title);
        EXPECT_EQ(visibleCaptions(), c.captions);
        EXPECT_EQ(window->nameBox()->isVisible(), c.settingsPanel);
        EXPECT_EQ(window->folderBox()->isVisible(), c.settingsPanel);
        EXPECT_EQ(window->backupBox()->isVisible(), !c.settingsPanel);
        EXPECT_TRUE(window->cmdBrowse()->isVisible());
        if (!c.settingsPanel) {
            EXPECT_EQ(window->lab6()->text(), c.lab6);
        }
        EXPECT_TRUE(window->labHelp()->text().startsWith(c.helpStart));
        EXPECT_FALSE(window->statePanel()->isVisible());
    }
}

TEST_F(DbToolWindow, LoadFailuresReturnError)
{
    wy::session::current().op.rights = QStringLiteral("BF=T");
    dialogs.answerMessage(ui::vbOK);
    open(QStringLiteral("恢复"));
    EXPECT_EQ(wy::session::argArray(u"DBManPara").value(1), QStringLiteral("ERROR"));
    EXPECT_EQ(dialogs.messages().back().text, QStringLiteral("您无“帐套数据恢复”权限！"));

    wy::session::current().op.rights = QStringLiteral("ALL=T");
    execute(QStringLiteral("DELETE FROM MMPosSet"));
    dialogs.answerMessage(ui::vbOK);
    open(QStringLiteral("连接数据库设置"));
    EXPECT_EQ(wy::session::argArray(u"DBManPara").value(1), QStringLiteral("ERROR"));
    EXPECT_TRUE(dialogs.messages().back().text.startsWith(QStringLiteral("读取工作端设置表失败。\r\n")));
    EXPECT_EQ(dialogs.messages().back().icon, ui::MsgIcon::Critical);
}

TEST_F(DbToolWindow, SaveWritesTheFolderAndNameAsTyped)
{
    execute(QStringLiteral("UPDATE MMPosSet SET FDataPath='/old/', FSQL_Password='secret'"));
    open(QStringLiteral("连接数据库设置"));
    EXPECT_EQ(window->folderBox()->toPlainText(), QStringLiteral("/old"));

    window->nameBox()->clear();
    dialogs.answerMessage(ui::vbOK);
    window->cmd(0)->click();
    EXPECT_EQ(dialogs.messages().back().text, QStringLiteral("帐务数据库名称没有指定！"));
    EXPECT_EQ(posSet(QStringLiteral("FDataPath")), QStringLiteral("/old/"));

    window->folderBox()->setPlainText(QStringLiteral(" /data/o'hara\r\n\\ "));
    window->nameBox()->setText(QStringLiteral("it's.ZQ"));
    window->cmd(0)->click();
    EXPECT_EQ(posSet(QStringLiteral("FDataPath")), QStringLiteral("/data/o'hara"));
    EXPECT_EQ(posSet(QStringLiteral("FSQL_Database")), QStringLiteral("it's.ZQ"));
    EXPECT_EQ(posSet(QStringLiteral("FSQL_Password")), QString());
    EXPECT_TRUE(window->isVisible());
}

TEST_F(DbToolWindow, TestConnectionSaysWhyItFailed)
{
    open(QStringLiteral("连接数据库设置"));
    window->folderBox()->clear(); // the program folder
    window->nameBox()->setText(QStringLiteral("missing.ZQ"));
    dialogs.answerMessage(ui::vbOK);
    window->cmd(1)->click();
    EXPECT_EQ(dialogs.messages().back().text,
              QStringLiteral("测试连接失败！\r\n\r\n错误原因：文件“") + path(QStringLiteral("missing.ZQ"))
                  + QStringLiteral("”不存在。"));
    EXPECT_EQ(dialogs.messages().back().title, QStringLiteral("测试连接"));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("missing.ZQ"))));
    EXPECT_EQ(posSet(QStringLiteral("FSQL_Database")), QString()) << "the test saves nothing";
}

TEST_F(DbToolWindow, ExitAnswersOkAndTheCloseBoxNothing)
{
    open(QStringLiteral("备份"));
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_EQ(wy::session::argArray(u"DBManPara").value(1), QStringLiteral("OK"));
    EXPECT_FALSE(window->isVisible());

    open(QStringLiteral("备份"));
    window->close();
    EXPECT_EQ(wy::session::argArray(u"DBManPara").value(1), QString());
}

TEST_F(DbToolWindow, EnterMovesFromTheFolderToTheNameAndNoFurther)
{
    open(QStringLiteral("连接数据库设置"));
    window->activateWindow();
    window->folderBox()->setFocus();
    QTest::keyClick(window->folderBox(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), window->nameBox());
    QTest::keyClick(window->nameBox(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), window->nameBox());
    EXPECT_EQ(window->folderBox()->toPlainText().count(u'\n'), 0);
}

// Enter on a focused button presses it, as in every dialog of the program.
TEST_F(DbToolWindow, EnterPressesTheFocusedButton)
{
    const struct {
        QString mode;
        int button;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QString message; // empty: 退出, the tool closes with OK
    } cases[] = {
        {QStringLiteral("连接数据库设置"), 2, Qt::Key_Return, Qt::NoModifier, QString()},
        {QStringLiteral("备份"), 1, Qt::Key_Enter, Qt::KeypadModifier, QString()},
        {QStringLiteral("备份"), 0, Qt::Key_Return, Qt::NoModifier, QStringLiteral("备份目标文件未指定！")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode.toStdString() + " " + std::to_string(c.button));
        open(c.mode);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        window->backupBox()->clear();
        window->cmd(c.button)->setFocus();
        if (!c.message.isEmpty())
            dialogs.answerMessage(ui::vbOK);
        const std::size_t messagesBefore = dialogs.messages().size();
        QTest::keyClick(window->cmd(c.button), c.key, c.modifiers);
        if (c.message.isEmpty()) {
            EXPECT_EQ(wy::session::argArray(u"DBManPara").value(1), QStringLiteral("OK"));
            EXPECT_FALSE(window->isVisible());
        } else {
            ASSERT_EQ(dialogs.messages().size(), messagesBefore + 1);
            EXPECT_EQ(dialogs.messages().back().text, c.message);
            EXPECT_TRUE(window->isVisible());
        }
    }
}

TEST_F(DbToolWindow, BackupWritesTheBkFileAndRemembersTheBoxText)
{
    makeAccountSet(QStringLiteral("wy.ZQ"), 7);
    execute(QStringLiteral("UPDATE MMPosSet SET FSQL_Database='wy.ZQ'"));
    open(QStringLiteral("备份"));

    dialogs.answerFile(path(QStringLiteral("20060101.BK")));
    window->cmdBrowse()->click();
    const auto* request = std::get_if<ui::FileDialogRequest>(&dialogs.shown().back());
    ASSERT_TRUE(request);
    EXPECT_EQ(request->kind, ui::FileDialogKind::Save);
    EXPECT_EQ(request->title, QStringLiteral("指定目标备份文件"));
    EXPECT_EQ(request->filter, QStringLiteral("数据库备份文件 (*.BK)|*.BK"));
    EXPECT_EQ(window->backupBox()->toPlainText(), path(QStringLiteral("20060101.BK")));

    dialogs.answerMessage(ui::vbOK);
    window->cmd(0)->click();
    EXPECT_EQ(dialogs.messages().back().text, QStringLiteral("备份数据库成功！"));
    EXPECT_EQ(dialogs.messages().back().title, QStringLiteral("提示"));
    EXPECT_EQ(valueIn(QStringLiteral("20060101.bk"), QStringLiteral("SELECT n FROM counter")), QStringLiteral("7"));
    EXPECT_EQ(posSet(QStringLiteral("FBackupPath")), path(QStringLiteral("20060101.BK")));
    EXPECT_FALSE(window->statePanel()->isVisible());
    EXPECT_TRUE(window->isVisible());

    window->backupBox()->clear();
    dialogs.answerMessage(ui::vbOK);
    window->cmd(0)->click();
    EXPECT_EQ(dialogs.messages().back().text, QStringLiteral("备份目标文件未指定！"));
}

} // namespace
} // namespace wy::accountsets
