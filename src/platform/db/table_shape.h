#pragma once
// A table's shape beyond its columns' types, as each engine's catalogue tells
// it: what a copy of the table makes again (its key, its indexes) and what a
// copy cannot carry, since it runs or computes something (a default, a check,
// a generated column, a foreign key, a trigger, a rule, a policy).
#include <QList>
#include <QString>
#include <QStringList>

namespace wy::db {

struct TableIndex {
    QString name;
    QStringList columns; // in the index's order; a column that is an expression is empty
    bool unique = false;
    bool partial = false; // over some rows only (a WHERE)
    bool operator==(const TableIndex&) const = default;
};

struct TableShape {
    QStringList primaryKey;    // in the key's order; none where the table has no key of its own
    QList<TableIndex> indexes; // its key's own and the engine's own left out
    QStringList defaulted;     // columns with a default
    QStringList generated;     // columns computed from others
    QStringList checked;       // columns a CHECK is part of the definition of
    bool tableChecked = false; // a CHECK over the whole row
    // Of a file's table, each CHECK's condition as its declaration writes it
    // (the engine's own SQL), whether of a column or of the row; none read of a server's.
    QStringList conditions;
    // Of a file's table, each index made by a statement, that statement as the engine keeps it.
    QStringList indexDeclarations;
    QStringList foreignKeys; // columns referring to another table
    QStringList triggers;
    QStringList rules;
    QStringList policies; // row security policies; "" where row security is on without one
};

// A table some or all of whose rows the server's row security hides from the
// login reading it, with its policies ("" where row security is on without
// one, which hides every row).
struct RowsHidden {
    QString table;
    QStringList policies;
    bool operator==(const RowsHidden&) const = default;
};

} // namespace wy::db
