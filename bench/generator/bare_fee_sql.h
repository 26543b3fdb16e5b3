#pragma once
// The fee items of a generated set as hand-written SQLite writes them, for
// the baselines that work fee rows out without the layer.
#include "large_set_model.h"

#include <string>
#include <vector>

namespace wy::bench {

// The item's column, quoted.
inline std::string bareColumn(const FeeItemDef& item)
{
    return '"' + item.code.toStdString() + '"';
}

// A calculated item's value over IC交费 (alias f) and the householder (alias
// u), rounded to the amount decimals; empty for an item that is not calculated.
// On a server a value is rounded as a decimal, as the program's Format reads
// a double there.
inline std::string bareItemValue(const FeeItemDef& item, const std::vector<FeeItemDef>& items, bool server = false)
{
    const std::string price = "f.单价" + std::to_string(item.priceSlot);
    std::string value;
    switch (item.kind) {
    case ItemKind::MeterCharge:
        value = "(f." + bareColumn(items[item.source]) + "-f." + bareColumn(items[item.source - 1]) + ")*" + price;
        break;
    case ItemKind::AreaCharge: value = "u.建筑面积*" + price; break;
    case ItemKind::FixedCharge: value = price; break;
    case ItemKind::CountCharge: value = "f." + bareColumn(items[item.source]) + "*" + price; break;
    case ItemKind::FlagCharge:
        value = "CASE WHEN f." + bareColumn(items[item.source]) + "=1 THEN " + price + " ELSE 0 END";
        break;
    default: return {};
    }
    return server ? "round((" + value + ")::numeric,2)" : "round(" + value + ",2)";
}

} // namespace wy::bench
