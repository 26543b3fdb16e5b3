#pragma once
// Text values and names written into Access SQL statements and find criteria.
#include <QString>

namespace wy::db {

// The text with every apostrophe doubled, so that it can stand between
// apostrophes: O'Neil → O''Neil.
QString apostrophesDoubled(const QString& text);

// The text as an SQL text literal: between apostrophes, its own doubled.
QString quotedText(const QString& text);

// A name in brackets with every closing bracket doubled, so that any name
// (a fee code such as a]b) stays one name: [a]]b].
QString bracketedName(const QString& name);

} // namespace wy::db
