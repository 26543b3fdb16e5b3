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
    bool next() override
    {
        ++reads_;
        return ++row_ < int(rows_.size());
    }
    bool rewind() override
    {
        row_ = -1;
        return true;
    }
    std::optional<text::Value> value(const QString& column) const override;
    // How many times a row was asked for: a pass reads each row once.
    int reads() const { return reads_; }

private:
    QStringList columns_;
    std::vector<std::vector<text::Value>> rows_;
    int row_ = -1;
    int reads_ = 0;
};

} // namespace wy::print::testing
