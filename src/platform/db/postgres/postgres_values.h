#pragma once
// Values between libpq's text forms and the layer's cells, by the column's
// type: whole numbers, reals, exact money, texts, dates as the ISO text the
// file sets store, bytes. Internal to the layer.
#include "platform/db/raw_cell.h"

#include <string>

namespace wy::db {

// A parameter's value as sent: text for every kind, the bytes themselves for bytes.
std::string parameterText(const RawCell& cell);

// Appends the cell as one field of COPY's text form: \N for Null, a text's
// backslashes, tabs and line ends escaped, bytes in bytea's hex form.
void appendCopyField(std::string& out, const RawCell& cell);

// The cell of a value libpq gives as text; a byte value is decoded into
// holder, which must outlive the cell.
RawCell cellOfText(unsigned type, int modifier, const char* text, int length, std::string& holder);

// The declared type the layer reads field types from (ado_types.h), for a
// result column's type and modifier; empty for a type it takes from values.
std::string declaredTypeOf(unsigned type, int modifier);

} // namespace wy::db
