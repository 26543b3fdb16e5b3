#include "platform/db/engine/snapshot.h"

#include "platform/db/engine/connection_core.h"
#include "platform/db/engine/field_values.h"
#include "platform/db/engine/key_index.h"
#include "platform/db/engine/key_order.h"
#include "platform/db/engine/rows_by_key.h"
#include "platform/db/engine/spare_reader.h"
#include "platform/text/ascii_case.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <limits>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>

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

// Keys read at open, a few screens' worth.
constexpr long long FirstKeys = 4 * PageRows;

// Keys a read on from the last known asks for: more than a few rows at a
// time, so that a key after the next finds them known.
long long keysAskedOn(int rows)
{
    return std::max<long long>(rows, FirstKeys);
}

// How long a row needed waits for the read ahead that has it before it is
// read here instead: a read is a round trip or two, far less; only a reader
// in trouble takes this long.
constexpr std::chrono::milliseconds AwaitedRead{200};

// The last rows' keys read ahead apart for Ctrl+End: as far up as a grid
// reads ahead of its last screen, so that the key takes them as they are; on
// a file, where it reads a screen each way, as many as are read at open from
// the first (a longer stretch is likelier to hold a row another workstation
// writes before the count, which then reads the list again).
constexpr int LastKeysAhead = 8 * PageRows;
constexpr int LastKeysAheadOnFile = static_cast<int>(FirstKeys);

// A list's statement and its values, as its connection remembers their count.
std::string countedAs(const std::string& keys, const std::vector<text::Value>& values)
{
    RowEncoder encoder;
    for (const text::Value& value : values) {
        QByteArray holder;
        encoder.add(storageOf(value, holder));
    }
    return keys + '\0' + keyText(encoder);
}

// Adds a row, by its encoded key cells, to a read ahead asked for.
void addToAsk(RowsByKeyApart::Ask& ask, RowStore::RowId row, const std::uint8_t* keyData, int keyCount)
{
    std::vector<RawCell> cells;
    RowStore::decode(keyData, keyCount, cells);
    RowEncoder key;
    for (const RawCell& cell : cells)
        key.add(cell);
    ask.rows.push_back(row);
    ask.keyAt.push_back(ask.keys.size());
    ask.keys.insert(ask.keys.end(), key.bytes().begin(), key.bytes().end());
}

} // namespace

// The rows one fetch read, in one block that is let go of as a whole.
struct Snapshot::FetchedPage {
    std::vector<std::uint8_t> bytes;
    std::vector<RowId> rows;
    std::uint64_t writeSpan = 0; // read while the list's connection wrote: its writes shown may yet be undone
};

// Keys read after those known on the thread that reads ahead apart.
struct Snapshot::KeysReadOn {
    std::shared_ptr<const Keyset> after; // the keys of the stretch read on from, when asked
    std::shared_ptr<Keyset> read;        // those and the keys after them; none where the last row was gone
    std::uint64_t number = 0;            // the reader's number for the read
    bool ended = false;                  // its read taken (takeReadAhead), failed or not
};

// The engine's estimate of the rows read on the thread that reads ahead apart.
struct Snapshot::EstimateRead {
    std::optional<long long> rows;
    std::uint64_t number = 0; // the reader's number for the read
    bool ended = false;       // its read taken (takeReadAhead), failed or not
};

// The last rows' keys read on the thread that reads ahead apart.
struct Snapshot::LastKeysRead {
    std::shared_ptr<Keyset> keys; // none where the read failed
    std::uint64_t number = 0;     // the reader's number for the read
    bool ended = false;           // its read taken (takeReadAhead), failed or not
};

struct Snapshot::Pages {
    std::shared_ptr<ConnectionCore> core;
    std::string mainSql;
    std::vector<text::Value> parameters; // bound to the first parameters of every statement on mainSql
    int keyCount = 0;
    bool keysMayBeNull = true;
    KeysetQuery whole;              // reads the whole keyset
    std::shared_ptr<Keyset> keyset; // the list's keys; only the first rows' while the whole read is pending
    bool pending = false;
    std::string countedAs;                    // the statement and values whose count the connection remembers
    std::optional<long long> estimate;        // the rows taken to be the list's while pending
    std::shared_ptr<EstimateRead> estimating; // the engine's estimate being read apart
    std::shared_ptr<Keyset> fromEnd;          // the last rows' keys read before the count, the last row first
    // The keys read around a row found before the count, a stretch each, in
    // the list's order: the row found numbered base, those after it on up
    // (after, the row found first), those before it on down (before, by the
    // order turned, the row found first).
    struct Amid {
        RowId base;
        std::shared_ptr<Keyset> after;
        std::shared_ptr<Keyset> before;
    };
    std::vector<Amid> amid;
    KeysetQuery fromEndQuery;                      // the keys in the order turned
    std::shared_ptr<LastKeysRead> lastKeysReading; // the last rows' keys being read ahead apart
    std::shared_ptr<Keyset> lastKeys;              // ... once taken, until Ctrl+End takes them or the count
    // The last page's rows read ahead by lastKeys, numbered as they will be once taken, kept till then.
    std::vector<RowsByKeyApart::Read> lastRows;
    long long shownFence = -1;          // the fence of the read the rows were first shown from
    int batch = 1;                      // the rows a statement reads by their keys
    std::string keyCondition;           // the keys equal to a batch's, parameters after the statement's own
    std::string rowByKeySql;            // the statement narrowed to a batch of rows by their keys
    StatementHandle rowByKey;           // prepared at the first fetch, reset after every batch
    std::unique_ptr<KeysetApart> apart; // the whole read running apart, for the cursor apartFor
    const void* apartFor = nullptr;
    std::vector<std::unique_ptr<KeysetApart>> dropped; // whole reads stopped, their threads ending
    std::unique_ptr<RowsByKeyApart> ahead;             // rows read ahead apart, for the cursor aheadFor
    const void* aheadFor = nullptr;
    std::uint64_t numbering = 0; // changes whenever the rows are numbered, or their reads go stale, anew
    std::unordered_map<RowId, std::uint64_t> asked; // rows being read ahead apart, by their read's number
    std::shared_ptr<KeysReadOn> keysReadOn;         // keys being read on apart
    std::shared_ptr<RowsAround> around;             // a row found and the rows around it, being read apart
    bool aheadLate = false;            // a read waited for did not come in time: none is waited for until one comes
    std::deque<FetchedPage> fetched;   // the pages whose rows are kept, the oldest first
    bool writesShown = false;          // a page kept was read while the list's connection wrote
    std::vector<std::uint8_t> nullRow; // every cell Null: a row that cannot be fetched now
    RowEncoder encoder;
    std::vector<RawCell> cells;
    // The reader of the whole read apart, kept for the rereads after it.
    std::shared_ptr<SpareReader> spare = std::make_shared<SpareReader>();

    RowsByKeyShape rowsByKeyShape() const
    {
        return {static_cast<int>(parameters.size()) + 1, keyCount, static_cast<std::size_t>(batch)};
    }
    int lastKeysAhead() const { return batch > 1 ? LastKeysAhead : LastKeysAheadOnFile; }
};

namespace {

// The row of the key among a stretch's keys (by their numbers in it), within those taken.
std::optional<RowStore::RowId> heldIn(const Keyset* keys, const std::string& key)
{
    const std::optional<RowStore::RowId> row = keys ? keys->rowOf(key) : std::nullopt;
    return row && *row < keys->size ? row : std::nullopt;
}

} // namespace

std::pair<const Keyset*, Snapshot::RowId> Snapshot::keyPlace(RowId row) const
{
    const Pages& p = *pages_;
    if (!p.pending) {
        // Read whole, the keyset's rows are the list's positions.
        const auto position = static_cast<RowId>(positionOf(row));
        return {position < p.keyset->size ? p.keyset.get() : nullptr, position};
    }
    if (row < p.keyset->size)
        return {p.keyset.get(), row};
    if (p.fromEnd && row <= RowOrder::LastRow && RowOrder::LastRow - row < p.fromEnd->size)
        return {p.fromEnd.get(), RowOrder::LastRow - row};
    for (const Pages::Amid& amid : p.amid) {
        if (row >= amid.base && row - amid.base < amid.after->size)
            return {amid.after.get(), row - amid.base};
        if (row < amid.base && amid.base - row < amid.before->size)
            return {amid.before.get(), amid.base - row};
    }
    return {nullptr, 0};
}

const std::uint8_t* Snapshot::keyData(RowId row) const
{
    const auto [keys, at] = keyPlace(row);
    return keys ? keys->keys.data(at) : nullptr;
}

