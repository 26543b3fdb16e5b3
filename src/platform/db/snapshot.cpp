#include "platform/db/snapshot.h"

#include "platform/db/connection_core.h"
#include "platform/db/field_values.h"

#include <sqlite3.h>

#include <algorithm>
#include <numeric>

namespace wy::db {

namespace {

// Rows fetched at a time by a keyed snapshot: a screenful and more, so that
// paging down costs one fetch.
constexpr int PageRows = 64;

std::string keyText(const RowEncoder& encoder)
{
    const auto& bytes = encoder.bytes();
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

} // namespace

struct Snapshot::Pages {
    std::shared_ptr<ConnectionCore> core;
    std::string mainSql;
    std::vector<text::Value> parameters; // bound to the first parameters of every statement on mainSql
    std::string rowByKeySql;             // the statement narrowed to one row by its keys
    StatementHandle rowByKey;            // prepared at the first fetch, reset after every row
    RowStore keys;                       // each row's key cells, by row, for the rows read at open
    std::vector<bool> unread;            // by row: not fetched yet
    int keyCount = 0;
    std::vector<std::uint8_t> nullRow;               // every cell Null: a row that cannot be fetched now
    std::unordered_map<std::string, RowId> rowOfKey; // built at the first pass over the statement
    RowEncoder encoder;
    std::vector<RawCell> cells;
};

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
    StatementHandle keys;
    if (!statement.keys.empty()
        && (core->prepare(statement.keys, keys).isError() || core->bindParameters(keys.get(), parameters).isError()))
        keys.reset();
    if (!keys) {
        if (DbError error = core->prepare("SELECT " + keyList + " FROM (" + statement.main + ")", keys);
            error.isError())
            return error;
        if (DbError error = core->bindParameters(keys.get(), parameters); error.isError())
            return error;
    }
    RowEncoder& encoder = pages->encoder;
    int rc;
    while ((rc = sqlite3_step(keys.get())) == SQLITE_ROW) {
        encoder.clear();
        encodeColumns(keys.get(), keyCount, encoder);
        pages->keys.append(encoder);
    }
    if (rc != SQLITE_DONE)
        return core->errorOf(rc);
    keys.reset();
    const std::size_t rows = pages->keys.size();
    snapshot->rows_.appendPending(rows);
    snapshot->order_.resize(rows);
    std::iota(snapshot->order_.begin(), snapshot->order_.end(), RowId(0));
    pages->unread.assign(snapshot->order_.size(), true);
    snapshot->pages_ = std::move(pages);

    // The first rows are read at open, as the recordset stands on the first.
    if (snapshot->count() > 0)
        snapshot->fetchPage(0);
    if (snapshot->fields_.hasUntyped()) {
        std::vector<RawCell> cells;
        const int seen = std::min(snapshot->count(), PageRows);
        for (int position = 0; position < seen; ++position) {
            RowStore::decode(snapshot->rowData(snapshot->rowAt(position)), columns, cells);
            snapshot->fields_.learnTypes(cells);
        }
        snapshot->fields_.settleUntyped();
    }
    out = std::move(snapshot);
    return {};
}

bool Snapshot::unread(RowId row) const
{
    return pages_ && row < pages_->unread.size() && pages_->unread[row];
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
    const int end = std::min(count(), position + PageRows);
    for (int at = std::max(0, position); at < end; ++at) {
        const RowId row = order_[at];
        if (!unread(row))
            continue;
        RowStore::decode(p.keys.data(row), p.keyCount, p.cells);
        for (int k = 0; k < p.keyCount; ++k)
            bindCell(st, static_cast<int>(p.parameters.size()) + k + 1, p.cells[k]);
        const int rc = sqlite3_step(st);
        p.encoder.clear();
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
            return;
        }
        sqlite3_reset(st);
        rows_.replace(row, p.encoder);
        p.unread[row] = false;
    }
}

void Snapshot::decodeRow(RowId row, std::vector<RawCell>& cells) const
{
    RowStore::decode(rowData(row), cellCount_, cells);
}

long long Snapshot::firstWhere(int start, const std::function<bool(const std::vector<RawCell>&)>& visit,
                               DbError& error) const
{
    error = {};
    std::vector<RawCell> cells;
    if (!pages_) {
        for (int position = std::max(0, start); position < count(); ++position) {
            decodeRow(rowAt(position), cells);
            if (visit(cells))
                return position;
        }
        return -1;
    }
    Pages& p = *pages_;
    if (p.rowOfKey.empty()) {
        for (RowId row = 0; row < p.keys.size(); ++row) {
            RowStore::decode(p.keys.data(row), p.keyCount, cells);
            p.encoder.clear();
            for (const RawCell& cell : cells)
                p.encoder.add(cell);
            p.rowOfKey.emplace(keyText(p.encoder), row);
        }
    }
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
        const auto known = p.rowOfKey.find(keyText(p.encoder));
        if (known == p.rowOfKey.end() || !contains(known->second))
            continue;
        const int position = positionOf(known->second);
        if (position < start)
            continue;
        if (!unread(known->second)) {
            RowStore::decode(rows_.data(known->second), cellCount_, cells);
        } else {
            cells.resize(cellCount_);
            for (int i = 0; i < cellCount_; ++i)
                cells[i] = cellOfColumn(st, i);
        }
        if (visit(cells))
            found = position;
    }
    if (found < 0 && rc != SQLITE_DONE)
        error = p.core->errorOf(rc);
    // Rows added since open stand after those read at open.
    if (found < 0 && !error.isError()) {
        for (int position = std::max(0, start); position < count(); ++position) {
            const RowId row = rowAt(position);
            if (row < p.keys.size())
                continue;
            decodeRow(row, cells);
            if (visit(cells))
                return position;
        }
    }
    return found;
}

int Snapshot::positionOf(RowId row) const
{
    return static_cast<int>(std::lower_bound(order_.begin(), order_.end(), row) - order_.begin());
}

bool Snapshot::contains(RowId row) const
{
    return std::binary_search(order_.begin(), order_.end(), row);
}

Snapshot::RowId Snapshot::append(const RowEncoder& row)
{
    const RowId id = rows_.append(row);
    order_.push_back(id);
    return id;
}

void Snapshot::remove(RowId row)
{
    const auto found = std::lower_bound(order_.begin(), order_.end(), row);
    if (found != order_.end() && *found == row)
        order_.erase(found);
}

} // namespace wy::db
