#pragma once
// A recordset in the manner of ADO, over a client-side snapshot: the rows are
// read completely at open (no statement is left half-read, so no lock stays
// behind), and every cursor and lock kind is served by that snapshot. It only
// reads: every write is a db::WriteSteps.
//
// currentRowChanged() is emitted after every move, find, bookmark jump and
// requery. No operation throws.
#include "platform/db/ado_types.h"
#include "platform/db/bookmark_set.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/db/field.h"
#include "platform/db/find_criteria.h"
#include "platform/db/raw_cell.h"
#include "platform/db/sql.h"
#include "platform/db/sql_fragment.h"
#include "platform/text/value.h"

#include <QObject>
#include <QString>

#include <compare>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace wy::db {

class ConnectionCore;
class RereadApart;
class RowsCarried;
class Snapshot;
struct FindingStatement;
struct TranslatedStatement;

enum class CursorType { Unspecified = -1, ForwardOnly = 0, Keyset = 1, Dynamic = 2, Static = 3 };
enum class LockType { Unspecified = -1, ReadOnly = 1, Pessimistic = 2, Optimistic = 3, BatchOptimistic = 4 };

class Recordset : public QObject {
    Q_OBJECT
public:
    explicit Recordset(QObject* parent = nullptr);
    ~Recordset() override;

    // Opens on a SELECT statement or a bare table name. A statement that
    // returns no rows is run and leaves the recordset closed. The values are
    // bound, in order, to the statement's "?" marks (as many values as marks)
    // at open, on requery and for every page a keyset cursor fetches.
    DbError open(const Sql& source, Connection& connection, CursorType cursorType = CursorType::Unspecified,
                 LockType lockType = LockType::Unspecified, const std::vector<text::Value>& parameters = {});
    void close();
    ObjectState state() const;
    bool isOpen() const { return state() == ObjectState::Open; }
    CursorType cursorType() const { return cursorType_; }
    LockType lockType() const { return lockType_; }

