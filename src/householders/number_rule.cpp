/*
 * Turns the rule text into a list of named lengths, then walks a number with it, cutting one piece
 * after another from the left. The order of the rule's lines thus decides which characters each
 * item gets.
 */
#include "householders/number_rule.h"

#include "platform/text/numbers.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace wy::householders {

std::vector<NoRuleItem> cutNoRule(const QString& rule)
{
    std::vector<NoRuleItem> items;
    for (const QString& line : rule.split(u'\n')) {
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0)
            continue;
        const int length = int(std::lround(text::val(line.mid(equals + 1).trimmed())));
        items.push_back({line.left(equals).trimmed().toUpper(), std::max(length, 0)});
    }
    return items;
}

NoRuleResult applyNoRule(const std::vector<NoRuleItem>& items, const QString& number)
{
    NoRuleResult result;
    if (items.empty())
        return result;
    QString address;
    qsizetype position = 0;
    for (const NoRuleItem& item : items) {
        // With 区号=1, 楼号=2, 单元=1, 楼层=1, 室号=2, the number A051302 gives "A区05#楼1单元302室": the floor
        // has no suffix and runs into the room. A number too short yields empty pieces, yet their
        // suffixes are still added.
        const QString piece = number.mid(position, item.length);
        const QString leadingNumber = text::numberText(text::val(piece));
        if (item.name == u"区号") {
            result.area = piece;
            address += piece + u'区';
        } else if (item.name == u"楼号") {
            result.building = piece;
            address += piece + u"#楼"_s;
        } else if (item.name == u"单元") {
            result.unit = leadingNumber;
            address += piece + u"单元"_s;
        } else if (item.name == u"楼层") {
            result.floor = leadingNumber;
            address += piece;
        } else if (item.name == u"室号") {
            address += piece + u'室';
        }
        // An item with an unknown name still uses up its characters.
        position += item.length;
    }
    result.address = address;
    return result;
}

} // namespace wy::householders
