#pragma once
// What a file's stored cells must be for a copy to take them as they stand,
// judged engine-side over a whole table in one pass, which also gives the
// digest of its rows (row_digest.h): each cell folded as the value a field of
// its kind reads of it, so that a table copied as stored is proven to hold
// every value of its source. Every SQLite connection has the functions:
// acc_row_digest(kinds, c1, …, cn), the row's digest state after its cells,
// each as the i-th letter of kinds (a KeptCell) asks, or Null where one is
// not; acc_row_digest_on(prior, kinds, c1, …) goes on from a prior call's
// state (Null stays Null); acc_rows_digest(state), the table's digest, Null
// when any row's state is. A call takes at most KeptCellsACall cells beside
// its kinds. A kind followed by KeptCellRequired refuses Null as well (a NOT
// NULL column's), so that the pass judges it in the cell it reads anyway.
#include <QString>

namespace wy::db {

enum class KeptCell : char {
    NoBytes = 'a',    // anything but bytes
    Money = 'm',      // Null, or an amount a file's Double keeps exactly, at its ten-thousandth
    SmallWhole = 's', // Null, or a whole number of a Short
    Whole = 'i',      // of a Long
    Byte = 'b',       // of a Byte
    YesNo = 'y',      // Null, -1 or 0
    Single = 'f',     // Null, a whole number, or a finite real within a Single's range
    Real = 'd',       // Null, a whole number, or a finite real
    Date = 't',       // Null, or "yyyy-MM-dd" or "yyyy-MM-dd HH:mm:ss" (not midnight), a valid day from the year 100
    Text = 'x',       // Null, a whole number, or a text without U+0000
    Bytes = 'B',      // Null, or bytes
};

constexpr char KeptCellRequired = '!';

constexpr int KeptCellsACall = 100;

// Whether every row whose cell of the column is as kind asks meets the
// condition (a CHECK as the template writes it: a date's one form, a yes/no
// cell's two values), so that the pass need not judge it apart.
bool keptCellImplies(KeptCell kind, const QString& column, const QString& condition);

} // namespace wy::db
