/*
 * Finds a column by name without regard to case and returns its value from the row last chosen
 * with moveTo(), together with the column's type. When there is no such column or no such row it
 * returns nothing and sets one of two fixed error texts.
 */
#include "expressions/test_table.h"

using namespace Qt::StringLiterals;

namespace wy::expressions::testing {

const QString TestTable::NoSuchField = u"在对应所需名称或序数的集合中，未找到项目。"_s;
const QString TestTable::NoCurrentRow =
    u"BOF 或 EOF 中有一个是“真”，或者当前的记录已被删除，所要求的操作要求一个当前的记录。"_s;

TestTable::TestTable(std::vector<TestColumn> columns, std::vector<std::vector<wy::text::Value>> rows)
    : columns_(std::move(columns)), rows_(std::move(rows))
{
}

std::optional<RowField> TestTable::field(const QString& name, QString& error) const
{
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        if (columns_[i].name.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        // The row is checked after the name has matched, so an unknown name reports NoSuchField
        // even when there is no current row.
        if (current_ < 0 || std::size_t(current_) >= rows_.size()) {
            error = NoCurrentRow;
            return std::nullopt;
        }
        // One index serves both tables: a row must hold its values in column order, with none left
        // out.
        return RowField{rows_[std::size_t(current_)][i], columns_[i].type};
    }
    error = NoSuchField;
    return std::nullopt;
}

} // namespace wy::expressions::testing
