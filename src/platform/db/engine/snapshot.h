#pragma once
// The rows of a recordset, shared by the recordset and its clones. Internal
// to the layer.
//
// A full snapshot reads every row at open. A keyed snapshot (a keyset
// cursor) is the keys of one consistent read of its statement, in its order
// (keyset_read.h): its rows, their places and their number stay as that read
// gave them until the list is read again, whatever other workstations write.
// At open it reads the keys of the first screens only (a bounded read); the
// whole read follows on a thread of its own (keysApart) or at once when
// something needs it (settleCount). Its first rows are the bounded read's
// rows unless another workstation wrote between the two reads: the list is
// then read again as a requery reads it (the cursors are told, and stand on
// their rows' new places). Rows are fetched by key, a page at a time,
// keeping only the latest pages and the rows the cursors stand on, and show
// their values as they are when fetched; a row another workstation deleted,
// or that no longer meets the statement's condition, shows as deleted: its
// keys, every other cell Null. Between reads no statement is left stepping,
// so other workstations can write.
#include "platform/db/ado_types.h"
#include "platform/db/engine/keyset_read.h"
#include "platform/db/engine/known_rows.h"
#include "platform/db/engine/result_fields.h"
#include "platform/db/engine/row_store.h"
#include "platform/db/engine/rows_by_key.h"
#include "platform/db/engine/sql_dialect.h"
#include "platform/text/value.h"

