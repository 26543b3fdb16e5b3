#include "accountsets/account_data_init.h"

#include "accountsets/connection_settings.h"
#include "platform/db/connection.h"
#include "platform/db/prepared_statement.h"
#include "platform/db/recordset.h"
#include "platform/db/transaction.h"
#include "services/text_helpers.h"

#include <QFileInfo>

namespace wy::accountsets {
namespace {

using services::CrLf;

QString runPrepared(db::Connection& connection, const QString& sql, std::initializer_list<text::Value> values,
                    long long* changed = nullptr)
{
    db::PreparedStatement statement;
    db::DbError error = connection.prepare(sql, statement);
    int index = 0;
    for (auto value = values.begin(); !error.isError() && value != values.end(); ++value)
        error = statement.bind(index++, *value);
    if (!error.isError())
        error = statement.execute(changed);
    return error.isError() ? error.description : QString();
}

QString resetSettingsRow(db::Connection& connection, const DataInitRequest& request)
{
    const QString step = QStringLiteral("处理帐套设置表［MMAisSet］失败！");
    db::Recordset row;
    if (const db::DbError error = row.open(u"SELECT FDBVersion FROM MMAisSet"_qs, connection); error.isError())
        return u"打开系统设置表MMAisSet失败。"_qs + CrLf + error.description;
    const bool exists = !row.eof();
    row.close();
    const QString created = request.today.toString(u"yyyy-MM-dd"_qs);
    QString failure;
    if (!exists) {
        failure = runPrepared(connection,
                              u"INSERT INTO MMAisSet (FPrjName, FFileName, FAisNo, FDBVersion, FProgramVersion, FType, "
                              "FDesigner, FCtDate, FClosingFlag, FInitFlag) VALUES ('管理帐套', ?, 1, '1.33', ?, "
                              "'管理帐套', 'ADMIN', ?, False, False)"_qs,
                              {request.fileName, request.programVersion, created});
    } else {
        // FDBVersion stays as it is; the other columns of the row not named
        // here (decimals, charge-to item, payment days) are kept too.
        long long changed = 0;
        failure =
            runPrepared(connection,
                        u"UPDATE MMAisSet SET FPrjName = '管理帐套', FFileName = ?, FAisNo = 1, FProgramVersion = ?, "
                        "FType = '管理帐套', FStartYear = NULL, FStartPeriod = NULL, FCurrYear = NULL, "
                        "FCurrPeriod = NULL, FPeriodsPerYear = NULL, FAcctYearBeginDate = NULL, FDesigner = ?, "
                        "FCtDate = ?, FClosingFlag = False, FInitFlag = False WHERE FInitFlag = True"_qs,
                        {request.fileName, request.programVersion, request.operatorName, created}, &changed);
        if (failure.isEmpty() && changed == 0)
            failure = u"帐套已被其他用户初始化。"_qs;
    }
    return failure.isEmpty() ? QString() : step + CrLf + failure;
}

QString run(db::Connection& connection, const DataInitRequest& request)
{
    struct Step {
        bool run;
        const char16_t* text;
        const char16_t* sql;
    };
    const Step steps[] = {
        {true, u"清除数据［交费记录］失败！", u"DELETE FROM IC交费"},
        {true, u"清除数据［分摊费用］失败！", u"DELETE FROM IC分摊费用"},
        {true, u"清除数据［单据编号］失败！", u"UPDATE MM单据编号 SET FBillLastNo=0"},
        {!request.keepAreas, u"清理基础资料［MM区域］失败！", u"DELETE FROM MM区域"},
        // Buildings go with their areas even when they were to be kept.
        {!request.keepBuildings, u"清理基础资料［MM楼座］失败！", u"DELETE FROM MM楼座"},
        {request.keepBuildings && !request.keepAreas, u"清理基础资料［楼座］失败！", u"DELETE FROM MM楼座"},
        {!request.keepHouseholders, u"清理基础资料［MM用户］失败！", u"DELETE FROM MM用户"},
    };
    for (const Step& step : steps) {
        if (!step.run)
            continue;
        if (const db::DbError error = connection.execute(QString::fromUtf16(step.sql)); error.isError())
            return QString::fromUtf16(step.text) + CrLf + error.description;
    }
    return resetSettingsRow(connection, request);
}

} // namespace

QString clearAccountData(db::Connection& connection, const DataInitRequest& request)
{
    return db::runInTransaction(
        connection, [&] { return run(connection, request); },
        [](db::TransactionStep step, const db::DbError& error) {
            return (step == db::TransactionStep::Begin ? u"打开帐套数据库失败！"_qs : QString()) + CrLf
                + error.description;
        });
}

QString checkConfiguredAccountSet(const QString& posConfigPath, const QString& programFolder, const QString& openPath)
{
    ConnectionSettings settings;
    if (const QString failure = readConnectionSettings(posConfigPath, settings); !failure.isEmpty())
        return u"读取POS设置表失败。"_qs + CrLf + failure;
    if (settings.database.trimmed().isEmpty())
        return {};
    const QString configured = accountSetPath(settings.dataPath.trimmed(), settings.database.trimmed(), programFolder);
    if (QFileInfo(configured).absoluteFilePath() == QFileInfo(openPath).absoluteFilePath())
        return {};
    return u"POS设置中的帐套数据库已改为“%1”，与当前打开的帐套“%2”不同，请重新打开帐套后再进行初始化。"_qs.arg(
        configured, openPath);
}

} // namespace wy::accountsets
