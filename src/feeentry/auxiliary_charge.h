#pragma once
// An auxiliary charge confirmed for the shown row: its amount added to the
// input item that takes such charges (the setting FOtherHJItem), as money
// added to the item's value, and a line about it in the row's remark.
#include "platform/text/value.h"

#include <QString>
#include <optional>

namespace wy::feeentry {

struct ChargedItem {
    text::Value value; // the item's new value
    QString text;      // as the cell shows it: the plain number
};

// The item's new value, or nullopt when the sum leaves it as it was, or
// passes the money range: refusal then receives 数值溢出 (else it is emptied).
std::optional<ChargedItem> itemWithCharge(const text::Value& itemValue, const QString& amountTyped, QString& refusal);

// The remark with the charge's line: on a line of its own, the charge, a line
// break, "  = ", the amount as typed and "元".
QString remarkWithCharge(const QString& remark, const QString& charge, const QString& amountTyped);

} // namespace wy::feeentry
