#include "schema/program_files.h"

#include "schema/demo_account_set.h"
#include "schema/pos_config.h"
#include "schema/statement_runner.h"

#include <QDir>
#include <QFileInfo>

namespace wy::schema {

QString createFirstRunFiles(const QString& folder, const DemoFinish& finishDemo)
{
    const QDir dir(folder);
    const QString posConfig = dir.filePath(QString::fromUtf16(kPosConfigFile));
    if (QFileInfo::exists(posConfig))
        return {};
    const QString demo = QString::fromUtf16(kDemoAccountSetFile);
    if (!QFileInfo::exists(dir.filePath(demo)))
        if (QString failure = createDemoAccountSet(dir.filePath(demo), finishDemo); !failure.isEmpty())
            return failure;
    if (QString failure = createPosConfig(posConfig, demo); !failure.isEmpty())
        return failure;
    return inTransactionOnFile(
        posConfig, {}, [](db::Connection& connection) { return runScript(connection, SchemaScript::DemoLook); });
}

} // namespace wy::schema
