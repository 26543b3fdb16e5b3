#include "platform/db/snapshot.h"

#include "platform/db/connection_core.h"
#include "platform/db/field_values.h"

#include <sqlite3.h>

#include <algorithm>
#include <deque>
#include <optional>
#include <unordered_set>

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

struct Snapshot::Pages {
    std::shared_ptr<ConnectionCore> core;
    std::string mainSql;
    std::vector<text::Value> parameters; // bound to the first parameters of every statement on mainSql
    std::string keysSql;                 // the keys of the statement's rows, in its order
    std::string rowByKeySql;             // the statement narrowed to one row by its keys
    StatementHandle rowByKey;            // prepared at the first fetch, reset after every row
    RowStore keys;                       // the key cells of the rows whose keys are read, by row
    std::string lastKey;                 // the encoded key cells of the last of them
    RowId keyed = 0;      // the rows counted (or, until then, whose keys are read); the rows after them were added here
    std::string countSql; // counts the rows; empty once they are counted
    bool keysDone = false;           // every key there is has been read: a row without one is gone
    std::deque<FetchedPage> fetched; // the pages whose rows are kept, the oldest first
    int keyCount = 0;
    std::vector<std::uint8_t> nullRow; // every cell Null: a row that cannot be fetched now
    // Every key's hash with its row, sorted: built at the first pass over the
    // statement, a few bytes a row where a map of the key texts took many.
    std::vector<std::pair<std::size_t, RowId>> rowsByKeyHash;
    RowEncoder encoder;
    std::vector<RawCell> cells;
    RowEncoder keyEncoder; // keyOf's own, so that a key it makes leaves encoder alone
    std::vector<RawCell> keyCells;

    // Runs keysSql from the offset on, for at most limit keys (-1: all),
    // giving visit each key's encoded cells until it returns false.
    DbError stepKeys(std::size_t offset, long long limit, const std::function<bool(const std::string&)>& visit);
    void appendKey(const std::string& key);
    // Reads keys until the row has one or none are left.
    DbError readKeysThrough(RowId row);
    // The set changed before the keys read so far: reads every key again and
    // takes, after the last of those it knows, the ones it does not.
    DbError readRemainingKeysAfterChange();
    // The encoded key cells of a row whose key is read.
    std::string keyOf(RowId row);
    void indexKeys();
    // The first row whose key has these encoded cells; nullopt when none.
    std::optional<RowId> rowOfKey(const std::string& key);
};

namespace {

// Keys read at open, a few screens' worth; each later read takes as many
// keys again as have been read, so that a scroll to the end reads the keys a
// few times over at most.
constexpr std::size_t FirstKeys = 4 * PageRows;

} // namespace

DbError Snapshot::Pages::stepKeys(std::size_t offset, long long limit,
                                  const std::function<bool(const std::string&)>& visit)
{
    StatementHandle st;
    const std::string sql =
        "SELECT * FROM (" + keysSql + ") LIMIT " + std::to_string(limit) + " OFFSET " + std::to_string(offset);
    if (DbError error = core->prepare(sql, st); error.isError())
        return error;
    if (DbError error = core->bindParameters(st.get(), parameters); error.isError())
        return error;
    int rc;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
        encoder.clear();
        encodeColumns(st.get(), keyCount, encoder);
        if (!visit(keyText(encoder)))
            return {};
    }
    return rc == SQLITE_DONE ? DbError() : core->errorOf(rc);
}

void Snapshot::Pages::appendKey(const std::string& key)
{
    encoder.clear();
    RowStore::decode(reinterpret_cast<const std::uint8_t*>(key.data()), keyCount, cells);
    for (const RawCell& cell : cells)
        encoder.add(cell);
    keys.append(encoder);
    lastKey = key;
    keysDone = keys.size() >= keyed;
}

