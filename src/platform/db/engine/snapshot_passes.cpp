// Passes over a keyed list's rows that find or read rows without fetching
// its pages: a find by a pass of its statement or by the keys it holds, and
// the rows named read by their keys for a command.
#include "platform/db/engine/snapshot.h"

#include "platform/db/engine/field_values.h"
#include "platform/db/engine/key_order.h"
#include "platform/db/engine/snapshot_state.h"
#include "platform/text/ascii_case.h"

#include <algorithm>

namespace wy::db {

using namespace snapshot;

std::optional<long long> Snapshot::firstByKeys(int start, const std::function<bool(const std::vector<RawCell>&)>& visit)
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

std::optional<FindingStatement> Snapshot::findingOf(const TranslatedStatement& statement,
                                                    std::vector<text::Value> values) const
{
    if (!namesRowsAs(statement))
        return std::nullopt;
    FindingStatement finding;
    if (statement.keyOrder && !statement.keyOrder->terms.empty())
        finding.keys = {orderedKeys(*statement.keyOrder, keyCount()), statement.keyOrder};
    else
        finding.keys = {keysOf(statement.keyOrder ? statement.keyOrder->sql : statement.main, keyCount()),
                        std::nullopt};
    finding.parameters = std::move(values);
    return finding;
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

std::vector<Snapshot::RowId> Snapshot::fetchedFrom(int first) const
{
    std::vector<RowId> shown;
    for (const FetchedPage& page : pages_->fetched)
        for (const RowId row : page.rows)
            if (!unread(row) && contains(row) && positionOf(row) >= first)
                shown.push_back(row);
    std::sort(shown.begin(), shown.end());
    shown.erase(std::unique(shown.begin(), shown.end()), shown.end()); // a row fetched again stands in two pages
    return shown;
}

long long Snapshot::firstWhere(int start, const std::function<bool(int, const std::vector<RawCell>&)>& visit,
                               DbError& error, const TranslatedStatement* narrowed)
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
    const std::vector<RowId> shown = fetchedFrom(first);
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
            RowStore::decode(known_.cells(*known), cellCount_, cells);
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
        RowStore::decode(known_.cells(shown[i]), cellCount_, cells);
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
    // A batch's rows come in the statement's order: each is held until the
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