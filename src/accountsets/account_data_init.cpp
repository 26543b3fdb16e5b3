/*
 * Empties the fee tables of an open account set and starts its settings row afresh, and compares
 * the set named in the workstation's configuration with the open one. The clearing runs as a list
 * of SQL steps chosen by the request's keep flags. One WriteSteps object carries the connection
 * and any failure from those steps into the settings reset, and its finish gives the text
 * returned. The configuration check is a separate call that writes nothing; the clearing does not
 * make it itself, so a caller has to ask first.
 */
#include "accountsets/account_data_init.h"

#include "accountsets/connection_settings.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/write_steps.h"
#include "services/text_helpers.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace wy::accountsets {
namespace {

using services::CrLf;

// The settings row is started afresh: inserted when missing, otherwise its
// period and flags cleared.
void resetSettingsRow(db::WriteSteps& steps, db::Connection& connection, const DataInitRequest& request)
{
    const QString step = u"处理帐套设置表［MMAisSet］失败！"_s;
    db::Recordset row;
    if (const db::DbError error = row.open(u"SELECT FDBVersion FROM MMAisSet", connection); error.isError()) {
        steps.fail(u"打开系统设置表MMAisSet失败。"_s, error);
        return;
    }
    // At the end straight after opening means the table has no row. This is read while the
    // recordset is still open, and decides between INSERT and UPDATE below.
    const bool exists = !row.eof();
    row.close();
    // 5 March 2026 becomes "2026-03-05"; an invalid date gives an empty string.
    const QString created = request.today.toString(u"yyyy-MM-dd"_s);
    if (!exists) {
        steps.run(step,
                  u"INSERT INTO MMAisSet (FPrjName, FFileName, FAisNo, FDBVersion, FProgramVersion, FType, "
                  "FDesigner, FCtDate, FClosingFlag, FInitFlag) VALUES ('管理帐套', ?, 1, '1.33', ?, "
                  "'管理帐套', 'ADMIN', ?, False, False)",
                  {request.fileName, request.programVersion, created});
        return;
    }
    // FDBVersion stays as it is; the other columns of the row not named here
    // (decimals, charge-to item, payment days) stay too. The one row must
    // still be started: another workstation may have initialised it first.
    steps.run(step,
              u"UPDATE MMAisSet SET FPrjName = '管理帐套', FFileName = ?, FAisNo = 1, FProgramVersion = ?, "
              "FType = '管理帐套', FStartYear = NULL, FStartPeriod = NULL, FCurrYear = NULL, "
              "FCurrPeriod = NULL, FPeriodsPerYear = NULL, FAcctYearBeginDate = NULL, FDesigner = ?, "
              "FCtDate = ?, FClosingFlag = False, FInitFlag = False WHERE FInitFlag = True",
              {request.fileName, request.programVersion, request.operatorName, created}, 1);
}

} // namespace

QString clearAccountData(db::Connection& connection, const DataInitRequest& request)
{
    struct Step {
        bool run;
        const char16_t* text;
        db::Sql sql;
    };
    // The two entries for MM楼座 exclude each other. With keepAreas false and keepBuildings true
    // only the second applies; with both false only the first, so the table is never cleared
    // twice.
    const Step clearing[] = {
        {true, u"清除数据［交费记录］失败！", u"DELETE FROM IC交费"},
        {true, u"清除数据［分摊费用］失败！", u"DELETE FROM IC分摊费用"},
        {true, u"清除数据［单据编号］失败！", u"UPDATE MM单据编号 SET FBillLastNo=0"},
        {!request.keepAreas, u"清理基础资料［MM区域］失败！", u"DELETE FROM MM区域"},
        // Buildings go with their areas even when they were to stay.
        {!request.keepBuildings, u"清理基础资料［MM楼座］失败！", u"DELETE FROM MM楼座"},
        {request.keepBuildings && !request.keepAreas, u"清理基础资料［楼座］失败！", u"DELETE FROM MM楼座"},
        {!request.keepHouseholders, u"清理基础资料［MM用户］失败！", u"DELETE FROM MM用户"},
    };
    db::WriteSteps steps(connection, u"打开帐套数据库失败！"_s, CrLf);
    for (const Step& step : clearing)
        if (step.run)
            steps.run(QString::fromUtf16(step.text), step.sql);
    // The reset starts with a query of its own, outside the steps, so it is not entered after a
    // failed deletion.
    if (!steps.failed())
        resetSettingsRow(steps, connection, request);
    return steps.finish(QString());
}

QString checkConfiguredAccountSet(const QString& posConfigPath, const QString& programFolder, const QString& openPath)
{
    ConnectionSettings settings;
    if (const QString failure = readConnectionSettings(posConfigPath, settings); !failure.isEmpty())
        return u"读取POS设置表失败。"_s + CrLf + failure;
    if (settings.database.trimmed().isEmpty())
        return {};
    const QString configured = accountSetPath(settings.dataPath.trimmed(), settings.database.trimmed(), programFolder);
    // Relative paths are made absolute against the current folder before the texts are compared.
    if (QFileInfo(configured).absoluteFilePath() == QFileInfo(openPath).absoluteFilePath())
        return {};
    // Both paths are filled in by one call, so a "%2" inside the first path is not taken for a
    // placeholder.
    return u"POS设置中的帐套数据库已改为“%1”，与当前打开的帐套“%2”不同，请重新打开帐套后再进行初始化。"_s.arg(
        configured, openPath);
}

} // namespace wy::accountsets
