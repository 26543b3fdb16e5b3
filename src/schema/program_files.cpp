/*
 * Decides which files the program folder still needs and creates them. The presence of the
 * configuration file tells a first run from a later one. On a first run the demo set is made
 * before the configuration, and the demo look is written last into the finished configuration; on
 * a later run only a missing demo set that the settings still name is made.
 */
#include "schema/program_files.h"

#include "platform/db/bound_statement.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "schema/demo_account_set.h"
#include "schema/pos_config.h"
#include "schema/statement_runner.h"
#include "services/scrambler.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace wy::schema {

namespace {

// Whether the workstation's settings name the demo set in the program folder.
bool namesTheDemo(const QString& posConfig)
{
    // Settings that cannot be opened or read, or that hold no row, count as not naming the demo,
    // so no demo set is made on a guess.
    db::Connection connection;
    if (!openDatabase(connection, posConfig).isEmpty())
        return false;
    db::Recordset row;
    if (row.open(u"SELECT FSQL_Database, FDataPath FROM MMPosSet", connection, db::CursorType::ForwardOnly,
                 db::LockType::ReadOnly)
            .isError()
        || row.eof())
        return false;
    // Both must hold: the demo's file name and an empty folder, which stands for the program
    // folder. The same name with a folder given is another file.
    return row.value(0).toText() == QString::fromUtf16(kDemoAccountSetFile) && row.value(1).toText().isEmpty();
}

// The demo company's logo and contact lines, as the about box shows them: texts scrambled as every look
// setting is, the logo an image file's bytes.
QString addDemoLogoAndContacts(db::Connection& posConfig)
{
    QFile logo(u":/schema/demo_logo.png"_s);
    if (!logo.open(QIODevice::ReadOnly))
        return u"demo_logo.png"_s;
    // Used for both texts below; the logo's bytes are stored as read.
    const auto scrambled = [](const QString& text) {
        return services::ScrambleText(text, services::ScramblingKey.exponent, services::ScramblingKey.modulus);
    };
    const QString contacts = u"地址：阳光花园小区物业服务中心\r\n"
                             "电话：0571-88886666\r\n"
                             "传真：0571-88886667\r\n"
                             "邮编：310012"_s;
    const db::DbError error = db::executeBound(posConfig, u"UPDATE MMOemSet SET FLogoPicSet=?, FLogoPic=?, FCorpInfo=?",
                                               {scrambled(u"方式=自定义图片"_s), logo.readAll(), scrambled(contacts)});
    return error.isError() ? error.description : QString();
}

} // namespace

QString createFirstRunFiles(const QString& folder, const DemoFinish& finishDemo)
{
    const QDir dir(folder);
    const QString posConfig = dir.filePath(QString::fromUtf16(kPosConfigFile));
    const QString demo = QString::fromUtf16(kDemoAccountSetFile);
    if (QFileInfo::exists(posConfig)) {
        // A demo set that is there, or that the workstation no longer uses, leaves nothing to do,
        // which is success.
        if (QFileInfo::exists(dir.filePath(demo)) || !namesTheDemo(posConfig))
            return {};
        return createDemoAccountSet(dir.filePath(demo), finishDemo);
    }
    // Made before the configuration, so that after a failure here the next start still finds no
    // configuration and tries again. An existing file of the demo's name is kept and used.
    if (!QFileInfo::exists(dir.filePath(demo)))
        if (QString failure = createDemoAccountSet(dir.filePath(demo), finishDemo); !failure.isEmpty())
            return failure;
    if (QString failure = createPosConfig(posConfig, demo); !failure.isEmpty())
        return failure;
    // The script and the logo update share one transaction, so the look is not left half written.
    return inTransactionOnFile(posConfig, {}, [](db::Connection& connection) {
        if (QString failure = runScript(connection, SchemaScript::DemoLook); !failure.isEmpty())
            return failure;
        return addDemoLogoAndContacts(connection);
    });
}

} // namespace wy::schema
