#pragma once
// Whether a file is an account set this program can open, and if not, why:
// the file is missing, it is not an account set (no database, a database
// without the template's tables or columns, fee views that do not compile, no
// settings row), or it cannot be opened. The file is only read; never created.
#include <QString>

namespace wy::accountsets {

struct AccountSetCheck {
    enum class Outcome { AccountSet, Missing, NotAccountSet, OpenFailed };
    Outcome outcome = Outcome::AccountSet;
    QString reason; // for the operator; empty for an account set
};

// named: how the reasons name the file (文件“…” of path when empty).
AccountSetCheck checkAccountSetFile(const QString& path, const QString& named = {});

// The same of a database on a server (a libpq connection string); the
// reasons name it as named says (文件“…”, 数据库“…”). Only its tables are
// only read: opening it installs the dialect's functions where they are
// missing, as every opening of a set on a server does.
AccountSetCheck checkServerAccountSet(const QString& serverConnection, const QString& named);

} // namespace wy::accountsets
