#pragma once
// The list of a fee entry window: the rows of its view for the period shown
// (or all periods), its filter and its order, read by page; the current row
// and its values; finding a row by the columns an operator seeks by; and
// coming back to the same row once the list is read again.
#include "feeentry/fee_entry_variant.h"
#include "feeentry/fee_list_query.h"
#include "lists/record_seek.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"

#include <QString>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace wy::db {
class Connection;
} // namespace wy::db

namespace wy::feeentry {

using namespace Qt::StringLiterals;

class FeeList {
public:
    // The current row's key columns and values, to come back to.
    using RowKey = std::vector<std::pair<QString, QString>>;

    explicit FeeList(const FeeEntryVariant& variant) : variant_(variant) {}

    int shownPeriod = 0; // -1: every period
    FeeFilter filter;
    db::Sql order;

    // Reads the list anew. show receives the new rows before the old ones
    // are let go (a grid takes them); a failure keeps the old rows.
    db::DbError open(db::Connection& connection, const std::function<void(db::Recordset*)>& show);

    db::Recordset* rows() const { return rows_.get(); }
    bool hasRow() const;
    long long count() const { return rows_ ? rows_->recordCount() : 0; }
    // The current row's column as text, Null as the empty text; empty without a row.
    QString value(const QString& column) const;
    // A flag column reads "Y", exactly.
    bool flagged(const QString& column) const { return value(column) == u"Y"_s; }

    RowKey currentKey() const;
    // Makes the row of the key current. Without one, or once the row is gone,
    // the list stands past its last row (unless it is empty); false then.
    bool returnTo(const RowKey& key);
    // "TOP", "NEXT", "PREV", "END", or a value to find in one of the columns
    // the variant seeks by; not found, the list stays where it was.
    lists::SeekOutcome seek(const QString& value, const QString& column);
    // The next row; past the last row of a list with rows, the last row.
    void stepOn();

private:
    const FeeEntryVariant& variant_;
    std::unique_ptr<db::Recordset> rows_;
};

} // namespace wy::feeentry
