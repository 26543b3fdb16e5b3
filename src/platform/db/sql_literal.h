#pragma once
// Text values written into Access SQL statements and find criteria.
#include <QString>

namespace wy::db {

// The text with every apostrophe doubled, so that it can stand between
// apostrophes: O'Neil → O''Neil.
QString apostrophesDoubled(const QString& text);

} // namespace wy::db
