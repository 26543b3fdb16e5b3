#include "platform/db/engine/snapshot.h"

#include "platform/db/engine/field_values.h"
#include "platform/db/engine/key_index.h"
#include "platform/db/engine/key_order.h"
#include "platform/db/engine/snapshot_state.h"
#include "platform/text/ascii_case.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace wy::db {

using namespace snapshot;

namespace {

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

} // namespace

void snapshot::addToAsk(RowsByKeyApart::Ask& ask, RowStore::RowId row, const std::uint8_t* keyData, int keyCount)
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
        snapshot->known_.append(encoder);
    }
    if (step != EngineStatement::Step::Done)
        return asReadError(st.failure());
    snapshot->fields_.settleUntyped();
    out = std::move(snapshot);
    return {};
}

// How a keyed list reads its rows by key. SQLite flattens the statement into
// these: the keys alone are read, and a row is found through its table's key.
// The keys' parameters are numbered after the statement's own. A page's rows
// are read a batch at a time where the engine asks.
std::shared_ptr<Snapshot::Pages> Snapshot::pagesOf(const std::shared_ptr<ConnectionCore>& core,
                                                   const TranslatedStatement& statement,
                                                   const std::vector<text::Value>& parameters, int keyCount,
                                                   int columns)
{
    auto pages = std::make_shared<Pages>();
    pages->core = core;
    pages->keyCount = keyCount;
    pages->keysMayBeNull = statement.keysMayBeNull;
    pages->nullRow.assign(static_cast<std::size_t>(columns), 0);
    pages->mainSql = statement.main;
    pages->parameters = parameters;
    pages->batch = core->engine().readsKeysInBatches() ? PageRows : 1;
    pages->keyCondition = keysAmongParameters(keyCount, parameters.size() + 1, statement.keysMayBeNull, pages->batch);
    pages->rowByKeySql = "SELECT * FROM " + derivedRows(statement.rowsReadByKey()) + " WHERE " + pages->keyCondition;
    return pages;
}

// The keys are read in the list's order, the first screens' at open and the
// rest apart (the whole read, which pages holds); where the statement does
// not say how, or the dialect's statement for it does not take the
// statement's parameters (its first read fails), they are read at once in the
// statement's own order.
DbError Snapshot::readFirstKeys(ConnectionCore& core, const TranslatedStatement& statement, const std::string& fence,
                                bool byPlace, Pages& pages, std::shared_ptr<Keyset>& firstKeys)
{
    const int keyCount = pages.keyCount;
    pages.whole = {byPlace ? KeysStatement{orderedKeys(*statement.keyOrder, keyCount), statement.keyOrder}
                           : KeysStatement{keysOf(statement.main, keyCount), std::nullopt},
                   keyCount,
                   pages.parameters,
                   fence,
                   {},
                   nullptr};
    pages.whole.chunkTime = core.keyChunkTime();
    pages.whole.betweenChunks = core.betweenKeyChunks();
    KeysetQuery first = pages.whole;
    first.betweenChunks = {};
    if (byPlace)
        first.keys = {orderedKeys(*statement.keyOrder, keyCount, FirstKeys + 1), std::nullopt};
    firstKeys = std::make_shared<Keyset>();
    return readKeyset(core, first, *firstKeys);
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

    const std::shared_ptr<Pages> pages = pagesOf(core, statement, parameters, keyCount, columns);
    std::shared_ptr<Keyset> firstKeys;
    DbError error = readFirstKeys(*core, statement, fence, statement.keyOrder.has_value(), *pages, firstKeys);
    if (error.isError() && statement.keyOrder)
        error = readFirstKeys(*core, statement, fence, false, *pages, firstKeys);
    if (error.isError())
        return error;
    pages->shownFence = firstKeys->fence;
    pages->countedAs = countedAs(pages->whole.keys.sql, parameters);
    if (seeksFromTheEnd(pages->whole.keys)) {
        pages->fromEndQuery = pages->whole;
        pages->fromEndQuery.keys.order = reversedOrder(*pages->whole.keys.order);
    }
    // One key more than the first screens' tells that there are more.
    const bool more = firstKeys->size > FirstKeys;
    if (more) {
        firstKeys->size = FirstKeys;
        pages->estimate = core->rememberedCount(pages->countedAs);
    } else {
        core->rememberCount(pages->countedAs, firstKeys->size);
    }
    snapshot->pages_ = pages;
    snapshot->known_.open(std::move(firstKeys), !more);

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
    pages->core->rememberCount(pages->countedAs, keyset->size);
    pages->shownFence = keyset->fence;
    snapshot->pages_ = pages;
    snapshot->known_.open(std::move(keyset), true);
    return snapshot;
}

