#include "accountsets/account_set_enabling.h"

#include "accountsets/fee_views_builder.h"
#include "platform/db/connection.h"
#include "platform/db/prepared_statement.h"
#include "platform/db/recordset.h"
#include "platform/db/transaction.h"
#include "services/text_helpers.h"

namespace wy::accountsets {
namespace {

using services::CrLf;

QString run(db::Connection& connection, const EnablingRequest& request)
{
    const QString settingsStep = QStringLiteral("更新帐套设置表失败！");
    db::Recordset settings;
    if (const db::DbError error = settings.open(u"SELECT FInitFlag FROM MMAisSet"_qs, connection); error.isError())
        return settingsStep + CrLf + error.description;
    if (settings.eof())
        return settingsStep + CrLf + u"帐套设置表中没有记录。"_qs;
    if (settings.value(0).asBool())
        return u"本帐套已经启用，不能再次启用。"_qs;
    settings.close();

    const int firstPeriod = request.year * 100 + request.periodNumber;
    const QString start = request.startDate.toString(u"yyyy-MM-dd"_qs);
    db::PreparedStatement update;
    db::DbError error = connection.prepare(
        u"UPDATE MMAisSet SET FStartYear = ?, FStartPeriod = ?, FCurrYear = ?, FCurrPeriod = ?, FPeriodsPerYear = ?, "
        "FAcctYearBeginDate = ?, FCurrBeginDate = ?, FCurrEndDate = ?, FInitFlag = True WHERE FInitFlag = False"_qs,
        update);
    const text::Value values[] = {request.year,           firstPeriod, request.year, firstPeriod,
                                  request.periodsPerYear, start,       start,        start};
    for (int i = 0; !error.isError() && i < int(std::size(values)); ++i)
        error = update.bind(i, values[i]);
    long long changed = 0;
    if (!error.isError())
        error = update.execute(&changed);
    if (error.isError())
        return settingsStep + CrLf + error.description;
    if (changed == 0)
        return settingsStep + CrLf + u"帐套设置已被其他用户修改。"_qs;

    error = connection.execute(
        u"Insert Into IC交费 (FPeriod, 用户编号) SELECT %1 AS FPeriod, 用户编号 FROM MM用户"_qs.arg(firstPeriod));
    if (error.isError())
        return u"更新“交费表”失败！"_qs + CrLf + error.description;
    error = connection.execute(
        u"Insert Into IC分摊费用 (FPeriod, 区号,楼号) SELECT %1 AS FPeriod, 区号,楼号 FROM MM楼座"_qs.arg(firstPeriod));
    if (error.isError())
        return u"更新“分摊费用表”失败！"_qs + CrLf + error.description;
    if (const QString views = createFeeViews(connection, u"交费"_qs); !views.isEmpty())
        return u"重新生成［交费］视图失败。"_qs + CrLf + views;
    return {};
}

} // namespace

QString enableAccountSet(db::Connection& connection, const EnablingRequest& request)
{
    return db::runInTransaction(
        connection, [&] { return run(connection, request); },
        [](db::TransactionStep, const db::DbError& error) { return CrLf + error.description; });
}

} // namespace wy::accountsets
