#pragma once
// A small in-memory table that the expression evaluator reads like the current
// row of a recordset.
#include "expressions/row_source.h"

#include <QString>
#include <vector>

namespace wy::expressions::testing {

struct TestColumn {
    QString name;
    wy::db::AdoType type;
};

class TestTable : public RowSource {
public:
    TestTable(std::vector<TestColumn> columns, std::vector<std::vector<wy::text::Value>> rows);

    void moveTo(int row) { current_ = row; }
    std::optional<RowField> field(const QString& name, QString& error) const override;

    static const QString NoSuchField;
    static const QString NoCurrentRow;

private:
    std::vector<TestColumn> columns_;
    std::vector<std::vector<wy::text::Value>> rows_;
    int current_ = 0;
};

} // namespace wy::expressions::testing
