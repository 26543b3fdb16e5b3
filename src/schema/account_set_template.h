#pragma once
// The account-set template: every table, every saved query (with the
// triggers the data layer gives views), the fee views as built for no fee
// items, and the rows an account set starts with. "Initialised, not enabled":
// the operator keeps the base data and then enables it.
#include "platform/db/connection.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace wy::schema {

// Schema version of the template, the set's version (db::readSetVersion): 2 added the index
// of a period's fee rows in householder-number order; from 3 every view keeps
// the SELECT it was made from (a grouped report reads only the joins it needs);
// 4 added the index of every period's fee rows in householder-number order;
// 5 added the mark of the fee rows the calculation has charged (FCalculated);
// 6 added the change stamp of every fee row (FStamp, its counter IC交费变更
// and the triggers that give it); from 7 a write that leaves a fee row's
// stamped values as they were gives it no new stamp; 8 added the index of the
// fee rows by payment state; 9 added the set's backup settings and the record
// of its backups (MM备份设置, MM备份记录); 10 added the trail of changes (MM审计记录),
// which a set on a server keeps through triggers of its own; 11 made the
// server's function that writes the trail again, cheaper a row.
// A view's row fact (which columns name one row, which joins keep the rows) is
// proven from the SELECT kept in its notes while that SELECT still translates
// to the body SQLite keeps. So a change to how the translator prints SQL
// un-proves every stored view's fact, and turns off every shortcut over views,
// until both versions below are raised: a set opened then has its views made
// again.
inline constexpr int kTemplateSchemaVersion = 11;
inline constexpr int kViewsKeepTheirSelectVersion = 3;
inline constexpr int kMarksCalculatedRowsVersion = 5;
inline constexpr int kStampsFeeRowsVersion = 6;
inline constexpr int kStampsOnlyChangesVersion = 7;
// The first version a set on a server can have (a copy takes only a set of
// the current version), and the one that keeps the record of its backups.
inline constexpr int kFirstServerVersion = 8;
inline constexpr int kKeepsItsBackupsVersion = 9;
inline constexpr int kKeepsTrailVersion = 10;
inline constexpr int kTrailWrittenCheaperVersion = 11;

// Marks the set as of that version, in the caller's write; empty on
// success, else the failure.
QString markTemplateVersion(db::Connection& connection);

// The names of the template's tables, in the order the template creates them.
QStringList templateTableNames();

// The names of the saved queries the program makes: the template's views
// and the fee views.
QStringList templateViewNames();

// The name of every object the template makes on either engine: its tables,
// views (the fee views among them), indexes, triggers and the functions of a
// server's triggers.
QStringList templateObjectNames();

// Drops the template's views and the fee views and makes them all again, the
// fee views over the set's fee items; a view the set lacks is made. Runs on an
// Access-dialect connection, in the caller's write.
QString makeViews(db::Connection& connection);

// Creates the template file at path. fill, when set, fills the set further
// (on the file under its temporary name) before it takes its place. Empty on
// success, else the failure; an existing file is never touched.
QString createAccountSetTemplate(const QString& path,
                                 const std::function<QString(const QString& buildPath)>& fill = {});

} // namespace wy::schema
