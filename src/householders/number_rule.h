#pragma once
// The householder number rule (setting FNoRule): lines NAME=LEN that cut a
// typed number into area, building, unit, floor and room, and build the
// address from the pieces.
#include <QString>
#include <optional>
#include <vector>

namespace wy::householders {

struct NoRuleItem {
    QString name; // upper-cased
    int length = 0;
};

// The rule's lines in order. Blank lines and lines without "=" (a trailing
// line break leaves one) are skipped; a negative length counts as 0.
std::vector<NoRuleItem> cutNoRule(const QString& rule);

// What the rule makes of a number: the codes to choose in the area and
// building lists, the unit and floor boxes' texts, and the address. A piece
// the rule has no item for stays unset; with no items nothing is set.
struct NoRuleResult {
    std::optional<QString> area;
    std::optional<QString> building;
    std::optional<QString> unit;
    std::optional<QString> floor;
    std::optional<QString> address;
};
NoRuleResult applyNoRule(const std::vector<NoRuleItem>& items, const QString& number);

} // namespace wy::householders