DbError Snapshot::Pages::readKeysThrough(RowId row)
{
    while (!keysDone && keys.size() <= row) {
        const std::size_t read = keys.size();
        const std::size_t wanted = std::min<std::size_t>(std::max(FirstKeys, read), keyed - read);
        // The next keys are read from the last one read on: when it still
        // stands there, the rows before it are the same and the keys after it
        // follow on. Otherwise another workstation added or deleted rows before it.
        const std::size_t from = read > 0 ? read - 1 : 0;
        const long long limit = static_cast<long long>(wanted + (read > 0 ? 1 : 0));
        long long seen = 0;
        bool moved = false;
        const DbError error = stepKeys(from, limit, [&](const std::string& key) {
            if (seen++ == 0 && read > 0) {
                moved = key != lastKey;
                return !moved;
            }
            appendKey(key);
            return !keysDone;
        });
        if (error.isError())
            return error;
        if (moved)
            return readRemainingKeysAfterChange();
        if (seen < limit)
            keysDone = true;
    }
    return {};
}

DbError Snapshot::Pages::readRemainingKeysAfterChange()
{
    std::unordered_set<std::string> known;
    for (RowId row = 0; row < keys.size(); ++row)
        known.insert(keyOf(row));
    // Keys others added among the rows read stay out, as rows added after open do.
    std::vector<std::string> after;
    DbError error = stepKeys(0, -1, [&](const std::string& key) {
        if (known.count(key))
            after.clear();
        else
            after.push_back(key);
        return true;
    });
    if (error.isError())
        return error;
    for (std::size_t k = 0; k < after.size() && !keysDone; ++k)
        appendKey(after[k]);
    keysDone = true;
    return {};
}

std::string Snapshot::Pages::keyOf(RowId row)
{
    RowStore::decode(keys.data(row), keyCount, keyCells);
    keyEncoder.clear();
    for (const RawCell& cell : keyCells)
        keyEncoder.add(cell);
    return keyText(keyEncoder);
}

void Snapshot::Pages::indexKeys()
{
    if (!rowsByKeyHash.empty() || keys.size() == 0)
        return;
    rowsByKeyHash.reserve(keys.size());
    for (RowId row = 0; row < keys.size(); ++row)
        rowsByKeyHash.emplace_back(std::hash<std::string>{}(keyOf(row)), row);
    std::sort(rowsByKeyHash.begin(), rowsByKeyHash.end());
}

