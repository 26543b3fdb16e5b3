/*
 * Gives the sentence that tells a user which operator and password to log in with, in Chinese or
 * English, chosen by how the set came about. The texts are fixed except for the demo set's, whose
 * operators come from the schema's table through demoOperators, so that hint follows changes to
 * the table.
 */
#include "accountsets/login_hint.h"

#include "schema/demo_account_set.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace wy::accountsets {

namespace {

// "0001（王丽，密码 1111）、0002（…）", or its English.
QString demoOperators(bool chinese)
{
    QStringList operators;
    // The three values are filled in by one call to arg, so a percent sign and digit inside a name
    // or password would not be taken for a placeholder.
    for (const schema::DemoOperator& op : schema::kDemoOperators)
        operators << (chinese ? u"%1（%2，密码 %3）"_s : u"%1 (%2, password %3)"_s)
                         .arg(QString::fromUtf16(op.no), QString::fromUtf16(op.name), QString::fromUtf16(op.password));
    return operators.join(chinese ? u"、"_s : u", "_s);
}

} // namespace

QString loginHint(SetLogin login, bool chinese)
{
    switch (login) {
    case SetLogin::CopiedOperators:
        return chinese ? u"登录时用原帐套的操作员和密码。"_s
                       : u"log in with the operators and passwords of the set copied."_s;
    case SetLogin::AdministratorGiven:
        return chinese ? u"登录时用 ADMIN 和刚才设置的密码。"_s : u"log in as ADMIN with the password you just gave."_s;
    // This text and the demo one both say that ADMIN's password is empty; if a new set gave ADMIN
    // a password, both would have to change.
    case SetLogin::NewBlank:
        return chinese ? u"登录时用 ADMIN，密码为空。"_s : u"log in as ADMIN with an empty password."_s;
    case SetLogin::Demo:
        return chinese
            ? u"登录时用 ADMIN（密码为空），或演示操作员 %1。"_s.arg(demoOperators(true))
            : u"log in as ADMIN with an empty password, or as a demo operator: %1."_s.arg(demoOperators(false));
    case SetLogin::SetsOwn:
        return chinese ? u"登录时用这个帐套的操作员编号和密码（系统管理员为 ADMIN）。"_s
                       : u"log in with an operator of that set and his password (the administrator is ADMIN)."_s;
    case SetLogin::OwnServerLogins:
        return chinese ? u"登录时用 ADMIN 和刚才设置的服务器密码，或各操作员的编号和刚才发给的一次性密码"
                         "（首次登录后须修改）。"_s
                       : u"log in as ADMIN with the server password you just gave, or as an operator with the "
                         "one-time password just handed out (changed at the first login)."_s;
    }
    // Reached only by a value outside the enumeration, which gives an empty hint.
    return {};
}

} // namespace wy::accountsets
