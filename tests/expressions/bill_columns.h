#pragma once
// The fields of a bill row that expression tests read, one of each type the
// evaluator treats apart: money, text, a double, a field whose name is a
// number, yes/no, a date and a whole number.
#include "expressions/test_table.h"

#include <vector>

namespace wy::expressions::testing {

std::vector<TestColumn> billColumns();

} // namespace wy::expressions::testing
