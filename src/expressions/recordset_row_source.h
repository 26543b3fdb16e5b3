#pragma once
// The current row of a database recordset as the expression evaluator reads it.
#include "expressions/row_source.h"

namespace wy::db {
class Recordset;
} // namespace wy::db

namespace wy::expressions {

class RecordsetRowSource : public RowSource {
public:
    explicit RecordsetRowSource(const db::Recordset& recordset) : recordset_(recordset) {}
    std::optional<RowField> field(const QString& name, QString& error) const override;

private:
    const db::Recordset& recordset_;
};

} // namespace wy::expressions
