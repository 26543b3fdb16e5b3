#pragma once
// Values between libpq's text forms and the layer's cells, by the column's
// type: whole numbers, reals, exact money, texts, dates as the ISO text the
// file sets store, bytes. Internal to the layer.
#include "platform/db/raw_cell.h"

#include <string>
#include <string_view>
#include <vector>

namespace wy::db {

// A parameter's value as sent: text for every kind, the bytes themselves for bytes.
std::string parameterText(const RawCell& cell);

// Appends the cell as one field of COPY's text form: \N for Null, a text's
// backslashes, tabs and line ends escaped, bytes in bytea's hex form.
void appendCopyField(std::string& out, const RawCell& cell);

// One field of a row read from COPY's text form: its place in the row's
// decoded text, or Null.
struct CopyField {
    int at = -1; // -1 for Null
    int size = 0;
    bool isNull() const { return at < 0; }
};

// A row of COPY … TO STDOUT's text form, its line end there or not, as the
// fields it holds: each decoded (the server's escapes of backslashes, tabs,
// line ends and other control characters) into out, a NUL after each, so
// that cellOfText reads it as it reads libpq's text. False for a line that
// is not columns fields of that form.
bool readCopyRow(std::string_view line, int columns, std::string& out, std::vector<CopyField>& fields);

// The cell of a value libpq gives as text; a byte value is decoded into
// holder, which must outlive the cell.
RawCell cellOfText(unsigned type, int modifier, const char* text, int length, std::string& holder);

// The declared type the layer reads field types from (ado_types.h), for a
// result column's type and modifier; empty for a type it takes from values.
std::string declaredTypeOf(unsigned type, int modifier);

} // namespace wy::db
