#pragma once
// Brings an account set made by an earlier version of the template up to the
// current one: first the columns the program writes that the set lacks are
// added, each filled for the rows already there, and the fee rows' change
// stamps are given by triggers from then on; then its views are made again
// so that each keeps the SELECT it was made from (grouped reports read only
// the joins they need), the template's indexes it lacks are built (the lists
// read their rows in order from them instead of sorting) and its schema version
// is raised. Each is one write, the version last. A set at the current version
// is only read.
#include "platform/db/connection.h"
#include "platform/text/value.h"

#include <QString>

namespace wy::schema {

struct UpgradeResult {
    // Empty when the set is up to date, else why it could not be brought
    // there (a read-only file, another workstation writing, a file that is no
    // account set); the set is then left as it was.
    QString failure;
    // False while the set lacks a column the program writes, or when it could
    // not be read whether it does (another workstation held the file past the
    // wait): it cannot be worked on until an upgrade succeeds. Indexes and
    // views only make it slower.
    bool usable = true;
};

// It waits for another workstation's lock as long as a statement does
// (busyTimeoutMs) before it gives up on the columns, and not at all for the
// rest.
UpgradeResult upgradeAccountSet(const QString& path, int busyTimeoutMs = db::ConnectionOptions().busyTimeoutMs);

// Whether the set is of an earlier version, which upgradeAccountSet brings up
// to date (the backup before it is the caller's); false when its version
// cannot be read, which the upgrade then tells.
bool upgradeDue(const QString& path);

// Whether the set lacks a column the program writes although it was opened
// with them: another workstation restored an older backup over it. A
// workstation that has it open must open it again, which adds them.
bool lacksAddedColumns(const QString& path);

// Whether the upgrade adds the column, or the table, to a set made earlier: a
// set without it is still an account set.
bool addedByUpgrade(const QString& table, const QString& column);
bool tableAddedByUpgrade(const QString& table);

// The mark FCalculated the upgrade gives a fee row already there (its
// FPeriod, FFlag, 本期金额 and 应缴金额, and the set's FCurrPeriod): set
// but on a row of the current period still unpaid at 本期金额 and 应缴金额 0,
// which the calculation may not have reached yet. A copy of older books gives
// each row it writes the same.
bool markedCalculatedOnUpgrade(const text::Value& period, const text::Value& currentPeriod, const text::Value& flag,
                               const text::Value& amount, const text::Value& due);

} // namespace wy::schema
