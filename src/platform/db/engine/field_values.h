#pragma once
// Conversions between stored values and field values. Internal to the layer
// but for those of raw_cell.h.
#include "platform/db/ado_types.h"
#include "platform/db/engine/engine.h"
#include "platform/db/engine/row_store.h"
#include "platform/db/raw_cell.h"
#include "platform/text/value.h"

#include <QByteArray>

namespace wy::db {

// A stored value as a field of the type gives it; the same as
// toFieldType(valueOfCell(cell), type), without the detour for the usual cases.
text::Value fieldValueOfCell(const RawCell& cell, AdoType type);

// The value in the form a field of the type gives it: dates from their text,
// money as Currency, Yes/No as Boolean, whole numbers for integer types, the
// text form for text types. A value that does not convert stays as it is.
text::Value toFieldType(const text::Value& value, AdoType type);

// How a value is stored: Yes/No as -1/0, money as a real number, dates as the
// canonical text, Empty as Null. Text and byte cells point into holder.
RawCell storageOf(const text::Value& value, QByteArray& holder);

// A cell as a whole number or a real, converted as SQLite converts: a real
// cut to its whole part, a text read as far as it is a number, Null as 0.
std::int64_t integerOfCell(const RawCell& cell);
double realOfCell(const RawCell& cell);

// Encodes the first count columns of the current row of a stepped statement.
void encodeColumns(const EngineStatement& statement, int count, RowEncoder& row);

} // namespace wy::db
