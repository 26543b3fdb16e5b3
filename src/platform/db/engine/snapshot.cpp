#include "platform/db/engine/snapshot.h"

#include "platform/db/engine/connection_core.h"
#include "platform/db/engine/count_apart.h"
#include "platform/db/engine/field_values.h"

#include <sqlite3.h>

#include <algorithm>
#include <deque>
#include <optional>

using namespace Qt::StringLiterals;

namespace wy::db {

namespace {

// Rows fetched at a time by a keyed snapshot: a screenful and more, so that
// paging down costs one fetch.
constexpr int PageRows = 64;

// Fetched pages a keyed snapshot keeps: many screens, so that scrolling back
// and forth reads nothing again, while a pass over every row (to the end, a
// print, an export) keeps no more than these.
constexpr std::size_t KeptPages = 32;

std::string keyText(const RowEncoder& encoder)
{
    const auto& bytes = encoder.bytes();
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

} // namespace

// The rows one fetch read, in one block that is let go of as a whole.
struct Snapshot::FetchedPage {
    std::vector<std::uint8_t> bytes;
    std::vector<RowId> rows;
};

// The row of each key read, by the key's hash: a key read again (a row
// another workstation moved past the last key read) is told from a new one.
// Keys come in reads of many at a time; each read's keys join the sorted
// ones at its end, so that the index costs a few bytes a key.
class Snapshot::KeyIndex {
public:
    void add(const std::string& key, RowId row) { added_.emplace_back(hashOf(key), row); }
    // Sorts in the keys added since the last time.
    void settle()
    {
        if (added_.empty())
            return;
        std::sort(added_.begin(), added_.end());
        const auto middle = static_cast<std::ptrdiff_t>(rows_.size());
        rows_.insert(rows_.end(), added_.begin(), added_.end());
        std::inplace_merge(rows_.begin(), rows_.begin() + middle, rows_.end());
        added_.clear();
        added_.shrink_to_fit();
    }
    // The row of a key settled in, given how to tell a row's key.
    template <typename KeyOf>
    std::optional<RowId> find(const std::string& key, const KeyOf& keyOf) const
    {
        const std::uint64_t hash = hashOf(key);
        for (auto at = std::lower_bound(rows_.begin(), rows_.end(), std::pair{hash, RowId(0)});
             at != rows_.end() && at->first == hash; ++at)
            if (keyOf(at->second) == key)
                return at->second;
        return std::nullopt;
    }

private:
    static std::uint64_t hashOf(const std::string& key) { return std::hash<std::string>{}(key); }

    std::vector<std::pair<std::uint64_t, RowId>> rows_; // sorted
    std::vector<std::pair<std::uint64_t, RowId>> added_;
};

struct Snapshot::Pages {
    std::shared_ptr<ConnectionCore> core;
    std::string mainSql;
    std::vector<text::Value> parameters; // bound to the first parameters of every statement on mainSql
    KeyOrder order;                      // how the keys are read in the list's order
    std::string rowByKeySql;             // the statement narrowed to one row by its keys
    StatementHandle rowByKey;            // prepared at the first fetch, reset after every row
    RowStore keys;                       // the key cells of the rows whose keys are read, by row
    KeyIndex known;                      // the rows of those keys
    // The keys are read from the start on (the head) and, once the rows are
    // counted, from the end back (the tail), as the rows asked for are
    // nearer one or the other: the last screen costs what the first does,
    // and nothing is kept for the rows between. Each read goes on from the
    // place its last key had then (encoded key cells and sort values),
    // wherever that row stands now.
    std::string lastRead;      // of the head
    std::string firstTailRead; // of the tail
    RowId headRead = 0;        // rows before it have their keys from the head
    RowId tailFrom = 0;        // rows from it to keyed have their keys from the tail
    RowId keyed = 0;      // the rows counted (or, until then, whose keys are read); the rows after them were added here
    std::string countSql; // counts the rows; empty once they are counted
    std::unique_ptr<CountApart> apart; // the count running apart, for the cursor apartFor
    const void* apartFor = nullptr;
    bool keysDone = false;           // every key there is has been read: a row without one is gone
    std::deque<FetchedPage> fetched; // the pages whose rows are kept, the oldest first
    int keyCount = 0;
    std::vector<std::uint8_t> nullRow; // every cell Null: a row that cannot be fetched now
    RowEncoder encoder;
    std::vector<RawCell> cells;
    RowEncoder keyEncoder; // keyOf's own, so that a key it makes leaves encoder alone
    std::vector<RawCell> keyCells;

