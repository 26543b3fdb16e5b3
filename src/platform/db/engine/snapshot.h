#pragma once
// The rows of a recordset, shared by the recordset and its clones. Internal
// to the layer.
//
// A full snapshot reads every row at open. A keyed snapshot (a keyset
// cursor) reads the keys of the first screens only at open; it counts the
// rows when first asked how many there are, reads more keys as rows further
// on are asked for, and fetches the rows themselves by key, a page at a time,
// keeping only its latest pages and the rows its cursors stand on: a list
// opens in time that does not grow with its rows, a pass over all of them
// keeps few, and between reads no statement is left stepping, so other
// workstations can write. A row let go of reads as it is now when it is
// fetched again. A row deleted by another workstation after its key was read
// reads as Null. The keys are read on from the place of the last one read
// (key_order.h), so a row others move, add or delete leaves every other row
// where it was: rows others add among those not read yet join the list, and
// rows counted that are gone by the time their keys are read leave it.
#include "platform/db/ado_types.h"
#include "platform/db/engine/result_fields.h"
#include "platform/db/engine/row_order.h"
#include "platform/db/engine/row_store.h"
#include "platform/db/engine/sql_dialect.h"
#include "platform/db/engine/statement_handle.h"
#include "platform/text/value.h"

#include <QString>

