#include "householders/householder_fields.h"

#include "platform/text/dates.h"

namespace wy::householders {

HouseholderFields HouseholderFields::trimmed() const
{
    HouseholderFields t = *this;
    for (QString* box : {&t.number, &t.name, &t.address, &t.phone, &t.area, &t.building, &t.typeNo, &t.layout,
                         &t.overview, &t.remark, &t.opened, &t.cancelled, &t.floor, &t.unit, &t.floorArea})
        *box = box->trimmed();
    return t;
}

FieldCheck checkHouseholder(const HouseholderFields& fields)
{
    const auto notDate = [](const QString& text) { return !text.isEmpty() && !text::parseDateText(text); };
    if (fields.number.isEmpty())
        return {QStringLiteral("用户编号不能为空。"), NumberBox};
    if (fields.name.isEmpty())
        return {QStringLiteral("用户名称不能为空。"), NameBox};
    if (fields.typeNo.isEmpty())
        return {QStringLiteral("用户类型必须指定！"), TypeList};
    if (notDate(fields.opened))
        return {QStringLiteral("立户日期无效。"), OpenedBox};
    if (notDate(fields.cancelled))
        return {QStringLiteral("注销日期无效。"), CancelledBox};
    return {};
}

} // namespace wy::householders