    // Runs sql (the statement's parameters bound first, then the cells of
    // the rows bounds that are not Null), giving visit the encoded cells of
    // each row until it returns false.
    DbError stepKeys(const std::string& sql, const std::vector<const std::string*>& bounds,
                     const std::function<bool(const std::string&)>& visit);
    // The keys from one end, at most limit of them, in the direction it
    // reads: after the place of its last key read and before the other's.
    DbError readOn(KeyEnd end, long long limit, const std::function<bool(const std::string&)>& visit);
    bool hasTail() const { return !firstTailRead.empty(); }
    // The rows after lastRead now, or -1 when it failed.
    long long countAfterLastRead(DbError& error);
    // The key cells of a row read by readOn.
    std::string keyPart(const std::string& row);
    // The encoded key cells of a row whose key is read.
    std::string keyOf(RowId row);
    std::optional<RowId> rowOfKey(const std::string& key)
    {
        return known.find(key, [this](RowId row) { return keyOf(row); });
    }
};

namespace {

// Keys read at open, a few screens' worth; each later read takes as many
// keys again as have been read, up to MostKeys.
constexpr std::size_t FirstKeys = 4 * PageRows;
// The most keys one read takes: a read stops the operator's keystroke while
// it runs, so its cost stays that of a few pages however far the list has
// been read, and a long scroll costs one short read every few screens.
constexpr std::size_t MostKeys = 16 * PageRows;

} // namespace

DbError Snapshot::Pages::stepKeys(const std::string& sql, const std::vector<const std::string*>& bounds,
                                  const std::function<bool(const std::string&)>& visit)
{
    StatementHandle st;
    if (DbError error = core->prepare(sql, st); error.isError())
        return error;
    std::vector<RawCell> bound;
    std::vector<RawCell> cells;
    for (const std::string* row : bounds) {
        RowStore::decode(reinterpret_cast<const std::uint8_t*>(row->data()),
                         keyCount + static_cast<int>(order.terms.size()), cells);
        for (const RawCell& cell : cells)
            if (cell.kind != RawCell::Kind::Null)
                bound.push_back(cell);
    }
    if (DbError error = core->bindParameters(st.get(), parameters, static_cast<int>(bound.size())); error.isError())
        return error;
    for (std::size_t i = 0; i < bound.size(); ++i)
        if (const int rc = bindCell(st.get(), static_cast<int>(parameters.size() + i + 1), bound[i]); rc != SQLITE_OK)
            return core->errorOf(rc);
    const int columns = sqlite3_column_count(st.get());
    int rc;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
        encoder.clear();
        encodeColumns(st.get(), columns, encoder);
        if (!visit(keyText(encoder)))
            return {};
    }
    return rc == SQLITE_DONE ? DbError() : core->errorOf(rc, LockMet::Reading);
}

namespace {

// Which cells of an encoded row are Null.
std::vector<bool> nullCells(const std::string& row, int cellCount)
{
    std::vector<RawCell> cells;
    RowStore::decode(reinterpret_cast<const std::uint8_t*>(row.data()), cellCount, cells);
    std::vector<bool> isNull;
    for (const RawCell& cell : cells)
        isNull.push_back(cell.kind == RawCell::Kind::Null);
    return isNull;
}

} // namespace

DbError Snapshot::Pages::readOn(KeyEnd end, long long limit, const std::function<bool(const std::string&)>& visit)
{
    const int cellCount = keyCount + static_cast<int>(order.terms.size());
    const KeyDirection direction = end == KeyEnd::Head ? KeyDirection::Forward : KeyDirection::Backward;
    const std::string& own = end == KeyEnd::Head ? lastRead : firstTailRead;
    const std::string& others = end == KeyEnd::Head ? firstTailRead : lastRead;
    const KeyDirection back = end == KeyEnd::Head ? KeyDirection::Backward : KeyDirection::Forward;
    std::string condition = "1";
    std::vector<const std::string*> bounds;
    int parameter = static_cast<int>(parameters.size()) + 1;
    for (const auto& [row, way] : {std::pair{&own, direction}, std::pair{&others, back}}) {
        if (row->empty())
            continue;
        const std::vector<bool> isNull = nullCells(*row, cellCount);
        condition += " AND (" + keysAfter(order, keyCount, isNull, parameter, way) + ")";
        parameter += static_cast<int>(std::count(isNull.begin(), isNull.end(), false));
        bounds.push_back(row);
    }
    return stepKeys(orderedKeys(order, keyCount, condition, direction, limit), bounds, visit);
}

long long Snapshot::Pages::countAfterLastRead(DbError& error)
{
    const int cellCount = keyCount + static_cast<int>(order.terms.size());
    const std::string sql = "SELECT count(*) FROM (" + order.sql + ") WHERE "
        + keysAfter(order, keyCount, nullCells(lastRead, cellCount), static_cast<int>(parameters.size()) + 1,
                    KeyDirection::Forward);
    long long counted = -1;
    error = stepKeys(sql, {&lastRead}, [&](const std::string& row) {
        std::vector<RawCell> cell;
        RowStore::decode(reinterpret_cast<const std::uint8_t*>(row.data()), 1, cell);
        counted = cell[0].integer;
        return false;
    });
    return error.isError() ? -1 : counted;
}

std::string Snapshot::Pages::keyPart(const std::string& row)
{
    RowStore::decode(reinterpret_cast<const std::uint8_t*>(row.data()), keyCount, keyCells);
    keyEncoder.clear();
    for (const RawCell& cell : keyCells)
        keyEncoder.add(cell);
    return keyText(keyEncoder);
}

std::string Snapshot::Pages::keyOf(RowId row)
{
    RowStore::decode(keys.data(row), keyCount, keyCells);
    keyEncoder.clear();
    for (const RawCell& cell : keyCells)
        keyEncoder.add(cell);
    return keyText(keyEncoder);
}

bool Snapshot::takeKey(const std::string& key, KeyEnd end) const
{
    Pages& p = *pages_;
    RowId row = 0;
    if (end == KeyEnd::Tail) {
        if (p.tailFrom <= p.headRead)
            return false; // every row counted has its key: the head reads the rest
        row = --p.tailFrom;
    } else if (!p.countSql.empty()) {
        row = p.headRead; // until counted, the rows are those whose keys are read
        p.keyed = p.tailFrom = row + 1;
        p.keys.appendPending(1);
    } else if (p.headRead < p.tailFrom) {
        row = p.headRead;
    } else {
        // Added by another workstation among the rows not read yet since the
        // count: the list grows, at the end or, where the rows after are
        // read from the end or added here, before those.
        row = static_cast<RowId>(rows_.size());
        rows_.appendPending(1);
        p.keys.appendPending(row + 1 - p.keys.size());
        order_.makeThrough(row + 1);
        if (p.hasTail() || row > p.keyed)
            order_.place(row, p.tailFrom);
        else
            p.keyed = p.tailFrom = row + 1;
        rowsFoundAt(positionOf(row), 1);
    }
    if (end == KeyEnd::Head && row < p.tailFrom)
        ++p.headRead;
    RowStore::decode(reinterpret_cast<const std::uint8_t*>(key.data()), p.keyCount, p.cells);
    p.encoder.clear();
    for (const RawCell& cell : p.cells)
        p.encoder.add(cell);
    p.keys.replace(row, p.encoder);
    p.known.add(key, row);
    return true;
}

DbError Snapshot::readKeysThrough(RowId row) const
{
    Pages& p = *pages_;
    if (p.keysDone || row < p.headRead || row >= p.tailFrom)
        return {};
    // From the end when the row is nearer it, once the rows are counted.
    const KeyEnd end = p.countSql.empty() && p.tailFrom - row <= row - p.headRead ? KeyEnd::Tail : KeyEnd::Head;
    return readKeysFrom(end, row);
}

DbError Snapshot::readKeysFrom(KeyEnd end, RowId row) const
{
    Pages& p = *pages_;
    // Once every row counted has its key, one more read from the start finds
    // the rows added since the count, or that there are none.
    const auto unsettled = [&] { return end == KeyEnd::Head && p.headRead == p.tailFrom && p.countSql.empty(); };
    while (!p.keysDone && ((row >= p.headRead && row < p.tailFrom) || unsettled())) {
        const RowId done = end == KeyEnd::Head ? p.headRead : p.keyed - p.tailFrom;
        const long long wanted = static_cast<long long>(std::clamp<std::size_t>(done, FirstKeys, MostKeys));
        long long seen = 0;
        bool full = false;
        const DbError error = p.readOn(end, wanted, [&](const std::string& read) {
            ++seen;
            (end == KeyEnd::Head ? p.lastRead : p.firstTailRead) = read;
            const std::string key = p.keyPart(read);
            // A row read before that another workstation moved on comes again: it keeps its place.
            if (!p.rowOfKey(key) && !takeKey(key, end)) {
                full = true;
                return false;
            }
            return true;
        });
        p.known.settle();
        if (error.isError())
            return error;
        if (full) // the rows left go where the head puts them
            return readKeysFrom(KeyEnd::Head, p.headRead);
        if (seen < wanted)
            finishKeys();
    }
    return {};
}

DbError Snapshot::readEveryKey() const
{
    return readKeysFrom(KeyEnd::Head, pages_->tailFrom == 0 ? 0 : pages_->tailFrom - 1);
}

void Snapshot::finishKeys() const
{
    Pages& p = *pages_;
    p.keysDone = true;
    // Rows counted that are gone by the time their keys were read (deleted,
    // or moved before the place a read started from) leave the list.
    if (!p.countSql.empty() || p.headRead >= p.tailFrom)
        return;
    const int at = positionOf(p.headRead);
    for (RowId row = p.headRead; row < p.tailFrom; ++row)
        order_.remove(row);
    rowsFoundAt(at, -static_cast<int>(p.tailFrom - p.headRead));
    p.headRead = p.tailFrom;
}

void Snapshot::rowsFoundAt(int position, int added) const
{
    for (const auto& cursor : cursors_)
        if (cursor.rowsFound)
            cursor.rowsFound(position, added);
}

void Snapshot::findKeyCells(sqlite3_stmt* st, const TranslatedStatement& statement, int visible)
{
    if (!statement.updateTarget)
        return;
    const UpdateTarget& target = *statement.updateTarget;
    const int columns = sqlite3_column_count(st);
    const int hidden = columns - visible;
    const int keys = static_cast<int>(target.keyColumns.size());
    bool found = keys > 0;
    for (int k = 0; k < keys && found; ++k) {
        int cell = -1;
        if (target.hiddenColumns == keys && hidden >= keys) { // the target's keys lead the hidden columns
            cell = visible + k;
        } else {
            const QString key = foldedName(QString::fromStdString(target.keyColumns[k]));
            for (int i = visible; i < columns && cell < 0; ++i) {
                if (foldedName(QString::fromUtf8(sqlite3_column_name(st, i))) == key)
                    cell = i;
            }
            if (cell < 0)
                cell = fieldIndex(key);
        }
        found = cell >= 0;
        keyCells_.push_back(cell);
    }
    if (found)
        target_ = target;
    else
        keyCells_.clear();
}

DbError Snapshot::read(ConnectionCore& core, const TranslatedStatement& statement,
                       const std::vector<text::Value>& parameters, std::shared_ptr<Snapshot>& out)
{
    out.reset();
    StatementHandle main;
    if (DbError error = core.start(statement, main); error.isError())
        return error;
    if (!main)
        return {};
    sqlite3_stmt* st = main.get();
    if (DbError error = core.bindParameters(st, parameters); error.isError())
        return error;
    const int columns = sqlite3_column_count(st);
    if (columns == 0)
        return core.runToEnd(st);

    auto snapshot = std::make_shared<Snapshot>();
    const int hidden = std::clamp(statement.hiddenColumns(), 0, columns);
    const int visible = columns - hidden;
    snapshot->cellCount_ = columns;
    snapshot->fields_ = ResultFields::describe(st, statement, visible);
    snapshot->findKeyCells(st, statement, visible);

    RowEncoder encoder;
    std::vector<RawCell> cells;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        encoder.clear();
        encodeColumns(st, columns, encoder);
        if (snapshot->fields_.hasUntyped()) {
            RowStore::decode(encoder.bytes().data(), columns, cells);
            snapshot->fields_.learnTypes(cells);
        }
        snapshot->append(encoder);
    }
    if (rc != SQLITE_DONE)
        return core.errorOf(rc, LockMet::Reading);
    snapshot->fields_.settleUntyped();
    out = std::move(snapshot);
    return {};
}

