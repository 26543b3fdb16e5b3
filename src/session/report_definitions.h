#pragma once
// The stored report definitions: the one place that reads, writes and deletes
// the rows of OUTINI. A definition is all rows of one ID.
//
// Working copies, under the working IDs 1001 to 1010 that a report window
// takes for its life, are what a report window runs after its designer dialog
// has been confirmed. They live in this running program only and never in
// the shared file, so that no other workstation, nor a second program on this
// one, can read, overwrite or delete them; they are gone when the program ends.
#include "platform/db/db_error.h"
#include "session/report_row.h"
#include <QString>
#include <functional>

namespace wy::db {
class Connection;
} // namespace wy::db

namespace wy::session {

inline constexpr int FirstWorkingCopyId = 1001;
inline constexpr int LastWorkingCopyId = 1010;
bool isWorkingCopyId(int id);
bool hasWorkingCopy(int id);
// Forgets every working copy (a new session).
void forgetWorkingCopies();

// The rows of a definition in the order they were stored; none when it does not exist.
db::DbError readReportDefinition(db::Connection& connection, int id, ReportRows& rows);
// Replaces every row of the definition with the rows given, in one transaction
// for a stored definition.
db::DbError writeReportDefinition(db::Connection& connection, int id, const ReportRows& rows);
// Deletes every row of the definition, its print settings included.
db::DbError deleteReportDefinition(db::Connection& connection, int id);

// The titles (the '方案' rows) of the definitions from firstId to lastId, in ascending ID.
db::DbError readReportTitles(db::Connection& connection, int firstId, int lastId,
                             const std::function<void(int id, const QString& title)>& take);

// The print settings block of a report (its '打印' row); empty when it has none.
db::DbError readReportPrintSettings(db::Connection& connection, int id, QString& block);
// Replaces the '打印' row of a report, inside the caller's transaction.
db::DbError saveReportPrintSettings(db::Connection& connection, int id, const QString& block);

} // namespace wy::session
