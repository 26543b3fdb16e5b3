#pragma once
// What the householder register lists and how its caption reads: the
// statement over the view 用户 for a period, a filter and an order, the
// filters an operator sets by name pattern or by area and building, and
// the periods its period menu offers.
#include "platform/db/sql_fragment.h"

#include <QString>
#include <vector>

namespace wy::session {
struct PeriodRange;
} // namespace wy::session

namespace wy::householders {

struct RegisterFilter {
    db::SqlFragment where; // SQL condition, its values bound; empty for all householders
    QString text;          // as the caption shows it
};

// "SELECT * FROM 用户 WHERE (期间= ?) [and (filter)]  ORDER BY order".
db::SqlFragment registerStatement(int period, const db::SqlFragment& filterWhere, const db::Sql& orderBy);

// A name pattern as typed: "*" and "?" are the wildcards; the pattern is
// bound. An empty pattern gives no filter.
RegisterFilter nameFilter(const QString& typed);
// The area and building items ("code|name") of the filter panel; an empty
// area code (全部区域) gives no filter, an empty building code the area's.
RegisterFilter areaBuildingFilter(const QString& areaItem, const QString& buildingItem);

struct RegisterCaption {
    bool cancellationScreen = false;
    bool readOnlyPeriod = false;
    int period = 0;
    long long records = 0; // negative while the rows are being counted: shown empty
    QString filterText;    // empty: 全部
};
QString registerCaption(const RegisterCaption& caption);

// The periods from the start period to the current one, in order.
std::vector<int> registerPeriods(const session::PeriodRange& range);

} // namespace wy::householders
