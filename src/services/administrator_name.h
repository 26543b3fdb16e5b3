#pragma once
// The administrator logs in as "ADMIN"; no other person may carry a name
// that reads as it on screen.
#include <QString>

namespace wy::services {

// Whether the name reads as "ADMIN": compared after compatibility
// normalisation (full-width letters), without invisible characters, with any
// white space around it trimmed, letters of other scripts that look like
// Latin ones taken for them, in any letter case.
bool looksLikeAdministratorName(const QString& name);

} // namespace wy::services
