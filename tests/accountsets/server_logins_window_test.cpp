// The windows of a server set's logins and trail, offscreen, on the demo set
// on the test server: ADMIN's move to the operators' own logins through
// 服务器登录, and 审计记录 reading what the move wrote.
#include "accountsets/windows/dlg_server_logins.h"
#include "accountsets/windows/frm_audit_trail.h"
#include "session/ais_connection.h"
#include "session/ais_settings.h"
#include "session/session.h"
#include "support/answered_dialogs.h"
#include "support/engine_account_set.h"
#include "support/pg_test_database.h"
#include "support/template_account_set.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace wy::accountsets {
namespace {

using namespace Qt::StringLiterals;

// Fixture that puts the demo set on the server and signs ADMIN in through the process-wide
// session. Message boxes and input prompts are answered from a queue filled by the test, so the
// windows run without a user.
class ServerLoginsWindows : public wy::test::AnsweredDialogs<::testing::Test> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        const QString file = QDir(folder.path()).filePath(u"DEMO.ZQ"_s);
        ASSERT_NO_FATAL_FAILURE(wy::test::makeDemoSet(file));
        // The set is first made as a local file and then placed on the server; the session below
        // needs the database name that results.
        ASSERT_NO_FATAL_FAILURE(set.place(file));
        session::Session& s = session::current();
        s.server = wy::test::overTcp(wy::test::pgTestServer());
        s.aisFile = set.databaseName();
        s.op.name = u"ADMIN"_s;
        s.op.kind = u"A"_s;
        s.op.rights = u"ALL=T"_s;
        // Comes last because it loads the settings of the set that the session fields above name.
        ASSERT_TRUE(session::LoadAisSet());
    }
    void TearDown() override
    {
        // Checked before the reset below, which would hide a use of the connection still held.
        EXPECT_FALSE(session::AisConn().isOpen()) << "every use of the connection given back";
        session::resetAisConn();
        // The session outlives the fixture, so a blank one keeps ADMIN's rights and this database
        // from reaching the next test.
        session::current() = session::Session();
        AnsweredDialogs::TearDown();
    }

    // Finds a button by its exact caption; a missing one is recorded as a failure and yields null,
    // which does not stop the test by itself.
    static QPushButton* button(QWidget& window, const QString& text)
    {
        for (QPushButton* found : window.findChildren<QPushButton*>())
            if (found->text() == text)
                return found;
        ADD_FAILURE() << "no button " << qPrintable(text);
        return nullptr;
    }
    static QStringList column(const QTableWidget& grid, int c)
    {
        QStringList cells;
        // A cell without an item becomes an empty string, so the list keeps one entry per row and
        // its positions match the grid's.
        for (int r = 0; r < grid.rowCount(); ++r)
            cells << (grid.item(r, c) ? grid.item(r, c)->text() : QString());
        return cells;
    }

    QTemporaryDir folder;
    wy::test::EngineAccountSet set{db::test::TestEngine::Postgres};
};

TEST_F(ServerLoginsWindows, AdminMovesTheOperatorsToLoginsOfTheirOwnAndTheTrailShowsIt)
{
    dlgServerLogins logins;
    logins.load();
    ASSERT_EQ(logins.resultSlot(), QString());
    EXPECT_EQ(logins.grid()->rowCount(), 0) << "no logins before the move";
    // The list's password and ADMIN's, each typed twice; the one-time passwords shown once, then the advice.
    for (const QString& typed : {u"名单-1"_s, u"名单-1"_s, u"admin-2"_s, u"admin-2"_s})
        dialogs.answerInput(typed);
    dialogs.answerMessage(ui::vbOK);
    dialogs.answerMessage(ui::vbOK);
    QPushButton* move = button(logins, u"迁移到各自的登录…"_s);
    ASSERT_NE(move, nullptr);
    move->click();
    const QString given = dialogs.messages().at(0).text;
    EXPECT_TRUE(given.contains(u"0001 王丽："_s) && given.contains(u"0002 陈明："_s)) << qPrintable(given);
    EXPECT_TRUE(dialogs.messages().at(1).text.contains(set.databaseName() + u"_lobby"_s));
    EXPECT_EQ(column(*logins.grid(), 0), (QStringList{u"ADMIN"_s, u"0001"_s, u"0002"_s}));
    EXPECT_EQ(column(*logins.grid(), 3), (QStringList{u"已启用"_s, u"一次性密码"_s, u"一次性密码"_s}));
    // Two of the three rows above still show a one-time password, so the shared login cannot be
    // switched off yet.
    EXPECT_FALSE(button(logins, u"停用共用登录…"_s)->isEnabled()) << "two have not moved over yet";

    // The move took the operators' password hashes off their rows: the trail has it, by operator.
    FrmAuditTrail trail;
    trail.load();
    ASSERT_EQ(trail.resultSlot(), QString());
    trail.tableBox()->setCurrentIndex(trail.tableBox()->findText(u"MMEmployee"_s));
    // findText gives -1 for a table that is not listed, which would leave the box without a
    // selection.
    ASSERT_GE(trail.tableBox()->currentIndex(), 0);
    trail.queryButton()->click();
    ASSERT_GE(trail.grid()->rowCount(), 2) << qPrintable(trail.stateLabel()->text());
    // Pins the column number that the next check relies on.
    ASSERT_EQ(trail.grid()->horizontalHeaderItem(3)->text(), u"表"_s);
    // Rows naming the table must equal all rows, so a single entry from another table fails the
    // check.
    EXPECT_EQ(column(*trail.grid(), 3).filter(u"MMEmployee"_s).size(), trail.grid()->rowCount());
}

} // namespace
} // namespace wy::accountsets
