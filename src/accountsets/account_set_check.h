#pragma once
// Whether a file is an account set this program can open, and if not, why:
// the file is missing, it is not an account set (no database, or a database
// without the template's tables), or it cannot be opened. Never creates a file.
#include <QString>

namespace wy::accountsets {

struct AccountSetCheck {
    enum class Outcome { AccountSet, Missing, NotAccountSet, OpenFailed };
    Outcome outcome = Outcome::AccountSet;
    QString reason; // for the operator; empty for an account set
};

AccountSetCheck checkAccountSetFile(const QString& path);

} // namespace wy::accountsets
