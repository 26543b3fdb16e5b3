#pragma once
// The statements of the rights editor on the account set: the system
// operators, the report titles that caption the report boxes, and one
// operator's rights string read and stored by name.
#include "platform/db/db_error.h"
#include <QMap>
#include <QString>
#include <QStringList>

namespace wy::db {
class Connection;
} // namespace wy::db

namespace wy::startup {

// FName of every system operator (GY_SYSTEM) in FNO order.
db::DbError loadOperatorNames(db::Connection& connection, QStringList& names);

// Titles of the reports 100 to 420 by ID, from their '方案' rows (Null as
// empty); the first row of an ID counts.
db::DbError loadReportTitles(db::Connection& connection, QMap<int, QString>& titles);
// The caption of a report box: the report's title, or "<未使用>" without one.
QString reportBoxCaption(const QMap<int, QString>& titles, int reportId);

struct OperatorRights {
    enum class Outcome { Found, NotFound, Failed };
    Outcome outcome = Outcome::NotFound;
    QString name;   // FName as the table holds it
    QString rights; // 权限, empty for Null
    db::DbError error;
};

// The operator whose FName is the trimmed name. An empty name is no lookup:
// Found with both outputs empty.
OperatorRights ReadOperatorRights(db::Connection& connection, const QString& name);

// Stores the rights string of the operator named, while the row still holds
// readRights (the rights as the editor read them, Null read as empty); the
// row-changed error when another workstation changed or deleted it first.
db::DbError saveOperatorRights(db::Connection& connection, const QString& name, const QString& readRights,
                               const QString& rights);

} // namespace wy::startup
