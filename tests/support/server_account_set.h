#pragma once
// An account set on the test server: a copy of a file set's tables and rows
// in a database of the test's own, its views made there, of the template's version. The libpq string of the test server
// and the role wy_password, which logs in with a password only (scripts/pg_test_server.sh).
#include "platform/db/connection.h"
#include "platform/db/prepared_statement.h"
#include "platform/db/recordset.h"
#include "platform/db/sql_literal.h"
#include "schema/account_set_template.h"
#include "schema/schema_scripts.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace wy::test {

using namespace Qt::StringLiterals;

inline const QString PasswordRole = u"wy_password"_s;
inline const QString RolePassword = u"wy-test-password"_s;

inline void assertNoError(const db::DbError& error, const QString& what)
{
    ASSERT_FALSE(error.isError()) << what.toStdString() << ": " << error.description.toStdString();
}

// Copies every table of the template from the file set into the (empty)
// server database, which the password role may then work on.
inline void copyTablesToServer(const QString& file, const QString& server)
{
    db::Connection source;
    db::Connection target; // the Access dialect's open installs its functions, collations and types
    ASSERT_NO_FATAL_FAILURE(assertNoError(source.openFile(file), file));
    ASSERT_NO_FATAL_FAILURE(assertNoError(target.openServer(server), server));
    db::Connection plain(db::nativeSqlite());
    ASSERT_NO_FATAL_FAILURE(assertNoError(plain.openServer(server), server));
    for (const QString& statement : schema::serverSchemaStatements(schema::SchemaScript::TemplateTables))
        ASSERT_NO_FATAL_FAILURE(assertNoError(plain.execute(statement), statement));
    for (const QString& table : schema::templateTableNames()) {
        db::Recordset rows;
        ASSERT_NO_FATAL_FAILURE(assertNoError(rows.open(u"SELECT * FROM "_s + db::bracketedName(table), source,
                                                        db::CursorType::ForwardOnly, db::LockType::ReadOnly),
                                              table));
        QStringList columns;
        QStringList marks;
        for (int i = 0; i < rows.fieldCount(); ++i) {
            columns << db::bracketedName(rows.field(i).name());
            marks << u"?"_s;
        }
        // The server's script may seed a table (the stamp counter): the file's rows stand instead.
        ASSERT_NO_FATAL_FAILURE(assertNoError(target.execute(u"DELETE FROM "_s + db::bracketedName(table)), table));
        db::PreparedStatement insert;
        const QString sql =
            u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(db::bracketedName(table), columns.join(u','), marks.join(u','));
        ASSERT_NO_FATAL_FAILURE(assertNoError(target.prepare(sql, insert), sql));
        for (; !rows.eof(); rows.moveNext()) {
            std::vector<text::Value> values;
            for (int i = 0; i < rows.fieldCount(); ++i)
                values.push_back(rows.value(i));
            ASSERT_NO_FATAL_FAILURE(assertNoError(insert.bindAll(values), sql));
            ASSERT_NO_FATAL_FAILURE(assertNoError(insert.execute(), sql));
        }
    }
    const QString views = schema::makeViews(target);
    ASSERT_TRUE(views.isEmpty()) << views.toStdString();
    const QString version = schema::markTemplateVersion(target);
    ASSERT_TRUE(version.isEmpty()) << version.toStdString();
    for (const QString& grant : {u"GRANT ALL ON ALL TABLES IN SCHEMA public TO "_s + PasswordRole,
                                 u"GRANT ALL ON ALL SEQUENCES IN SCHEMA public TO "_s + PasswordRole})
        ASSERT_NO_FATAL_FAILURE(assertNoError(plain.execute(grant), grant));
}

} // namespace wy::test
