// 导入旧帐套: a folder copied from the old machine listed (its account set,
// a Jet file, with periods, householders and rows, its POS_CONFIG's workstation settings,
// a Jet file that is no account set with what it lacks, a file that is no database), the set copied into the
// program folder with the verdict first and the check and the operators waiting for their passwords below, then
// made this workstation's set; a mistyped ADMIN password copies nothing; a target already there and a cancel say
// what happened and offer nothing. The tool itself offers the window.
#include "accountsets/windows/dlg_db_import.h"
#include "accountsets/windows/dlg_db_man.h"

#include "accountsets/connection_settings.h"
#include "accountsets/login_hint.h"
#include "accountsets/older_books.h"
#include "closing_account_set.h"
#include "db_tool_fixture.h"
#include "platform/db/connection.h"
#include "platform/ui/when_modal.h"
#include "schema/pos_config.h"
#include "session/session.h"
#include "support/answered_dialogs.h"
#include "support/jet_copy.h"
#include "support/jet_writer.h"
#include "support/older_books.h"
#include "support/pg_test_database.h"
#include "support/qstring_printer.h"
#include "support/template_account_set.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace wy::accountsets {
namespace {

class DbImportWindow : public wy::test::AnsweredDialogs<testing::DbToolTest> {
protected:
    void SetUp() override
    {
        DbToolTest::SetUp();
        ASSERT_TRUE(old.isValid());
        ASSERT_TRUE(made.isValid());
        ASSERT_NO_FATAL_FAILURE(test::makeClosingSet(books()));
        ASSERT_EQ(wy::test::makeOlderBooks(books()), QString());
        // As the office had them: a Jet file.
        ASSERT_EQ(wy::test::writeJetCopy(books(), old.filePath(u"WY2019.ZQ"_s)), QString());
        ASSERT_EQ(schema::createPosConfig(old.filePath(u"POS_CONFIG.ZQ"_s), u"WY2019.ZQ"_s), QString());
        wy::test::jet::writeFile(old.filePath(u"杂项.ZQ"_s).toStdString(),
                                 {{"杂项", {{"名称", wy::test::jet::Type::Text, 20}}, {}, {}}});
        QFile other(old.filePath(u"说明.zq"_s));
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.write("not a database");
    }

    // The books made by this program, before they are written as the office had them.
    QString books() const { return made.filePath(u"WY2019.ZQ"_s); }

    QTemporaryDir old; // as copied from the machine that held the books
    QTemporaryDir made;
};

TEST_F(DbImportWindow, ListsTheFolderAndCopiesTheTickedSetIntoTheProgramFolder)
{
    dlgDBImport window(programFolder.path(), {}, QString(), false);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 60000));
    EXPECT_FALSE(window.toServer()->isEnabled()); // the connection page names no server
    window.showFound({old.path()});
    QTreeWidget* found = window.foundList();
    ASSERT_EQ(found->topLevelItemCount(), 4);
    EXPECT_TRUE(found->topLevelItem(0)->text(1).startsWith(u"工作站设置：工作站号 01；打开帐套“WY2019.ZQ”"_s))
        << found->topLevelItem(0)->text(1).toStdString();
    const QString set = found->topLevelItem(1)->text(1);
    EXPECT_TRUE(
        set.contains(u"1 个期间，"_s + test::nativeValue(books(), u"SELECT COUNT(*) FROM MM用户"_s) + u" 个用户"_s))
        << set.toStdString();
    EXPECT_EQ(found->topLevelItem(1)->checkState(0), Qt::Checked);
    EXPECT_TRUE(found->topLevelItem(2)->text(1).startsWith(u"不是帐套：缺少表“MM"_s))
        << found->topLevelItem(2)->text(1).toStdString();
    EXPECT_TRUE(found->topLevelItem(3)->text(1).startsWith(u"不能读"_s));

    // Two entries that differ copy nothing.
    window.passwordBox()->setText(u"Adm1n"_s);
    window.againBox()->setText(u"Admin"_s);
    dialogs.answerMessage(ui::vbOK);
    QTest::mouseClick(window.startButton(), Qt::LeftButton);
    ASSERT_FALSE(dialogs.messages().empty());
    EXPECT_EQ(dialogs.messages().back().text, u"两次输入的密码不同！"_s);
    EXPECT_FALSE(QFile::exists(path(u"WY2019.ZQ"_s)));

    window.againBox()->setText(u"Adm1n"_s);
    dialogs.answerMessage(ui::vbYes); // this workstation opens it from now on
    dialogs.answerMessage(ui::vbNo);  // not now
    QTest::mouseClick(window.startButton(), Qt::LeftButton);
    const QString report = window.reportBox()->toPlainText();
    EXPECT_TRUE(report.startsWith(u"WY2019.ZQ：已导入成“WY2019.ZQ”，每个表都已核对。\n\n"_s)) << report.toStdString();
    EXPECT_TRUE(report.contains(u"WY2019.ZQ：已复制到"_s)) << report.toStdString();
    EXPECT_TRUE(report.contains(u"操作员 0001 王丽：密码待设置"_s)) << report.toStdString();
    EXPECT_TRUE(report.contains(u"未带过来的自建查询：欠费清单"_s)) << report.toStdString();
    EXPECT_TRUE(QFile::exists(path(u"WY2019.ZQ"_s)));
    EXPECT_TRUE(window.passwordBox()->text().isEmpty());
    EXPECT_EQ(dialogs.unusedAnswers(), 0);
    EXPECT_EQ(posSet(u"FSQL_Database"_s), u"WY2019.ZQ"_s);
    EXPECT_EQ(posSet(u"FDataPath"_s), QString());
    EXPECT_TRUE(window.stateLine()->text().startsWith(u"本工作站已改为打开新帐套“WY2019.ZQ”"_s))
        << window.stateLine()->text().toStdString();
    EXPECT_EQ(dialogs.messages().back().text, openSavedSetQuestion(false) + u"\r\n登录时用 ADMIN 和刚才设置的密码。"_s);
    EXPECT_EQ(window.savedSet(), SavedSet::Saved);
}

