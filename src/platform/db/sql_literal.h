#pragma once
// Names written into Access SQL statements (text values go through
// services::FixQuote).
#include <QString>

namespace wy::db {

// A name in brackets with every closing bracket doubled, so that any name
// (a fee code such as a]b) stays one name: [a]]b].
QString bracketedName(const QString& name);

} // namespace wy::db
