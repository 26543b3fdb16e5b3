#pragma once
// Tables the Jet tests write: many rows made as they are written, many
// columns in one row, rows moved by updates.
#include "support/jet_writer.h"

namespace wy::test {

// Rows N = 0 … count-1, each labelled "行N".
jet::Table numberedTable(const std::string& name, int count);
// A row of columns R0 … R(count-1), each Required: their properties run
// past a row of the catalogue onto a page of long values.
jet::Table requiredTable(int count);
// One row of columns C0 … C(count-1): a text "tI" in the even ones, I in the odd.
jet::Table wideTable(int count);
// 收费: books edited over years, every type at its edges, Decimals at several
// scales; rows changed in place, rows that outgrew their page moved (one of
// them twice), their new values on pages of long values.
jet::Table editedTable();
// 移动: rows filling a page, the first two outgrowing it, then the first
// outgrowing the page it went to, moved on from there: reached over two pointers.
jet::Table movedOnTable();

} // namespace wy::test