TEST_F(DbImportWindow, ATargetAlreadyThereOrACancelSaysWhatHappenedAndOffersNothing)
{
    const QString before = posSet(u"FSQL_Database"_s);
    dlgDBImport window(programFolder.path(), {}, QString(), false);
    window.showFound({old.filePath(u"WY2019.ZQ"_s)});
    ASSERT_EQ(window.foundList()->topLevelItemCount(), 1);
    QFile there(path(u"WY2019.ZQ"_s));
    ASSERT_TRUE(there.open(QIODevice::WriteOnly));
    there.close();
    const struct {
        const char* name;
        bool cancel;
        QString verdict;
        QString line;
    } cases[] = {
        {"a target already there", false,
         u"WY2019.ZQ：导入失败，目标没有改变。目标文件“%1”已经存在，不能覆盖；请换一个文件名或文件夹"_s.arg(
             QDir::toNativeSeparators(path(u"WY2019.ZQ"_s))),
         u"导入失败，原因见下。目标已经存在时，可以在列表的“导入成”一栏双击改一个名字，再按“开始导入”。"_s},
        {"cancelled", true, u"WY2019.ZQ：已取消，目标没有改变。"_s, u"已取消。"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.cancel) {
            ASSERT_TRUE(QFile::remove(path(u"WY2019.ZQ"_s)));
            // 取消 is clicked as the copy tells its first step.
            QTimer::singleShot(0, &window, [&window] { QTest::mouseClick(window.cancelButton(), Qt::LeftButton); });
        }
        window.passwordBox()->setText(u"Adm1n"_s);
        window.againBox()->setText(u"Adm1n"_s);
        QTest::mouseClick(window.startButton(), Qt::LeftButton);
        EXPECT_EQ(window.reportBox()->toPlainText(), c.verdict);
        EXPECT_EQ(window.stateLine()->text(), c.line);
    }
    EXPECT_FALSE(QFile::exists(path(u"WY2019.ZQ"_s)));
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_EQ(posSet(u"FSQL_Database"_s), before);
}

// A set of this program's version brings its operators and their passwords: the offer to open it says so, not
// ADMIN with the password typed for older books.
TEST_F(DbImportWindow, ASetOfThisVersionIsLoggedIntoWithItsOwnOperators)
{
    QTemporaryDir current;
    ASSERT_NO_FATAL_FAILURE(wy::test::makeTemplateSet(current.filePath(u"NOW.ZQ"_s)));
    dlgDBImport window(programFolder.path(), {}, QString(), false);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 60000));
    window.showFound({current.path()});
    window.passwordBox()->setText(u"Adm1n"_s);
    window.againBox()->setText(u"Adm1n"_s);
    dialogs.answerMessage(ui::vbYes); // this workstation opens it from now on
    dialogs.answerMessage(ui::vbNo);  // not now
    QTest::mouseClick(window.startButton(), Qt::LeftButton);
    ASSERT_EQ(posSet(u"FSQL_Database"_s), u"NOW.ZQ"_s) << window.reportBox()->toPlainText().toStdString();
    EXPECT_EQ(dialogs.messages().back().text, openSavedSetQuestion(false) + u"\r\n登录时用原帐套的操作员和密码。"_s);
    EXPECT_TRUE(window.stateLine()->text().endsWith(u"登录时用原帐套的操作员和密码。"_s))
        << window.stateLine()->text().toStdString();
}