DbError Snapshot::readKeys(const std::shared_ptr<ConnectionCore>& core, const TranslatedStatement& statement,
                           const std::vector<text::Value>& parameters, std::shared_ptr<Snapshot>& out)
{
    out.reset();
    StatementHandle main;
    if (DbError error = core->start(statement, main); error.isError())
        return error;
    if (!main || statement.hiddenColumns() <= 0)
        return DbError::make(ErrorCategory::Other, u"The statement has no keys to read rows by."_s);
    sqlite3_stmt* st = main.get();
    if (DbError error = core->bindParameters(st, parameters); error.isError())
        return error;
    const int columns = sqlite3_column_count(st);
    const int keyCount = std::clamp(statement.hiddenColumns(), 0, columns);
    const int visible = columns - keyCount;

    auto snapshot = std::make_shared<Snapshot>();
    snapshot->cellCount_ = columns;
    snapshot->fields_ = ResultFields::describe(st, statement, visible);
    snapshot->findKeyCells(st, statement, visible);
    main.reset();

    auto pages = std::make_shared<Pages>();
    pages->core = core;
    pages->keyCount = keyCount;
    pages->nullRow.assign(static_cast<std::size_t>(columns), 0);
    pages->mainSql = statement.main;
    pages->parameters = parameters;
    std::string keyList;
    std::string keyCondition;
    for (int k = 0; k < keyCount; ++k) {
        const std::string name = '"' + hiddenKeyName(k) + '"';
        keyList += (k ? ", " : "") + name;
        // The keys' parameters are numbered after the statement's own.
        keyCondition += (k ? " AND " : "") + name + " IS ?" + std::to_string(parameters.size() + k + 1);
    }
    // SQLite flattens the statement into these: the keys alone are read, and a
    // row is found through its table's key.
    pages->rowByKeySql = "SELECT * FROM (" + statement.main + ") WHERE " + keyCondition;
    // The keys are read a few screens at a time in the list's order; where
    // the statement does not say how, or the dialect's statement for it does
    // not take the statement's parameters, they are read at once.
    bool byPlace = statement.keyOrder.has_value();
    if (byPlace) {
        StatementHandle keys;
        byPlace = !core->prepare(statement.keyOrder->sql, keys).isError()
            && !core->bindParameters(keys.get(), parameters).isError();
    }
    // The rows are counted apart, after the first screens are shown (or when
    // a caller asks for the count first); only the keys of the first screens
    // are read now, the others as the operator comes to them.
    pages->countSql = statement.count;
    StatementHandle counting;
    if (pages->countSql.empty() || core->prepare(pages->countSql, counting).isError()
        || core->bindParameters(counting.get(), parameters).isError())
        pages->countSql = "SELECT count(*) FROM (" + statement.main + ")";
    counting.reset();
    std::size_t stepped = 0;
    const auto take = [&](const std::string& read) {
        ++stepped;
        const std::string key = pages->keyPart(read);
        if (stepped <= FirstKeys || !byPlace) {
            pages->lastRead = read;
            snapshot->takeKey(key, KeyEnd::Head);
        }
        return true;
    };
    snapshot->pages_ = pages;
    if (byPlace) {
        pages->order = *statement.keyOrder;
        if (DbError error = pages->readOn(KeyEnd::Head, FirstKeys + 1, take); error.isError())
            return error;
    } else if (DbError error = pages->stepKeys("SELECT " + keyList + " FROM (" + statement.main + ")", {}, take);
               error.isError()) {
        return error;
    }
    pages->known.settle();
    pages->keysDone = !byPlace || stepped <= FirstKeys;
    if (pages->keysDone)
        pages->countSql.clear();
    snapshot->rows_.appendPending(pages->keyed);
    snapshot->order_.makeThrough(pages->keyed);

    // The first rows are read at open, as the recordset stands on the first.
    if (snapshot->knownCount() > 0)
        snapshot->fetchPage(0);
    if (snapshot->fields_.hasUntyped()) {
        std::vector<RawCell> cells;
        const int seen = std::min(snapshot->knownCount(), PageRows);
        for (int position = 0; position < seen; ++position) {
            RowStore::decode(snapshot->rowData(snapshot->rowAt(position)), columns, cells);
            snapshot->fields_.learnTypes(cells);
        }
        snapshot->fields_.settleUntyped();
    }
    out = std::move(snapshot);
    return {};
}

