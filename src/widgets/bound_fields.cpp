/*
 * Prepares and fills bound controls from a recordset in two separate passes. One reads the column
 * definitions to set Tag and MaxLength; the other copies the current row's values into the
 * controls. Both find the column through boundField, which keeps an unbound control (skipped)
 * apart from a name without a column (marked). Errors come back as text, with a message box on
 * request.
 */
#include "widgets/bound_fields.h"

#include "platform/db/recordset.h"
#include "platform/ui/dialogs.h"
#include "widgets/control_properties.h"
#include "widgets/entry_text.h"

#include <QWidget>

using namespace Qt::StringLiterals;

namespace wy::widgets {

namespace {

constexpr int LargestTextLimit = 65535;

// The field a control is bound to; invalid when its DataField names no
// column. nullopt when the control is not bound at all.
std::optional<db::Field> boundField(const QWidget* control, const db::Recordset& recordset)
{
    const QString column = DataField(control).trimmed();
    if (column.isEmpty())
        return std::nullopt;
    return recordset.field(column);
}

// The type comes from the Tag, so a Tag preset to 3 gives 9 even on a text column. Nine digits fit
// a 32-bit integer and four fit a 16-bit one. A VarWChar size of 50 gives 50, while 70000 gives 0;
// a missing type becomes 0 and ends in the default case.
int byteLimitFor(const std::optional<int>& type, const db::Field& field)
{
    switch (type.value_or(0)) {
    case int(db::AdoType::VarWChar): return field.definedSize() > LargestTextLimit ? 0 : field.definedSize();
    case int(db::AdoType::SmallInt): return 4;
    case int(db::AdoType::Integer): return 9;
    case int(db::AdoType::Date): return 10;
    default: return 0;
    }
}

QString failed(const QString& step, const QString& description, bool showErrors)
{
    if (showErrors)
        ui::msgBox(description, ui::MsgButtons::OK, ui::MsgIcon::Critical, step);
    return step + u"\r\n"_s + description;
}

} // namespace

QString InitBoundFields(const db::Sql& sql, db::Connection& connection, const std::vector<QWidget*>& controls,
                        bool showErrors)
{
    db::Recordset recordset;
    if (const db::DbError error = recordset.open(sql, connection); error.isError())
        return failed(u"获取（绑定字段）文本框字段类型->Tag,MaxLength"_s, error.description, showErrors);
    for (QWidget* control : controls) {
        const std::optional<db::Field> field = boundField(control, recordset);
        if (!field)
            continue;
        if (!field->isValid()) {
            setTag(control, QString());
            setMaxLength(control, 0);
            continue;
        }
        // The Tag must be in place before the limit is worked out, because tagType reads it back.
        // A Tag left by an earlier call is kept too.
        if (Tag(control).trimmed().isEmpty())
            setTag(control, QString::number(int(field->type())));
        setMaxLength(control, byteLimitFor(tagType(control), *field));
    }
    return {};
}

QString FillBoundFields(const db::Recordset& recordset, const std::vector<QWidget*>& controls, bool showErrors)
{
    // Tested before the loop, so a failed call leaves the controls' texts as they were.
    if (!recordset.isOpen() || recordset.bof() || recordset.eof())
        return failed(u"获取（绑定字段）文本框字段值"_s,
                      u"BOF 或 EOF 中有一个是“真”，或者当前的记录已被删除，所需的操作要求一个当前的记录。"_s,
                      showErrors);
    for (QWidget* control : controls) {
        const std::optional<db::Field> field = boundField(control, recordset);
        if (!field)
            continue;
        if (!field->isValid()) {
            setEntryText(control, u"<无效>"_s);
            control->setEnabled(false);
            continue;
        }
        // A text that differs fires the box's change signal, so a field watched by FieldNavigator
        // ends up with DataChanged set.
        setEntryText(control, field->value().toText());
    }
    return {};
}

} // namespace wy::widgets