std::shared_ptr<const RowsCarried> Snapshot::carriedTo(const Snapshot& now) const
{
    return std::make_shared<RowsCarried>(known_.keys(), now.known_.keys().first());
}

KeysetQuery Snapshot::keysetQuery(std::vector<FindingStatements> findings, bool keysAgain) const
{
    KeysetQuery query = pages_->whole;
    query.findings = std::move(findings);
    // Every key in and held, the findings are read among them, by place.
    query.findAmongBefore = !keysAgain && !countPending();
    if (query.findAmongBefore)
        query.before = known_.keys().first();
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
    return known_.keys().rowOfKey(key);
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
    return pages_ && !known_.whole();
}

int Snapshot::estimatedCount() const
{
    if (!countPending() || !pages_->estimate)
        return knownCount();
    return static_cast<int>(std::clamp<long long>(*pages_->estimate, knownCount(), std::numeric_limits<int>::max()));
}

int Snapshot::count()
{
    // A read that failed is tried again at the next ask; meanwhile the first
    // rows stand for the list.
    if (countPending())
        (void)settleCount();
    return knownCount();
}

DbError Snapshot::settleCount()
{
    return readWhole(false);
}

DbError Snapshot::readWhole(bool tellCounted)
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

bool Snapshot::numberedByPosition() const
{
    return known_.stretches().size() == 1;
}

RowOrder::Runs Snapshot::rowsAtPositions(const RowOrder::Runs& positions) const
{
    RowOrder::Runs rows;
    for (const auto& [first, last] : positions)
        for (const auto& run : known_.order().rowsBetween(static_cast<int>(first), static_cast<int>(last)))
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

void Snapshot::takeKeysApart()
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

void Snapshot::takeKeyset(std::unique_ptr<Keyset> whole, bool tellCounted)
{
    Pages& p = *pages_;
    Q_ASSERT(countPending());
    std::shared_ptr<const Keyset> keys = std::move(whole);
    p.core->rememberCount(p.countedAs, keys->size);
    p.estimate.reset();
    p.estimating.reset();
    p.lastKeysReading.reset();
    p.lastKeys.reset();
    p.lastRows.clear();
    // Rows being read ahead were asked for before: they show as they are now when next shown.
    ++p.numbering;
    p.asked.clear();
    std::shared_ptr<const RowsCarried> carried;
    if (known_.placeCounted(keys)) {
        // The rows fetched before the whole read show as they are now when
        // next shown; a row a cursor stands on stays as it read it.
        std::vector<RowId> held;
        for (const auto& cursor : cursors_)
            cursor.held(held);
        std::sort(held.begin(), held.end());
        for (const FetchedPage& page : p.fetched)
            for (const RowId row : page.rows) {
                const std::uint8_t* data = known_.cells(row);
                const bool fetchedThere = data >= page.bytes.data() && data < page.bytes.data() + page.bytes.size();
                if (fetchedThere && !std::binary_search(held.begin(), held.end(), row))
                    known_.release(row);
            }
    } else {
        // Not the whole read's rows: the list is read again, the rows known before found among it by their keys.
        p.shownFence = keys->fence;
        p.fetched.clear();
        carried = std::make_shared<const RowsCarried>(known_.readAgain(keys));
    }
    ++generation_;
    readLastPageAhead();
    if (!carried && !tellCounted)
        return;
    for (const auto& cursor : cursors_)
        if (cursor.counted)
            cursor.counted(carried);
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

} // namespace wy::db