bool Snapshot::countPending() const
{
    return pages_ && !pages_->countSql.empty();
}

int Snapshot::count() const
{
    // A failed count is tried again at the next ask; meanwhile the rows
    // known stand for the list, as rows that cannot be fetched read as Null.
    if (countPending())
        settleCount();
    return knownCount();
}

DbError Snapshot::settleCount() const
{
    if (!countPending())
        return {};
    cancelCountApart();
    Pages& p = *pages_;
    StatementHandle counting;
    if (DbError error = p.core->prepare(p.countSql, counting); error.isError())
        return error;
    if (DbError error = p.core->bindParameters(counting.get(), p.parameters); error.isError())
        return error;
    if (const int rc = sqlite3_step(counting.get()); rc != SQLITE_ROW)
        return p.core->errorOf(rc, LockMet::Reading);
    const long long counted = sqlite3_column_int64(counting.get(), 0);
    counting.reset();
    return takeCount(counted);
}

bool Snapshot::countApart(const void* cursor, std::function<void()> arrived)
{
    if (!countPending())
        return false;
    Pages& p = *pages_;
    if (p.apart)
        return true;
    if (!p.core->readersSeeAll())
        return false;
    p.apart = std::make_unique<CountApart>(p.core->readerOpener(), p.countSql, p.parameters, std::move(arrived));
    p.apartFor = cursor;
    return true;
}

