#include "schema/program_files.h"

#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "schema/demo_account_set.h"
#include "schema/pos_config.h"
#include "schema/statement_runner.h"

#include <QDir>
#include <QFileInfo>

namespace wy::schema {

namespace {

// Whether the workstation's settings name the demo set in the program folder.
bool namesTheDemo(const QString& posConfig)
{
    db::Connection connection;
    if (!openDatabase(connection, posConfig).isEmpty())
        return false;
    db::Recordset row;
    if (row.open(QStringLiteral("SELECT FSQL_Database, FDataPath FROM MMPosSet"), connection,
                 db::CursorType::ForwardOnly, db::LockType::ReadOnly)
            .isError()
        || row.eof())
        return false;
    return row.value(0).toText() == QString::fromUtf16(kDemoAccountSetFile) && row.value(1).toText().isEmpty();
}

} // namespace

QString createFirstRunFiles(const QString& folder, const DemoFinish& finishDemo)
{
    const QDir dir(folder);
    const QString posConfig = dir.filePath(QString::fromUtf16(kPosConfigFile));
    const QString demo = QString::fromUtf16(kDemoAccountSetFile);
    if (QFileInfo::exists(posConfig)) {
        if (QFileInfo::exists(dir.filePath(demo)) || !namesTheDemo(posConfig))
            return {};
        return createDemoAccountSet(dir.filePath(demo), finishDemo);
    }
    if (!QFileInfo::exists(dir.filePath(demo)))
        if (QString failure = createDemoAccountSet(dir.filePath(demo), finishDemo); !failure.isEmpty())
            return failure;
    if (QString failure = createPosConfig(posConfig, demo); !failure.isEmpty())
        return failure;
    return inTransactionOnFile(
        posConfig, {}, [](db::Connection& connection) { return runScript(connection, SchemaScript::DemoLook); });
}

} // namespace wy::schema
