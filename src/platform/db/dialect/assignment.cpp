/*
 * Picks how a value reaches a column. The target type first gives a conversion code; a target
 * without one, or a value typed Null, is settled at once. Other pairs of types either pass through
 * or go to the engine's converter, and money gets one more step after that.
 */
#include "platform/db/dialect/assignment.h"

namespace wy::db::dialect {

namespace {

bool storesUnchanged(JetType source, JetType target)
{
    // Sizes are not compared: a Text(50) value passes into a Text(10) column as it stands.
    if (source.kind == target.kind)
        return target.kind != JetKind::Currency && target.kind != JetKind::Byte && target.kind != JetKind::Short;
    switch (target.kind) {
    case JetKind::Text:
    case JetKind::Memo: return source.isText();
    case JetKind::Long:
        return source.kind == JetKind::Short || source.kind == JetKind::Byte || source.kind == JetKind::Boolean;
    // A Long is not listed, so unlike a Short it is converted on its way into Currency.
    case JetKind::Currency:
        return source.kind == JetKind::Short || source.kind == JetKind::Byte || source.kind == JetKind::Boolean;
    case JetKind::Double:
    case JetKind::Single:
    case JetKind::Decimal: return source.isNumeric();
    default: return false;
    }
}

} // namespace

int conversionCode(JetType target)
{
    switch (target.kind) {
    case JetKind::Text:
    case JetKind::Memo: return int(AdoType::VarWChar);
    default: break;
    }
    if (target.kind == JetKind::Unknown || target.kind == JetKind::Binary || target.kind == JetKind::Null)
        return 0;
    return int(columnTypeOf(target).type);
}

std::string assignmentConversion(const SqlTarget& sql, const std::string& value, JetType source,
                                 const ColumnInfo& column)
{
    const JetType& target = column.type;
    const int code = conversionCode(target);
    if (code == 0)
        return value;
    // Only a Null known during translation is met here.
    if (source.kind == JetKind::Null)
        return target.kind == JetKind::Boolean ? "0" : "NULL";
    const std::string stored = storesUnchanged(source, target) ? value : sql.converted(code, value, source, target);
    return target.kind == JetKind::Currency ? sql.keptMoney(stored, column.name) : stored;
}

} // namespace wy::db::dialect