void Snapshot::takeCountApart() const
{
    if (!pages_ || !pages_->apart || !pages_->apart->ended())
        return;
    const std::unique_ptr<CountApart> apart = std::move(pages_->apart);
    pages_->apartFor = nullptr;
    if (!countPending())
        return;
    // A count that failed apart (the file locked, say) is taken here, as
    // before a count apart; failing here too, it is tried again when next asked for.
    if (apart->error().isError() || takeCount(apart->count()).isError())
        settleCount();
    if (countPending())
        return;
    for (const auto& cursor : cursors_)
        if (cursor.counted)
            cursor.counted();
}

void Snapshot::cancelCountApart() const
{
    if (!pages_ || !pages_->apart)
        return;
    pages_->apart->cancel();
    pages_->apart.reset();
    pages_->apartFor = nullptr;
}

void Snapshot::detachCursor(const void* cursor)
{
    std::erase_if(cursors_, [cursor](const auto& attached) { return attached.cursor == cursor; });
    // Its count apart would be told to a cursor that is gone.
    if (pages_ && pages_->apartFor == cursor)
        cancelCountApart();
}

DbError Snapshot::takeCount(long long rows) const
{
    Pages& p = *pages_;
    const auto counted = static_cast<RowId>(std::clamp<long long>(rows, 0, UINT32_MAX - 1));
    // The count takes in what others wrote since the keys were read. Where
    // the last key read stands where it was read, the rows after it are the
    // rest; otherwise rows were added, deleted or moved among those read, and
    // the rest are the rows after its place now. Either way a row gone or
    // added by the time its key is read leaves or joins the list then.
    const RowId read = p.headRead;
    bool inPlace = false;
    const std::string probe = "SELECT * FROM (" + p.order.sql + ")"
        + keyOrderBy(p.order, p.keyCount, KeyDirection::Forward) + " LIMIT 1 OFFSET " + std::to_string(read - 1);
    if (DbError error = p.stepKeys(probe, {},
                                   [&](const std::string& row) {
                                       inPlace = row == p.lastRead;
                                       return false;
                                   });
        error.isError())
        return error;
    RowId keyed = std::max(read, counted);
    if (!inPlace) {
        DbError error;
        const long long after = p.countAfterLastRead(error);
        if (error.isError())
            return error;
        keyed = static_cast<RowId>(std::min<long long>(read + after, UINT32_MAX - 1));
    }
    rows_.appendPending(keyed - p.keyed);
    p.keys.appendPending(keyed - p.keyed);
    order_.makeThrough(keyed);
    p.keyed = p.tailFrom = keyed;
    p.countSql.clear();
    return {};
}

