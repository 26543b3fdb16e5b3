#pragma once

#include "widgets/grid_view.h"
#include "widgets/recordset_table_model.h"

#include <gtest/gtest.h>

namespace wy::widgets::test {

// Settles a grid's pending count of a list whose first column numbers its
// rows from 1: the rows in view (the current and the top row) stay the same
// rows, and the current row stands at its place in the whole list.
inline void expectCountKeepsRowsInView(GridView& view, RecordsetTableModel& model, int listRows)
{
    const QString current = model.text(view.currentRow(), 0);
    const QString top = model.text(view.topRow(), 0);
    model.settleCount();
    ASSERT_FALSE(model.countPending());
    EXPECT_EQ(model.recordCount(), listRows);
    EXPECT_EQ(model.text(view.currentRow(), 0), current) << "the current row stays the same row";
    EXPECT_EQ(model.text(view.topRow(), 0), top) << "so does the top row";
    EXPECT_EQ(view.currentRow(), current.toInt() - 1);
}

} // namespace wy::widgets::test
