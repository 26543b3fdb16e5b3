/*
 * Lets tests plant a database, read it back as one line of text and get readable messages when a
 * check fails. createFileWith and rowsOf each use a connection or reader and report the first
 * failure, one as a DbError, the other inside its string. The PrintTo overloads and the two macros
 * put that detail into GoogleTest's output.
 */
#pragma once
// Small helpers shared by the database layer's tests.
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/db/forward_reader.h"
#include "platform/text/value.h"
#include "support/written_test_plant.h"

#include <gtest/gtest.h>

#include <QString>

#include <initializer_list>
#include <ostream>

// GoogleTest finds PrintTo through the namespace of the argument's type, so this one stands
// outside wy and the others beside their own types.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace wy::db {

inline void PrintTo(const DbError& error, std::ostream* out)
{
    *out << "error " << error.number << " (" << categoryName(error.category).toStdString()
         << "): " << error.description.toStdString();
}

// Makes a new file at path and runs the statements, in SQLite's own SQL, on it.
inline DbError createFileWith(const QString& path, std::initializer_list<const char*> statements)
{
    if (DbError error = Connection::createFile(path); error.isError())
        return error;
    Connection setup(nativeSqlite());
    if (DbError error = setup.openFile(path); error.isError())
        return error;
    // The first failing statement ends the run and is returned; no transaction is opened here to
    // undo those before it.
    for (const char* sql : statements)
        if (DbError error = setup.execute(Sql::asWritten(QString::fromUtf8(sql), Sql::Written::TestPlant{}));
            error.isError())
            return error;
    return {};
}

// Every row of a query as "a|b;c|d", each value in its stored kind.
inline std::string rowsOf(Connection& connection, const QString& sql, const std::vector<text::Value>& values = {})
{
    ForwardReader reader;
    if (DbError error = reader.open(wy::db::Sql::asWritten(sql, wy::db::Sql::Written::TestPlant{}), connection, values);
        error.isError())
        return "error: " + error.description.toStdString();
    // Two rows (1, null) and (b, 2) give "1|Null;b|2", and a query without rows gives an empty
    // string.
    std::string rows;
    while (reader.next()) {
        rows += rows.empty() ? "" : ";";
        for (int i = 0; i < reader.fieldCount(); ++i) {
            const text::Value value = reader.storedValue(i);
            rows += (i ? "|" : "") + std::string(value.isNull() ? "Null" : "") + value.toText().toStdString();
        }
    }
    // next() also ends the loop when reading fails, so the error is asked for afterwards and
    // replaces the rows gathered so far.
    return reader.error().isError() ? "error: " + reader.error().description.toStdString() : rows;
}

} // namespace wy::db

namespace wy::text {

// The kind is printed because two values can differ in kind and still have the same text.
inline void PrintTo(const Value& value, std::ostream* out)
{
    *out << "Value(kind " << int(value.kind()) << ", \"" << value.toText().toStdString() << "\")";
}

} // namespace wy::text

// The expression is evaluated once and its result kept for both the check and the message. The
// loop makes the macro a single statement, so it fits under an if without braces.
#define EXPECT_OK(expression)                                                                                          \
    do {                                                                                                               \
        const ::wy::db::DbError error_ = (expression);                                                                 \
        EXPECT_FALSE(error_.isError()) << #expression << ": " << error_.description.toStdString();                     \
    } while (false)

// A failure returns from the enclosing function, which must therefore return void; in a helper it
// ends the helper and not the test.
#define ASSERT_OK(expression)                                                                                          \
    do {                                                                                                               \
        const ::wy::db::DbError error_ = (expression);                                                                 \
        ASSERT_FALSE(error_.isError()) << #expression << ": " << error_.description.toStdString();                     \
    } while (false)
