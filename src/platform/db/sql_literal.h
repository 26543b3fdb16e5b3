#pragma once
// Names written into Access SQL statements (text values go through
// services::FixQuote).
#include <QString>

namespace wy::db {

// A name in brackets with every closing bracket doubled, so that any name
// (a fee code such as a]b) stays one name in Access SQL: [a]]b].
QString bracketedName(const QString& name);

// A name in the engines' own SQL (a statement run natively, a copied table's
// declaration): in double quotes with every double quote doubled, which SQLite
// and a server read alike, so that any name stays one name on either: "a]b",
// and a"b as "a""b".
QString quotedName(const QString& name);

} // namespace wy::db
