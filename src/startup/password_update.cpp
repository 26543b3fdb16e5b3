/*
 * Writes an operator's stored password as one update, choosing table and key by the operator kind,
 * and turns the number of rows changed into the outcome.
 */
#include "startup/password_update.h"

#include "platform/db/connection.h"
#include "platform/db/write_steps.h"

using namespace Qt::StringLiterals;

namespace wy::startup {

PasswordUpdate updateStoredPassword(db::Connection& connection, const QString& operatorKind, const QString& operatorNo,
                                    const QString& stored)
{
    PasswordUpdate update;
    const bool administrator = operatorKind == u"A";
    update.stepText = administrator ? u"更新超级管理员登录密码失败！"_s : u"更新系统操作员登录密码失败！"_s;
    db::WriteSteps steps(connection, update.stepText);
    // Neither statement is given an expected row count, so that an unknown operator number, which
    // changes 0 rows, can be told apart below as NoSuchOperator.
    if (administrator)
        steps.run(update.stepText, u"Update DBuser SET FUserPassword=? WHERE FUserName='ADMIN'", {stored});
    else
        steps.run(update.stepText, u"Update MMEmployee SET 登录密码=? WHERE FNO=?", {stored, operatorNo});
    // Taken right after the update, before finish(), so that the count is the update's own.
    const long long changed = steps.lastRowsChanged();
    if (!steps.finish(update.stepText).isEmpty()) {
        update.error = steps.error();
        update.outcome = PasswordUpdate::Outcome::Failed;
    } else {
        update.outcome = changed == 0 ? PasswordUpdate::Outcome::NoSuchOperator : PasswordUpdate::Outcome::Updated;
    }
    return update;
}

} // namespace wy::startup
