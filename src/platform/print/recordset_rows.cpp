/*
 * Two row sources that a reader steps with next() and then asks for values by column name.
 * RecordsetRows walks a recordset that is already open; ForwardRows runs its query at the first
 * next() and again after rewind(). A false from next() means the end or a failure, and error_
 * tells them apart.
 */
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"
#include "platform/print/layout_rows.h"

namespace wy::print {

bool RecordsetRows::next()
{
    if (!recordset_.isOpen())
        return false;
    const db::DbError moved = started_ ? recordset_.moveNext() : recordset_.moveFirst();
    started_ = true;
    if (moved.isError()) {
        error_ = moved.description;
        return false;
    }
    return !recordset_.eof();
}

bool RecordsetRows::rewind()
{
    // Moves nothing yet: the following next() calls moveFirst.
    started_ = false;
    return true;
}

std::optional<text::Value> RecordsetRows::value(const QString& column) const
{
    const int index = recordset_.fieldIndex(column);
    if (index < 0)
        return std::nullopt;
    return recordset_.value(index);
}

ForwardRows::ForwardRows(db::Connection& connection, db::Sql sql, std::vector<text::Value> values)
    : connection_(connection), sql_(std::move(sql)), values_(std::move(values))
{
}

bool ForwardRows::next()
{
    if (!opened_) {
        // Set before opening, so a failed open is not tried again until rewind().
        opened_ = true;
        if (const db::DbError opened = reader_.open(sql_, connection_, values_); opened.isError()) {
            error_ = opened.description;
            return false;
        }
    }
    if (reader_.next())
        return true;
    if (const db::DbError failed = reader_.error(); failed.isError())
        error_ = failed.description;
    return false;
}

bool ForwardRows::rewind()
{
    reader_.close();
    opened_ = false;
    // error_ is not cleared here, so once a read has failed every later rewind() returns false.
    return error_.isEmpty();
}

std::optional<text::Value> ForwardRows::value(const QString& column) const
{
    const int index = reader_.fieldIndex(column);
    if (index < 0)
        return std::nullopt;
    return reader_.value(index);
}

} // namespace wy::print
