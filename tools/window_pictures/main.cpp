// Usage: QT_QPA_PLATFORM=offscreen window_pictures <folder>
// Writes login.png, rights.png, password.png, wait.png, about.png and
// splash.png of the start-up windows over a fresh account set.
#include "platform/db/bound_statement.h"
#include "platform/db/connection.h"
#include "platform/ui/fonts.h"
#include "schema/account_set_template.h"
#include "schema/pos_config.h"
#include "session/ais_connection.h"
#include "session/database_connections.h"
#include "session/operator_password.h"
#include "session/session.h"
#include "session/windows/connection_failures.h"
#include "startup/program_folder.h"
#include "startup/windows/dlg_power_set.h"
#include "startup/windows/frm_about.h"
#include "startup/windows/frm_login.h"
#include "startup/windows/frm_pass_word.h"
#include "startup/windows/frm_splash.h"
#include "startup/windows/frm_wait.h"
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Inserts two operators and four OUTINI rows into the account set at path, which must already
// exist with its tables. The session helpers return a failure text, so an empty string means
// success. The first failed insert is reported on stderr and ends the run with false; the
// remaining statements are not tried.
bool fillAccountSet(const QString& path)
{
    wy::db::Connection connection;
    if (!wy::session::openDBShowing(u"ACCESS"_s, connection, path).isEmpty())
        return false;
    const wy::text::Value mark(wy::session::emptyPasswordMark());
    // The four placeholders take FNo, FName, the password mark and the rights in that order; 工作 is
    // fixed in the SQL. An employee row below must therefore list exactly four values, while the
    // OUTINI rows carry their values in the text and bind none.
    const wy::db::Sql employee = u"Insert into MMEmployee (FNo,FName,工作,登录密码,权限) Values (?,?,'系统操作员',?,?)";
    const std::pair<wy::db::Sql, std::vector<wy::text::Value>> statements[] = {
        {employee, {"0001", "王丽", mark, "SERVER=T,XTSZ=T,QXSZ=T,RP110=T,DATA-SET=T,JFD-SET=T"}},
        {employee, {"0002", "陈明", mark, "SERVER=T,JFD-SET=T"}},
        {u"Insert into OUTINI (ID,Node,Example) Values (110,'方案','欠费用户清单')", {}},
        {u"Insert into OUTINI (ID,Node,Example) Values (120,'方案','本期收费汇总')", {}},
        {u"Insert into OUTINI (ID,Node,Example) Values (316,'方案','用户资料查询')", {}},
        {u"Insert into OUTINI (ID,Node,Example) Values (323,'方案','打印缴费单')", {}},
    };
    for (const auto& [sql, values] : statements) {
        if (const wy::db::DbError error = wy::db::executeBound(connection, sql, values); error.isError()) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(sql.text()), qPrintable(error.description));
            return false;
        }
    }
    // A failed close counts as a failure too, so main goes on only once the set is filled and
    // closed again.
    return wy::session::closeDBShowing(connection).isEmpty();
}

// show() only queues the first layout and paint work, so the events are processed before grab()
// takes the picture. The window stays open afterwards; its owner closes or destroys it.
void save(QWidget& window, const QString& folder, const char* name)
{
    window.show();
    QApplication::processEvents();
    const QString file = QDir(folder).filePath(QString::fromLatin1(name));
    window.grab().save(file);
    std::printf("%s\n", qPrintable(file));
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: window_pictures <folder>\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    wy::ui::installFontSubstitutions();

    // The folder is deleted with everything in it when main returns. It is declared before the
    // windows, so it outlives them.
    QTemporaryDir work;
    const QString setPath = QDir(work.path()).filePath(u"wy.ZQ"_s);
    // The order matters: the template creates the tables that fillAccountSet inserts into, and ||
    // stops at the first step that fails.
    if (!wy::schema::createAccountSetTemplate(setPath).isEmpty() || !fillAccountSet(setPath)
        || !wy::schema::createPosConfig(QDir(work.path()).filePath(u"POS_CONFIG.ZQ"_s), QString()).isEmpty())
        return 1;
    // Session state is shared by the windows, so it is set before the first one loads. aisFile
    // must match the file name in setPath.
    wy::startup::setProgramFolder(work.path());
    wy::session::current().dataPath = work.path();
    wy::session::current().aisFile = u"wy.ZQ"_s;
    wy::session::current().op.name = u"王丽"_s;
    wy::session::current().op.rights = u"QXSZ=T"_s;

    {
        // Set before the window is built and loaded, as with the other argument arrays below.
        wy::session::argArray(u"LoginPara")[1] = u"后台登录"_s;
        wy::startup::frmLogin login;
        login.load();
        // The fields are filled for the picture only; no login is submitted.
        login.txtField(0)->setText(u"0001"_s);
        login.txtField(1)->setText(u"secret"_s);
        save(login, out, "login.png");
    }
    {
        wy::startup::dlgPowerSet rights;
        rights.load();
        QComboBox* combo = rights.operatorCombo();
        combo->setCurrentIndex(0);
        // Qt emits activated() only for a user's choice, not for setCurrentIndex(), so it is
        // emitted by hand to run whatever the dialog connects to it.
        emit combo->activated(0);
        save(rights, out, "rights.png");
        // Changed only after the first dialog is saved, so that rights.png is taken without it and
        // rights-charging.png with it.
        wy::session::argArray(u"PowerPara")[3] = u"3"_s;
        wy::startup::dlgPowerSet charging;
        charging.load();
        charging.operatorCombo()->setCurrentIndex(0);
        emit charging.operatorCombo()->activated(0);
        save(charging, out, "rights-charging.png");
    }
    {
        wy::session::argArray(u"PassWordPara")[2] = u"[王丽]帐户登录密码修改："_s;
        wy::startup::frmPassWord password;
        password.load();
        save(password, out, "password.png");
    }
    {
        wy::startup::ShowFrmWait();
        // The pointer is dereferenced unchecked, so this must stay between ShowFrmWait and
        // UnloadFrmWait.
        save(*wy::startup::openFrmWait(), out, "wait.png");
        wy::startup::UnloadFrmWait();
    }
    {
        wy::startup::frmAbout about;
        about.load();
        save(about, out, "about.png");
    }
    {
        wy::startup::frmSplash splash;
        splash.load();
        save(splash, out, "splash.png");
    }
    // Runs before main returns, while the temporary folder with the account set still exists.
    wy::session::resetAisConn();
    return 0;
}
