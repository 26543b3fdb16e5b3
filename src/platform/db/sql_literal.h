#pragma once
// Text values and names written into Access SQL statements and find criteria.
#include <QString>

namespace wy::db {

// The text with every apostrophe doubled, so that it can stand between
// apostrophes: O'Neil → O''Neil.
QString apostrophesDoubled(const QString& text);

// A name read from the file, between brackets with every "]" doubled, so
// that it stays one name: 0]1 → [0]]1]. The dialect knows no such name and
// refuses it rather than reading past the bracket.
QString bracketedName(const QString& name);

} // namespace wy::db