// The import made the new set this workstation's: the page behind shows the setting as saved, so that its
// 保存连接 keeps it rather than putting the old set back.
TEST_F(DbImportWindow, AfterTheImportSavedThePageBehindShowsTheNewSetAndItsSaveKeepsIt)
{
    execute(u"UPDATE MMPosSet SET FSQL_Database='DEMO_J4.ZQ', FDataPath='/old/books'");
    session::current().op.rights = u"ALL=T"_s;
    session::argArray(u"DBManPara")[1] = u"连接数据库设置"_s;
    dlgDBMan tool;
    tool.load();
    tool.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tool, 60000));
    ASSERT_EQ(tool.nameBox()->text(), u"DEMO_J4.ZQ"_s);

    dialogs.answerMessage(ui::vbYes); // this workstation opens it from now on
    dialogs.answerMessage(ui::vbNo);  // not now
    whenModalShown<dlgDBImport>([this](dlgDBImport* import) {
        import->showFound({old.path()});
        import->passwordBox()->setText(u"Adm1n"_s);
        import->againBox()->setText(u"Adm1n"_s);
        import->startButton()->click();
        import->cancelButton()->click(); // 退出
    });
    tool.cmdImport()->click();
    ASSERT_EQ(posSet(u"FSQL_Database"_s), u"WY2019.ZQ"_s);
    EXPECT_EQ(tool.nameBox()->text(), u"WY2019.ZQ"_s);
    EXPECT_EQ(tool.folderBox()->toPlainText(), QString());
    EXPECT_TRUE(tool.isVisible()) << "not opened now: the tool stays";

    dialogs.answerMessage(ui::vbNo);
    tool.cmd(0)->click(); // 保存连接
    EXPECT_EQ(posSet(u"FSQL_Database"_s), u"WY2019.ZQ"_s);
    EXPECT_EQ(posSet(u"FDataPath"_s), QString());

    // Opened now: the import window and the tool close, the tool answering its opener to open the set.
    ASSERT_TRUE(QFile::remove(path(u"WY2019.ZQ"_s)));
    dialogs.answerMessage(ui::vbYes);
    dialogs.answerMessage(ui::vbYes);
    whenModalShown<dlgDBImport>([this](dlgDBImport* import) {
        import->showFound({old.path()});
        import->passwordBox()->setText(u"Adm1n"_s);
        import->againBox()->setText(u"Adm1n"_s);
        import->startButton()->click();
    });
    tool.cmdImport()->click();
    EXPECT_FALSE(tool.isVisible());
    EXPECT_EQ(session::argArray(u"DBManPara").value(1), u"OPEN"_s);
}

// A set's target is named in the list: the next free name when the file's
// own is taken, and whatever the clerk types there instead, a name that
// would leave the folder refused before anything is copied.
TEST_F(DbImportWindow, TheTargetsNameIsOfferedFreeAndCanBeTypedInTheList)
{
    QFile there(path(u"WY2019.ZQ"_s));
    ASSERT_TRUE(there.open(QIODevice::WriteOnly));
    there.close();
    dlgDBImport window(programFolder.path(), {}, QString(), false);
    window.showFound({old.path()});
    QTreeWidget* found = window.foundList();
    ASSERT_EQ(found->topLevelItemCount(), 4);
    QTreeWidgetItem* set = found->topLevelItem(1);
    EXPECT_EQ(set->text(2), u"WY2019_2.ZQ"_s);
    EXPECT_TRUE(set->flags() & Qt::ItemIsEditable);
    EXPECT_FALSE(found->topLevelItem(0)->flags() & Qt::ItemIsEditable) << "only a set is imported";
    EXPECT_TRUE(found->topLevelItem(3)->text(1).contains(u"请从旧电脑上重新复制这个文件"_s))
        << "a file that cannot be read says what the office can do";

    set->setText(2, u"../别处"_s);
    window.passwordBox()->setText(u"Adm1n"_s);
    window.againBox()->setText(u"Adm1n"_s);
    dialogs.answerMessage(ui::vbOK);
    QTest::mouseClick(window.startButton(), Qt::LeftButton);
    ASSERT_FALSE(dialogs.messages().empty());
    EXPECT_TRUE(dialogs.messages().back().text.startsWith(u"“../别处”不能作为名字"_s))
        << dialogs.messages().back().text.toStdString();
    EXPECT_TRUE(window.reportBox()->toPlainText().isEmpty()) << "nothing was copied";

    set->setText(2, u"新帐套"_s);
    dialogs.answerMessage(ui::vbNo); // not this workstation's set yet
    QTest::mouseClick(window.startButton(), Qt::LeftButton);
    EXPECT_TRUE(window.reportBox()->toPlainText().startsWith(u"WY2019.ZQ：已导入成“新帐套.ZQ”"_s))
        << window.reportBox()->toPlainText().toStdString();
    EXPECT_TRUE(QFile::exists(path(u"新帐套.ZQ"_s)));
    EXPECT_EQ(QFileInfo(path(u"WY2019.ZQ"_s)).size(), 0) << "the file that was there is left alone";
    EXPECT_EQ(dialogs.unusedAnswers(), 0);
}

