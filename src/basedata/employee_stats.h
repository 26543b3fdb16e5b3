#pragma once
// The staff window's statistics: staff per job.
#include "platform/db/db_error.h"

#include <QString>
#include <vector>

namespace wy::db {
class Connection;
} // namespace wy::db

namespace wy::basedata {

struct JobCount {
    QString job; // 工作
    long long count = 0;
};

// One count per job of MMEmployee, in the order the statement gives them.
db::DbError readEmployeeStats(db::Connection& connection, std::vector<JobCount>& counts);

} // namespace wy::basedata
