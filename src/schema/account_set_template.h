#pragma once
// The account-set template: every table, every saved query (with the
// triggers the data layer gives views), the fee views as built for no fee
// items, and the rows an account set starts with. "Initialised, not enabled":
// the operator keeps the base data and then enables it.
#include <QString>

namespace wy::schema {

// Schema version of the template, in PRAGMA user_version.
inline constexpr int kTemplateSchemaVersion = 1;

// Creates the template file at path. Empty on success, else the failure; an
// existing file is never touched.
QString createAccountSetTemplate(const QString& path);

// Builds the template into the empty database file at path; the settings row
// names the file fileName. For callers that fill the set further before it
// takes its place (see createNewDatabaseFile).
QString buildAccountSetTemplate(const QString& path, const QString& fileName);

} // namespace wy::schema