// Books whose money a set in a file cannot keep: refused into the program
// folder with advice the window can follow (its server choice, or where to
// name a server first), the password typed held for the next try.
TEST_F(DbImportWindow, BooksBeyondAFilesMoneyAreAdvisedOntoAServerAndThePasswordStays)
{
    using wy::test::jet::Type;
    using wy::test::jet::Value;
    QTemporaryDir big;
    ASSERT_EQ(wy::test::writeJetCopy(books(), big.filePath(u"BIG.ZQ"_s),
                                     {{"大额",
                                       {{"N", Type::Long}, {"Money", Type::Currency}},
                                       {{Value::whole(1), Value::currency(std::numeric_limits<std::int64_t>::max())}},
                                       {}}}),
              QString());
    const struct {
        const char* name;
        session::ServerLocation server;
        QString choice; // the server choice's words
        QString advice;
    } cases[] = {
        {"no server named",
         {},
         u"复制到服务器（须先在连接设置页选“数据库服务器”并填写服务器）"_s,
         u"请按“退出”，在“连接数据库设置”页选“数据库服务器”并填写服务器和用户，再点“导入旧帐套…”，选“复制到服务器”。"_s},
        {"a server named",
         {u"db.office"_s, {}, u"clerk"_s},
         u"复制到服务器（连接设置页的服务器，每个帐套一个同名数据库）"_s,
         u"请选“复制到服务器”，再按“开始导入”。"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dlgDBImport window(programFolder.path(), c.server, QString(), false);
        EXPECT_EQ(window.toServer()->text(), c.choice);
        EXPECT_EQ(window.toServer()->isEnabled(), c.server.isServer());
        window.showFound({big.path()});
        window.passwordBox()->setText(u"Adm1n"_s);
        window.againBox()->setText(u"Adm1n"_s);
        QTest::mouseClick(window.startButton(), Qt::LeftButton);
        EXPECT_TRUE(window.reportBox()->toPlainText().contains(u"超出帐套文件能精确保存的范围"_s))
            << window.reportBox()->toPlainText().toStdString();
        EXPECT_TRUE(window.stateLine()->text().startsWith(u"有帐套的金额超出帐套文件能精确保存的范围"_s))
            << window.stateLine()->text().toStdString();
        EXPECT_TRUE(window.stateLine()->text().endsWith(c.advice)) << window.stateLine()->text().toStdString();
        EXPECT_EQ(window.passwordBox()->text(), u"Adm1n"_s) << "held for the next try";
        EXPECT_EQ(window.againBox()->text(), u"Adm1n"_s);
        EXPECT_FALSE(QFile::exists(path(u"BIG.ZQ"_s)));
    }
    EXPECT_TRUE(dialogs.messages().empty());
}

// On the server a name a set holds already is offered the next free one, as
// in the folder; a file that cannot be read says why and what to do in the
// list itself, each line whole.
TEST_F(DbImportWindow, OnTheServerATakenNameIsOfferedTheNextFreeAndEveryReasonReadsWhole)
{
    wy::test::PgTestDatabase taken;
    {
        db::Connection connection(db::nativeSqlite());
        ASSERT_FALSE(connection.openServer(taken.connectionString()).isError());
        ASSERT_FALSE(connection.execute(u"CREATE TABLE 旧表 (x integer)").isError());
    }
    QTemporaryDir named;
    ASSERT_TRUE(QFile::copy(old.filePath(u"WY2019.ZQ"_s), named.filePath(taken.name().toUpper() + u".ZQ"_s)));
    QFile cut(named.filePath(u"CUT.ZQ"_s));
    ASSERT_TRUE(QFile::copy(old.filePath(u"WY2019.ZQ"_s), cut.fileName()));
    ASSERT_TRUE(cut.resize(cut.size() - 100));
    const QString tcp = qEnvironmentVariable("WY_TEST_PG_TCP");
    const QString host = tcp.section(u"host="_s, 1).section(u' ', 0, 0);
    const QString port = tcp.section(u"port="_s, 1).section(u' ', 0, 0);
    const QString user = qEnvironmentVariable("WY_TEST_PG").section(u"user="_s, 1).section(u' ', 0, 0);
    dlgDBImport window(programFolder.path(), {host + u':' + port, {}, user}, QString(), false);
    window.resize(760, 680);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 60000));
    window.showFound({named.path()});
    QTreeWidget* found = window.foundList();
    ASSERT_EQ(found->topLevelItemCount(), 2);
    QTreeWidgetItem* set = found->topLevelItem(1);
    window.toServer()->click();
    EXPECT_EQ(set->text(2), taken.name() + u"_2"_s);

    QTreeWidgetItem* damaged = found->topLevelItem(0);
    EXPECT_TRUE(damaged->text(1).contains(u"已损坏：文件不完整（被截断）。"_s)) << damaged->text(1).toStdString();
    EXPECT_TRUE(damaged->text(1).endsWith(unreadableBooksAdvice().chinese)) << damaged->text(1).toStdString();
    // As the columns settle, the rows are laid out again to their wrapped text.
    const auto whole = [&] {
        const int needed =
            found->fontMetrics()
                .boundingRect(QRect(0, 0, found->columnWidth(1), 100000), Qt::TextWordWrap, damaged->text(1))
                .height();
        return found->visualItemRect(damaged).height() >= needed;
    };
    EXPECT_TRUE(QTest::qWaitFor(whole, 60000)) << "the reason and the advice whole, not cut off";
    window.resize(600, 680);
    EXPECT_TRUE(QTest::qWaitFor(whole, 60000)) << "and again in a narrower window";
}