std::string Snapshot::keyOf(RowId row) const
{
    const auto [keys, at] = keyPlace(row);
    return keys ? keys->keyOf(at) : std::string();
}

std::optional<Snapshot::RowId> Snapshot::heldRowOfKey(const std::string& key) const
{
    const Pages& p = *pages_;
    if (!p.pending) {
        const std::optional<RowId> position = heldIn(p.keyset.get(), key);
        return position && std::cmp_less(*position, knownCount()) ? std::optional(order_.at(int(*position)))
                                                                  : std::nullopt;
    }
    if (const std::optional<RowId> row = heldIn(p.keyset.get(), key))
        return row;
    if (const std::optional<RowId> row = heldIn(p.fromEnd.get(), key))
        return RowOrder::LastRow - *row;
    for (const Pages::Amid& amid : p.amid) {
        if (const std::optional<RowId> row = heldIn(amid.after.get(), key))
            return amid.base + *row;
        if (const std::optional<RowId> row = heldIn(amid.before.get(), key))
            return amid.base - *row;
    }
    return std::nullopt;
}

void Snapshot::findKeyCells(const EngineStatement& st, const TranslatedStatement& statement, int visible)
{
    if (!statement.updateTarget)
        return;
    const UpdateTarget& target = *statement.updateTarget;
    const int columns = st.columnCount();
    const int hidden = columns - visible;
    const int keys = static_cast<int>(target.keyColumns.size());
    bool found = keys > 0;
    for (int k = 0; k < keys && found; ++k) {
        int cell = -1;
        if (target.hiddenColumns == keys && hidden >= keys) { // the target's keys lead the hidden columns
            cell = visible + k;
        } else {
            const QString key = text::asciiFolded(QString::fromStdString(target.keyColumns[k]));
            for (int i = visible; i < columns && cell < 0; ++i) {
                if (text::asciiFolded(QString::fromStdString(st.columnName(i))) == key)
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
    // The visible fields that show a key column (the same column of the same
    // table): a row shown as deleted keeps its key there too.
    for (int c = 0; c < visible && found; ++c) {
        const ColumnOrigin origin = st.origin(c);
        for (int k = 0; k < keys && origin.known(); ++k) {
            const int cell = keyCells_[k];
            if (cell != c && st.origin(cell) == origin)
                keyShownIn_.emplace_back(c, k);
        }
    }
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
    EngineStatement& st = *main;
    if (DbError error = core.bindParameters(st, parameters); error.isError())
        return error;
    const int columns = st.columnCount();
    if (columns == 0)
        return core.runToEnd(st);
    // Each row is copied into the snapshot as it comes: a server need not
    // hold the whole result beside the copy.
    st.readOnceForward();

    auto snapshot = std::make_shared<Snapshot>();
    const int hidden = std::clamp(statement.hiddenColumns(), 0, columns);
    const int visible = columns - hidden;
    snapshot->cellCount_ = columns;
    snapshot->fields_ = ResultFields::describe(st, statement, visible);
    snapshot->findKeyCells(st, statement, visible);

    RowEncoder encoder;
    std::vector<RawCell> cells;
    EngineStatement::Step step;
    while ((step = st.step()) == EngineStatement::Step::Row) {
        encoder.clear();
        encodeColumns(st, columns, encoder);
        if (snapshot->fields_.hasUntyped()) {
            RowStore::decode(encoder.bytes().data(), columns, cells);
            snapshot->fields_.learnTypes(cells);
        }
        snapshot->order_.makeThrough(snapshot->rows_.append(encoder) + 1);
    }
    if (step != EngineStatement::Step::Done)
        return asReadError(st.failure());
    snapshot->fields_.settleUntyped();
    out = std::move(snapshot);
    return {};
}

DbError Snapshot::readKeys(const std::shared_ptr<ConnectionCore>& core, const TranslatedStatement& statement,
                           const std::vector<text::Value>& parameters, const std::string& fence,
                           std::shared_ptr<Snapshot>& out)
{
    out.reset();
    StatementHandle main;
    if (DbError error = core->start(statement, main); error.isError())
        return error;
    if (!main || statement.hiddenColumns() <= 0)
        return DbError::make(ErrorCategory::Other, u"The statement has no keys to read rows by."_s);
    EngineStatement& st = *main;
    if (DbError error = core->bindParameters(st, parameters); error.isError())
        return error;
    const int columns = st.columnCount();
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
    pages->keysMayBeNull = statement.keysMayBeNull;
    pages->nullRow.assign(static_cast<std::size_t>(columns), 0);
    pages->mainSql = statement.main;
    pages->parameters = parameters;
    // SQLite flattens the statement into these: the keys alone are read, and a
    // row is found through its table's key. The keys' parameters are numbered
    // after the statement's own. A page's rows are read a batch at a time
    // where the engine asks.
    pages->batch = core->engine().readsKeysInBatches() ? PageRows : 1;
    pages->keyCondition = keysAmongParameters(keyCount, parameters.size() + 1, statement.keysMayBeNull, pages->batch);
    pages->rowByKeySql = "SELECT * FROM " + derivedRows(statement.rowsReadByKey()) + " WHERE " + pages->keyCondition;
    // The keys are read in the list's order, the first screens' at open and
    // the rest apart; where the statement does not say how, or the dialect's
    // statement for it does not take the statement's parameters (its first
    // read fails), they are read at once in the statement's own order.
    const auto readFirstKeys = [&](bool byPlace) {
        pages->whole = {byPlace ? KeysStatement{orderedKeys(*statement.keyOrder, keyCount), statement.keyOrder}
                                : KeysStatement{keysOf(statement.main, keyCount), std::nullopt},
                        keyCount,
                        parameters,
                        fence,
                        {},
                        nullptr};
        pages->whole.chunkTime = core->keyChunkTime();
        pages->whole.betweenChunks = core->betweenKeyChunks();
        KeysetQuery first = pages->whole;
        if (byPlace)
            first.keys = {orderedKeys(*statement.keyOrder, keyCount, FirstKeys + 1), std::nullopt};
        pages->keyset = std::make_shared<Keyset>();
        return readKeyset(*core, first, *pages->keyset);
    };
    DbError error = readFirstKeys(statement.keyOrder.has_value());
    if (error.isError() && statement.keyOrder)
        error = readFirstKeys(false);
    if (error.isError())
        return error;
    pages->shownFence = pages->keyset->fence;
    pages->countedAs = countedAs(pages->whole.keys.sql, parameters);
    if (seeksFromTheEnd(pages->whole.keys)) {
        pages->fromEndQuery = pages->whole;
        pages->fromEndQuery.keys.order = reversedOrder(*pages->whole.keys.order);
    }
    // One key more than the first screens' tells that there are more.
    if (pages->keyset->size > FirstKeys) {
        pages->keyset->size = FirstKeys;
        pages->pending = true;
        pages->estimate = core->rememberedCount(pages->countedAs);
    } else {
        core->rememberCount(pages->countedAs, pages->keyset->size);
    }
    snapshot->pages_ = pages;
    snapshot->rows_.appendPending(pages->keyset->size);
    snapshot->order_.makeThrough(pages->keyset->size);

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

std::shared_ptr<Snapshot> Snapshot::ofKeyset(const Snapshot& like, std::unique_ptr<Keyset> keyset)
{
    auto snapshot = std::make_shared<Snapshot>();
    snapshot->fields_ = like.fields_;
    snapshot->cellCount_ = like.cellCount_;
    snapshot->target_ = like.target_;
    snapshot->keyCells_ = like.keyCells_;
    snapshot->keyShownIn_ = like.keyShownIn_;
    const Pages& from = *like.pages_;
    auto pages = std::make_shared<Pages>();
    pages->core = from.core;
    pages->mainSql = from.mainSql;
    pages->parameters = from.parameters;
    pages->keyCount = from.keyCount;
    pages->keysMayBeNull = from.keysMayBeNull;
    pages->whole = from.whole;
    pages->batch = from.batch;
    pages->keyCondition = from.keyCondition;
    pages->rowByKeySql = from.rowByKeySql;
    pages->nullRow = from.nullRow;
    pages->countedAs = from.countedAs;
    pages->keyset = std::move(keyset);
    pages->core->rememberCount(pages->countedAs, pages->keyset->size);
    pages->shownFence = pages->keyset->fence;
    snapshot->pages_ = pages;
    snapshot->rows_.appendPending(pages->keyset->size);
    snapshot->order_.makeThrough(pages->keyset->size);
    return snapshot;
}

KeysetQuery Snapshot::keysetQuery(std::vector<FindingStatements> findings, bool keysAgain) const
{
    KeysetQuery query = pages_->whole;
    query.findings = std::move(findings);
    query.before = pages_->keyset;
    if (countPending() && !numberedByPosition()) {
        // The rows known, numbered by their positions: each stretch's after the one before.
        auto known = std::make_shared<Keyset>();
        known->keyCount = pages_->keyset->keyCount;
        for (int position = 0; position < knownCount(); ++position) {
            const auto [keys, at] = keyPlace(order_.at(position));
            known->appendKeyOf(*keys, at);
        }
        known->size = static_cast<RowId>(known->keys.size());
        known->index.settle();
        query.before = std::move(known);
    }
    query.findAmongBefore = !keysAgain && !pages_->pending;
    query.shownFence = pages_->shownFence;
    return query;
}

std::vector<RawCell> Snapshot::keyCellsOf(RowId row) const
{
    std::vector<RawCell> cells;
    RowStore::decode(keyData(row), pages_->keyCount, cells);
    return cells;
}

std::optional<Snapshot::RowId> Snapshot::rowOfKey(const std::string& key) const
{
    const std::optional<RowId> row = heldRowOfKey(key);
    return row && contains(*row) ? row : std::nullopt;
}

int Snapshot::keyCount() const
{
    return pages_ ? pages_->keyCount : 0;
}

long long Snapshot::fence() const
{
    return pages_ ? pages_->shownFence : -1;
}

bool Snapshot::countPending() const
{
    return pages_ && pages_->pending;
}

int Snapshot::estimatedCount() const
{
    if (!countPending() || !pages_->estimate)
        return knownCount();
    return static_cast<int>(std::clamp<long long>(*pages_->estimate, knownCount(), std::numeric_limits<int>::max()));
}

bool Snapshot::takeEstimateRead() const
{
    if (!pages_ || !pages_->estimating || !pages_->estimating->ended)
        return false;
    const std::shared_ptr<EstimateRead> job = std::move(pages_->estimating);
    if (!countPending() || pages_->estimate || !job->rows)
        return false;
    pages_->estimate = job->rows;
    return true;
}

int Snapshot::count() const
{
    // A read that failed is tried again at the next ask; meanwhile the first
    // rows stand for the list.
    if (countPending())
        (void)settleCount();
    return knownCount();
}

DbError Snapshot::settleCount() const
{
    return readWhole(false);
}

DbError Snapshot::readWhole(bool tellCounted) const
{
    if (!countPending())
        return {};
    cancelKeysApart();
    Pages& p = *pages_;
    auto keyset = std::make_unique<Keyset>();
    if (DbError error = readKeyset(*p.core, p.whole, *keyset); error.isError())
        return error;
    takeKeyset(std::move(keyset), tellCounted);
    return {};
}

DbError Snapshot::knowMoreRows(int rows) const
{
    if (!countPending() || order_.stretches().front().meetsNext)
        return {};
    std::shared_ptr<Keyset> keyset;
    if (DbError error = readKeysOn(pages_->whole, *pages_->keyset, rows, keyset); error.isError() || !keyset)
        return error;
    takeKeysAfter(std::move(keyset));
    return {};
}

bool Snapshot::knowMoreRowsApart(int rows, const void* cursor, std::function<void()> arrived) const
{
    return knowRowsOnApart(0, true, rows, cursor, std::move(arrived));
}

bool Snapshot::knowRowsOnApart(RowId row, bool after, int rows, const void* cursor, std::function<void()> arrived) const
{
    if (!countPending())
        return false;
    Pages& p = *pages_;
    const auto& stretches = order_.stretches();
    const std::size_t stretch = order_.stretchOf(row);
    const bool end = order_.hasEnd() && stretch + 1 == stretches.size();
    // The keys the stretch holds that a read on starts from: its last, or its first by the order turned.
    std::shared_ptr<const Keyset> known;
    if (stretch < stretches.size() && after && !end)
        known = stretch == 0 ? p.keyset : p.amid[stretch - 1].after;
    else if (stretch < stretches.size() && !after && stretch > 0)
        known = end ? p.fromEnd : p.amid[stretch - 1].before;
    const bool meets = after ? known && stretches[stretch].meetsNext : known && stretches[stretch - 1].meetsNext;
    // An order that cannot be sought so has the rows counted, here as ever;
    // on a file the keys read on are a few seeks, read here as the rows are.
    if (!known || meets || !seeksByOrder(p.whole.keys) || !readsAheadApart(cursor)
        || !openReadAhead(cursor, std::move(arrived)))
        return false;
    if (p.keysReadOn)
        return true;
    auto job = std::make_shared<KeysReadOn>();
    job->after = known;
    RowsByKeyApart::Ask ask;
    ask.ticket = p.numbering;
    ask.work = [job, query = after ? p.whole : p.fromEndQuery, keysMayBeNull = p.keysMayBeNull,
                more = keysAskedOn(rows)](ConnectionCore& reader) {
        auto keyset = std::make_shared<Keyset>();
        bool sought = false;
        const DbError error = readKeysAfter(reader, query, keysMayBeNull, *job->after, more, *keyset, sought);
        if (!error.isError() && sought)
            job->read = std::move(keyset);
        return error;
    };
    job->number = p.ahead->ask(std::move(ask));
    p.keysReadOn = std::move(job);
    return true;
}

bool Snapshot::takeKeysReadOn() const
{
    if (!pages_ || !pages_->keysReadOn || !pages_->keysReadOn->ended)
        return false;
    const std::shared_ptr<KeysReadOn> job = std::move(pages_->keysReadOn);
    if (!job->read || !countPending() || !pages_->core->readersSeeAll())
        return true;
    // Taken by the stretch it read on from, where that still holds the keys it read on from.
    Pages& p = *pages_;
    const auto& stretches = order_.stretches();
    if (p.keyset == job->after && !stretches.front().meetsNext)
        takeKeysAfter(std::move(job->read));
    else if (p.fromEnd == job->after && !stretches[stretches.size() - 2].meetsNext)
        takeFromTheEnd(std::move(job->read));
    for (std::size_t amid = 0; amid < p.amid.size() && job->read; ++amid) {
        if (p.amid[amid].after == job->after && !stretches[amid + 1].meetsNext)
            takeAmidRead(amid + 1, true, std::move(job->read));
        else if (p.amid[amid].before == job->after && !stretches[amid].meetsNext)
            takeAmidRead(amid + 1, false, std::move(job->read));
    }
    return true;
}

void Snapshot::takeKeysAfter(std::shared_ptr<Keyset> keyset) const
{
    Pages& p = *pages_;
    // A keyset being read again apart keeps the one it was given.
    const RowId known = p.keyset->size;
    if (cutAtKnown(*keyset, known, order_.roomAfter(0)))
        order_.meetNext(0);
    p.keyset = std::move(keyset);
    rows_.appendPending(p.keyset->size - known);
    order_.makeThrough(p.keyset->size);
}

bool Snapshot::readsFromTheEnd() const
{
    return countPending() && seeksFromTheEnd(pages_->whole.keys);
}

bool Snapshot::numberedByPosition() const
{
    return order_.stretches().size() == 1;
}

bool Snapshot::cutAtKnown(Keyset& read, RowId known, RowId room) const
{
    read.size = std::min<RowId>(read.size, known + room);
    for (RowId row = known; row < read.size; ++row)
        if (heldRowOfKey(read.keyOf(row))) {
            read.size = row;
            return true;
        }
    return false;
}

DbError Snapshot::knowLastRows(int rows) const
{
    if (!readsFromTheEnd() || pages_->fromEnd)
        return {};
    Pages& p = *pages_;
    std::shared_ptr<Keyset> fromEnd = takeLastKeysAhead(rows);
    std::vector<RowsByKeyApart::Read> lastRows = std::move(p.lastRows);
    p.lastRows.clear();
    if (!fromEnd) {
        if (std::erase_if(
                p.asked,
                [this](const auto& asked) { return !contains(asked.first) && RowOrder::numberedFromEnd(asked.first); })
            > 0) {
            // The last page's rows asked for by other keys than those read here.
            ++p.numbering;
            p.asked.clear();
        }
        lastRows.clear();
        fromEnd = std::make_shared<Keyset>();
        if (DbError error = readKeyset(*p.core, lastKeysQuery(rows), *fromEnd); error.isError())
            return error;
    }
    takeFromTheEnd(std::move(fromEnd));
    for (const RowsByKeyApart::Read& read : lastRows)
        keepReadAhead(read);
    return {};
}

KeysetQuery Snapshot::lastKeysQuery(int rows) const
{
    KeysetQuery last = pages_->whole;
    last.keys.order = reversedOrder(*pages_->whole.keys.order);
    last.keys.sql = orderedKeys(*last.keys.order, pages_->keyCount, std::max(rows, 1));
    last.keys.order.reset(); // a bounded read, in one statement
    last.fence.clear();
    return last;
}

void Snapshot::readLastKeysAhead() const
{
    Pages& p = *pages_;
    if (!readsFromTheEnd() || p.fromEnd || !p.ahead)
        return;
    auto job = std::make_shared<LastKeysRead>();
    RowsByKeyApart::Ask ask;
    ask.ticket = p.numbering;
    ask.work = [job, query = lastKeysQuery(p.lastKeysAhead())](ConnectionCore& reader) {
        auto keys = std::make_shared<Keyset>();
        const DbError error = readKeyset(reader, query, *keys);
        if (!error.isError())
            job->keys = std::move(keys);
        return error;
    };
    // In turn, not once idle: a grid paging keeps its reader busy till Ctrl+End.
    job->number = p.ahead->ask(std::move(ask));
    p.lastKeysReading = std::move(job);
}

void Snapshot::takeLastKeysRead() const
{
    Pages& p = *pages_;
    if (!p.lastKeysReading || !p.lastKeysReading->ended)
        return;
    const std::shared_ptr<LastKeysRead> job = std::move(p.lastKeysReading);
    if (!job->keys || !countPending() || p.fromEnd)
        return;
    p.lastKeys = std::move(job->keys);
    // Their last page's rows too, numbered as Ctrl+End will number them.
    RowsByKeyApart::Ask ask;
    ask.ticket = p.numbering;
    for (RowId row = 0; row < std::min<RowId>(p.lastKeys->size, PageRows); ++row)
        addToAsk(ask, RowOrder::LastRow - row, p.lastKeys->keys.data(row), p.keyCount);
    const std::uint64_t number = p.ahead->ask(std::move(ask));
    for (RowId row = 0; row < std::min<RowId>(p.lastKeys->size, PageRows); ++row)
        p.asked.emplace(RowOrder::LastRow - row, number);
}

std::shared_ptr<Keyset> Snapshot::takeLastKeysAhead(int rows) const
{
    // Being read, or asked, they are waited for as a row is; else they are
    // read here (the reader yet opening, or late). Another connection does
    // not see this one's writes not yet committed.
    if (pages_->lastKeysReading && !pages_->lastKeysReading->ended)
        awaitRead(pages_->lastKeysReading->number);
    takeLastKeysRead();
    pages_->lastKeysReading.reset();
    std::shared_ptr<Keyset> keys = std::move(pages_->lastKeys);
    if (!keys || !pages_->core->readersSeeAll())
        return nullptr;
    // Fewer than asked for: enough only where the list has no more rows.
    if (keys && std::cmp_less(keys->size, rows) && std::cmp_greater_equal(keys->size, pages_->lastKeysAhead()))
        return nullptr;
    return keys;
}

DbError Snapshot::knowRowsBeforeTheEnd(int rows) const
{
    if (!countPending() || !pages_->fromEnd || order_.stretches()[order_.stretches().size() - 2].meetsNext)
        return {};
    std::shared_ptr<Keyset> fromEnd;
    if (DbError error = readKeysOn(pages_->fromEndQuery, *pages_->fromEnd, rows, fromEnd); error.isError() || !fromEnd)
        return error;
    takeFromTheEnd(std::move(fromEnd));
    return {};
}

namespace {

// The row sought: the finding's first in the list's order, one bounded read;
// then a page after it by the list's order and one before it by the order
// turned, each from the row on (the grid reads on from them as it pages).
DbError readAround(ConnectionCore& core, const KeysetQuery& whole, const KeysetQuery& turned, bool keysMayBeNull,
                   const FindingStatement& finding, long long page, Snapshot::RowsAround& out)
{
    KeysetQuery first = whole;
    first.keys = {orderedKeys(*finding.keys.order, whole.keyCount, 1), std::nullopt};
    first.parameters = finding.parameters;
    first.fence.clear();
    out.sought = std::make_shared<Keyset>();
    if (DbError error = readKeyset(core, first, *out.sought); error.isError() || out.sought->size == 0)
        return error;
    out.after = std::make_shared<Keyset>();
    out.before = std::make_shared<Keyset>();
    bool afterSought = false;
    bool beforeSought = false;
    if (DbError error = readKeysAfter(core, whole, keysMayBeNull, *out.sought, page, *out.after, afterSought);
        error.isError() || !afterSought)
        return error;
    if (DbError error = readKeysAfter(core, turned, keysMayBeNull, *out.sought, page, *out.before, beforeSought);
        error.isError() || !beforeSought)
        return error;
    out.read = true;
    return {};
}

// The statements run meanwhile planned once for all their values, where
// asked: a page of rows by key read on the list's own connection, which a
// server would plan afresh for each of its first five runs (11-40 ms each
// over the payment view), each run a key pressed before the reader ahead is
// open waits for.
class PlannedOnce {
public:
    PlannedOnce(EngineConnection& engine, bool asked)
        : engine_(engine), set_(asked && !engine.planOnceForAllValues(true).isError())
    {
    }
    ~PlannedOnce()
    {
        if (set_)
            (void)engine_.planOnceForAllValues(false);
    }
    PlannedOnce(const PlannedOnce&) = delete;
    PlannedOnce& operator=(const PlannedOnce&) = delete;

private:
    EngineConnection& engine_;
    const bool set_;
};

} // namespace

DbError Snapshot::knowRowsAround(const FindingStatement& finding, int rows, Found& found, RowId& row) const
{
    found = Found::Unplaced;
    if (!readsFromTheEnd() || !finding.keys.order)
        return {};
    Pages& p = *pages_;
    RowsAround read;
    {
        // On a file its few reads are one read.
        const OneReadOnFile oneRead(p.core->engine(), p.batch == 1);
        if (DbError error =
                readAround(*p.core, p.whole, p.fromEndQuery, p.keysMayBeNull, finding, std::max(rows, PageRows), read);
            error.isError())
            return error;
    }
    placeAround(read, found, row);
    return {};
}

bool Snapshot::knowRowsAroundApart(const FindingStatement& finding, int rows, const void* cursor,
                                   std::function<void()> arrived) const
{
    if (!readsFromTheEnd() || !finding.keys.order || !openReadAhead(cursor, std::move(arrived)))
        return false;
    Pages& p = *pages_;
    auto job = std::make_shared<RowsAround>();
    RowsByKeyApart::Ask ask;
    ask.ticket = p.numbering;
    ask.work = [job, whole = p.whole, turned = p.fromEndQuery, keysMayBeNull = p.keysMayBeNull, finding,
                page = std::max(rows, PageRows), file = p.batch == 1](ConnectionCore& reader) {
        // On a file its few reads are one read, as at the key: the file's read lock is taken once, for them only.
        const OneReadOnFile oneRead(reader.engine(), file);
        return readAround(reader, whole, turned, keysMayBeNull, finding, page, *job);
    };
    // Then the rows shown with it, a screen either way where two are asked
    // for, numbered by their place among them until the rows around are placed.
    ask.thenRows = [job, shown = std::max(1, rows / 2), keyCount = p.keyCount](RowsByKeyApart::Ask& then) {
        const auto add = [&](const Keyset* keys, RowId from) {
            for (RowId at = from; keys && at < std::min<RowId>(keys->size, shown + 1); ++at) {
                addToAsk(then, static_cast<RowId>(job->shownKeys.size()), keys->keys.data(at), keyCount);
                job->shownKeys.push_back(keys->keyOf(at));
            }
        };
        add(job->read ? job->after.get() : nullptr, 0);
        add(job->read ? job->before.get() : nullptr, 1); // the row found leads either
    };
    // A key waits for it: before the reads ahead asked in turn.
    job->number = p.ahead->ask(std::move(ask), RowsByKeyApart::Turn::First);
    p.around = std::move(job);
    return true;
}

bool Snapshot::takeRowsAround(Found& found, RowId& row) const
{
    if (!pages_ || !pages_->around || !pages_->around->ended)
        return false;
    const std::shared_ptr<RowsAround> read = std::move(pages_->around);
    found = Found::Unplaced;
    // Another connection does not see this one's writes not yet committed.
    if (!pages_->core->readersSeeAll())
        return true;
    placeAround(*read, found, row);
    // The rows read with them, where they are now among the rows.
    RowsByKeyApart::Read& shown = read->shown;
    std::size_t kept = 0;
    for (std::size_t at = 0; at < shown.rows.size() && at < read->shownKeys.size(); ++at) {
        if (const std::optional<RowId> held = rowOfKey(read->shownKeys[at])) {
            shown.rows[kept] = *held;
            shown.cells[kept++] = shown.cells[at];
        }
    }
    shown.rows.resize(kept);
    shown.cells.resize(kept);
    keepReadAhead(shown);
    return true;
}

void Snapshot::placeAround(RowsAround& read, Found& found, RowId& row) const
{
    found = Found::Unplaced;
    if (!read.sought)
        return;
    if (read.sought->size == 0) {
        found = Found::None;
        return;
    }
    if (const std::optional<RowId> held = rowOfKey(read.sought->keyOf(0))) {
        found = Found::Row;
        row = *held;
        return;
    }
    if (!read.read || !readsFromTheEnd())
        return;
    std::shared_ptr<Keyset> after = std::move(read.after);
    std::shared_ptr<Keyset> before = std::move(read.before);
    const std::optional<std::size_t> left = stretchBefore(*after, *before);
    if (!left)
        return;
    Pages& p = *pages_;
    const bool afterMet = after->size < after->keys.size();
    const bool beforeMet = before->size < before->keys.size();
    const RowId base = order_.placeAfter(*left);
    const std::size_t placed = *left + 1;
    order_.growBefore(placed, before->size - 1);
    order_.growAfter(placed, after->size - 1);
    rows_.appendPending(base, false, after->size);
    rows_.appendPending(base - 1, true, before->size - 1);
    p.amid.insert(p.amid.begin() + static_cast<std::ptrdiff_t>(*left), Pages::Amid{base, after, before});
    if (afterMet)
        order_.meetNext(placed);
    if (beforeMet)
        order_.meetNext(*left);
    found = Found::Row;
    row = base;
}

std::optional<std::size_t> Snapshot::stretchBefore(Keyset& after, Keyset& before) const
{
    // Each read stops at a key another stretch holds: the stretch it meets.
    const auto met = [this](Keyset& read) -> std::optional<std::size_t> {
        if (!cutAtKnown(read, 1, RowOrder::LastRow))
            return std::nullopt;
        return order_.stretchOf(*heldRowOfKey(read.keyOf(read.size)));
    };
    const std::optional<std::size_t> next = met(after);
    const std::optional<std::size_t> previous = met(before);
    const auto& stretches = order_.stretches();
    const std::size_t last = stretches.size() - 1;
    // Not met, the rows read from the first stand before it, those from the
    // end after it; a stretch around another row found may stand on either side.
    std::optional<std::size_t> left = previous;
    if (next) {
        if (*next == 0 || (left && *left + 1 != *next))
            return std::nullopt;
        left = *next - 1;
    }
    const std::size_t amid = stretches.size() - (order_.hasEnd() ? 2 : 1);
    if (!left && amid > 0)
        return std::nullopt;
    const std::size_t at = left.value_or(0);
    const bool certainAfter = next || at == last || (order_.hasEnd() && at + 1 == last);
    if ((!previous && at != 0) || !certainAfter || stretches[at].meetsNext)
        return std::nullopt;
    // Numbered halfway between the two, with room on either side for the rows read.
    const RowId from = stretches[at].end();
    const RowId to = at < last ? stretches[at + 1].first : RowOrder::LastRow + 1;
    const RowId base = from + (to - from) / 2;
    if (base - from < before.size - 1 || to - base < after.size)
        return std::nullopt;
    return at;
}

DbError Snapshot::knowRowsAfter(RowId row, int rows) const
{
    const std::size_t stretch = order_.stretchOf(row);
    if (stretch == 0)
        return knowMoreRows(rows);
    if (!countPending() || stretch > pages_->amid.size() || order_.stretches()[stretch].meetsNext)
        return {};
    std::shared_ptr<Keyset> read;
    if (DbError error = readKeysOn(pages_->whole, *pages_->amid[stretch - 1].after, rows, read);
        error.isError() || !read)
        return error;
    takeAmidRead(stretch, true, std::move(read));
    return {};
}

void Snapshot::takeAmidRead(std::size_t stretch, bool after, std::shared_ptr<Keyset> read) const
{
    Pages::Amid& amid = pages_->amid[stretch - 1];
    std::shared_ptr<Keyset>& keys = after ? amid.after : amid.before;
    const RowId known = keys->size;
    const bool met = cutAtKnown(*read, known, after ? order_.roomAfter(stretch) : order_.roomBefore(stretch));
    // Numbered on up from the row found, or down from the row before it.
    rows_.appendPending(after ? amid.base : amid.base - 1, !after, read->size - known);
    if (after)
        order_.growAfter(stretch, read->size - known);
    else
        order_.growBefore(stretch, read->size - known);
    keys = std::move(read);
    if (met)
        order_.meetNext(after ? stretch : stretch - 1);
}

DbError Snapshot::knowRowsBefore(RowId row, int rows) const
{
    const std::size_t stretch = order_.stretchOf(row);
    if (countPending() && order_.hasEnd() && stretch + 1 == order_.stretches().size())
        return knowRowsBeforeTheEnd(rows);
    if (!countPending() || stretch == 0 || stretch > pages_->amid.size() || order_.stretches()[stretch - 1].meetsNext)
        return {};
    std::shared_ptr<Keyset> read;
    if (DbError error = readKeysOn(pages_->fromEndQuery, *pages_->amid[stretch - 1].before, rows, read);
        error.isError() || !read)
        return error;
    takeAmidRead(stretch, false, std::move(read));
    return {};
}

DbError Snapshot::readKeysOn(const KeysetQuery& query, const Keyset& known, int rows,
                             std::shared_ptr<Keyset>& out) const
{
    Pages& p = *pages_;
    auto keyset = std::make_shared<Keyset>();
    bool sought = false;
    if (DbError error = readKeysAfter(*p.core, query, p.keysMayBeNull, known, keysAskedOn(rows), *keyset, sought);
        error.isError())
        return error;
    if (!sought)
        return readWhole(false);
    out = std::move(keyset);
    return {};
}

void Snapshot::takeFromTheEnd(std::shared_ptr<Keyset> fromEnd) const
{
    Pages& p = *pages_;
    const RowId known = p.fromEnd ? p.fromEnd->size : 0;
    order_.makeFromEnd(known);
    const std::size_t end = order_.stretches().size() - 1;
    if (cutAtKnown(*fromEnd, known, order_.roomBefore(end)))
        order_.meetNext(end - 1);
    p.fromEnd = std::move(fromEnd);
    rows_.appendPending(RowOrder::LastRow, true, p.fromEnd->size - known);
    order_.makeFromEnd(p.fromEnd->size);
}

Snapshot::RowId Snapshot::keysetRowOf(RowId row) const
{
    return contains(row) ? static_cast<RowId>(positionOf(row)) : Keyset::NoRow;
}

RowOrder::Runs Snapshot::rowsAtPositions(const RowOrder::Runs& positions) const
{
    RowOrder::Runs rows;
    for (const auto& [first, last] : positions)
        for (const auto& run : order_.rowsBetween(static_cast<int>(first), static_cast<int>(last)))
            rows.push_back(run);
    return rows;
}

bool Snapshot::keysApart(const void* cursor, std::function<void()> arrived)
{
    if (!countPending())
        return false;
    Pages& p = *pages_;
    if (p.apart)
        return true;
    if (!p.core->readersSeeAll())
        return false;
    p.apart = std::make_unique<KeysetApart>(readers(), p.whole, std::move(arrived));
    p.apartFor = cursor;
    return true;
}

ConnectionCore::ReaderOpener Snapshot::readers() const
{
    return SpareReader::lending(pages_->spare, pages_->core->readerOpener());
}

void Snapshot::takeKeysApart() const
{
    if (!pages_ || !pages_->apart || !pages_->apart->ended())
        return;
    const std::unique_ptr<KeysetApart> apart = std::move(pages_->apart);
    pages_->apartFor = nullptr;
    if (!countPending())
        return;
    // A read that failed apart (the file locked, say) is made here, as before
    // a read apart; failing here too, it is tried again when next asked for.
    if (std::unique_ptr<Keyset> keyset = apart->error().isError() ? nullptr : apart->take())
        takeKeyset(std::move(keyset), true);
    else
        (void)readWhole(true); // failing, it is tried again when next asked for
}

bool Snapshot::readingKeysApart() const
{
    return pages_ && pages_->apart;
}

void Snapshot::cancelKeysApart() const
{
    if (!pages_ || !pages_->apart)
        return;
    // Not waited for: stopping a server's statement takes a round trip of its own, which a key would wait for.
    Pages& p = *pages_;
    std::erase_if(p.dropped, [](const std::unique_ptr<KeysetApart>& read) { return read->ended(); });
    p.apart->stop();
    p.dropped.push_back(std::move(p.apart));
    p.apartFor = nullptr;
}

void Snapshot::detachCursor(const void* cursor)
{
    std::erase_if(cursors_, [cursor](const auto& attached) { return attached.cursor == cursor; });
    // Its keys read apart would be told to a cursor that is gone.
    if (pages_ && pages_->apartFor == cursor)
        cancelKeysApart();
    // So would its rows read ahead.
    if (pages_ && pages_->aheadFor == cursor) {
        pages_->lastKeysReading.reset();
        pages_->lastKeys.reset();
        pages_->lastRows.clear();
        pages_->ahead.reset();
        pages_->aheadFor = nullptr;
        pages_->asked.clear();
        pages_->keysReadOn.reset();
        pages_->estimating.reset();
        pages_->around.reset();
        pages_->aheadLate = false;
    }
}

void Snapshot::takeKeyset(std::unique_ptr<Keyset> whole, bool tellCounted) const
{
    Pages& p = *pages_;
    Q_ASSERT(p.pending && order_.made() == p.keyset->size);
    const std::optional<std::vector<RowId>> between = rowsBetweenStretches(*whole);
    const bool same = between.has_value();
    // Where each stretch's rows numbered on up start: the first row, a row found.
    std::vector<RowId> upFrom{0};
    for (const Pages::Amid& amid : p.amid)
        upFrom.push_back(amid.base);
    // The keys of the rows the cursors hold, to find them among the rows read again.
    std::vector<RowId> held;
    for (const auto& cursor : cursors_)
        cursor.held(held);
    std::vector<std::pair<RowId, std::string>> heldKeys;
    for (const RowId row : held)
        if (contains(row))
            heldKeys.emplace_back(row, keyOf(row));
    p.core->rememberCount(p.countedAs, whole->size);
    p.keyset = std::move(whole);
    p.pending = false;
    p.estimate.reset();
    p.estimating.reset();
    p.amid.clear();
    p.lastKeysReading.reset();
    p.lastKeys.reset();
    p.lastRows.clear();
    // Rows being read ahead were asked for before: they show as they are now when next shown.
    ++p.numbering;
    p.asked.clear();
    if (same) {
        // The rows between two stretches come after the first of them, numbered
        // on from its last: every row known keeps its number.
        for (std::size_t stretch = 0; stretch < between->size(); ++stretch) {
            if (const RowId rows = (*between)[stretch]; rows > 0) {
                rows_.appendPending(upFrom[stretch], false, rows);
                order_.growAfter(stretch, rows);
            }
        }
        // The rows fetched before the whole read show as they are now when
        // next shown; a row a cursor stands on stays as it read it.
        std::sort(held.begin(), held.end());
        for (const FetchedPage& page : p.fetched)
            for (const RowId row : page.rows) {
                const std::uint8_t* data = rows_.data(row);
                const bool fetchedThere = data >= page.bytes.data() && data < page.bytes.data() + page.bytes.size();
                if (fetchedThere && !std::binary_search(held.begin(), held.end(), row))
                    rows_.release(row);
            }
        ++generation_;
    } else {
        p.shownFence = p.keyset->fence;
        p.fetched.clear();
        p.fromEnd.reset();
        rows_ = ListRows();
        rows_.appendPending(p.keyset->size);
        order_ = RowOrder();
        order_.makeThrough(p.keyset->size);
        ++generation_;
    }
    const Reread reread = [&](RowId row) -> std::optional<RowId> {
        for (const auto& [old, key] : heldKeys)
            if (old == row)
                return p.keyset->rowOf(key);
        return std::nullopt;
    };
    readLastPageAhead();
    if (same && !tellCounted)
        return;
    for (const auto& cursor : cursors_)
        if (cursor.counted)
            cursor.counted(same ? nullptr : &reread);
}

std::optional<std::vector<Snapshot::RowId>> Snapshot::rowsBetweenStretches(const Keyset& whole) const
{
    const auto& stretches = order_.stretches();
    std::vector<RowId> between(stretches.size(), 0);
    RowId at = 0; // the whole read's row after the stretches matched so far
    for (std::size_t i = 0; i < stretches.size(); ++i) {
        const RowOrder::Stretch& stretch = stretches[i];
        std::optional<RowId> start = RowId(0);
        if (i + 1 == stretches.size() && order_.hasEnd())
            start = whole.size >= stretch.count ? std::optional(whole.size - stretch.count) : std::nullopt;
        else if (i > 0)
            start = heldIn(&whole, keyOf(stretch.first));
        if (!start || *start < at || whole.size - *start < stretch.count)
            return std::nullopt;
        if (i > 0) {
            between[i - 1] = *start - at;
            if ((stretches[i - 1].meetsNext && between[i - 1] > 0) || between[i - 1] > order_.roomAfter(i - 1))
                return std::nullopt;
        }
        for (RowId row = 0; row < stretch.count; ++row)
            if (keyOf(stretch.first + row) != whole.keyOf(*start + row))
                return std::nullopt;
        at = *start + stretch.count;
    }
    if (order_.hasEnd())
        return at == whole.size ? std::optional(between) : std::nullopt;
    between.back() = whole.size - at;
    return between.back() <= order_.roomAfter(stretches.size() - 1) ? std::optional(between) : std::nullopt;
}

bool Snapshot::unread(RowId row) const
{
    return pages_ && rows_.data(row) == nullptr;
}

const std::uint8_t* Snapshot::pagedRowData(RowId row) const
{
    letGoOfWritesEnded();
    if (unread(row)) {
        awaitReadAhead(row);
        if (unread(row))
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
            || p.core->bindParameters(*p.rowByKey, p.parameters, p.keyCount * p.batch).isError())) {
        p.rowByKey.reset();
        return;
    }
    // Pages start at whole multiples of PageRows, so that a screen moved on
    // by a page (its current row first, then the rows above it) needs one
    // fetch, not one for the current row and another for the rows before it.
    position = std::max(0, position) / PageRows * PageRows;
    const int end = std::min(knownCount(), position + PageRows);
    std::vector<RowId> wanted;
    for (int at = position; at < end; ++at) {
        const RowId row = order_.at(at);
        if (unread(row))
            wanted.push_back(row);
    }
    FetchedPage page;
    page.writeSpan = p.core->engine().writing() ? p.core->writeSpan() : 0;
    std::vector<std::size_t> offsets;
    std::vector<bool> came(wanted.size(), false);
    const auto keep = [&](std::size_t i) {
        came[i] = true;
        offsets.push_back(page.bytes.size());
        page.rows.push_back(wanted[i]);
        const auto bytes = p.encoder.bytes();
        page.bytes.insert(page.bytes.end(), bytes.begin(), bytes.end());
    };
    // A statement a row (a file): the page read in one read, not a read a row.
    {
        const OneReadOnFile oneRead(p.core->engine(), p.batch == 1 && wanted.size() > 1);
        const PlannedOnce plannedOnce(p.core->engine(), p.batch > 1);
        // A failed step (busy) leaves the rest unread: fetched again when next asked for.
        (void)stepByKeys(
            *p.rowByKey, wanted,
            [&](std::size_t i, const EngineStatement& st) {
                if (came[i])
                    return;
                p.encoder.clear();
                encodeColumns(st, cellCount_, p.encoder);
                keep(i);
            },
            [&](std::size_t from, std::size_t to) {
                for (std::size_t i = from; i < to; ++i) {
                    if (came[i])
                        continue;
                    // Deleted by another workstation, or no longer among the
                    // statement's rows: shown as deleted, still named by its keys.
                    encodeShownAsDeleted(wanted[i]);
                    keep(i);
                }
            });
    }
    keepPage(std::move(page), offsets);
}

void Snapshot::keepPage(FetchedPage page, const std::vector<std::size_t>& offsets) const
{
    if (page.rows.empty())
        return;
    // The page's bytes are complete: the rows point into them from now on.
    for (std::size_t i = 0; i < page.rows.size(); ++i)
        rows_.adopt(page.rows[i], page.bytes.data() + offsets[i]);
    pages_->writesShown = pages_->writesShown || page.writeSpan != 0;
    pages_->fetched.push_back(std::move(page));
    letGoOfOldPages();
}

bool Snapshot::readsApart(const void* cursor) const
{
    // On a file once counted nothing is left that a key would wait for: no
    // reader, no connection of its own, for a list read whole.
    const Pages* p = pages_.get();
    return p && p->core->isOpen() && (p->batch > 1 || p->pending) && p->core->readersSeeAll() && p->core->readerOpener()
        && (!p->ahead || p->aheadFor == cursor);
}

bool Snapshot::readsAheadApart(const void* cursor) const
{
    // Where each fetch is a round trip (rows read by key in batches); on a
    // file a page is a few lookups, cheaper here than handed to the reader.
    return readsApart(cursor) && pages_->batch > 1;
}

bool Snapshot::openReadAhead(const void* cursor, std::function<void()> arrived) const
{
    if (!readsApart(cursor) || !arrived)
        return false;
    Pages& p = *pages_;
    if (!p.ahead) {
        p.ahead =
            std::make_unique<RowsByKeyApart>(p.core->readerOpener(), p.rowByKeySql, p.parameters, p.rowsByKeyShape(),
                                             cellCount_, std::move(arrived), p.core->afterReadAhead());
        p.aheadFor = cursor;
        estimateAhead();
        // Ctrl+End then takes the last rows' keys without a round trip.
        readLastKeysAhead();
    }
    return true;
}

void Snapshot::estimateAhead() const
{
    Pages& p = *pages_;
    if (!countPending() || p.estimate)
        return;
    auto job = std::make_shared<EstimateRead>();
    RowsByKeyApart::Ask ask;
    ask.ticket = p.numbering;
    ask.work = [job, query = p.whole](ConnectionCore& reader) {
        return reader.estimateRows(query.keys.sql, query.parameters, job->rows);
    };
    // The bar stands on the rows known meanwhile: no key waits for it.
    job->number = p.ahead->ask(std::move(ask), RowsByKeyApart::Turn::WhenIdle);
    p.estimating = std::move(job);
}

void Snapshot::readLastPageAhead() const
{
    Pages& p = *pages_;
    if (countPending() || !p.ahead || !readsAheadApart(p.aheadFor))
        return;
    const int rows = knownCount();
    askRowsAhead(std::max(0, rows - PageRows), rows);
}

bool Snapshot::readAhead(int first, int last, const void* cursor, std::function<void()> arrived,
                         RowsByKeyApart::Turn turn) const
{
    if (!pages_ || !pages_->core->isOpen())
        return false;
    letGoOfWritesEnded();
    // Whole pages, as a fetch here reads them; of the rows known, so that
    // reading ahead never waits for the count.
    const int from = std::max(first, 0) / PageRows * PageRows;
    const int to = std::min(knownCount(), (std::max(last, 0) / PageRows + 1) * PageRows);
    // On a file rows a key waits for go apart, those read while the operator reads the screen stay here.
    if (!openReadAhead(cursor, std::move(arrived))
        || (turn != RowsByKeyApart::Turn::First && !readsAheadApart(cursor))) {
        // Rows being read apart already (a row found's screens) are not read twice.
        for (int position = from; position < to && position <= last; ++position)
            if (const RowId row = order_.at(position); unread(row) && !pages_->asked.contains(row))
                fetchPage(position);
        return false;
    }
    return askRowsAhead(from, to, turn);
}

bool Snapshot::askRowsAhead(int from, int to, RowsByKeyApart::Turn turn) const
{
    Pages& p = *pages_;
    bool asked = false;
    for (int page = from; page < to; page += PageRows) {
        RowsByKeyApart::Ask ask;
        ask.ticket = p.numbering;
        for (int position = page; position < std::min(to, page + PageRows); ++position) {
            const RowId row = order_.at(position);
            const std::uint8_t* keyCells = keyData(row);
            if (!unread(row) || !keyCells || p.asked.contains(row))
                continue;
            addToAsk(ask, row, keyCells, p.keyCount);
        }
        if (ask.rows.empty())
            continue;
        const std::vector<RowId> rows = ask.rows;
        const std::uint64_t number = p.ahead->ask(std::move(ask), turn);
        for (const RowId row : rows)
            p.asked.emplace(row, number);
        asked = true;
    }
    return asked;
}

void Snapshot::awaitReadAhead(RowId row) const
{
    if (const auto asked = pages_->asked.find(row); asked != pages_->asked.end())
        awaitRead(asked->second);
}

void Snapshot::awaitRead(std::uint64_t number) const
{
    Pages& p = *pages_;
    // A reader still opening would keep the row longer than a read here.
    if (!p.ahead || !p.ahead->ready() || p.aheadLate || !p.core->readersSeeAll())
        return;
    const std::chrono::milliseconds bound =
        p.core->afterReadAhead() ? std::chrono::milliseconds(std::chrono::hours(1)) : AwaitedRead;
    if (!p.ahead->await(number, bound)) {
        p.aheadLate = true;
        return;
    }
    takeReadAhead();
}

void Snapshot::takeReadAhead() const
{
    if (!pages_ || !pages_->ahead)
        return;
    Pages& p = *pages_;
    for (RowsByKeyApart::Read& read : p.ahead->take()) {
        p.aheadLate = false;
        if (p.keysReadOn && read.number == p.keysReadOn->number)
            p.keysReadOn->ended = true;
        if (p.estimating && read.number == p.estimating->number)
            p.estimating->ended = true;
        if (p.lastKeysReading && read.number == p.lastKeysReading->number)
            p.lastKeysReading->ended = true;
        if (p.around && read.number == p.around->number) {
            p.around->ended = true;
            // Its rows are numbered once the rows around are placed (takeRowsAround).
            if (read.ticket == p.numbering && !read.error.isError())
                p.around->shown = std::move(read);
            continue;
        }
        if (read.ticket != p.numbering)
            continue;
        for (const RowId row : read.rows)
            p.asked.erase(row);
        if (read.error.isError() || !p.core->readersSeeAll())
            continue;
        if (!p.fromEnd && !read.rows.empty() && !contains(read.rows.front())
            && RowOrder::numberedFromEnd(read.rows.front()))
            p.lastRows.push_back(std::move(read));
        else
            keepReadAhead(read);
    }
    takeLastKeysRead();
}

void Snapshot::keepReadAhead(const RowsByKeyApart::Read& read) const
{
    Pages& p = *pages_;
    FetchedPage page;
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < read.rows.size(); ++i) {
        const RowId row = read.rows[i];
        if (!contains(row) || !unread(row))
            continue;
        offsets.push_back(page.bytes.size());
        page.rows.push_back(row);
        const auto [at, size] = read.cells[i];
        if (size > 0) {
            page.bytes.insert(page.bytes.end(), read.bytes.begin() + static_cast<std::ptrdiff_t>(at),
                              read.bytes.begin() + static_cast<std::ptrdiff_t>(at + size));
            continue;
        }
        // Deleted by another workstation, or no longer among the statement's rows.
        encodeShownAsDeleted(row);
        page.bytes.insert(page.bytes.end(), p.encoder.bytes().begin(), p.encoder.bytes().end());
    }
    keepPage(std::move(page), offsets);
}

bool Snapshot::readingAhead() const
{
    return pages_ && pages_->ahead && pages_->ahead->busy();
}

void Snapshot::encodeShownAsDeleted(RowId row) const
{
    Pages& p = *pages_;
    RowStore::decode(keyData(row), p.keyCount, p.cells);
    p.encoder.clear();
    for (int c = 0; c < cellCount_; ++c) {
        if (const int key = keyShownBy(c); key >= 0)
            p.encoder.add(p.cells[key]);
        else
            p.encoder.addNull();
    }
}

DbError Snapshot::stepByKeys(EngineStatement& st, const std::vector<RowId>& rows,
                             const std::function<void(std::size_t, const EngineStatement&)>& found,
                             const std::function<void(std::size_t, std::size_t)>& batchDone) const
{
    const Pages& p = *pages_;
    return stepRowsByKey(
        st, p.rowsByKeyShape(), rows.size(), [&](std::size_t i) { return keyData(rows[i]); }, found, batchDone);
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
    readLastPageAhead();
}

void Snapshot::letGoOfWritesEnded() const
{
    Pages& p = *pages_;
    if (!p.writesShown)
        return;
    const bool writing = p.core->isOpen() && p.core->engine().writing();
    const std::uint64_t span = p.core->writeSpan();
    const std::uint64_t committed = p.core->committedSpan();
    p.writesShown = false;
    bool letGo = false;
    // A page of a span committed shows committed rows; one of a span still
    // written in waits; the rest show writes undone: their rows are read
    // again, as they are now, the rows the cursors stand on too.
    std::erase_if(p.fetched, [&](FetchedPage& page) {
        if (page.writeSpan == committed)
            page.writeSpan = 0;
        if (page.writeSpan == 0 || (writing && page.writeSpan == span)) {
            p.writesShown = p.writesShown || page.writeSpan != 0;
            return false;
        }
        const std::uint8_t* first = page.bytes.data();
        const std::uint8_t* last = first + page.bytes.size();
        for (const RowId row : page.rows) {
            if (const std::uint8_t* data = rows_.data(row); data >= first && data < last)
                rows_.release(row);
        }
        letGo = true;
        return true;
    });
    if (letGo)
        ++generation_;
}

void Snapshot::decodeRow(RowId row, std::vector<RawCell>& cells) const
{
    RowStore::decode(rowData(row), cellCount_, cells);
}

int Snapshot::keyShownBy(int field) const
{
    for (std::size_t k = 0; k < keyCells_.size(); ++k)
        if (keyCells_[k] == field)
            return static_cast<int>(k);
    const auto shown =
        std::find_if(keyShownIn_.begin(), keyShownIn_.end(), [field](const auto& in) { return in.first == field; });
    return shown == keyShownIn_.end() ? -1 : shown->second;
}

std::optional<long long> Snapshot::firstByKeys(int start,
                                               const std::function<bool(const std::vector<RawCell>&)>& visit) const
{
    if (!pages_)
        return std::nullopt;
    std::vector<RawCell> keys;
    for (int position = std::max(0, start); position < count(); ++position) {
        RowStore::decode(keyData(rowAt(position)), pages_->keyCount, keys);
        if (visit(keys))
            return position;
    }
    return -1;
}

bool Snapshot::namesRowsAs(const TranslatedStatement& statement) const
{
    // Keys name the same rows when they are the same columns of the same table or view.
    const std::optional<UpdateTarget>& other = statement.updateTarget;
    return pages_ && statement.setup.empty() && statement.hiddenColumns() == pages_->keyCount
        && statement.keyColumns == pages_->keyCount && target_ && other && other->source == target_->source
        && other->keyColumns == target_->keyColumns;
}

namespace {

// The statement's column giving each of the fields (the hidden keys after
// them), -1 for a field it does not read: a narrowed statement reads some
// fields only, by name.
std::vector<int> columnsOfFields(const EngineStatement& st, const std::vector<FieldInfo>& fields, int fieldCount,
                                 int visible, bool narrow)
{
    std::vector<int> columnOf(fieldCount);
    for (int i = 0; i < fieldCount; ++i) {
        columnOf[i] = narrow ? -1 : i;
        for (int c = 0; narrow && c < visible && columnOf[i] < 0; ++c)
            if (text::asciiFolded(QString::fromStdString(st.columnName(c))) == text::asciiFolded(fields[i].name))
                columnOf[i] = c;
    }
    return columnOf;
}

// The cells of the statement's current row as the snapshot's fields and keys.
void cellsOfStatement(const EngineStatement& st, const std::vector<int>& columnOf, int visible, int keyCount,
                      std::vector<RawCell>& cells)
{
    cells.assign(columnOf.size() + keyCount, RawCell());
    for (std::size_t i = 0; i < columnOf.size(); ++i)
        if (columnOf[i] >= 0)
            cells[i] = st.cell(columnOf[i]);
    for (int k = 0; k < keyCount; ++k)
        cells[columnOf.size() + k] = st.cell(visible + k);
}

} // namespace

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
    letGoOfWritesEnded();
    // Rows fetched are tested as shown; the others as the statement reads
    // them now. The statement gives the rows in the order it reads them,
    // which is not the list's for the rows others moved: the first match
    // stands once every row before it has come.
    StatementHandle main;
    const bool narrow = narrowed && namesRowsAs(*narrowed);
    if (error = p.core->prepare(narrow ? narrowed->main : p.mainSql, main); error.isError())
        return -1;
    if (error = p.core->bindParameters(*main, p.parameters); error.isError())
        return -1;
    EngineStatement& st = *main;
    const int visible = st.columnCount() - p.keyCount;
    const std::vector<int> columnOf = columnsOfFields(st, fields(), cellCount_ - p.keyCount, visible, narrow);
    const int first = std::max(0, start);
    // The rows fetched, tested as shown even when the statement no longer gives them.
    std::vector<RowId> shown;
    for (const FetchedPage& page : p.fetched)
        for (const RowId row : page.rows)
            if (!unread(row) && contains(row) && positionOf(row) >= first)
                shown.push_back(row);
    std::sort(shown.begin(), shown.end());
    shown.erase(std::unique(shown.begin(), shown.end()), shown.end()); // a row fetched again stands in two pages
    std::vector<bool> shownCame(shown.size());
    int found = -1;
    int inOrder = 0; // the rows from first on that came one after another
    EngineStatement::Step step;
    while ((step = st.step()) == EngineStatement::Step::Row) {
        p.encoder.clear();
        for (int k = 0; k < p.keyCount; ++k)
            p.encoder.add(st.cell(visible + k));
        const std::optional<RowId> known = rowOfKey(keyText(p.encoder));
        if (!known)
            continue;
        const int position = positionOf(*known);
        if (position == first + inOrder)
            ++inOrder;
        if (const auto at = std::lower_bound(shown.begin(), shown.end(), *known); at != shown.end() && *at == *known)
            shownCame[at - shown.begin()] = true;
        if (position < first || (found >= 0 && position >= found))
            continue;
        if (!unread(*known))
            RowStore::decode(rows_.data(*known), cellCount_, cells);
        else
            cellsOfStatement(st, columnOf, visible, p.keyCount, cells);
        if (visit(position, cells)) {
            found = position;
            if (found < first + inOrder)
                break;
        }
    }
    if (step == EngineStatement::Step::Failed) {
        error = asReadError(st.failure());
        return -1;
    }
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const int position = positionOf(shown[i]);
        if (shownCame[i] || unread(shown[i]) || (found >= 0 && position >= found))
            continue;
        RowStore::decode(rows_.data(shown[i]), cellCount_, cells);
        if (visit(position, cells))
            found = position;
    }
    return found;
}

