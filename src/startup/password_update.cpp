#include "startup/password_update.h"

#include "platform/db/connection.h"
#include "services/text_helpers.h"

namespace wy::startup {

PasswordUpdate UpdateStoredPassword(db::Connection& connection, const QString& operatorKind, const QString& operatorNo,
                                    const QString& stored)
{
    using services::FixQuote;
    PasswordUpdate update;
    QString statement;
    if (operatorKind == u"A") {
        update.stepText = QStringLiteral("更新超级管理员登录密码失败！");
        statement = QStringLiteral("Update DBuser SET FUserPassword='") + FixQuote(stored)
            + QStringLiteral("' WHERE FUserName='ADMIN'");
    } else {
        update.stepText = QStringLiteral("更新系统操作员登录密码失败！");
        statement = QStringLiteral("Update MMEmployee SET 登录密码='") + FixQuote(stored)
            + QStringLiteral("' WHERE FNO='") + FixQuote(operatorNo) + QStringLiteral("'");
    }
    long long changed = 0;
    update.error = connection.execute(statement, &changed);
    if (update.error.isError())
        update.outcome = PasswordUpdate::Outcome::Failed;
    else
        update.outcome = changed == 0 ? PasswordUpdate::Outcome::NoSuchOperator : PasswordUpdate::Outcome::Updated;
    return update;
}

} // namespace wy::startup