void Snapshot::settleRowsBeforeChange()
{
    // Added rows take the row numbers after the counted ones. Should the
    // count fail, the rows known stay the list's rows, so that the numbers
    // stay in order.
    if (settleCount().isError()) {
        pages_->countSql.clear();
        pages_->keysDone = true;
    }
}

bool Snapshot::unread(RowId row) const
{
    return pages_ && rows_.data(row) == nullptr;
}

const std::uint8_t* Snapshot::pagedRowData(RowId row) const
{
    if (unread(row)) {
        fetchPage(positionOf(row));
        if (unread(row))
            return pages_->nullRow.data();
    }
    return rows_.data(row);
}

void Snapshot::fetchPage(int position) const
{
    Pages& p = *pages_;
    if (!p.core->isOpen())
        return;
    if (!p.rowByKey
        && (p.core->prepare(p.rowByKeySql, p.rowByKey).isError()
            || p.core->bindParameters(p.rowByKey.get(), p.parameters, p.keyCount).isError())) {
        p.rowByKey.reset();
        return;
    }
    sqlite3_stmt* st = p.rowByKey.get();
    // Pages start at whole multiples of PageRows, so that a screen moved on
    // by a page (its current row first, then the rows above it) needs one
    // fetch, not one for the current row and another for the rows before it.
    position = std::max(0, position) / PageRows * PageRows;
    // The keys of the page's rows: from the start up to its last, or from the
    // end back to its first, whichever is nearer.
    for (const int at : {std::max(0, position), std::min(knownCount(), position + PageRows) - 1})
        if (at >= 0 && at < knownCount() && readKeysThrough(std::min(order_.at(at), p.keyed - 1)).isError())
            return; // read again when next asked for
    // Reading the keys may have found rows others added or deleted.
    const int end = std::min(knownCount(), position + PageRows);
    FetchedPage page;
    std::vector<std::size_t> offsets;
    const auto keep = [&](RowId row) {
        offsets.push_back(page.bytes.size());
        page.rows.push_back(row);
        const auto bytes = p.encoder.bytes();
        page.bytes.insert(page.bytes.end(), bytes.begin(), bytes.end());
    };
    for (int at = std::max(0, position); at < end; ++at) {
        const RowId row = order_.at(at);
        if (!unread(row))
            continue;
        p.encoder.clear();
        if (row >= p.keys.size() || !p.keys.data(row)) {
            // Deleted by another workstation before its key was read.
            for (int i = 0; i < cellCount_; ++i)
                p.encoder.addNull();
            keep(row);
            continue;
        }
        RowStore::decode(p.keys.data(row), p.keyCount, p.cells);
        for (int k = 0; k < p.keyCount; ++k)
            bindCell(st, static_cast<int>(p.parameters.size()) + k + 1, p.cells[k]);
        const int rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) {
            encodeColumns(st, cellCount_, p.encoder);
        } else if (rc == SQLITE_DONE) {
            // Deleted by another workstation: Null, but still named by its keys.
            for (int i = 0; i < cellCount_; ++i) {
                const auto key = std::find(keyCells_.begin(), keyCells_.end(), i);
                if (key == keyCells_.end())
                    p.encoder.addNull();
                else
                    p.encoder.add(p.cells[key - keyCells_.begin()]);
            }
        } else {
            sqlite3_reset(st); // busy or failed: fetched again when next asked for
            break;
        }
        sqlite3_reset(st);
        keep(row);
    }
    if (page.rows.empty())
        return;
    // The page's bytes are complete: the rows point into them from now on.
    for (std::size_t i = 0; i < page.rows.size(); ++i)
        rows_.adopt(page.rows[i], page.bytes.data() + offsets[i]);
    p.fetched.push_back(std::move(page));
    letGoOfOldPages();
}

