#pragma once
// The rows a layout is printed over, read forward: a recordset of the
// database layer, a forward-only reader, or a table of a test. A layout with
// a page count ("%P") reads its rows twice: once to count the pages, once to
// print them.
#include "platform/db/forward_reader.h"
#include "platform/text/value.h"
#include <QString>
#include <optional>
#include <vector>

namespace wy::db {
class Recordset;
} // namespace wy::db

namespace wy::print {

class LayoutRows {
public:
    virtual ~LayoutRows() = default;
    // Moves to the next row (the first after a rewind); false past the last
    // row, or on a failure that error() then describes.
    virtual bool next() = 0;
    // Back before the first row; false, with error(), when the rows cannot be read again.
    virtual bool rewind() = 0;
    // The value of the column in the current row; nullopt when there is no such column.
    virtual std::optional<text::Value> value(const QString& column) const = 0;
    virtual QString error() const { return {}; }
};

// The rows of an open recordset; its position moves as the layout reads it.
class RecordsetRows : public LayoutRows {
public:
    explicit RecordsetRows(db::Recordset& recordset) : recordset_(recordset) {}
    bool next() override;
    bool rewind() override;
    std::optional<text::Value> value(const QString& column) const override;
    QString error() const override { return error_; }

private:
    db::Recordset& recordset_;
    bool started_ = false;
    QString error_;
};

// The rows of one SELECT read straight from the database, none kept; a
// rewind runs the statement again.
class ForwardRows : public LayoutRows {
public:
    ForwardRows(db::Connection& connection, db::Sql sql, std::vector<text::Value> values = {});
    bool next() override;
    bool rewind() override;
    std::optional<text::Value> value(const QString& column) const override;
    QString error() const override { return error_; }

private:
    db::Connection& connection_;
    const db::Sql sql_;
    const std::vector<text::Value> values_;
    db::ForwardReader reader_;
    bool opened_ = false;
    QString error_;
};

} // namespace wy::print