struct sqlite3_stmt;

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace wy::db {

class ConnectionCore;

class Snapshot {
public:
    using RowId = RowStore::RowId;

    // Runs the translated statement, its parameters bound to the values, to
    // its end and keeps every row.
    static DbError read(ConnectionCore& core, const TranslatedStatement& statement,
                        const std::vector<text::Value>& parameters, std::shared_ptr<Snapshot>& out);
    // Reads the keys of the statement's rows only; the statement must carry
    // hidden keys (an update target). The values stay with the snapshot and
    // are bound again for every page fetched.
    static DbError readKeys(const std::shared_ptr<ConnectionCore>& core, const TranslatedStatement& statement,
                            const std::vector<text::Value>& parameters, std::shared_ptr<Snapshot>& out);

    const std::vector<FieldInfo>& fields() const { return fields_.list(); }
    int cellCount() const { return cellCount_; }
    // The first field of the name, compared without regard to ASCII case; -1 when none.
    int fieldIndex(const QString& name) const { return fields_.indexOf(name); }
    AdoType fieldType(int index) const { return fields_[index].type.type; }

    // Where writes go; nullopt when the rows cannot be written.
    const std::optional<UpdateTarget>& target() const { return target_; }
    // The cell holding each key column of the target, in its order.
    const std::vector<int>& keyCells() const { return keyCells_; }

    // The rows of the list; a keyed snapshot counts them first if it has not.
    int count() const;
    // The rows known without counting: all of them once counted, else those
    // whose keys are read (at least one when there is any row).
    int knownCount() const { return order_.size(); }
    bool countPending() const;
    // Counts the rows of a keyed snapshot if it has not yet; a count running
    // apart is cancelled.
    DbError settleCount() const;
    // Has the rows of a keyed snapshot counted on a thread of their own
    // (CountApart) for the cursor, unless they are already counted or being
    // counted, or another connection would not see the rows this one sees
    // (false then: count them here). arrived is called on that thread once
    // the count is there: the cursor's thread then calls takeCountApart().
    // The count is cancelled when the cursor detaches.
    bool countApart(const void* cursor, std::function<void()> arrived);
    // Takes in the count made apart, once it has arrived, as settleCount()
    // does after counting (counting here when it failed apart); the cursors
    // are told once the rows are counted.
    void takeCountApart() const;
    // Whether a row stands at the position, counting the rows only beyond those known.
    bool hasPosition(long long position) const
    {
        return position >= 0 && (position < knownCount() || position < count());
    }
    RowId rowAt(int position) const { return order_.at(position); }
    // The position of a row, or of the row after it when it was removed.
    int positionOf(RowId row) const { return order_.positionOf(row); }
    bool contains(RowId row) const { return order_.contains(row); }
    RowOrder::Runs positionsOf(const RowOrder::Runs& rows) const { return order_.positionsOf(rows); }
    RowOrder::Runs rowsBetween(int from, int to) const { return order_.rowsBetween(from, to); }
    // The row's encoded cells; a keyed snapshot fetches its page first.
    const std::uint8_t* rowData(RowId row) const { return pages_ ? pagedRowData(row) : rows_.data(row); }
    RowId append(const RowEncoder& row);
    void replace(RowId row, const RowEncoder& cells) { rows_.replace(row, cells); }
    void remove(RowId row);

    // The rows a cursor over the snapshot holds decoded (its current row, the
    // row it left to add one): a keyed snapshot, which keeps only its latest
    // fetched pages, never lets go of them.
    using HeldRows = std::function<void(std::vector<RowId>&)>;
    // Told where rows came (added > 0) or went when reading keys found rows
    // others added or deleted among those not read yet.
    using RowsFound = std::function<void(int position, int added)>;
    // Told when a count made apart has been taken in.
    using Counted = std::function<void()>;
    void attachCursor(const void* cursor, HeldRows held, RowsFound rowsFound = {}, Counted counted = {})
    {
        cursors_.push_back({cursor, std::move(held), std::move(rowsFound), std::move(counted)});
    }
    void detachCursor(const void* cursor);
    // Changes whenever rows are let go of: cells decoded before may be stale.
    std::uint64_t generation() const { return generation_; }

    // Gives the first position from start on whose row visit returns true
    // for, -1 when none does. Visits the rows with their positions: in order
    // where the rows are kept; a keyed snapshot reads them in one pass of its
    // statement, in its order, and keeps none of them (a row another
    // workstation moved comes where it stands now, and visit is not called
    // again for rows after the first it returned true for).
    // A narrowed statement (the snapshot's own reading fewer fields, over the
    // same rows in the same order) serves the rows not read yet in its place
    // when it names its rows by the same keys; the fields it does not read
    // come as Null for those rows.
    long long firstWhere(int start, const std::function<bool(int, const std::vector<RawCell>&)>& visit, DbError& error,
                         const TranslatedStatement* narrowed = nullptr) const;
    // Whether the statement's rows carry the keys this keyed snapshot names
    // its rows by: the same key columns of the same write target.
    bool namesRowsAs(const TranslatedStatement& statement) const;

private:
    struct Pages;
    struct FetchedPage;
    class KeyIndex;
    struct Cursor {
        const void* cursor;
        HeldRows held;
        RowsFound rowsFound;
        Counted counted;
    };

    void findKeyCells(sqlite3_stmt* statement, const TranslatedStatement& translated, int visible);
    // Takes in the rows counted now by the list's count statement.
    DbError takeCount(long long counted) const;
    void cancelCountApart() const;
    // Reads keys in the list's order, from the start or the end, until the
    // row has one or none are left.
    DbError readKeysThrough(RowId row) const;
    DbError readEveryKey() const;
    enum class KeyEnd { Head, Tail };
    // Reads keys from that end until the row has one or none are left.
    DbError readKeysFrom(KeyEnd end, RowId row) const;
    // Takes a key read from that end whose row was not known; false when
    // there is no row for it.
    bool takeKey(const std::string& key, KeyEnd end) const;
    // Every key is read: the rows counted that have none leave the list.
    void finishKeys() const;
    void rowsFoundAt(int position, int added) const;
    void settleRowsBeforeChange();
    bool unread(RowId row) const;
    const std::uint8_t* pagedRowData(RowId row) const;
    void fetchPage(int position) const;
    // Lets go of the oldest fetched pages beyond those kept, except rows a cursor holds.
    void letGoOfOldPages() const;
    void decodeRow(RowId row, std::vector<RawCell>& cells) const;
    // Keeps the key of a row added here with the keys read.
    void knowKeyOf(RowId row);

    ResultFields fields_;
    int cellCount_ = 0;
    std::optional<UpdateTarget> target_;
    std::vector<int> keyCells_;
    mutable RowStore rows_;        // a keyed snapshot's rows are pending until fetched, and again when let go of
    mutable RowOrder order_;       // rows keep the order they were read or added in; grows when counted
    std::shared_ptr<Pages> pages_; // set for a keyed snapshot
    std::vector<Cursor> cursors_;
    mutable std::uint64_t generation_ = 0;
};

} // namespace wy::db
