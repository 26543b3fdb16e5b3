#pragma once
// Demo account sets for the closing tests, and their state read straight from
// the file with SQLite's own SQL, apart from the code under test.
#include "accountsets/period_end_closing.h"
#include "platform/db/test_database.h"

#include <QString>
#include <QTemporaryDir>

#include <map>
#include <optional>

namespace wy::accountsets::test {

// The demo set at path, optionally grown to `householders` householders with
// fee rows of the current period, every row calculated. A step that fails
// fails the test; wrap the call in ASSERT_NO_FATAL_FAILURE to stop there.
void makeClosingSet(const QString& path, int householders = 0);

// Closes the file's set where the engine keeps it: the file itself, or a copy
// of it on the server, closed there and copied back over the file, so that
// the set is read as a file either way. A year-end copy made on the server
// is dropped.
ClosingResult closeOn(db::test::TestEngine engine, const QString& path, const ClosingRequest& request);

// Runs SQLite's own SQL on the file; the first column of the first row as text.
QString nativeValue(const QString& path, const QString& sql);
QString nativeExecute(const QString& path, const QString& sql);

// The closing request of the set's current period, with its scheme's dates.
ClosingRequest requestFor(const QString& path);

// One householder's fee row, as the closing should carry it or did.
struct CarriedRow {
    QString balance;       // 期初结余 of the new row / 期末结余 of the old one
    QString previousMeter; // [01] of the new row / [02] of the old one
    bool operator==(const CarriedRow&) const = default;
};
using CarriedRows = std::map<QString, CarriedRow>;

// What closing `period` must give: each active householder's row of that period.
CarriedRows expectedCarry(const QString& path, int period);
// The rows of `period` as they are.
CarriedRows carriedRows(const QString& path, int period);

} // namespace wy::accountsets::test
