/*
 * Gives each main-window test a program folder, registry file and session of known content, and
 * takes them down again. createAccountSet() has to run before openMainWindow(), which loads the
 * window from the files it wrote.
 */
#include "main_window_fixture.h"

#include "platform/db/connection.h"
#include "platform/registry/registry.h"
#include "schema/pos_config.h"
#include "services/text_helpers.h"
#include "session/account_set_file.h"
#include "session/ais_connection.h"
#include "session/ais_settings_cache.h"
#include "session/session.h"
#include "startup/program_folder.h"
#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace wy::mainwindow::testing {

void MainWindowTest::SetUp()
{
    ASSERT_TRUE(dir_.isValid());
    wy::registry::setStorageFile(path(u"registry.ini"_s));
    wy::startup::setProgramFolder(dir_.path());
    wy::session::current().dataPath = dir_.path();
    wy::session::current().aisFile = u"WY.ZQ"_s;
    wy::session::current().aisName = u"物业管理帐务"_s;
    wy::session::current().op.name = u"ADMIN"_s;
    wy::session::current().op.rights = u"ALL=T"_s;
    wy::session::current().posNo = u"01"_s;
}

void MainWindowTest::TearDown()
{
    // The window goes first, while its connection and registry file are still in place. Deletions
    // it left pending are then delivered before the connection is reset and the paths are cleared.
    delete main_;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    wy::session::resetAisConn();
    wy::registry::setStorageFile(QString());
    wy::startup::setProgramFolder(QString());
    EXPECT_EQ(dialogs_.unusedAnswers(), 0);
}

void MainWindowTest::createAccountSet(bool started, const QStringList& further, const QString& chargingMode)
{
    // The flag is -1 for a started set and 0 otherwise. FixQuote() is needed because chargingMode
    // lands between quotes in the SQL.
    QStringList statements = {
        u"UPDATE MMAisSet SET FPrjName='测试帐套', FStartYear=2006, FStartPeriod=200605, FCurrYear=2007, "
        "FCurrPeriod=200702, FPeriodsPerYear=12, FInitFlag=%1, FSF_Option='%2'"_s.arg(
            QString::number(started ? -1 : 0), wy::services::FixQuote(chargingMode)),
    };
    statements += further;
    wy::session::fixtures::createAccountSet(path(wy::session::current().aisFile), statements);

    const QString posConfig = wy::schema::createPosConfig(path(u"POS_CONFIG.ZQ"_s), QString());
    ASSERT_TRUE(posConfig.isEmpty()) << qPrintable(posConfig);
}

void MainWindowTest::execute(const wy::db::Sql& sql)
{
    wy::db::Connection connection;
    ASSERT_FALSE(connection.openFile(path(wy::session::current().aisFile)).isError());
    const wy::db::DbError error = connection.execute(sql);
    ASSERT_FALSE(error.isError()) << qPrintable(sql.text()) << ": " << qPrintable(error.description);
}

frmMain* MainWindowTest::openMainWindow()
{
    // Stored before load(), so TearDown deletes the window even if a test stops early.
    main_ = new frmMain;
    main_->load();
    return main_;
}

} // namespace wy::mainwindow::testing
