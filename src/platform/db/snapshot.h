#pragma once
// The rows of a recordset as read at open, shared by the recordset and its
// clones. Internal to the layer.
#include "platform/db/ado_types.h"
#include "platform/db/row_store.h"
#include "platform/db/sql_dialect.h"

#include <QHash>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace wy::db {

class ConnectionCore;

struct FieldInfo {
    QString name;
    ColumnType type;
};

class Snapshot {
public:
    using RowId = RowStore::RowId;

    // Runs the translated statement to its end and keeps every row.
    static DbError read(ConnectionCore& core, const TranslatedStatement& statement, std::shared_ptr<Snapshot>& out);

    const std::vector<FieldInfo>& fields() const { return fields_; }
    int cellCount() const { return cellCount_; }
    // The first field of the name, compared without regard to ASCII case; -1 when none.
    int fieldIndex(const QString& name) const;

    // Where writes go; nullopt when the rows cannot be written.
    const std::optional<UpdateTarget>& target() const { return target_; }
    // The cell holding each key column of the target, in its order.
    const std::vector<int>& keyCells() const { return keyCells_; }

    int count() const { return static_cast<int>(order_.size()); }
    RowId rowAt(int position) const { return order_[position]; }
    // The position of a row, or of the row after it when it was removed.
    int positionOf(RowId row) const;
    bool contains(RowId row) const;
    const std::uint8_t* rowData(RowId row) const { return rows_.data(row); }
    RowId append(const RowEncoder& row);
    void replace(RowId row, const RowEncoder& cells) { rows_.replace(row, cells); }
    void remove(RowId row);

private:
    std::vector<FieldInfo> fields_;
    QHash<QString, int> firstFieldByName_;
    int cellCount_ = 0;
    std::optional<UpdateTarget> target_;
    std::vector<int> keyCells_;
    RowStore rows_;
    std::vector<RowId> order_; // ascending: rows keep the order they were read or added in
};

// The name folded for look-ups: ASCII letters in lower case, the rest as is.
QString foldedName(const QString& name);

} // namespace wy::db
