#pragma once
// What the program asks of a database's own description, on either engine:
// its tables, a table's columns, and the version its account-set schema is
// marked with. Each runs on the connection as it stands, in its transaction
// where one is open, whatever its dialect.
#include "platform/db/ado_types.h"
#include "platform/db/connection.h"
#include "platform/db/sql.h"
#include "platform/db/table_shape.h"

#include "platform/text/value.h"

#include <QList>
#include <QStringList>

namespace wy::db {

// The database's tables, views and the engine's own left out.
DbError readTableNames(Connection& connection, QStringList& names);
// The database's saved queries (views), its own and temporary ones left out.
DbError readViewNames(Connection& connection, QStringList& names);
// Whether the database keeps objects the layer put there beyond tables (a
// server's functions): reached by the program before, though it holds no table.
DbError readHoldsLayerObjects(Connection& connection, bool& holds);
// A table's or view's columns in their order; none for one the database lacks.
DbError readTableColumns(Connection& connection, const QString& table, QStringList& names);
// A table's column as its database describes it: its type as ADO names it
// (a text's size in characters), and whether it may hold Null.
struct ColumnDescription {
    QString name;
    ColumnType type;
    bool nullable = true;
    bool operator==(const ColumnDescription&) const = default;
};
// A table's columns with their types, in their order; none for a table the
// database lacks (a view's are not described).
DbError readColumnDescriptions(Connection& connection, const QString& table, QList<ColumnDescription>& columns);
// A table's key, indexes and what else it is made with (table_shape.h);
// nothing for a table the database lacks.
DbError readTableShape(Connection& connection, const QString& table, TableShape& shape);
// The tables whose rows the server's row security hides from the connection's
// login, some or all (table_shape.h); none on a file.
DbError readRowsHidden(Connection& connection, QList<RowsHidden>& tables);
// The version of the account set's schema, 0 where none was marked.
DbError readSetVersion(Connection& connection, int& version);
DbError markSetVersion(Connection& connection, int version);
// The first row a query gives, each value as the database holds it (a whole
// number, a real, a text, bytes or Null) before any conversion by its column's
// type: a value a write may have left of another kind shows as it is. Empty
// when the query gives no row.
DbError readStoredRow(Connection& connection, const Sql& sql, QList<text::Value>& values);

} // namespace wy::db
