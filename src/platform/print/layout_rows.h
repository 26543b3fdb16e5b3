#pragma once
// The rows a layout is printed over: a recordset of the database layer, or a
// table of a test. Rows are numbered from 0.
#include "platform/text/value.h"
#include <QString>
#include <optional>

namespace wy::db {
class Recordset;
} // namespace wy::db

namespace wy::print {

class LayoutRows {
public:
    virtual ~LayoutRows() = default;
    virtual int rowCount() const = 0;
    virtual void moveTo(int row) = 0;
    // The value of the column in the current row; nullopt when there is no such column.
    virtual std::optional<text::Value> value(const QString& column) const = 0;
};

// The rows of an open recordset; its position moves as the layout reads it.
class RecordsetRows : public LayoutRows {
public:
    explicit RecordsetRows(db::Recordset& recordset) : recordset_(recordset) {}
    int rowCount() const override;
    void moveTo(int row) override;
    std::optional<text::Value> value(const QString& column) const override;

private:
    db::Recordset& recordset_;
    int row_ = -1;
};

} // namespace wy::print