// Books brought onto the server have their operators' own logins at once:
// the list's password is asked before anything is copied, the one-time
// passwords are shown, and the workstation keeps the list's login.
TEST_F(DbImportWindow, BooksBroughtOntoTheServerHaveTheirOperatorsOwnLogins)
{
    wy::test::PgTestDatabase target;
    const QString tcp = qEnvironmentVariable("WY_TEST_PG_TCP");
    const QString host = tcp.section(u"host="_s, 1).section(u' ', 0, 0);
    const QString port = tcp.section(u"port="_s, 1).section(u' ', 0, 0);
    const QString user = qEnvironmentVariable("WY_TEST_PG").section(u"user="_s, 1).section(u' ', 0, 0);
    dlgDBImport window(programFolder.path(), {host + u':' + port, {}, user}, QString(), false);
    window.showFound({old.path()});
    window.toServer()->click();
    window.foundList()->topLevelItem(1)->setText(2, target.name());
    window.passwordBox()->setText(u"Adm1n"_s);
    window.againBox()->setText(u"Adm1n"_s);
    dialogs.answerInput(u"名单-3"_s);
    dialogs.answerInput(u"名单-3"_s);
    dialogs.answerMessage(ui::vbOK);  // the one-time passwords, seen
    dialogs.answerMessage(ui::vbYes); // this workstation opens it from now on
    dialogs.answerMessage(ui::vbNo);  // not now
    QTest::mouseClick(window.startButton(), Qt::LeftButton);
    ASSERT_EQ(dialogs.messages().size(), 3u) << window.reportBox()->toPlainText().toStdString();
    const QString given = dialogs.messages().front().text;
    EXPECT_TRUE(given.startsWith(u"帐套“"_s + target.name() + u"”：请把一次性密码交给各操作员"_s))
        << given.toStdString();
    EXPECT_TRUE(given.contains(u"0001 王丽："_s) && given.contains(u"0002 陈明："_s)) << given.toStdString();
    EXPECT_EQ(posSet(u"FSQL_User"_s), target.name() + u"_lobby"_s);
    EXPECT_EQ(dialogs.messages().back().text,
              openSavedSetQuestion(false) + u"\r\n"_s + loginHint(SetLogin::OwnServerLogins));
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
