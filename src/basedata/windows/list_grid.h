#pragma once
// The list window's grid as its lists lay it out: the columns of a list with
// their captions, alignments and widths, and the duplicate lookup of the
// record commands.
#include "basedata/list_definitions.h"
#include "lists/grid_column.h"

#include <QFont>
#include <vector>

namespace wy::widgets {
class RecordsetTableModel;
} // namespace wy::widgets

namespace wy::basedata {

// Captions from the columns, widths and alignments from the FormatString;
// FFlag and fee-item flag columns centred; column 0 hidden except in the
// bill items' list; columns narrower than 100 twips hidden.
std::vector<lists::GridColumn> listGridColumns(const ListDefinition& list, const QFont& font = QFont());

// The columns that name a row of the list: the code, and for buildings the area too.
std::vector<int> keyColumnsOf(const ListDefinition& list);

// The record row whose code column (1) holds the code and, when an area is
// given, whose area column holds the area, each compared on its own; -1 when
// none. Both texts are trimmed, and the trimmed values go back to the caller.
int findGridRow(const widgets::RecordsetTableModel& grid, QString& code, QString& area, int areaColumn);

} // namespace wy::basedata
