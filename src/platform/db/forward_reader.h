#pragma once
// Rows of one SELECT read forward only, straight from the statement: no
// snapshot is held, only the current row, so memory stays flat however many
// rows pass. For work that visits each row once: a report run, a print, an
// export, a calculation. A list the operator scrolls opens a Recordset
// instead (CursorType::Keyset fetches its rows by page).
//
//   db::ForwardReader rows;
//   if (db::DbError e = rows.open(u"SELECT 用户编号, 金额 FROM 交费 WHERE 期间 = ?", conn,
//                                 {text::Value(period)}); e.isError())
//       return e;
//   const int amount = rows.fieldIndex(u"金额"_s);
//   while (rows.next())
//       total += rows.value(amount).asCurrency();
//   if (rows.error().isError())   // a failure part way ends the rows; say so
//       return rows.error();
//
// On a server the rows come streamed, or from a cursor in batches, never the
// whole result at once. On a file the statement holds the read lock from open() until the rows end,
// close() or destruction, and other workstations cannot write meanwhile: run
// the pass to its end without waiting for the operator. The reader keeps its
// connection's handle alive; closing the connection ends the rows with an error.
#include "platform/db/ado_types.h"
#include "platform/db/db_error.h"
#include "platform/db/raw_cell.h"
#include "platform/db/sql.h"
#include "platform/text/value.h"

#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace wy::db {

class Connection;

class ForwardReader {
public:
    ForwardReader();
    ~ForwardReader();
    ForwardReader(ForwardReader&&) noexcept;
    ForwardReader& operator=(ForwardReader&&) noexcept;

    // Prepares the statement (Access SQL, "?" parameters numbered from 0 in
    // the order of the marks) and stands before its first row. A statement
    // that returns no rows is an error.
    DbError open(const Sql& sql, Connection& connection, const std::vector<text::Value>& parameters = {});
    // Steps to the next row; false at the end and after an error.
    bool next();
    // Reads the statement again from its start with other values, without
    // preparing it again: a query asked once a row, thousands of times.
    DbError rerun(const std::vector<text::Value>& parameters);
    // The error that ended the rows; none after a normal end.
    DbError error() const;
    // Ends the rows and lets the statement go.
    void close();
    bool isOpen() const;

    int fieldCount() const;
    int fieldIndex(const QString& name) const; // first of the name, ASCII case ignored; -1 when none
    QString fieldName(int index) const;
    // A field without a declared type takes the type of its first value that
    // is not Null read so far; until then Empty.
    ColumnType fieldType(int index) const;

    // The current row, in the forms a recordset's field gives (Null, dates as
    // dates, money as Currency, Yes/No as Boolean); Empty off a row.
    text::Value value(int index) const;
    text::Value value(const QString& name) const;
    // The current row's value as SQLite holds it (whole numbers, reals, texts,
    // bytes or Null), as the statement's own functions are given it.
    text::Value storedValue(int index) const;
    // Both at once, the field's value returned and the stored one in stored,
    // the cell read once: a copy checks what is stored and keeps the field's.
    text::Value value(int index, text::Value& stored) const;
    // The plain stored value, for hot loops that need no field conversion.
    RawCell cell(int index) const; // its bytes valid until the next step
    bool isNull(int index) const;
    std::int64_t integer(int index) const;
    double real(int index) const;
    QByteArrayView utf8(int index) const; // valid until the next step

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace wy::db
