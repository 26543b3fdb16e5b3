#pragma once
// What the householder picker lists: the householders of MM用户 with their
// type's name, narrowed by area, building and the operator's name or number
// pattern. Plain queries on a connection, so that the window and its tests
// share them.
#include "platform/db/db_error.h"
#include "platform/db/sql_fragment.h"

#include <QString>
#include <vector>

namespace wy::db {
class Connection;
class Recordset;
} // namespace wy::db

namespace wy::householders {

struct PickFilter {
    QString areaCode;      // empty: every area
    QString buildingCode;  // empty: every building of the area
    QString namePattern;   // Like pattern on 用户名称 (% and _); empty: any
    QString numberPattern; // Like pattern on 用户编号; empty: any
};

// The list's columns in grid order: the hidden code, then what is shown.
struct PickColumn {
    const char16_t* heading;
    db::Sql field;
    int layoutBlanks; // blanks after the heading that set the column's width
};
const std::vector<PickColumn>& pickColumns();
enum PickColumnIndex { HiddenCodeColumn = 0, CodeColumn = 1, NameColumn = 2 };

// The list's statement; every operator text in it is bound.
db::SqlFragment pickStatement(const PickFilter& filter);
// Opens the list read-only; the recordset's size has no limit of its own.
db::DbError openPickList(db::Connection& connection, const PickFilter& filter, db::Recordset& list);

} // namespace wy::householders
