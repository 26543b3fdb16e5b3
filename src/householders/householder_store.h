#pragma once
// The statements that add, edit, rename, cancel and delete a householder.
// Each write runs in one transaction on the given connection with every
// operator text bound; a failure rolls back and returns the step's message,
// a line feed, a carriage return and the error. Empty means committed.
#include "householders/householder_fields.h"

#include <QDate>
#include <QString>
#include <optional>

namespace wy::db {
class Connection;
class WriteSteps;
} // namespace wy::db

namespace wy::householders {

using namespace Qt::StringLiterals;

// The separator between a householder write's failing step and its error.
inline const QString StepSeparator = u"\n\r"_s;

// Who writes a new householder: the register names the two inserts' steps in
// its own words, the entry dialog and the import in theirs.
enum class InsertWords { Register, NewEntry };

// The step that writes the fee row of a householder entered or imported.
inline const QString EntryFeeStep = u"更新“交费表”失败！"_s;

// A householder's fee row of the period as a new householder gets it: the
// number and period, the rest the table's defaults.
void insertFeeRow(db::WriteSteps& steps, const QString& step, int period, const QString& number);

// A new householder's fee row of the period and master row (制单人 the
// maker, Null when empty), and the referenced marks of its area, building
// and type, as steps of the caller's write, which the caller guards with the
// current period it was shown (session::shownPeriodGuard).
void insertHouseholder(db::WriteSteps& steps, int period, const HouseholderFields& fields, const QString& maker,
                       InsertWords words);

// Puts the householder into the period, the current one as the window was
// shown (refused once the set stands at another): its fee row of the period
// (number and period only, the rest the table's defaults) and its master row. A
// householder stored already (re-attached) has its master row updated and
// made active again instead of inserted. Marks its area, building and type
// referenced.
QString addHouseholder(db::Connection& connection, int period, const HouseholderFields& fields, bool reattach);

// Writes the panel over the master row of oldNumber, leaving 注销日期 as
// it is. A new number renames the fee rows of every period with it. Fails
// when the master row is no longer there.
QString editHouseholder(db::Connection& connection, const QString& oldNumber, const HouseholderFields& fields);

// Cancels the householder from the date, or makes it active again (nullopt).
QString setCancellation(db::Connection& connection, const QString& number, const std::optional<QDate>& date);

enum class DeleteScope { ShownPeriod, AllPeriods };
// ShownPeriod removes the fee row of the period, the current one as the
// window was shown (refused once the set stands at another); AllPeriods every
// fee row, paid ones included, and the master row.
QString deleteHouseholder(db::Connection& connection, const QString& number, int period, DeleteScope scope);

} // namespace wy::householders