    // Position. BOF is before the first row, EOF after the last; both hold
    // for an empty recordset.
    bool bof() const;
    bool eof() const;
    // A keyset cursor that has read its first rows only takes the whole read
    // before it moves (or finds), so that a pass sees the rows of one read,
    // each once; where that read fails the move does not happen.
    DbError moveFirst();
    DbError moveLast();
    DbError moveNext();
    DbError movePrevious();
    // Moves by rows (negative backwards) from the current row, or from start;
    // moving past either end gives BOF or EOF.
    DbError move(long long rows);
    DbError move(long long rows, Bookmark start);
    Bookmark bookmark() const; // invalid when there is no current row
    DbError setBookmark(Bookmark bookmark);
    // The row the views keep in view (a grid's top row). A list read again by
    // itself (readAgain()) keeps it on its row, as it keeps the current row;
    // invalid once the row is gone, or the list opened, requeried or closed.
    void keepInView(Bookmark row);
    Bookmark rowInView() const;
    // Changes whenever the bookmarks stop naming the rows they named: the
    // recordset opened, requeried or closed. A list read again by itself
    // keeps it (rowsReadAgain() tells where its rows stand).
    std::uint64_t naming() const { return naming_; }
    // -1 when closed. A keyset cursor counts its rows when first asked.
    long long recordCount() const;
    // Until a keyset cursor has counted its rows, the rows known are those
    // whose keys are read, at least one when there is any: a grid shows them
    // and has the rows counted once it has drawn them.
    bool recordCountPending() const;
    long long knownRecordCount() const; // -1 when closed
    // The rows a list not yet counted is taken to hold, never fewer than
    // those known: the count last taken on this connection of the same
    // statement and values, else the database's own estimate where it keeps
    // one (read apart with the rows ahead; recordEstimateArrived() tells),
    // else the rows known. Once counted, the count; -1 when closed.
    long long estimatedRecordCount() const;
    // Counts the rows now (cancelling a count apart).
    DbError settleRecordCount();
    // Reads the keys of rows more rows at least after those known, in a short
    // read seeking them from the last row known by the list's order, so that a
    // grid moving past the rows it shows waits for no count; where the order
    // cannot be sought so, counts the rows instead.
    DbError knowMoreRecords(long long rows);
    // Reads those keys as knowMoreRecords does, on the thread that reads
    // ahead apart (readsAheadApart()), so that a grid reading ahead waits for
    // no round trip: moreRecordsKnown() follows once they are taken in
    // between events. True while such a read is under way; false where reads
    // ahead do not go apart (knowMoreRecords() then).
    bool knowMoreRecordsApart(long long rows);
    // Whether the last rows can be read before the count (knowLastRecords).
    bool readsLastRecords() const;
    // Reads the keys of the last rows (rows of them at least) by the list's
    // order turned, without the count: they are known after those read from
    // the first, their positions counted from the end until the count
    // arrives, when the rows between come before them (their bookmarks stay).
    // Where the rows from the first reach them (knowMoreRecords) or they reach
    // those (knowRecordsBeforeTheEnd) the two join, no row twice.
    DbError knowLastRecords(long long rows);
    DbError knowRecordsBeforeTheEnd(long long rows);
    // The last rows known that were read from the end, 0 without them.
    long long knownRecordsFromTheEnd() const;
    // Where the first row a finding gives (the recordset's statement with a
    // further condition, naming its rows by the same keys, in the list's
    // order) stands before the count, without it: the keys of a page after
    // it and of one before it are read (bounded reads) and known as a
    // stretch of their own, after the rows known before it (their positions
    // counted so until the count, which places the rows between and keeps
    // their bookmarks); a read on from a stretch that meets another joins
    // them, no row twice. Missing: the finding has no row; Unplaced: it
    // cannot be read so (the count places it). Found: found names the row.
    enum class Around { Found, Missing, Unplaced };
    DbError knowRecordsAround(const SqlFragment& finding, long long rows, Around& around, Bookmark& found);
    // Reads those rows as knowRecordsAround does, on the reader apart
    // (readsApart()), so that the interface waits for no round trip and
    // reads nothing: recordsAroundKnown() follows once they are taken in
    // between events. False where they cannot be read so (knowRecordsAround() then).
    bool knowRecordsAroundApart(const SqlFragment& finding, long long rows);
    // Reads the keys of rows more rows at least after the last (before the
    // first) of the stretch of rows known that holds the row, as
    // knowMoreRecords (knowRecordsBeforeTheEnd) does for the first (last).
    DbError knowRecordsAfter(Bookmark row, long long rows);
    DbError knowRecordsBefore(Bookmark row, long long rows);
    // Reads those keys as knowMoreRecordsApart does (moreRecordsKnown()
    // follows); false where they cannot be read so (knowRecordsAfter(),
    // knowRecordsBefore() then).
    bool knowRecordsAfterApart(Bookmark row, long long rows);
    bool knowRecordsBeforeApart(Bookmark row, long long rows);
    // The stretches of rows known before the count, in their order, by
    // position (begin held, end not): the first rows', those read around
    // rows found, those read from the end (maybe none of them).
    struct KnownStretch {
        long long begin = 0;
        long long end = 0;
        bool meetsNext = false; // no row of the list stands between it and the next
    };
    std::vector<KnownStretch> knownStretches() const;
    // Has a keyset cursor's keys read whole on a thread of their own, with a
    // connection of its own to the file, while the first rows are read and
    // shown; recordCountArrived() follows in the event that takes them in
    // (or rowsReset(), where the first rows were not the whole read's first).
    // False when they are read or cannot be read apart (a database in memory,
    // a transaction of the connection that wrote): settleRecordCount() then.
    // Anything that needs every key meanwhile reads them at once, and closing
    // or requerying cancels the read apart.
    bool countRecordsApart();
    // Rows by their place, 0 to recordCount() - 1, read without moving the
    // cursor: grids read only the rows they draw.
    long long currentPosition() const;                        // -1 without a current row
    text::Value valueAt(long long position, int index) const; // Empty outside the rows
    Bookmark bookmarkAt(long long position) const;
    // Has the rows from position first to last (of those known) read, so
    // that reading their values later costs no statement: a grid asks for
    // the rows beside those it shows while it waits for the operator's next
    // key. They are read on the reader apart where reads ahead go there
    // (readsAheadApart()), and taken in between events; else at once.
    // Rows a key is about to show (a row found) are read there before the
    // rows asked for in turn, wherever a reader reads apart (readsApart()).
    enum class AheadTurn { InTurn, First };
    void readAhead(long long first, long long last, AheadTurn turn = AheadTurn::InTurn);
    // Whether what a key is about to show is read apart, on a thread and a
    // connection of the cursor's own where a reader sees the rows this
    // connection sees (the last rows' keys and their last page, a row found
    // with the rows around it, rows asked first); on a file only before the
    // count. If so, the reader is made now and opens meanwhile.
    bool readsApart();
    // Whether the reads ahead in turn go apart too (readsApart(), where each
    // fetch is a round trip: a server).
    bool readsAheadApart();
    // Whether rows read ahead apart are still being read; once not, those
    // read wait among the events to be taken in.
    bool readingAhead() const;
    // Whether the row's values are held, so that showing it reads nothing.
    bool holdsRow(Bookmark row) const;
    long long positionOf(Bookmark bookmark) const; // -1 when it names no row
    // The rows a set of bookmarks names, as runs of positions from begin up
    // to (not including) end, in order.
    struct PositionRun {
        long long begin = 0;
        long long end = 0;
    };
    std::vector<PositionRun> positionsOf(const BookmarkSet& bookmarks) const;
    // The rows from position first to last, both held (every row: 0 to
    // recordCount() - 1); rows that become known among them later are not.
    BookmarkSet bookmarksBetween(long long first, long long last) const;
    long long rowsIn(const BookmarkSet& bookmarks) const;
    // Reads the rows named, each by its key as the recordset's statement
    // gives it now (narrowed, when given: the recordset's own statement
    // reading only the fields visit asks for, with its own values, its other
    // fields Null; a statement that names its rows otherwise is not used),
    // one statement for them all: a bulk command reads many rows without
    // fetching pages. visit gets nullptr for a row no longer among the
    // statement's rows (another workstation deleted it, or it no longer
    // meets the condition). Holds no row; write nothing on the connection
    // until it returns. Keyset cursors only.
    using RowValues = std::function<text::Value(int index)>;
    DbError readRows(const BookmarkSet& rows, const SqlFragment& narrowed,
                     const std::function<void(Bookmark, const RowValues*)>& visit) const;
    // A keyset cursor's row's key as the list read it: its write target's
    // key columns by name, with their values; empty for no such row.
    std::vector<std::pair<QString, text::Value>> keyOf(Bookmark row) const;
    // A statement giving one integer, read with the keys of a keyset cursor
    // in the same read (from the next open or requery on): a number telling
    // the state of the account set the rows were read at, such as a
    // counter every write of the rows raises.
    void setKeysetFence(const Sql& fence) { fenceSource_ = fence.text(); }
    // The fence read with the keys the rows now listed were first shown from
    // (the first screens' read): every value the list has shown since is of
    // that state or later. -1 without one.
    long long keysetFence() const;
    // Reads a keyset cursor's rows again on a thread of its own, as requery()
    // reads them at once, and after them the rows among them that each of
    // findings gives (a SELECT over the same rows naming them by the same
    // keys, such as the recordset's statement with a further condition; with
    // an ORDER BY of its own, best the order of an index that holds it, it
    // is read in chunks from a file, else in one statement), each as it is
    // then; the rows stay as they are meanwhile. Once read the recordset
    // takes the new rows (rowsReset), stands on its row's new place (the
    // first row when it is gone), and done gets the rows the findings gave
    // (made into a set on the reading thread, taken over as it is) and the
    // rows carry gives (bookmarks of the rows before, asked when the
    // rows arrive, so that marks made meanwhile go too) as the same rows' new
    // bookmarks, with the fence of the keys' read: a row found that changed
    // since is newer than it. With ApartKeys::Held and every key read, the
    // keys are not read again: the rows stay (no rowsReset), the findings are
    // read among them, and the fence is keysetFence(); while the keys are
    // still being read apart, the findings wait for that read (once) rather
    // than read every key beside it. False (done not called) when it cannot be read
    // apart: not a keyset cursor, or another connection would not see what
    // this one sees. A requery, a close or another reading apart cancels it.
    enum class ApartKeys { Again, Held };
    struct Reread {
        DbError error; // the rows stayed as they were
        BookmarkSet found;
        std::vector<BookmarkSet> carried;
        long long fence = -1;
    };
    // A finding: the statement giving its rows, and where rows may have been
    // written since the fence the list was shown from (keysetFence()), the
    // one that leaves those out, in the same order. The first is read while
    // the set's fence, read in the same read, still stands there, so that
    // its rows need no test of their own; the second once it has moved
    // (empty: the first throughout). Each is bound to its own values alone.
    struct Finding {
        SqlFragment rows;
        SqlFragment onceWritten;
    };
    bool requeryApart(const std::vector<Finding>& findings, std::function<std::vector<BookmarkSet>()> carry,
                      std::function<void(Reread)> done, ApartKeys keys = ApartKeys::Again);
    bool requeryingApart() const { return rereading_ != nullptr; }
    // Drops a reading apart still running: done is not called, the rows stay.
    void cancelRequeryApart();
    // A list read again by itself finds the rows it held before among its
    // rows by their keys, however they moved.
    class RowsReadAgain {
    public:
        explicit RowsReadAgain(std::shared_ptr<const RowsCarried> carried);
        // The same row's bookmark now; invalid where it is no longer among the rows.
        Bookmark now(Bookmark before) const;
        BookmarkSet now(const BookmarkSet& before) const;

