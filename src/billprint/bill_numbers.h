#pragma once
// How bill numbers read to the operator and to the print system: ten digits
// each ("0000000012"), a run of them from its first to its last.
#include "platform/db/sql_fragment.h"

#include <QString>

namespace wy::db {
class Connection;
} // namespace wy::db

namespace wy::billprint {

// "0000000012"
QString billNumberText(long long number);
// "0000000011 至 0000000012"; one number when first is last.
QString billNumbersText(long long first, long long last);

// The name of a bill's print job, as the print system lists it: the title and
// the numbers the rows of the condition (over 交费) carry, "收据 0000000011 至
// 0000000012"; the title alone when none carries one or they cannot be read.
QString billJobName(db::Connection& connection, const db::SqlFragment& condition, const QString& title);

} // namespace wy::billprint