std::optional<Snapshot::RowId> Snapshot::Pages::rowOfKey(const std::string& key)
{
    const std::size_t hash = std::hash<std::string>{}(key);
    const auto first = std::lower_bound(rowsByKeyHash.begin(), rowsByKeyHash.end(), std::pair{hash, RowId(0)});
    for (auto at = first; at != rowsByKeyHash.end() && at->first == hash; ++at)
        if (keyOf(at->second) == key)
            return at->second;
    return std::nullopt;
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
    RowEncoder keyEncoder; // keyOf's own, so that a key it makes leaves encoder alone
    std::vector<RawCell> keyCells;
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
        return core.errorOf(rc);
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
        return DbError::make(ErrorCategory::Other, QStringLiteral("The statement has no keys to read rows by."));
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
    // The dialect may know a cheaper statement for the keys; one that takes
    // other parameters than the statement's own is not used.
    pages->keysSql = "SELECT " + keyList + " FROM (" + statement.main + ")";
    if (!statement.keys.empty()) {
        StatementHandle keys;
        if (!core->prepare(statement.keys, keys).isError() && !core->bindParameters(keys.get(), parameters).isError())
            pages->keysSql = statement.keys;
    }
    // The rows are counted apart, after the first screens are shown (or when
    // a caller asks for the count first); only the keys of the first screens
    // are read now, the others as the operator comes to them.
    pages->countSql = statement.count;
    StatementHandle counting;
    if (pages->countSql.empty() || core->prepare(pages->countSql, counting).isError()
        || core->bindParameters(counting.get(), parameters).isError())
        pages->countSql = "SELECT count(*) FROM (" + pages->keysSql + ")";
    counting.reset();
    pages->keyed = UINT32_MAX - 1;
    std::size_t stepped = 0;
    if (DbError error = pages->stepKeys(0, FirstKeys + 1,
                                        [&](const std::string& key) {
                                            ++stepped;
                                            pages->appendKey(key);
                                            return true;
                                        });
        error.isError())
        return error;
    pages->keyed = pages->keys.size();
    pages->keysDone = stepped <= FirstKeys;
    if (pages->keysDone)
        pages->countSql.clear();
    snapshot->rows_.appendPending(pages->keyed);
    snapshot->order_.makeThrough(pages->keyed);
    snapshot->pages_ = std::move(pages);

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
    Pages& p = *pages_;
    StatementHandle counting;
    if (DbError error = p.core->prepare(p.countSql, counting); error.isError())
        return error;
    if (DbError error = p.core->bindParameters(counting.get(), p.parameters); error.isError())
        return error;
    if (const int rc = sqlite3_step(counting.get()); rc != SQLITE_ROW)
        return p.core->errorOf(rc);
    const auto counted = static_cast<std::size_t>(std::max<sqlite3_int64>(0, sqlite3_column_int64(counting.get(), 0)));
    counting.reset();
    // The count takes in what others wrote since the keys were read. Where the
    // last key read stands where it was read, the rows after it are the rest;
    // otherwise rows were added or deleted among those read, and the rest are
    // read now, as the keys after the last one still there.
    bool inPlace = false;
    const RowId read = static_cast<RowId>(p.keys.size());
    if (DbError error = p.stepKeys(read - 1, 1,
                                   [&](const std::string& key) {
                                       inPlace = key == p.lastKey;
                                       return false;
                                   });
        error.isError())
        return error;
    RowId keyed = p.keyed;
    if (inPlace) {
        keyed = std::max(read, static_cast<RowId>(std::min<std::size_t>(counted, UINT32_MAX - 1)));
    } else {
        p.keyed = UINT32_MAX - 1;
        const DbError error = p.readRemainingKeysAfterChange();
        keyed = static_cast<RowId>(p.keys.size());
        p.keyed = read;
        if (error.isError())
            return error;
    }
    rows_.appendPending(keyed - p.keyed);
    order_.makeThrough(keyed);
    p.keyed = keyed;
    p.keysDone = p.keys.size() >= keyed;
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
    const int end = std::min(knownCount(), position + PageRows);
    if (end > 0 && p.readKeysThrough(std::min(order_.at(end - 1), p.keyed - 1)).isError())
        return; // read again when next asked for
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
        if (row >= p.keys.size()) {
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
        cursor.second(held);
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

long long Snapshot::firstWhere(int start, const std::function<bool(int, const std::vector<RawCell>&)>& visit,
                               DbError& error) const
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
    if (error = p.readKeysThrough(p.keyed - 1); error.isError())
        return -1;
    p.indexKeys();
    // Rows the operator has seen are tested as shown; the others as the
    // statement reads them now.
    StatementHandle main;
    if (error = p.core->prepare(p.mainSql, main); error.isError())
        return -1;
    if (error = p.core->bindParameters(main.get(), p.parameters); error.isError())
        return -1;
    sqlite3_stmt* st = main.get();
    const int visible = cellCount_ - p.keyCount;
    long long found = -1;
    int rc = SQLITE_DONE;
    while (found < 0 && (rc = sqlite3_step(st)) == SQLITE_ROW) {
        p.encoder.clear();
        for (int k = 0; k < p.keyCount; ++k)
            p.encoder.add(cellOfColumn(st, visible + k));
        const std::optional<RowId> known = p.rowOfKey(keyText(p.encoder));
        if (!known || !contains(*known))
            continue;
        const int position = positionOf(*known);
        if (position < start)
            continue;
        if (!unread(*known)) {
            RowStore::decode(rows_.data(*known), cellCount_, cells);
        } else {
            cells.resize(cellCount_);
            for (int i = 0; i < cellCount_; ++i)
                cells[i] = cellOfColumn(st, i);
        }
        if (visit(position, cells))
            found = position;
    }
    if (found < 0 && rc != SQLITE_DONE)
        error = p.core->errorOf(rc);
    // Rows added since open stand after those read at open.
    if (found < 0 && !error.isError()) {
        for (int position = std::max(0, start); position < count(); ++position) {
            const RowId row = rowAt(position);
            if (row < p.keyed)
                continue;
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
    return id;
}

void Snapshot::remove(RowId row)
{
    settleRowsBeforeChange();
    order_.remove(row);
}

} // namespace wy::db
