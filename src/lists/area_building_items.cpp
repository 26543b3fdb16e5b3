/*
 * Reads code and name pairs for all areas or for one area's buildings, and turns them into display
 * texts. Both readers go through readItems(), which puts an item with an empty code in front of
 * the rows; callers that need real entries only start at index 1.
 */
#include "lists/area_building_items.h"

#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/row_pass.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace wy::lists {

namespace {

constexpr int CodeWidth = 4;

// Items from the rows of a code/name query after the item meaning "all".
db::DbError readItems(db::Connection& connection, const db::Sql& sql, const std::vector<text::Value>& values,
                      const QString& codeField, const QString& allText, std::vector<CodeItem>& items)
{
    // Done before the query, so after a failed open the list holds just the item for all.
    items.clear();
    items.push_back({QString(), allText});
    db::Recordset rs;
    if (const db::DbError error = rs.open(sql, connection, db::CursorType::ForwardOnly, db::LockType::ReadOnly, values);
        error.isError())
        return error;
    const int code = rs.fieldIndex(codeField);
    const int name = rs.fieldIndex(u"名称"_s);
    for (; !rs.eof(); db::nextRow(rs))
        items.push_back({rs.value(code).toText(), rs.value(name).toText()}); // Null is empty text
    return {};
}

} // namespace

QString CodeItem::text() const
{
    // Code "7" becomes "7   |name", from which codeOf() gets "7" back.
    return code.left(CodeWidth).leftJustified(CodeWidth, u' ') + u'|' + name;
}

QString CodeItem::codeOf(const QString& text)
{
    return text.left(CodeWidth).trimmed();
}

QStringList namedTexts(const std::vector<CodeItem>& items)
{
    // Counted in a pass of its own, because a name's first item must already know of a later
    // double.
    QHash<QString, int> named;
    for (const CodeItem& item : items)
        ++named[item.name.trimmed()];
    QStringList texts;
    for (const CodeItem& item : items) {
        const QString name = item.name.trimmed();
        // Two items named A with codes 1 and 2 show as "A（1）" and "A（2）", and a nameless code 3 as
        // "（3）". The item with an empty code shows its bare name in any case.
        const bool alone = !name.isEmpty() && named.value(name) == 1;
        texts << (alone || item.code.isEmpty() ? name : name + u"（"_s + item.code.trimmed() + u"）"_s);
    }
    return texts;
}

db::DbError readAreaItems(db::Connection& connection, std::vector<CodeItem>& items)
{
    return readItems(connection, u"SELECT 区号,名称 FROM MM区域 ORDER BY 区号", {}, u"区号"_s, u"全部区域"_s, items);
}

db::DbError readBuildingItems(db::Connection& connection, const QString& areaCode, std::vector<CodeItem>& items)
{
    return readItems(connection, u"SELECT 楼号,名称 FROM MM楼座 WHERE 区号=? ORDER BY 楼号", {areaCode}, u"楼号"_s,
                     u"全部楼座"_s, items);
}

} // namespace wy::lists