#include <QString>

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
    // Reads the keys of the statement's first rows only; the statement must
    // carry hidden keys (an update target). The values stay with the snapshot
    // and are bound again for every page fetched. fence, when given, is read
    // with every keyset (a statement giving one integer).
    static DbError readKeys(const std::shared_ptr<ConnectionCore>& core, const TranslatedStatement& statement,
                            const std::vector<text::Value>& parameters, const std::string& fence,
                            std::shared_ptr<Snapshot>& out);

    const std::vector<FieldInfo>& fields() const { return fields_.list(); }
    int cellCount() const { return cellCount_; }
    // The first field of the name, compared without regard to ASCII case; -1 when none.
    int fieldIndex(const QString& name) const { return fields_.indexOf(name); }
    AdoType fieldType(int index) const { return fields_[index].type.type; }

    // Where writes go; nullopt when the rows cannot be written.
    const std::optional<UpdateTarget>& target() const { return target_; }

    // The rows of the list; a keyed snapshot reads all its keys first if it has not.
    int count();
    // The rows known without reading every key: all of them once read, else
    // the first rows' (at least one when there is any row) and those read
    // from the end, after them.
    int knownCount() const { return known_.size(); }
    // The last rows known, read from the end (knowLastRows), 0 without them:
    // until the count, the rows before them may not all be known yet.
    int knownFromTheEnd() const { return static_cast<int>(known_.order().madeFromEnd()); }
    bool countPending() const;
    // The rows the list is taken to hold until it is counted, never fewer than
    // those known: the count this connection last took of the same statement
    // and values, else the engine's estimate (read apart, estimateAhead);
    // the rows known without either, and once counted the count.
    int estimatedCount() const;
    // Takes in the engine's estimate read apart, once read. Whether the rows
    // estimated changed.
    bool takeEstimateRead() const;
    // Reads every key of a keyed snapshot if it has not yet; a read running
    // apart is cancelled.
    DbError settleCount();
    // Reads the keys of rows more rows at least after the last known, while
    // the count is pending, in one short read seeking them from that row by the
    // list's order; where it cannot be sought so (no order, an order placing
    // Null, the row gone), reads every key as settleCount() does. The whole
    // read, once taken in, checks the rows known as it checks the first.
    // Where a stretch read from the end is held and the two meet, no row is
    // read twice: they join, and the rows known are the whole list's unless
    // another workstation wrote meanwhile (the whole read tells).
    DbError knowMoreRows(int rows);
    // Reads those keys as knowMoreRows does, on the thread that reads ahead
    // apart for the cursor (openReadAhead), in its turn among the rows asked
    // for there: arrived is called as for those, and the cursor's thread then
    // calls takeKeysReadOn(). One read at a time (true while one is under
    // way); false where reads ahead do not go apart: knowMoreRows() then.
    bool knowMoreRowsApart(int rows, const void* cursor, std::function<void()> arrived) const;
    // As knowMoreRowsApart, for the stretch that holds the row: the keys
    // after its last (after) or before its first, as knowRowsAfter and
    // knowRowsBefore read them; taken in by takeKeysReadOn() as they take theirs.
    bool knowRowsOnApart(RowId row, bool after, int rows, const void* cursor, std::function<void()> arrived) const;
    // Takes in the keys read on apart, once read, as knowMoreRows takes its
    // own; dropped where the rows known changed meanwhile (read here, counted,
    // read again), where the last row known was gone, or while this
    // connection writes in a transaction. Whether such a read ended.
    bool takeKeysReadOn();
    // Whether the last rows can be read while the count is pending: an order
    // sought as knowMoreRows seeks it.
    bool readsFromTheEnd() const;
    // Reads the keys of the last rows, rows of them at least, while the count
    // is pending, by the list's order with every term turned (one short read,
    // bound as the list's): they stand after the rows known, their positions
    // counted from the end until the whole read is taken in, which places the
    // rows between before them (the rows read from the end keep their
    // numbers). Nothing where they are known or cannot be read so. Where
    // they were read ahead apart (openReadAhead) and that read is done, it
    // is taken instead, a read of that moment.
    DbError knowLastRows(int rows);
    // Reads the keys of rows more rows at least before the first of those
    // read from the end, by the order turned from that row, as knowMoreRows
    // reads after the last of the first rows; where the row is gone, reads
    // every key as settleCount() does. They come between the two stretches.
    DbError knowRowsBeforeTheEnd(int rows);
    // Where a finding's first row (by its ORDER BY, the list's) stands
    // before the count: Row, the row, where it is among the rows known or a
    // page after it by the list's order and one before it by the order
    // turned are read (bounded reads, bound as the list's) and held as a
    // stretch of its own between those read from the first and from the
    // end, joining a stretch either read meets; None where the finding has
    // no row; Unplaced where it cannot be placed so (the count settles it).
    enum class Found { Row, None, Unplaced };
    DbError knowRowsAround(const FindingStatement& finding, int rows, Found& found, RowId& row);
    // Reads those rows as knowRowsAround does, on the reader apart for the
    // cursor (openReadAhead), before the rows asked for there in turn, and in
    // the same turn the rows by key of the row found and of half as many rows
    // as asked either way (a screen, where a grid asks for two screens'
    // keys), taken in with them: arrived is called as for those, and the
    // cursor's thread then calls takeRowsAround(). False where the cursor
    // reads nothing apart (readsApart).
    bool knowRowsAroundApart(const FindingStatement& finding, int rows, const void* cursor,
                             std::function<void()> arrived) const;
    // Places the rows read around apart, once read, as knowRowsAround places
    // its own (a row the list holds meanwhile, the count come say, is found
    // where it stands). Whether such a read ended.
    bool takeRowsAround(Found& found, RowId& row);
    // A row found and the rows around it, as read (sought empty: none sought;
    // read: the rows around it too).
    struct RowsAround {
        std::shared_ptr<Keyset> sought;
        std::shared_ptr<Keyset> after;
        std::shared_ptr<Keyset> before;
        bool read = false;
        std::uint64_t number = 0; // the reader's number for the read
        bool ended = false;       // its read taken (takeReadAhead), failed or not
        // Read apart, the rows shown with the row found, by their keys, numbered by their place among these.
        std::vector<std::string> shownKeys;
        RowsByKeyApart::Read shown;
    };
    // Reads the keys of rows more rows at least after the last (before the
    // first) of the stretch that holds the row, as knowMoreRows (or
    // knowRowsBeforeTheEnd) reads them for the first (last) rows; nothing
    // where it meets the next (previous) stretch already.
    DbError knowRowsAfter(RowId row, int rows);
    DbError knowRowsBefore(RowId row, int rows);
    // Whether the rows are numbered by their positions (one stretch, from the first).
    bool numberedByPosition() const;
    // The stretches of the rows known, in the list's order.
    const std::vector<RowOrder::Stretch>& stretches() const { return known_.stretches(); }
    // The rows at the runs of positions (first and last held), as runs of their numbers.
    RowOrder::Runs rowsAtPositions(
        const RowOrder::Runs& positions) const; // Has every key of a keyed snapshot read on a thread of its own
    // (KeysetApart) for the cursor, unless they are read or being read, or
    // another connection would not see the rows this one sees (false then:
    // settleCount()). arrived is called on that thread once the keys are
    // there: the cursor's thread then calls takeKeysApart(). The read is
    // cancelled when the cursor detaches.
    bool keysApart(const void* cursor, std::function<void()> arrived);
    // Opens readers for work apart on the list's rows (a reread of its keys):
    // the reader a count or a reread used before, where one is held (SpareReader).
    ConnectionCore::ReaderOpener readers() const;
    // Takes in the keys read apart, once they have arrived, as settleCount()
    // does (reading here when the read apart failed); the cursors are told.
    void takeKeysApart();
    // Whether every key is being read apart, not yet taken in.
    bool readingKeysApart() const;
    bool keyed() const { return pages_ != nullptr; }
    int keyCount() const;
    // The fence read with the keys the rows were first shown from (-1
    // without one): every value shown since is of that state or later.
    long long fence() const;
    // A keyed snapshot's rows from a keyset read whole (a requery read apart).
    static std::shared_ptr<Snapshot> ofKeyset(const Snapshot& like, std::unique_ptr<Keyset> keyset);
    // The rows of this snapshot as they stand among the rows of another over
    // the same statement (the list read again), found by their keys.
    std::shared_ptr<const RowsCarried> carriedTo(const Snapshot& now) const;
    // How a keyed snapshot reads its whole keyset again (for a requery read
    // apart), with the findings given; where every key is read and without
    // keysAgain, the keys are not read again, the findings read among them
    // (KeysetQuery::findAmongBefore); the findings give their own rows while
    // the set's fence is still fence().
    KeysetQuery keysetQuery(std::vector<FindingStatements> findings, bool keysAgain) const;
    // The key cells of a row, and the row of a key.
    std::vector<RawCell> keyCellsOf(RowId row) const;
    std::optional<RowId> rowOfKey(const std::string& key) const;
    // Whether a row stands at the position, counting the rows only beyond those known.
    bool hasPosition(long long position) { return position >= 0 && (position < knownCount() || position < count()); }
    RowId rowAt(int position) const { return known_.at(position); }
    // The position of a row.
    int positionOf(RowId row) const { return known_.positionOf(row); }
    bool contains(RowId row) const { return known_.contains(row); }
    RowOrder::Runs positionsOf(const RowOrder::Runs& rows) const { return known_.order().positionsOf(rows); }
    long long countIn(const RowOrder::Runs& rows) const { return known_.order().countIn(rows); }
    RowOrder::Runs rowsBetween(int from, int to) const { return known_.order().rowsBetween(from, to); }
    // The row's encoded cells; a keyed snapshot fetches its page first.
    const std::uint8_t* rowData(RowId row) const { return pages_ ? pagedRowData(row) : known_.cells(row); }
    // Reads the rows at positions first to last (their pages) that are not
    // read, of those known: on the reader apart for the cursor (true) where
    // the reads ahead go there (readsAheadApart), or the turn is First and
    // the cursor has a reader (readsApart: a file too); else here, at
    // once. arrived is called on that thread once a read is done: the
    // cursor's thread then calls takeReadAhead(). A row needed meanwhile
    // waits for the read that has it (a while at most), taken in then; a row
    // not asked for, or whose read failed, was dropped or came too late, is
    // read here as ever. turn places the reads among those asked before.
    bool readAhead(int first, int last, const void* cursor, std::function<void()> arrived,
                   RowsByKeyApart::Turn turn = RowsByKeyApart::Turn::InTurn) const;
    // Whether a reader apart, on a thread and a connection of its own, reads
    // for the cursor what a key is about to show (the last rows' keys, a row
    // found and the rows around it, rows asked first): a reader sees what
    // this connection sees and no other cursor has one; on a file only while
    // the count is pending, when there is such a read to make.
    bool readsApart(const void* cursor) const;
    // Whether the cursor's reads ahead in turn go there too: where each
    // fetch is a round trip (a server).
    bool readsAheadApart(const void* cursor) const;
    // Makes the reader apart for the cursor, where it reads apart (readsApart),
    // before any read is asked for: it opens and prepares meanwhile. The
    // last rows' keys are read ahead by it too in their turn, where they can
    // be read before the count (arrived is called once done).
    bool openReadAhead(const void* cursor, std::function<void()> arrived) const;
    // Keeps the rows read ahead apart that are still unread here; rows read
    // before the list's rows were numbered anew, or while this connection
    // writes in a transaction, are left to be read when needed.
    void takeReadAhead() const;
    // Whether a read ahead apart is not yet done and told.
    bool readingAhead() const;
    // Whether the row's values are held (read ahead, or fetched).
    bool holdsRow(RowId row) const { return !unread(row); }

    // The rows a cursor over the snapshot holds decoded (its current row): a
    // keyed snapshot, which keeps only its latest fetched pages, never lets go
    // of them.
    using HeldRows = std::function<void(std::vector<RowId>&)>;
    // Told when the whole keyset has been taken in: the rows between those
    // known only came (null), or, where the rows known were not the whole
    // read's, the list was read again: then the rows before stand among the
    // rows now as carried tells, by their keys.
    using Counted = std::function<void(const std::shared_ptr<const RowsCarried>& carried)>;
    void attachCursor(const void* cursor, HeldRows held, Counted counted = {})
    {
        cursors_.push_back({cursor, std::move(held), std::move(counted)});
    }
    void detachCursor(const void* cursor);
    // Changes whenever rows are let go of: cells decoded before may be stale.
    std::uint64_t generation() const { return generation_; }

    // Gives the first position from start on whose row visit returns true
    // for, -1 when none does. Visits the rows with their positions: in order
    // where the rows are held; a keyed snapshot reads them in one pass of its
    // statement and keeps none of them (the rows fetched are visited as
    // fetched, the others as the statement gives them now; a row no longer
    // among the statement's rows is not visited, and visit is not called
    // again for rows after the first it returned true for).
    // A narrowed statement (the snapshot's own reading fewer fields, over the
    // same rows) serves the rows not fetched in its place when it names its
    // rows by the same keys; the fields it does not read come as Null for
    // those rows.
    long long firstWhere(int start, const std::function<bool(int, const std::vector<RawCell>&)>& visit, DbError& error,
                         const TranslatedStatement* narrowed = nullptr);
    // The key column a field shows (the key's own cell, or a visible field
    // of the same column of the same table), -1 where it shows none.
    int keyShownBy(int field) const;
    // firstWhere for a visit that reads the keys alone (the target's key columns' order):
    // the rows' keys as the keyset read them, which every row it lists
    // keeps, in place of a pass of the statement. nullopt for a snapshot
    // that is not keyed.
    std::optional<long long> firstByKeys(int start, const std::function<bool(const std::vector<RawCell>&)>& visit);
    // Whether the statement's rows carry the keys this keyed snapshot names
    // its rows by: the same key columns of the same write target.
    bool namesRowsAs(const TranslatedStatement& statement) const;
    // A finding over the same rows (the statement translated as this
    // snapshot's, with its own values), as the keys it gives, in its order
    // where it has one; none where it names its rows otherwise.
    std::optional<FindingStatement> findingOf(const TranslatedStatement& statement,
                                              std::vector<text::Value> values) const;
    // Reads the rows named (ascending) by their keys, each as the statement
    // (the snapshot's own, or narrowed as for firstWhere, bound to its own
    // values) gives it now, a fetch a row: visit gets the row and its cells,
    // nullptr for a row no longer among the statement's rows. Keeps none of them.
    DbError readByKey(const std::vector<RowId>& rows, const TranslatedStatement* narrowed,
                      const std::vector<text::Value>& narrowedValues,
                      const std::function<void(RowId, const std::vector<RawCell>*)>& visit) const;

