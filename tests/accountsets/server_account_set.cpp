/*
 * Builds a template account set on the test server and condenses what any such set holds into
 * comparable digests. Setup goes through the program's own creation code and its default
 * connection, while the digests come from a separate connection running server SQL, so a test can
 * take them before and after an operation and compare the maps.
 */
#include "server_account_set.h"

#include "accountsets/server_account_set.h"
#include "platform/db/connection.h"
#include "platform/db/database_catalogue.h"
#include "platform/db/recordset.h"
#include "platform/db/row_pass.h"
#include "schema/statement_runner.h"
#include "support/written_test_plant.h"

#include "support/qstring_printer.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace wy::accountsets::test {

void makeServerSet(const QString& server, const QStringList& statements)
{
    const SetCopyResult made = createServerAccountSet(server, NewSetKind::Template);
    ASSERT_TRUE(made.copied()) << made.failure.english.toStdString();
    db::Connection access;
    ASSERT_FALSE(access.openServer(server).isError());
    ASSERT_EQ(schema::runStatements(access, statements), QString());
}

TableDigests tableDigests(const QString& server)
{
    db::Connection native(db::nativeSqlite());
    // The checks here are EXPECT because gtest's ASSERT cannot be used in a function that returns
    // a value.
    EXPECT_FALSE(native.openServer(server).isError());
    QStringList tables;
    EXPECT_FALSE(db::readTableNames(native, tables).isError());
    // One statement for every table: a round trip each would cost more than the digests.
    QStringList parts;
    // Sorting the rows by their text makes the digest independent of storage order, and coalesce
    // gives an empty table a digest instead of NULL.
    for (const QString& table : tables)
        parts << u"SELECT '%1', count(*) || ' ' || md5(coalesce(string_agg(t::text, '|' ORDER BY t::text), '')) "
                 "FROM \"%1\" t"_s.arg(table);
    db::Recordset rows;
    const db::DbError error =
        rows.open(wy::db::Sql::asWritten(parts.join(u" UNION ALL "_s), wy::db::Sql::Written::TestPlant{}), native,
                  db::CursorType::ForwardOnly, db::LockType::ReadOnly);
    EXPECT_FALSE(error.isError()) << error.description.toStdString();
    TableDigests digests;
    for (; !error.isError() && !rows.eof(); wy::db::nextRow(rows))
        digests[rows.value(0).toText()] = rows.value(1).toText();
    // A failed query or a missing table leaves fewer entries than names, which this catches.
    EXPECT_EQ(digests.size(), std::size_t(tables.size()));
    return digests;
}

} // namespace wy::accountsets::test
