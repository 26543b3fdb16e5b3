#pragma once
// Reading the trail of changes a set on a server keeps (MM审计记录, written
// by the server): what ADMIN's window shows and exports, filtered by date,
// operator's login, householder and table. The server keeps its time in UTC;
// the dates chosen and the times shown are the workstation's own.
#include "platform/db/db_error.h"
#include "platform/text/value.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace wy::db {
class Connection;
} // namespace wy::db

namespace wy::accountsets {

// The tables whose writes the trail keeps, as the window offers them.
const QStringList& trailTables();

struct TrailFilter {
    QDate from;          // the first day shown, none when invalid
    QDate to;            // the last day shown, none when invalid
    QString login;       // a login's rows alone, all when empty
    QString householder; // 用户编号, all when empty
    QString table;       // one table's rows alone, all when empty
};

struct TrailRow {
    QDateTime time; // local
    QString login;
    QString address;
    QString table;
    QString operation;
    QString key;
    QString householder;
    QString before;
    QString after;
};

// How many rows the window shows at most: the newest.
inline constexpr int TrailRowsShown = 5000;

// The rows the filter lets through, newest first: every one (all, for the
// workbook), or at most TrailRowsShown (truncated set when there were more).
// stop is asked between rows.
db::DbError readTrail(db::Connection& connection, const TrailFilter& filter, bool all, std::vector<TrailRow>& rows,
                      bool& truncated, const std::function<bool()>& stop = {});

// The window's and the workbook's columns, and a row as the workbook's values.
QStringList trailHeadings();
std::vector<text::Value> trailValues(const TrailRow& row);

} // namespace wy::accountsets
