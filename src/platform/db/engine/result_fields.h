#pragma once
// The fields of a statement's result: names and ADO types, looked up by name
// without regard to ASCII case. Shared by the snapshot and the forward-only
// reader. Internal to the layer.
#include "platform/db/ado_types.h"
#include "platform/db/engine/row_store.h"
#include "platform/db/engine/sql_dialect.h"

#include <QHash>
#include <QString>

#include <vector>

namespace wy::db {

struct FieldInfo {
    QString name;
    ColumnType type;
};

class ResultFields {
public:
    // The first visible columns of a prepared statement. Types come from the
    // translation, else from the declared type; a column with neither takes
    // the type of its first value that is not Null (see learnTypes).
    static ResultFields describe(const EngineStatement& statement, const TranslatedStatement& translated, int visible);

    const std::vector<FieldInfo>& list() const { return fields_; }
    int count() const { return static_cast<int>(fields_.size()); }
    const FieldInfo& operator[](int index) const { return fields_[index]; }
    // The first field of the name; -1 when none.
    int indexOf(const QString& name) const;

    bool hasUntyped() const { return !untyped_.empty(); }
    // Gives untyped fields the type of their value in cells, when not Null.
    void learnTypes(const std::vector<RawCell>& cells);
    // The fields still untyped after the last row are texts.
    void settleUntyped();

private:
    std::vector<FieldInfo> fields_;
    QHash<QString, int> firstByName_;
    std::vector<int> untyped_;
};

} // namespace wy::db
