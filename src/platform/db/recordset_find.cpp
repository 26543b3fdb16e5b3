// Finding rows in a recordset by its criteria: by the keys it holds where the
// terms name them, else a pass over its rows.
#include "platform/db/recordset.h"

#include "platform/db/engine/field_values.h"
#include "platform/db/engine/snapshot.h"

#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace wy::db {

using text::Value;

namespace {

DbError noSuchField()
{
    return DbError::make(ErrorCategory::Parameter,
                         u"Item cannot be found in the collection corresponding to the requested "
                         "name or ordinal."_s);
}

} // namespace

DbError Recordset::find(const QString& criteria)
{
    std::vector<FindTerm> terms;
    if (DbError error = parseFindCriteria(criteria, terms); error.isError())
        return error;
    return find(std::move(terms));
}

DbError Recordset::find(const QString& field, FindOp op, const Value& value)
{
    return find(std::vector<FindTerm>{FindTerm{field, op, value}});
}

DbError Recordset::find(std::vector<FindTerm> terms)
{
    std::vector<int> columns;
    if (DbError error = prepareTerms(terms, columns); error.isError())
        return error;
    if (DbError error = readWholeForPass(); error.isError())
        return error;
    DbError error;
    long long found = -1;
    for (long long from = std::max(0, position());; from = found + 1) {
        if (const std::optional<long long> byKeys = firstByKeys(static_cast<int>(from), terms, columns))
            found = *byKeys;
        else
            found = snapshot_->firstWhere(
                static_cast<int>(from),
                [&](int, const std::vector<RawCell>& cells) { return matchesTerms(cells, terms, columns); }, error);
        if (error.isError())
            return error;
        // A row not yet fetched was tested as the file gave it during the
        // search; fetched now to be shown, another workstation may have
        // changed it since, and the find must not stop at a row it shows
        // not matching.
        if (found < 0 || matchesTerms(cellsOf(snapshot_->rowAt(static_cast<int>(found))), terms, columns))
            break;
    }
    goTo(found >= 0 ? found : snapshot_->count());
    return {};
}

DbError Recordset::prepareTerms(std::vector<FindTerm>& terms, std::vector<int>& columns) const
{
    if (!snapshot_)
        return ConnectionCore::closedError();
    for (FindTerm& term : terms) {
        const int index = snapshot_->fieldIndex(term.field);
        if (index < 0)
            return noSuchField();
        if (DbError error = prepareFindTerm(term, snapshot_->fields()[index].type.type); error.isError())
            return error;
        columns.push_back(index);
    }
    return {};
}

bool Recordset::matchesTerms(const std::vector<RawCell>& cells, const std::vector<FindTerm>& terms,
                             const std::vector<int>& columns) const
{
    for (size_t t = 0; t < terms.size(); ++t) {
        const int column = columns[t];
        if (!matchesFindTerm(fieldValueOfCell(cells[column], snapshot_->fieldType(column)), terms[t]))
            return false;
    }
    return true;
}

// Terms on fields that show the rows' keys are tested on the keys the
// keyset holds, without reading the rows: the payment list finds its row
// again by period and householder after every re-read.
std::optional<long long> Recordset::firstByKeys(int from, const std::vector<FindTerm>& terms,
                                                const std::vector<int>& columns) const
{
    std::vector<int> keyOf;
    for (const int column : columns) {
        keyOf.push_back(snapshot_->keyShownBy(column));
        if (keyOf.back() < 0)
            return std::nullopt;
    }
    std::vector<RawCell> cells(static_cast<std::size_t>(snapshot_->cellCount()));
    return snapshot_->firstByKeys(from, [&](const std::vector<RawCell>& keys) {
        for (std::size_t t = 0; t < columns.size(); ++t)
            cells[columns[t]] = keys[keyOf[t]];
        return matchesTerms(cells, terms, columns);
    });
}

DbError Recordset::bookmarksWhere(const QString& field, FindOp op, const Value& value,
                                  std::vector<Bookmark>& found) const
{
    found.clear();
    std::vector<FindTerm> terms{FindTerm{field, op, value}};
    std::vector<int> columns;
    if (DbError error = prepareTerms(terms, columns); error.isError())
        return error;
    DbError error;
    std::vector<int> positions;
    snapshot_->firstWhere(
        0,
        [&](int position, const std::vector<RawCell>& cells) {
            if (matchesTerms(cells, terms, columns))
                positions.push_back(position);
            return false;
        },
        error);
    if (error.isError())
        return error;
    std::sort(positions.begin(), positions.end());
    for (const int position : positions)
        found.push_back(Bookmark(snapshot_->rowAt(position)));
    return error;
}

} // namespace wy::db
