/*
 * Reads a named field of the recordset's current row; the name is tested before the row, so an
 * unknown name is reported even when no row is current.
 */
#include "expressions/recordset_row_source.h"

#include "platform/db/recordset.h"

using namespace Qt::StringLiterals;

namespace wy::expressions {

std::optional<RowField> RecordsetRowSource::field(const QString& name, QString& error) const
{
    const db::Field field = recordset_.field(name);
    if (!field.isValid()) {
        error = u"在对应所需名称或序数的集合中，未找到项目。"_s;
        return std::nullopt;
    }
    if (recordset_.bof() || recordset_.eof()) {
        error = u"BOF 或 EOF 中有一个是“真”，或者当前的记录已被删除，所要求的操作要求一个当前的记录。"_s;
        return std::nullopt;
    }
    return RowField{field.value(), field.type()};
}

} // namespace wy::expressions
