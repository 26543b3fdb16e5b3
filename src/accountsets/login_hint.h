#pragma once
// Whom to log in as on a set a workstation has just been pointed at: said in
// every offer to open it (after an import, a move to a server, a plain save of
// the connection) and in the copy command's next step.
#include <QString>

namespace wy::accountsets {

enum class SetLogin {
    CopiedOperators,    // a set copied whole: its operators with their passwords
    AdministratorGiven, // older books: ADMIN with the password just given, the others once ADMIN sets theirs
    NewBlank,           // the template: ADMIN without a password
    Demo,               // the demo set: ADMIN without a password, or its operators
    SetsOwn,            // a set named by hand: whoever the set knows
    OwnServerLogins,    // a set made on a server: each operator's own login, ADMIN's password just given
};

// "登录时用……。", or its English.
QString loginHint(SetLogin login, bool chinese = true);

} // namespace wy::accountsets