    private:
        std::shared_ptr<const RowsCarried> carried_;
    };
    // A second cursor over the same rows, on the first row; nullptr when closed.
    std::unique_ptr<Recordset> clone() const;
    // Reads the rows again with the same statement and goes to the first row.
    DbError requery();

    // Searches forward from the current row; when no row matches the
    // recordset is at EOF. A malformed criterion is an error and leaves the
    // position alone.
    DbError find(const QString& criteria);
    DbError find(const QString& field, FindOp op, const text::Value& value);
    // Every term holding, as the terms of a criteria text joined by AND.
    DbError find(std::vector<FindTerm> terms);
    // The rows such a find stops at, from the first on, in order: found in one
    // pass, without moving the cursor or fetching the rows of a paged list.
    DbError bookmarksWhere(const QString& field, FindOp op, const text::Value& value,
                           std::vector<Bookmark>& found) const;

    int fieldCount() const;
    Field field(int index) const;
    Field field(const QString& name) const; // first of the name, ASCII case ignored
    int fieldIndex(const QString& name) const;
    text::Value value(int index) const;
    text::Value value(const QString& name) const;

signals:
    void currentRowChanged();
    void rowsReset(); // opened, closed or read again
    // The list read again by itself over its statement and values (the count
    // found the rows known moved, a reading apart was taken in): told at
    // once, before anything reads the rows again, so that what holds
    // bookmarks (marks) keeps them on their rows; rowsReset() follows for the
    // views, in the event that took the rows in or once the events before it
    // are handled. The current row and the row in view stay on theirs by themselves.
    void rowsReadAgain(const wy::db::Recordset::RowsReadAgain& again);
    void recordCountArrived();    // the keys read apart have been taken in: recordCount() is all the rows
    void rowsReadAhead();         // rows read ahead apart have been taken in (readingAhead() may still hold)
    void moreRecordsKnown();      // a read of knowMoreRecordsApart() ended: knownRecordCount() may have grown
    void recordEstimateArrived(); // estimatedRecordCount() changed before the count
    // A read of knowRecordsAroundApart() ended, its rows taken in as knowRecordsAround() tells.
    void recordsAroundKnown(wy::db::Recordset::Around around, wy::db::Bookmark found);

private:
    friend class Field;
    enum class Place { Before, On, After };

