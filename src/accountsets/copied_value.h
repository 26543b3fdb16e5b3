#pragma once
// Whether a value a copy of an account set reads (a backup's, another
// engine's) may stand in the column it is written to, as the program's own
// writes leave that column: money in the Currency range (a file's Double
// nearest to an end stands for that end), whole numbers in their type's
// range, Yes/No -1 or 0, a date the program writes, no text where a number is
// wanted, no bytes outside a binary column, a Decimal within its column's
// digits (one of more digits than a Double keeps read as its exact text, which
// both engines keep), nothing no set keeps alike on both engines (a real
// that is no finite number, a text holding U+0000). A text longer than its column is
// a fault where the target holds its columns to their size (a server); money
// beyond what a Double keeps exactly to the ten-thousandth is one where the
// target keeps money as a Double (a set file; a backup keeps it in a form of
// its own, backup_money.h).
#include "platform/db/ado_types.h"
#include "platform/db/kept_cells.h"
#include "platform/db/raw_cell.h"
#include "platform/text/value.h"

#include <QString>

namespace wy::accountsets {

enum class ValueFault {
    None,
    NotNumber,
    OutOfRange,
    BeyondFile,
    NotWhole,
    NotYesNo,
    NotDate,
    TooLong,
    NotText,
    NotBytes,
    NotFinite,
    HoldsNul,
    NotUnicode,
    Required
};

// stored: the value as the source holds it (db::ForwardReader::storedValue);
// intoServer: the target is a server's set, else a file.
ValueFault faultOf(const text::Value& stored, const db::ColumnType& column, bool intoServer);

// What no set keeps alike on both engines, whatever the column: a real that
// is no finite number (a file keeps a NaN as Null; the program's arithmetic
// never leaves an infinity), a text holding U+0000 (a server keeps no such
// character). Refused on every target, so that a set holds nothing it could
// not take to the other engine. Older books' values are checked so.
ValueFault faultAcrossEngines(const text::Value& value);

// What a cell as the source hands it over holds that no value read of it
// says: a text whose bytes are no UTF-8 (SQLite keeps any bytes it is given
// as a text; older books' text holding half of a character Jet keeps in two
// units comes so), which a reader would read as U+FFFD. Damage, refused on
// every path before the value is read.
ValueFault faultOfCell(const db::RawCell& cell);

// What a file's stored cell of the column must be (db::KeptCell) for
// faultOf to find no fault with it going into a file and for the value copy
// to write the very cell stored: a file's rows whose every cell is so may be
// copied engine-side as they stand. Cells that are not (a whole number kept
// as a real, say) may still be good: they are the value copy's to judge.
db::KeptCell keptInFile(const db::ColumnType& column);

// What the fault is, in Chinese or in English.
QString faultText(ValueFault fault, const db::ColumnType& column, bool chinese);

} // namespace wy::accountsets
