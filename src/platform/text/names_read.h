#pragma once
// How the program tells names apart. To the engines a name is what they
// compare it as: SQLite with the case of ASCII letters aside, a server
// exactly (the program names its own objects alike there). A person reads
// more names as one: letters of any case, full-width forms, and marks that
// show nothing (a grapheme joiner, a variation selector, a Hangul filler)
// aside. A copy takes a name as the engines do and refuses one a person would
// take for another.
#include <QString>
#include <QStringList>

namespace wy::text {

// Whether the engines take the two for one name: equal but for the case of ASCII letters.
bool sameNameToEngines(const QString& a, const QString& b);

// Of names held together (a set's tables, a table's columns), the one the
// engines take for wanted: the one named exactly, else the first equal to it
// but for ASCII case (a file holds one at most, a server may hold mm区域
// beside MM区域); -1 where none is.
qsizetype indexOfName(const QStringList& names, const QString& wanted);

// The name as a person reads it: Unicode's case folding, NFKC and every
// default-ignorable code point left out (ICU's NFKC_Casefold), blanks around
// it trimmed. ｗｙ＿ＶＩＥＷ reads as wy_view, MMAiſSet as mmaisset.
QString nameAsRead(const QString& name);

// Whether a person reads the two as one name.
bool namesReadAlike(const QString& a, const QString& b);

} // namespace wy::text
