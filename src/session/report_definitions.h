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
// What a replacing write does with the print settings stored under the ID:
// the print settings dialog writes them on their own, so a definition edited
// since they were read must not put its older copy back.
enum class StoredPrintSettings { Replace, Keep };
// Replaces every row of the definition with the rows given, in one transaction
// for a stored definition (a reader never meets half of it, a failure leaves
// the old one whole). With Keep, the '打印' row stored under the ID at the
// moment of writing is written back in place of the given one.
db::DbError writeReportDefinition(db::Connection& connection, int id, const ReportRows& rows,
                                  StoredPrintSettings print = StoredPrintSettings::Replace);
// Deletes every row of the definition, its print settings included.
db::DbError deleteReportDefinition(db::Connection& connection, int id);

// Whether a definition has a title row ('方案'), as the designer's import asks.
db::DbError reportDefinitionExists(db::Connection& connection, int id, bool& exists);

// Fee-item maintenance keeps the definitions over a fee view in step with its
// items: the conditions and plain output columns that name the item by its
// old name take the new one, or go with the item. Expression columns keep
// the name they spell.
db::DbError renameReportField(db::Connection& connection, const QString& queryTable, const QString& oldName,
                              const QString& newName);
db::DbError removeReportField(db::Connection& connection, const QString& queryTable, const QString& name);

// The titles (the '方案' rows) of the definitions from firstId to lastId, in ascending ID.
db::DbError readReportTitles(db::Connection& connection, int firstId, int lastId,
                             const std::function<void(int id, const QString& title)>& take);

// The print settings block of a report (its '打印' row); empty when it has none.
db::DbError readReportPrintSettings(db::Connection& connection, int id, QString& block);
// Replaces the '打印' row of a report, inside the caller's transaction.
db::DbError saveReportPrintSettings(db::Connection& connection, int id, const QString& block);

} // namespace wy::session