void Snapshot::letGoOfOldPages() const
{
    Pages& p = *pages_;
    if (p.fetched.size() <= KeptPages)
        return;
    std::vector<RowId> held;
    for (const auto& cursor : cursors_)
        cursor.held(held);
    std::sort(held.begin(), held.end());
    // A page holding a row a cursor holds stays, as the newest.
    for (std::size_t tries = p.fetched.size(); p.fetched.size() > KeptPages && tries > 0; --tries) {
        FetchedPage oldest = std::move(p.fetched.front());
        p.fetched.pop_front();
        const std::uint8_t* first = oldest.bytes.data();
        const std::uint8_t* last = first + oldest.bytes.size();
        const auto inPage = [&](RowId row) {
            const std::uint8_t* data = rows_.data(row);
            return data >= first && data < last;
        };
        if (std::any_of(oldest.rows.begin(), oldest.rows.end(),
                        [&](RowId row) { return inPage(row) && std::binary_search(held.begin(), held.end(), row); })) {
            p.fetched.push_back(std::move(oldest));
            continue;
        }
        // Rows written since they were fetched live elsewhere and stay.
        for (const RowId row : oldest.rows) {
            if (inPage(row))
                rows_.release(row);
        }
        ++generation_;
    }
}

void Snapshot::decodeRow(RowId row, std::vector<RawCell>& cells) const
{
    RowStore::decode(rowData(row), cellCount_, cells);
}

bool Snapshot::namesRowsAs(const TranslatedStatement& statement) const
{
    // Keys name the same rows when they are the same columns of the same table or view.
    const std::optional<UpdateTarget>& other = statement.updateTarget;
    return pages_ && statement.setup.empty() && statement.hiddenColumns() == pages_->keyCount
        && statement.keyColumns == pages_->keyCount && target_ && other && other->source == target_->source
        && other->keyColumns == target_->keyColumns;
}

