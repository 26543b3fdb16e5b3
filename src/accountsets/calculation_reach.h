#pragma once
// What a change of one fee item can reach in the period's calculation, so
// that a save tries only that: the item itself, the items that read it,
// directly or through others, and the totals. An item outside the reach is
// left as stored, which is what the calculation would write only where the
// stored values are those its expression gives now: the items whose stored
// values differ from their expression on any row of the period, found in one
// read, are taken into the reach with everything reading them.
#include "accountsets/fee_calculation.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace wy::db {
class Connection;
} // namespace wy::db

namespace wy::accountsets {

// A calculated fee item in use, in 计算顺序 order: its code and its value in SQL.
struct CalculatedItem {
    QString code;
    QString valueSql;
};

// The codes, in the items' order, of the items reached from the given codes:
// those named, and every item reading a reached one, directly or through others.
QStringList reachedItems(const std::vector<CalculatedItem>& items, const QStringList& from);

// The calculated items the period's calculation must run again after the
// item of changedCode changed, as the items stand in the open transaction.
// nullopt when the whole calculation is to be tried: the items cannot be
// read or translated, the stored values cannot be compared, or the unit
// prices of some row are not its type's (the calculation would change them
// under every item).
std::optional<QStringList> itemsTheChangeReaches(db::Connection& connection, const FeeCalculationSettings& settings,
                                                 const QString& changedCode);

} // namespace wy::accountsets
