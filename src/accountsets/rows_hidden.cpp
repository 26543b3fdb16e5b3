/*
 * Words the refusal of a copy from the first table in the list alone, building the Chinese and the
 * English text side by side from the same policies.
 */
#include "accountsets/rows_hidden.h"

using namespace Qt::StringLiterals;

namespace wy::accountsets {

Said refusalOfRowsHidden(const QList<db::RowsHidden>& tables)
{
    if (tables.isEmpty())
        return {};
    const db::RowsHidden& first = tables.front();
    QStringList policies;
    // Empty names are dropped, so a list of nothing else counts as no policy and takes the first
    // wording below.
    for (const QString& policy : first.policies)
        if (!policy.isEmpty())
            policies << policy;
    const Said which = policies.isEmpty()
        ? Said{u"开启了行级安全却没有策略，当前登录角色读不到其中任何记录"_s,
               u"has row security on without a policy, which hides every row from this login"_s}
        : Said{u"的行级安全策略“%1”对当前登录角色隐藏了记录"_s.arg(policies.join(u"”、“"_s)),
               u"has the row security policy %1, which hides rows from this login"_s.arg(policies.join(u", "_s))};
    // Table and reason go in through one arg call, so a %2 within a table's name stays as it is.
    return {u"表“%1”%2，复制（备份）会漏掉这些记录，未复制。请由表的所有者执行 ALTER TABLE “%1” NO FORCE ROW "
            "LEVEL SECURITY 或删除该策略，或改用表的所有者、超级用户或有 BYPASSRLS 权限的角色登录后再复制"_s.arg(
                first.table, which.chinese),
            u"table %1 %2: a copy (a backup) would leave those rows out, so nothing is copied. Its owner runs ALTER "
            "TABLE \"%1\" NO FORCE ROW LEVEL SECURITY or drops the policy, or the copy is made logged in as the "
            "table's owner, a superuser or a role with BYPASSRLS"_s.arg(first.table, which.english)};
}

} // namespace wy::accountsets
