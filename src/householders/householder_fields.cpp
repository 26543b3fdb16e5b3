/*
 * Trims the texts of a householder's boxes and finds the first reason to refuse a save; the checks
 * test for emptiness alone, so blanks must be trimmed first.
 */
#include "householders/householder_fields.h"

#include "platform/text/dates.h"

using namespace Qt::StringLiterals;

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
    // An empty date passes, so both dates are optional.
    const auto notDate = [](const QString& text) { return !text.isEmpty() && !text::parseDateText(text); };
    if (fields.number.isEmpty())
        return {u"用户编号不能为空。"_s, NumberBox};
    if (fields.name.isEmpty())
        return {u"用户名称不能为空。"_s, NameBox};
    if (fields.typeNo.isEmpty())
        return {u"用户类型必须指定！"_s, TypeList};
    if (notDate(fields.opened))
        return {u"立户日期无效。"_s, OpenedBox};
    if (notDate(fields.cancelled))
        return {u"注销日期无效。"_s, CancelledBox};
    // The default result has an empty message, which passed() reads as success.
    return {};
}

} // namespace wy::householders
