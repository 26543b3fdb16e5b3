#pragma once
// The current row of a row source, as the expression evaluator reads it: a
// recordset of the database layer or a table of a test.
#include "platform/db/ado_types.h"
#include "platform/text/value.h"
#include <QString>
#include <optional>

namespace wy::expressions {

struct RowField {
    wy::text::Value value; // Null for a Null field
    wy::db::AdoType type;
};

class RowSource {
public:
    virtual ~RowSource() = default;
    // The field of that name (compared without regard to case) in the current
    // row; nullopt, with the data layer's description in error, when there is
    // no such field or no current row.
    virtual std::optional<RowField> field(const QString& name, QString& error) const = 0;
};

} // namespace wy::expressions
