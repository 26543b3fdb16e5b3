#pragma once
// Closing the current period of an account set: in one transaction, the next
// period's fee rows of every active householder and every building, with the
// closing balance as the new opening balance and the items' carried-forward
// values; areas and buildings nothing refers to any more released; the
// settings row advanced with the next period's dates and payment deadline;
// the bill counter back to 0. At the end of a year a copy of the set as it
// stood is made first (set_store.h: beside the file, or a database of its
// own on the server), named for its year once the closing is committed.
// Nothing of a failed closing stays. The work points (services/work_points.h)
// "closing copied", "closing carried", "closing advanced" lie inside its
// transaction, "closing committed" after it. A
// period with unpaid rows the calculation has not charged is not closed.
// On a server whose set holds its own closing (db::closePeriodOnServer) the
// carried items' values are read here and everything is written there, where
// the server checks the operator's right and the period.
#include "accountsets/period_calendar.h"

#include <QDate>
#include <QString>

#include <optional>

namespace wy::db {
class Connection;
} // namespace wy::db

namespace wy::accountsets {

class SetStore;

struct ClosingRequest {
    PeriodCode current; // FCurrPeriod as the closing read it
    int periodsPerYear = 12;
    QDate firstDate; // of the next period, as the operator confirmed it
    QDate lastDate;
    // What the year-end copy is made, named and dropped through: the owner's
    // login on a server whose operators log in as themselves
    // (startup/owner_login.h); empty: the closing's own connection.
    QString copyConnectionString{};
};

struct ClosingResult {
    QString error; // the failed step's text, CR LF, the reason; empty on success
    PeriodCode next{};
    QString yearEndCopy{};     // the copy of the set made at year end; empty otherwise
    QString yearEndCopyNote{}; // where it went, as the set's store tells it
    QString settled{};         // what became of a copy an earlier closing killed midway left; empty for none
};

// The copy of a set closed at the end of year: beside the set, its name
// followed by "_" and the year, e.g. DEMO_2024.ZQ; never a file that exists
// (then DEMO_2024_2.ZQ, DEMO_2024_3.ZQ …).
QString yearEndCopyPath(const QString& accountSetPath, int closedYear);

// Where a closing makes its year-end copy of the file set until it is
// committed: a closing killed before leaves no copy under its year's name.
QString closingCopyPath(const QString& accountSetPath);

// "第N期有 n 条记录的费用尚未计算，不能结帐。", CR LF, what to do first.
QString uncalculatedClosingRefusal(int period, long long rows);

// The message after a successful closing: the next period and where the
// year-end copy went.
QString closingDoneMessage(const ClosingResult& result);

// Checks the next period's dates as the dialog offers them: empty when good,
// else the message for the operator.
QString checkNextPeriodDates(const QString& firstDate, const QString& lastDate);

class PeriodEndClosing {
public:
    explicit PeriodEndClosing(db::Connection& connection) : connection_(connection) {}

    ClosingResult close(const ClosingRequest& request);

private:
    QString run(const ClosingRequest& request, ClosingResult& result, SetStore& store);
    QString carryFeeRows(int current, int next);
    QString carryBuildingRows(int current, int next);
    QString releaseUnusedAreas();
    QString closeOnServer(const ClosingRequest& request, ClosingResult& result);
    QString nextDeadline(const ClosingRequest& request, PeriodCode next, std::optional<QDate>& deadline);
    QString advanceSettings(const ClosingRequest& request, PeriodCode next);
    QString resetBillCounter();

    db::Connection& connection_;
};

} // namespace wy::accountsets