long long Snapshot::firstWhere(int start, const std::function<bool(int, const std::vector<RawCell>&)>& visit,
                               DbError& error, const TranslatedStatement* narrowed) const
{
    error = {};
    std::vector<RawCell> cells;
    if (!pages_) {
        for (int position = std::max(0, start); position < count(); ++position) {
            decodeRow(rowAt(position), cells);
            if (visit(position, cells))
                return position;
        }
        return -1;
    }
    Pages& p = *pages_;
    if (error = settleCount(); error.isError())
        return -1;
    if (error = readEveryKey(); error.isError())
        return -1;
    // Rows the operator has seen are tested as shown; the others as the
    // statement reads them now. The statement gives the rows in the list's
    // order, except those others moved since their keys were read: the first
    // match stands, once every row before it has come.
    StatementHandle main;
    const bool narrow = narrowed && namesRowsAs(*narrowed);
    if (error = p.core->prepare(narrow ? narrowed->main : p.mainSql, main); error.isError())
        return -1;
    if (error = p.core->bindParameters(main.get(), p.parameters); error.isError())
        return -1;
    sqlite3_stmt* st = main.get();
    const int visible = sqlite3_column_count(st) - p.keyCount;
    // The statement's column giving each field, -1 for a field it does not read.
    std::vector<int> columnOf(cellCount_ - p.keyCount);
    for (int i = 0; i < int(columnOf.size()); ++i) {
        columnOf[i] = narrow ? -1 : i;
        for (int c = 0; narrow && c < visible && columnOf[i] < 0; ++c)
            if (foldedName(QString::fromUtf8(sqlite3_column_name(st, c))) == foldedName(fields_[i].name))
                columnOf[i] = c;
    }
    const int first = std::max(0, start);
    int found = -1;
    int inOrder = 0; // the rows from first on that came one after another
    int rc = SQLITE_DONE;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        p.encoder.clear();
        for (int k = 0; k < p.keyCount; ++k)
            p.encoder.add(cellOfColumn(st, visible + k));
        const std::optional<RowId> known = p.rowOfKey(keyText(p.encoder));
        if (!known || !contains(*known))
            continue;
        const int position = positionOf(*known);
        if (position == first + inOrder)
            ++inOrder;
        if (position < first || (found >= 0 && position >= found))
            continue;
        if (!unread(*known)) {
            RowStore::decode(rows_.data(*known), cellCount_, cells);
        } else {
            cells.assign(cellCount_, RawCell());
            for (int i = 0; i < int(columnOf.size()); ++i)
                if (columnOf[i] >= 0)
                    cells[i] = cellOfColumn(st, columnOf[i]);
            for (int k = 0; k < p.keyCount; ++k)
                cells[columnOf.size() + k] = cellOfColumn(st, visible + k);
        }
        if (visit(position, cells)) {
            found = position;
            if (found < first + inOrder)
                break;
        }
    }
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        error = p.core->errorOf(rc, LockMet::Reading);
        return -1;
    }
    // Rows added here stand after the others; those whose key the file gave
    // have none.
    if (found < 0) {
        for (int position = first; position < count(); ++position) {
            const RowId row = rowAt(position);
            if (row < p.keys.size() && p.keys.data(row))
                continue; // read in the pass
            decodeRow(row, cells);
            if (visit(position, cells))
                return position;
        }
    }
    return found;
}

Snapshot::RowId Snapshot::append(const RowEncoder& row)
{
    settleRowsBeforeChange();
    const RowId id = rows_.append(row);
    order_.makeThrough(id + 1);
    knowKeyOf(id);
    return id;
}

void Snapshot::knowKeyOf(RowId row)
{
    // The key read later among the rows not read yet is then told as this
    // row's own, not taken for another workstation's new row. A key the
    // write left to the file (Null here) stays unknown.
    if (!pages_ || keyCells_.empty())
        return;
    Pages& p = *pages_;
    RowStore::decode(rows_.data(row), cellCount_, p.cells);
    p.encoder.clear();
    for (const int cell : keyCells_) {
        if (p.cells[cell].kind == RawCell::Kind::Null)
            return;
        p.encoder.add(p.cells[cell]);
    }
    if (p.keys.size() <= row)
        p.keys.appendPending(row + 1 - p.keys.size());
    p.keys.replace(row, p.encoder);
    p.known.add(keyText(p.encoder), row);
    p.known.settle();
}

void Snapshot::remove(RowId row)
{
    settleRowsBeforeChange();
    order_.remove(row);
}

} // namespace wy::db