    int position() const;
    DbError readWholeForPass();
    // Whether a cursor of this lock type writes through its rows.
    static bool writesAllowed(LockType lockType);
    // The statement of a finding over the same rows, as the keys it gives; false where it names them otherwise.
    bool keysOfFinding(const SqlFragment& finding, FindingStatement& sql) const;
    // As a snapshot tells where a row found stands.
    static Around aroundOf(int found);
    // Told on the reading thread: the rows read ahead apart are taken in among the events.
    std::function<void()> readAheadArrived();
    void goTo(long long position);
    // Readies the terms for the fields' types; columns gets each term's field.
    DbError prepareTerms(std::vector<FindTerm>& terms, std::vector<int>& columns) const;
    bool matchesTerms(const std::vector<RawCell>& cells, const std::vector<FindTerm>& terms,
                      const std::vector<int>& columns) const;
    // The first position from `from` whose keys meet the terms, -1 for none;
    // nullopt where a term's field shows no key, or some row has no key read.
    std::optional<long long> firstByKeys(int from, const std::vector<FindTerm>& terms,
                                         const std::vector<int>& columns) const;
    const std::vector<RawCell>& cellsOf(std::uint32_t row) const;
    // Takes the rows (or none), telling them which rows this cursor holds.
    void holdSnapshot(std::shared_ptr<Snapshot> snapshot);
    void takeReread();
    // Starts the reading apart rereading_ holds.
    void startReread() const;
    // Starts a reading apart that waited for the keys once they are in
    // (counted apart, or here by whatever needed them).
    void rereadOnceCounted() const;
    // Tells the count taken in (and the list read again) that is still untold.
    void tellCounted();

    std::shared_ptr<ConnectionCore> core_;
    std::shared_ptr<Snapshot> snapshot_;
    // The count (or the list read again) the snapshot took in and the views
    // have not been told of yet.
    enum class Untold { Nothing, Counted, Reread };
    Untold countUntold_ = Untold::Nothing;

    std::shared_ptr<const TranslatedStatement> statement_;
    std::vector<text::Value> parameters_;
    QString fenceSource_;
    std::string fence_; // fenceSource_ translated at open
    // A reading apart (requeryApart), whose rules live in recordset_reread.cpp alone.
    class Rereading;
    struct RereadingEnd {
        void operator()(Rereading* rereading) const;
    };
    std::unique_ptr<Rereading, RereadingEnd> rereading_;
    CursorType cursorType_ = CursorType::Unspecified;
    LockType lockType_ = LockType::Unspecified;

    Place place_ = Place::Before;
    std::uint32_t row_ = 0;
    std::optional<std::uint32_t> inView_;
    std::uint64_t naming_ = 0;

    mutable std::vector<RawCell> cells_;
    mutable const std::uint8_t* cellsOf_ = nullptr;
    mutable std::uint64_t cellsOfGeneration_ = 0;
};

} // namespace wy::db