private:
    struct Pages;
    struct KeysReadOn;
    struct EstimateRead;
    struct LastKeysRead;
    struct FetchedPage;
    struct Cursor {
        const void* cursor;
        HeldRows held;
        Counted counted;
    };

    // How a keyed list reads its rows by key, and its first keys, at open.
    static std::shared_ptr<Pages> pagesOf(const std::shared_ptr<ConnectionCore>& core,
                                          const TranslatedStatement& statement,
                                          const std::vector<text::Value>& parameters, int keyCount, int columns);
    static DbError readFirstKeys(ConnectionCore& core, const TranslatedStatement& statement, const std::string& fence,
                                 bool byPlace, Pages& pages, std::shared_ptr<Keyset>& firstKeys);
    // The rows fetched at or after a position, in the order of their ids.
    std::vector<RowId> fetchedFrom(int first) const;
    void findKeyCells(const EngineStatement& statement, const TranslatedStatement& translated, int visible);
    void cancelKeysApart() const;
    // The known keys, then rows more keys at least read on from the last of
    // them by the query's order, into out; where that row is gone every key
    // is read and taken in instead (out stays empty).
    DbError readKeysOn(const KeysetQuery& query, const Keyset& known, int rows, std::shared_ptr<Keyset>& out);
    // The keys of the last rows, rows of them, in one bounded read by the order turned.
    KeysetQuery lastKeysQuery(int rows) const;
    // Has the reader ahead read the last rows' keys in their turn, where they can be read before the count.
    void readLastKeysAhead() const;
    // Has the reader ahead read the engine's estimate of the rows once idle, where the count is pending and none
    // stands.
    void estimateAhead() const;
    // Once counted: has the reader ahead read the last page's rows, so that
    // going to the last row reads nothing then.
    void readLastPageAhead() const;
    // Takes the last rows' keys read ahead apart once that read is done,
    // and asks for their last page's rows ahead.
    void takeLastKeysRead() const;
    // The last rows' keys read ahead apart, rows of them at least, once that
    // read is done; null where it is not (it is then dropped).
    std::shared_ptr<Keyset> takeLastKeysAhead(int rows) const;
    // Asks the reader ahead for the rows at positions from up to to (not
    // held, not yet asked for), a page at a time; whether any were asked for.
    bool askRowsAhead(int from, int to, RowsByKeyApart::Turn turn = RowsByKeyApart::Turn::InTurn) const;
    // Keeps the rows of a read ahead that are among the rows and still unread.
    void keepReadAhead(const RowsByKeyApart::Read& read) const;
    // The encoded key cells of a row, its key.
    const std::uint8_t* keyData(RowId row) const { return known_.keys().keyData(row); }
    std::string keyOf(RowId row) const { return known_.keys().keyOf(row); }
    // Places a row found and the rows read around it, as knowRowsAround tells.
    void placeAround(RowsAround& read, Found& found, RowId& row);
    // Reads the whole keyset here and takes it in.
    DbError readWhole(bool tellCounted);
    // Takes in the whole keyset; the cursors are told where the list was read
    // again, and else when tellCounted (the keys came apart).
    void takeKeyset(std::unique_ptr<Keyset> keyset, bool tellCounted);
    bool unread(RowId row) const;
    const std::uint8_t* pagedRowData(RowId row) const;
    void fetchPage(int position) const;
    // Waits, for a while, for the read ahead apart that has the row, and
    // takes it in: a row asked for there is not read twice.
    void awaitReadAhead(RowId row) const;
    // Waits so for the read ahead apart numbered so (read next if not begun).
    void awaitRead(std::uint64_t number) const;
    // Makes the page's rows, at their offsets in its bytes, read, and keeps it.
    void keepPage(FetchedPage page, const std::vector<std::size_t>& offsets) const;
    // Encodes into the pages' encoder a row shown as deleted: Null but for its keys.
    void encodeShownAsDeleted(RowId row) const;
    // Steps st, prepared on the rows of a batch of keys (Pages::keyCondition),
    // over the rows' keys a batch at a time: found(i, st) for each row the
    // statement gives (rows[i]; every row must have its keys), then
    // batchDone(from, to) once a batch's are in. A failed step stops it.
    DbError stepByKeys(EngineStatement& st, const std::vector<RowId>& rows,
                       const std::function<void(std::size_t, const EngineStatement&)>& found,
                       const std::function<void(std::size_t, std::size_t)>& batchDone) const;
    // Lets go of the oldest fetched pages beyond those held, except rows a cursor holds.
    void letGoOfOldPages() const;
    // Lets go of the pages read while the list's connection wrote in a
    // transaction that has since been rolled back, or whose writes were
    // undone: after a rollback the list shows committed values.
    void letGoOfWritesEnded() const;
    void decodeRow(RowId row, std::vector<RawCell>& cells) const;

    ResultFields fields_;
    int cellCount_ = 0;
    std::optional<UpdateTarget> target_;
    std::vector<int> keyCells_;
    std::vector<std::pair<int, int>> keyShownIn_; // a visible field showing key column k
    KnownRows known_;              // the rows made: read at open, or the keyset's; their cells a keyed snapshot fetches
    std::shared_ptr<Pages> pages_; // set for a keyed snapshot
    std::vector<Cursor> cursors_;
    mutable std::uint64_t generation_ = 0;
};

} // namespace wy::db
