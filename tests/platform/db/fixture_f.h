#pragma once
// The account-set fixture F of the recordset acceptance rows: the template's
// tables with three fee items and one apportioned item, a few rows in each,
// and the views the program reads. Tables and rows are written through a
// pass-through connection; the views, as the program writes them, through the
// Access dialect.
#include "platform/db/connection.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace wy::db::testing {

class FixtureF {
public:
    FixtureF();

    QString path() const { return path_; }
    // A connection as the program opens one (Access SQL).
    Connection& connection() { return connection_; }
    // A pass-through connection on the same file, for plain SQLite checks.
    Connection& plain() { return plain_; }
    // Runs a statement on the plain connection; the test fails on an error.
    void plainExecute(const QString& sql);

private:
    QTemporaryDir dir_;
    QString path_;
    Connection plain_{nativeSqlite()};
    Connection connection_;
};

} // namespace wy::db::testing
