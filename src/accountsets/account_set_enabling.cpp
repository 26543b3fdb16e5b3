/*
 * Starts an account set: the settings row gets its first period, each householder and building
 * gets a fee row for it, and the fee views are made again. The operator's right is asked before
 * the steps begin, and a started set is refused before the first write. The writes share one
 * WriteSteps, which gathers the failure that finish returns.
 */
#include "accountsets/account_set_enabling.h"

#include "accountsets/fee_views_builder.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/set_logins.h"
#include "platform/db/write_steps.h"
#include "services/text_helpers.h"
#include "startup/has_right.h"

using namespace Qt::StringLiterals;

namespace wy::accountsets {
namespace {

using services::CrLf;

// Checks the settings row first: a set already started is refused with its
// own message, not as a failed step.
QString enablingRefusal(db::Connection& connection, db::WriteSteps& steps, const QString& settingsStep)
{
    // Only a started set comes back as text. A settings row that cannot be read or is not there is
    // recorded in steps instead, and the empty return lets the caller go on to finish, which
    // reports it.
    db::Recordset settings;
    if (const db::DbError error = settings.open(u"SELECT FInitFlag FROM MMAisSet", connection); error.isError())
        steps.fail(settingsStep, error);
    else if (settings.eof())
        steps.fail(settingsStep, u"帐套设置表中没有记录。"_s);
    else if (settings.value(0).asBool())
        return u"本帐套已经启用，不能再次启用。"_s;
    return {};
}

} // namespace

QString enableAccountSet(db::Connection& connection, const EnablingRequest& request, const QString& forLogin)
{
    const QString settingsStep = u"更新帐套设置表失败！"_s;
    // Asked by the login's name, because connection belongs to the set's owner and its own rights
    // say nothing of the operator's.
    if (!forLogin.isEmpty()) {
        bool holds = false;
        if (const db::DbError error = db::readLoginHoldsRight(connection, forLogin, u"QYZT"_s, holds); error.isError())
            return settingsStep + CrLf + error.description;
        if (!holds)
            return startup::refusalMessage(u"启用帐套"_s);
    }
    db::WriteSteps steps(connection, QString(), CrLf);
    if (!steps.failed())
        if (const QString refused = enablingRefusal(connection, steps, settingsStep); !refused.isEmpty())
            return refused; // the runner rolls back as it ends

    // Year and number make one value that sorts by time: 2024 and 3 give 202403. The settings row
    // and both fee tables must hold the same one.
    const int firstPeriod = request.year * 100 + request.periodNumber;
    const QString start = request.startDate.toString(u"yyyy-MM-dd"_s);
    // Another workstation may have started the set meanwhile.
    steps.run(settingsStep,
              u"UPDATE MMAisSet SET FStartYear = ?, FStartPeriod = ?, FCurrYear = ?, FCurrPeriod = ?, "
              "FPeriodsPerYear = ?, FAcctYearBeginDate = ?, FCurrBeginDate = ?, FCurrEndDate = ?, FInitFlag = True "
              "WHERE FInitFlag = False",
              {request.year, firstPeriod, request.year, firstPeriod, request.periodsPerYear, start, start, start}, 1);
    steps.run(u"更新“交费表”失败！"_s,
              u"Insert Into IC交费 (FPeriod, 用户编号) SELECT ? AS FPeriod, 用户编号 FROM MM用户", {firstPeriod});
    steps.run(u"更新“分摊费用表”失败！"_s,
              u"Insert Into IC分摊费用 (FPeriod, 区号,楼号) SELECT ? AS FPeriod, 区号,楼号 FROM MM楼座", {firstPeriod});
    steps.perform(u"重新生成［交费］视图失败。"_s, [&] { return createFeeViews(connection, u"交费"_s); });
    // Comes after the views are made, as the operators can only be given views that exist.
    if (!forLogin.isEmpty())
        steps.perform(u"重新生成［交费］视图失败。"_s, [&] { return db::grantViewsToOperators(connection); });
    return steps.finish(QString());
}

} // namespace wy::accountsets
