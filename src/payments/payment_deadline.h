#pragma once
// The payment deadline of unpaid fee rows: the operator's answer read as a
// date or as "NULL" (any case) for none, and the rows written in one
// transaction with a canonical date. The cashier's command also stores the
// date as the current period's deadline (FLateJFDate); the settings cache
// takes the new value only after the commit.
#include "platform/db/db_error.h"
#include "platform/db/sql.h"
#include "platform/text/value.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace wy::db {
class Connection;
} // namespace wy::db

namespace wy::payments {

struct DeadlineAnswer {
    enum Kind { Nothing, Clear, Date, Invalid } kind = Nothing;
    QDate date;
};

// Trimmed: empty → Nothing; "null" in any case → Clear; a date → Date; else Invalid.
DeadlineAnswer readDeadlineAnswer(const QString& answer);

// What the payment list says once the deadline is written, naming the rows it
// reached and how many: "缴费期限已设置为 2026-12-05：第202412期的全部未缴费
// 记录，共 37 条。", for a cleared one "缴费期限已取消：…".
QString deadlineSetNote(const DeadlineAnswer& answer, const QString& rowsReached, long long written);

// A condition over IC交费 with its bound values, "" for all rows.
struct RowCondition {
    db::Sql sql;
    std::vector<text::Value> values;
};

// FLateJFDate and the deadline of every unpaid row of the period, in one
// transaction refused once the set stands at another period than the one
// given (the one the window was shown); the cache follows after the commit.
// The error is returned, not shown.
db::DbError setPeriodDeadline(db::Connection& connection, const std::optional<QDate>& deadline, int period);

// The deadline of the unpaid rows that the condition selects, in one
// transaction refused once the set stands at another period than shownPeriod;
// rows receives the number of rows written.
db::DbError setRowsDeadline(db::Connection& connection, int shownPeriod, const std::optional<QDate>& deadline,
                            const RowCondition& rows, long long* written = nullptr);

} // namespace wy::payments
