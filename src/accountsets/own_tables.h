#pragma once
// Tables and columns an office added to its account set itself (导入用户,
// a column of its own in 用户): data, which every copy of the set carries,
// with the table's key and indexes. Columns are of the declared types the
// program knows; what runs or computes something (a default, a check, a
// generated column, a foreign key, a trigger, a rule, row security) the
// program cannot carry, and a copy meeting it is refused, naming it; a
// Yes/No column's default is the one the program gives such a column itself.
#include "accountsets/set_copy.h"
#include "platform/db/database_catalogue.h"

#include <QString>
#include <QStringList>

namespace wy::accountsets {

// A column's type in the words the copy makes it with: the Access type the
// dialect's ALTER TABLE reads, and the declared type of the template's
// vocabulary a table of the office's own is made with on either engine.
struct ColumnWords {
    QString access;
    QString declared;
};
ColumnWords columnWordsOf(const db::ColumnType& type);

struct OwnTable {
    QString name;
    QList<db::ColumnDescription> columns;
    db::TableShape shape;
};

// Whether the set's table is one of the template's: the template's name as the
// engines take it among the set's names (text::indexOfName), so that MMAiſSet
// or, on a server, mm区域 beside MM区域 is the office's own.
bool isTemplateTableOf(const QStringList& setTables, const QString& table);

// Why a copy cannot carry the first of the set's tables that is not the
// template's: a name the program reserves for itself (wy_…, acc_…, pg_…,
// sqlite_…) or one its template uses, or another of the office's tables,
// compared as a person reads a name (text::nameAsRead: case, spaces around
// it, full-width letters and marks that show nothing aside); empty when it
// can carry them all.
Said refusalOfOwnTableNames(const QStringList& setTables);

// Why a copy cannot carry the table or the columns the office added to a
// template table (added); empty when it can.
Said refusalOfOwnTable(const OwnTable& table);
Said refusalOfAddedColumns(const QString& table, const QList<db::ColumnDescription>& added,
                           const db::TableShape& shape);
// Why a copy cannot add the column to a template table whose columns are
// others: a name a person reads as one of theirs.
Said refusalOfAddedColumnName(const QString& table, const QString& column, const QStringList& others);

// The statements making the table in the template's form: the table with its
// key, then its indexes.
QStringList ownTableStatements(const OwnTable& table);

} // namespace wy::accountsets
