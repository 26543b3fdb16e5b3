#pragma once
// What each base-data list shows: its columns (ColumnDef), FormatString,
// statement, right, titles, geometry and filter items. The list window
// builds its grid from these; the record commands write rows through the
// same columns.
#include "basedata/list_column.h"
#include "platform/db/db_error.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace wy::db {
class Connection;
} // namespace wy::db

namespace wy::basedata {

enum class ListPanel { None, Filter, ChargeTo };

// Sizes in twips; -1 leaves the value as it was.
struct ListGeometry {
    int windowWidth = -1;
    int windowHeight = -1;
    int gridWidth = -1;
    int gridHeight = -1;
    int frameLeft = -1;
    int rowsShown = -1;
    int editTopOffset = -1;
    int editLeftOffset = -1;
    bool onlyWhenNormal = false; // not applied to a maximised window
};

enum class TabCaption { None, First, Second, Selected, SelectedWithList };

struct ListDefinition {
    QString table;    // the upper-case table word
    QString rightKey; // empty: no right tested here
    QString refusalName;
    QString title; // ListTitle
    std::vector<ListColumn> columns;
    QString formatString; // empty: built from the pieces (staff lists)
    db::Sql from;         // the statement after the select list, without ORDER BY
    db::Sql orderBy;      // " ORDER BY …" or empty
    ListPanel panel = ListPanel::None;
    QStringList filterItems;
    ListGeometry geometry;
    TabCaption tabCaption = TabCaption::None;
    bool staff = false;
    bool unitPriceCaptions = false; // householder types: captions from MM单价项目
};

// The definition of a table word (upper case); nothing for a word no list has.
std::optional<ListDefinition> listDefinition(const QString& tableWord);

// The list's FormatString: its own, or the staff lists' pieces joined by "|".
QString formatStringOf(const ListDefinition& list);
// SelectList: the select items of the columns, joined by "," without blanks.
db::Sql selectListOf(const ListDefinition& list);
// "Select " + SelectList + the source + condition + order.
db::Sql listStatement(const ListDefinition& list, const db::Sql& condition = {});
// The WHERE clause of a filter item; empty for the "all" items.
db::Sql filterCondition(const QString& item);

// The columns the record commands exchange with the editor and write: the
// list's, and for the operators the password, which no list selects.
std::vector<ListColumn> recordColumnsOf(const ListDefinition& list);

// The table that a tab caption stands for; empty for captions that name none.
QString tableOfTabCaption(const QString& caption);

// Captions of the householder types' nine unit-price columns from the rows
// of MM单价项目 in code order: "[" code "]", CR LF and the name when there
// is one. A tenth row has no column and is an error.
db::DbError fillUnitPriceCaptions(db::Connection& connection, ListDefinition& list);

} // namespace wy::basedata
