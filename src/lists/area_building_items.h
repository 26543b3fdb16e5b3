#pragma once
// The area and building lists of the windows' drop-downs and filter panels:
// items "code|name" read from MM区域 and MM楼座, the first item standing for
// all of them.
#include "platform/db/db_error.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace wy::db {
class Connection;
} // namespace wy::db

namespace wy::lists {

// One item of the area or building list: "code|name", the code in exactly
// four characters. The item for all areas or all buildings has an empty code.
struct CodeItem {
    QString code;
    QString name;
    QString text() const;
    // The code of an item's text: its first four characters, trimmed.
    static QString codeOf(const QString& text);
};

// The items as a list that shows names shows them: each item's name
// ("全部区域" for all of them), followed by its code in brackets where the
// name alone does not tell the item from another (no name, or a name another
// item has too). The code stays the item's value, never part of its text.
QStringList namedTexts(const std::vector<CodeItem>& items);

// "    |全部区域" then one item per row of MM区域 by 区号; a Null name is empty text.
db::DbError readAreaItems(db::Connection& connection, std::vector<CodeItem>& items);
// "    |全部楼座" then the buildings of the area (none for an empty area code).
db::DbError readBuildingItems(db::Connection& connection, const QString& areaCode, std::vector<CodeItem>& items);

} // namespace wy::lists
