#pragma once
// A new account set on a PostgreSQL server: the template (initialised, not
// enabled) or the demo set to try the program with, made into an empty
// database an administrator made, or into a new one where the login may make
// it. The set is built as the program builds a file, in a temporary folder,
// and copied from there (set_copy.h), so both engines start from the same
// rows; a database that holds anything is refused and never written.
#include "accountsets/set_copy.h"

namespace wy::accountsets {

enum class NewSetKind { Template, Demo };

SetCopyResult createServerAccountSet(const QString& serverConnection, NewSetKind kind,
                                     const SetCopyProgressFn& progress = {});

} // namespace wy::accountsets
