#include "platform/db/kept_cells.h"

using namespace Qt::StringLiterals;

namespace wy::db {

bool keptCellImplies(KeptCell kind, const QString& column, const QString& condition)
{
    switch (kind) {
    // A kept date is a text of those characters, its month 01-12, its day 01-31, its time under 24:00:00.
    case KeptCell::Date:
        return condition
            == column + u" IS NULL OR "_s + column + u" GLOB '[0-9][0-9][0-9][0-9]-[01][0-9]-[0-3][0-9]' OR "_s + column
            + u" GLOB '[0-9][0-9][0-9][0-9]-[01][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]'"_s;
    // A kept yes/no cell is Null (which a CHECK lets pass), or the whole number -1 or 0.
    case KeptCell::YesNo: return condition == column + u" IN (-1, 0)"_s;
    default: return false;
    }
}

} // namespace wy::db
