#pragma once
// The period's fee calculation: for every unpaid fee row of the current
// period, the unit prices of its householder type, each calculated fee item
// in 计算顺序 order, the period's charge, the deadline and the amounts due
// and to pay, in one transaction and entirely in SQL (one UPDATE per step over
// all rows; no fee row is read). Paid rows and other periods stay as they are.
// Asks and shows nothing: the command around it does.
#include "accountsets/fee_expression_sql.h"
#include "platform/db/db_error.h"
#include "platform/db/sql_fragment.h"
#include "platform/text/value.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace wy::db {
class Connection;
} // namespace wy::db

namespace wy::accountsets {

// What the calculation reads of the account set's settings (MMAisSet).
struct FeeCalculationSettings {
    bool started = false; // FInitFlag set and FCurrPeriod given
    qint64 currentPeriod = 0;
    QString deadline; // FLateJFDate as text; empty when Null
    int decimalsJE = 2;
    int decimalsSJ = 2;
    int decimalsQty = 2;
};

// The settings from a lookup of MMAisSet columns by name (the settings cache).
FeeCalculationSettings feeCalculationSettings(const std::function<text::Value(const QString&)>& setting);
// The settings from the first row of MMAisSet on the connection. Empty on
// success, else the database's description.
QString readFeeCalculationSettings(db::Connection& connection, FeeCalculationSettings& settings);

// Whether the calculation can write an item's value (its SQL form) through
// the view into its money column: the item's statement, as the calculation
// makes it with the set's settings, is prepared (its nesting and names
// checked), and the values it would write now must be amounts the set keeps
// (db::largestMoneyKept). column: the item's code, its column's name. Empty
// when it can, else the database's description.
QString checkCalculatedItem(db::Connection& connection, const QString& view, const QString& column,
                            const FeeExpressionSql& value, bool money);

struct CalculationTrial {
    QString failure;      // as FeeCalculation::run() tells it; empty when it runs
    bool lockMet = false; // the failure is another workstation's lock, no value's fault
    bool stopped = false; // the operator stopped it: no value's fault either
};

// Told before each statement of a calculation: how many ran of how many;
// false stops the calculation there, as an interrupted statement.
using CalculationProgress = std::function<bool(int done, int total)>;

// The period's calculation tried inside the caller's write transaction, on
// the fee items as they stand in it, and undone, the transaction left open.
// An account set not started yet has nothing to calculate: it runs.
// changedItem, when given, narrows the trial to what a change of that item
// can reach (calculation_reach.h): the items reached and the totals, the
// unit prices and the other items left as stored, which the calculation
// would leave so too.
CalculationTrial tryCalculationUndone(db::Connection& connection, const CalculationProgress& progress = {},
                                      const QString& changedItem = {});

// The text shown when the account set has no current period yet.
QString notStartedMessage();

class FeeCalculation {
public:
    // transState, when given, follows the transaction: "BEGIN", then "COMMIT"
    // or "ROLL".
    explicit FeeCalculation(db::Connection& connection, QString* transState = nullptr);

    // Empty on success. Otherwise the step that failed, a line break and the
    // database's description, and nothing of the run stays. Refuses before
    // the account set is started.
    QString run(const FeeCalculationSettings& settings);

    // The calculation of the rows of settings.currentPeriod that also meet
    // condition (" AND …"), inside the caller's transaction, which the caller
    // ends: a trial of values no calculation could take. Empty when it ran;
    // else as run().
    QString calculateRows(const FeeCalculationSettings& settings, const db::SqlFragment& condition);
    // The last failing statement met another workstation's lock.
    bool lockMet() const { return failureCategory_ == db::ErrorCategory::Locked; }
    // The last failing statement was stopped, by the progress or the connection's interrupt check.
    bool stopped() const { return failureCategory_ == db::ErrorCategory::Interrupted; }
    void setProgress(CalculationProgress progress) { progress_ = std::move(progress); }
    // Only these calculated items (codes) are run, and the unit prices are
    // not: the rest stands as stored. The last of them, read by none, and
    // the totals are first bounded by one read and written only where it
    // finds a row beyond. nullopt: the whole calculation.
    void setOnlyItems(std::optional<QStringList> codes) { onlyItems_ = std::move(codes); }

private:
    enum class Attempt {
        EndAtFailure,   // committed; its first failing statement ends it
        NameHouseholder // after a failure: the same again to name whose row fails it, rolled back
    };
    // One calculation in a write transaction of its own; empty when committed.
    QString calculateInTransaction(const FeeCalculationSettings& settings, Attempt attempt);
    // The names by which an expression reads the apportioned values of its
    // building: the view's own names and the apportioned item codes;
    // nullopt when they cannot be read.
    std::optional<QStringList> apportionedViewNames();
    // Runs a statement over the rows; a failure names the step and, when one
    // row alone makes it fail, the householder of that row.
    QString executeOverRows(const QString& step, const db::SqlFragment& sql, const db::SqlFragment& rows);
    void setState(const char16_t* state);

    db::Connection& connection_;
    QString* transState_;
    bool namesHouseholder_ = true;
    bool rowsMayBeAtFault_ = false; // the last failing statement failed on a value, not a lock or a stop
    db::ErrorCategory failureCategory_ = db::ErrorCategory::None; // of the last failing statement
    CalculationProgress progress_;
    std::optional<QStringList> onlyItems_;
    int statementsDone_ = 0;
    int statementsInAll_ = 0;
    QString namedHouseholder_; // whose row the last failing statement failed on alone
};

// Runs the calculation on the open account set with its own settings row.
// Empty on success.
QString calculateFees(db::Connection& connection);

// The same on the account-set file at path (the demo set when it is made).
QString calculateFeesOnFile(const QString& path);

} // namespace wy::accountsets