DbError Snapshot::readByKey(const std::vector<RowId>& rows, const TranslatedStatement* narrowed,
                            const std::vector<text::Value>& narrowedValues,
                            const std::function<void(RowId, const std::vector<RawCell>*)>& visit) const
{
    const Pages& p = *pages_;
    const bool narrow = narrowed && namesRowsAs(*narrowed);
    const std::vector<text::Value>& values = narrow ? narrowedValues : p.parameters;
    // The keys' parameters are numbered after the statement's own values.
    const RowsByKeyShape shape{static_cast<int>(values.size()) + 1, p.keyCount, static_cast<std::size_t>(p.batch)};
    StatementHandle byKey;
    if (DbError error =
            p.core->prepare(narrow ? "SELECT * FROM " + derivedRows(narrowed->rowsReadByKey()) + " WHERE "
                                    + keysAmongParameters(p.keyCount, values.size() + 1, p.keysMayBeNull, p.batch)
                                   : p.rowByKeySql,
                            byKey);
        error.isError())
        return error;
    EngineStatement& st = *byKey;
    if (DbError error = p.core->bindParameters(st, values, p.keyCount * p.batch); error.isError())
        return error;
    const int visible = st.columnCount() - p.keyCount;
    const std::vector<int> columnOf = columnsOfFields(st, fields(), cellCount_ - p.keyCount, visible, narrow);
    std::vector<RowId> wanted;
    for (const RowId row : rows)
        if (contains(row))
            wanted.push_back(row);
    std::vector<RawCell> cells;
    // A batch's rows come in the statement's order: each is kept until the
    // batch is in, and visited in the order asked for. One at a time, at once.
    std::vector<std::vector<std::uint8_t>> given(static_cast<std::size_t>(p.batch));
    std::vector<bool> came(static_cast<std::size_t>(p.batch), false);
    RowEncoder encoder;
    return stepRowsByKey(
        st, shape, wanted.size(), [&](std::size_t i) { return keyData(wanted[i]); },
        [&](std::size_t i, const EngineStatement& row) {
            const std::size_t slot = i % given.size();
            if (came[slot])
                return;
            came[slot] = true;
            cellsOfStatement(row, columnOf, visible, p.keyCount, cells);
            if (p.batch == 1) {
                visit(wanted[i], &cells);
                return;
            }
            encoder.clear();
            for (const RawCell& cell : cells)
                encoder.add(cell);
            given[slot].assign(encoder.bytes().begin(), encoder.bytes().end());
        },
        [&](std::size_t from, std::size_t to) {
            for (std::size_t i = from; i < to; ++i) {
                const std::size_t slot = i - from;
                if (!came[slot])
                    visit(wanted[i], nullptr);
                else if (p.batch > 1) {
                    RowStore::decode(given[slot].data(), static_cast<int>(columnOf.size()) + p.keyCount, cells);
                    visit(wanted[i], &cells);
                }
                came[slot] = false;
            }
        });
}

} // namespace wy::db
