#include "platform/db/snapshot.h"

#include "platform/db/connection_core.h"
#include "platform/db/field_values.h"

#include <sqlite3.h>

#include <algorithm>

namespace wy::db {

namespace {

ColumnType typeOfFirstValue(RawCell::Kind kind)
{
    switch (kind) {
    case RawCell::Kind::Integer: return {AdoType::Integer, 4};
    case RawCell::Kind::Real: return {AdoType::Double, 8};
    case RawCell::Kind::Blob: return {AdoType::LongVarBinary, 1073741823};
    default: return {AdoType::VarWChar, 255};
    }
}

} // namespace

QString foldedName(const QString& name)
{
    QString folded = name;
    for (QChar& c : folded) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    }
    return folded;
}

DbError Snapshot::read(ConnectionCore& core, const TranslatedStatement& statement, std::shared_ptr<Snapshot>& out)
{
    out.reset();
    StatementHandle main;
    if (DbError error = core.start(statement, main); error.isError())
        return error;
    if (!main)
        return {};
    sqlite3_stmt* st = main.get();
    const int columns = sqlite3_column_count(st);
    if (columns == 0)
        return core.runToEnd(st);

    auto snapshot = std::make_shared<Snapshot>();
    const int hidden = statement.updateTarget ? std::clamp(statement.updateTarget->hiddenColumns, 0, columns) : 0;
    const int visible = columns - hidden;
    snapshot->cellCount_ = columns;

    // Types come from the translation, else from the declared type; columns
    // with neither take the type of their first value that is not Null.
    std::vector<int> untyped;
    for (int i = 0; i < visible; ++i) {
        FieldInfo field;
        field.name = QString::fromUtf8(sqlite3_column_name(st, i));
        if (i < static_cast<int>(statement.columnTypes.size()) && statement.columnTypes[i])
            field.type = *statement.columnTypes[i];
        else if (const char* declared = sqlite3_column_decltype(st, i))
            field.type = columnTypeFromDeclared(declared);
        else
            field.type = {AdoType::Empty, 0};
        if (field.type.type == AdoType::Empty)
            untyped.push_back(i);
        snapshot->fields_.push_back(std::move(field));
    }
    // With duplicate names the first field wins.
    for (int i = visible - 1; i >= 0; --i)
        snapshot->firstFieldByName_.insert(foldedName(snapshot->fields_[i].name), i);

    if (statement.updateTarget) {
        const UpdateTarget& target = *statement.updateTarget;
        const int keys = static_cast<int>(target.keyColumns.size());
        bool found = keys > 0;
        for (int k = 0; k < keys && found; ++k) {
            int cell = -1;
            if (hidden == keys) {
                cell = visible + k;
            } else {
                const QString key = foldedName(QString::fromStdString(target.keyColumns[k]));
                for (int i = visible; i < columns && cell < 0; ++i) {
                    if (foldedName(QString::fromUtf8(sqlite3_column_name(st, i))) == key)
                        cell = i;
                }
                if (cell < 0)
                    cell = snapshot->fieldIndex(key);
            }
            found = cell >= 0;
            snapshot->keyCells_.push_back(cell);
        }
        if (found)
            snapshot->target_ = target;
        else
            snapshot->keyCells_.clear();
    }

    RowEncoder encoder;
    std::vector<RawCell> cells(columns);
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        encoder.clear();
        for (int i = 0; i < columns; ++i) {
            cells[i] = cellOfColumn(st, i);
            encoder.add(cells[i]);
        }
        if (!untyped.empty()) {
            std::erase_if(untyped, [&](int i) {
                if (cells[i].kind == RawCell::Kind::Null)
                    return false;
                snapshot->fields_[i].type = typeOfFirstValue(cells[i].kind);
                return true;
            });
        }
        snapshot->append(encoder);
    }
    if (rc != SQLITE_DONE)
        return core.errorOf(rc);
    for (int i : untyped)
        snapshot->fields_[i].type = {AdoType::VarWChar, 255};
    out = std::move(snapshot);
    return {};
}

int Snapshot::fieldIndex(const QString& name) const
{
    return firstFieldByName_.value(foldedName(name), -1);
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
