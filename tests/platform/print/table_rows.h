#pragma once
// Rows of a test, read by the layout engine like a recordset.
#include "platform/print/layout_rows.h"
#include <QStringList>
#include <vector>

namespace wy::print::testing {

class TableRows : public LayoutRows {
public:
    TableRows(QStringList columns, std::vector<std::vector<text::Value>> rows)
        : columns_(std::move(columns)), rows_(std::move(rows))
    {
    }
    int rowCount() const override { return int(rows_.size()); }
    void moveTo(int row) override { row_ = row; }
    std::optional<text::Value> value(const QString& column) const override;

private:
    QStringList columns_;
    std::vector<std::vector<text::Value>> rows_;
    int row_ = 0;
};

} // namespace wy::print::testing
