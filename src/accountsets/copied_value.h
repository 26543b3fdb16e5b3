#pragma once
// Whether a value a copy of an account set reads (a backup's, another
// engine's) may stand in the column it is written to, as the program's own
// writes leave that column: money in the Currency range (a file's Double
// nearest to an end stands for that end), whole numbers in their type's
// range, Yes/No -1 or 0, a date the program writes, no text where a number is
// wanted, no bytes outside a binary column. A text longer than its column is
// a fault where the target holds its columns to their size (a server).
#include "platform/db/ado_types.h"
#include "platform/text/value.h"

#include <QString>

namespace wy::accountsets {

enum class ValueFault { None, NotNumber, OutOfRange, NotWhole, NotYesNo, NotDate, TooLong, NotText, NotBytes };

// stored: the value as the source holds it (db::ForwardReader::storedValue).
ValueFault faultOf(const text::Value& stored, const db::ColumnType& column, bool sizedTexts);

// What the fault is, in Chinese or in English.
QString faultText(ValueFault fault, const db::ColumnType& column, bool chinese);

} // namespace wy::accountsets
