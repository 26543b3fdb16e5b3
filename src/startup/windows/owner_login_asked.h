#pragma once
// The owner's login for an owner's task (startup/owner_login.h), its password
// asked in a box titled caption: what opens the set for the task, or none
// once the person cancelled or was told why the owner was not reached.
#include <QString>

#include <optional>

namespace wy::startup {

std::optional<QString> ownerSource(const QString& source, const QString& caption);

} // namespace wy::startup
