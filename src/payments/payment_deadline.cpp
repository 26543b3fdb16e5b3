/*
 * Reads the operator's deadline answer and writes the deadline into unpaid fee rows. Both setters
 * go through updateUnpaid inside session::inShownPeriod; setPeriodDeadline first writes the
 * account-set row in the same work and brings the cache up to date at the end. An empty deadline
 * stands for none and is written as NULL.
 */
#include "payments/payment_deadline.h"

#include "platform/db/bound_statement.h"
#include "platform/db/connection.h"
#include "platform/text/dates.h"
#include "session/ais_settings_cache.h"
#include "session/period_guard.h"

using namespace Qt::StringLiterals;

namespace wy::payments {

namespace {

text::Value deadlineValue(const std::optional<QDate>& deadline)
{
    return deadline ? text::Value(text::dateText(*deadline)) : text::Value::null();
}

db::DbError updateUnpaid(db::Connection& connection, const std::optional<QDate>& deadline, const RowCondition& rows,
                         long long* written)
{
    // The deadline's place stands in the SET clause, ahead of the condition, so its value must
    // come first.
    std::vector<text::Value> values{deadlineValue(deadline)};
    values.insert(values.end(), rows.values.begin(), rows.values.end());
    // A comparison with NULL is not true in SQL, so rows without a flag need their own test to
    // count as unpaid.
    db::Sql sql = u"UPDATE IC交费 SET 缴费期限=? WHERE (FFlag<>'Y' OR FFlag IS NULL)";
    // The parentheses keep an OR inside the caller's condition from reaching paid rows.
    if (!rows.sql.isEmpty())
        sql += u" AND (" + rows.sql + u")";
    return db::executeBound(connection, sql, values, written);
}

} // namespace

DeadlineAnswer readDeadlineAnswer(const QString& answer)
{
    const QString text = answer.trimmed();
    if (text.isEmpty())
        return {};
    if (text.compare(u"NULL"_s, Qt::CaseInsensitive) == 0)
        return {DeadlineAnswer::Clear, {}};
    if (const auto date = text::parseDateText(text))
        return {DeadlineAnswer::Date, date->date()};
    return {DeadlineAnswer::Invalid, {}};
}

db::DbError setPeriodDeadline(db::Connection& connection, const std::optional<QDate>& deadline, int period)
{
    const db::DbError error = session::inShownPeriod(connection, period, [&] {
        long long changed = 0;
        db::DbError e =
            db::executeBound(connection, u"UPDATE MMAisSet SET FLateJFDate=?", {deadlineValue(deadline)}, &changed);
        // An update that meets no row is no database error, so it is made one here; otherwise the
        // fee rows would get a deadline that the settings do not hold.
        if (!e.isError() && changed == 0)
            e = db::DbError::make(db::ErrorCategory::RowChanged, u"MMAisSet holds no row."_s,
                                  u"帐套设置表中没有记录。"_s);
        if (!e.isError())
            e = updateUnpaid(connection, deadline, {u"FPeriod=?", {period}}, nullptr);
        return e;
    });
    if (!error.isError()) {
        // The cache takes a date-time at midnight, while the table was given the date as text. A
        // cache without this column is left alone.
        if (auto* column = session::AisSetCache::instance().find(u"FLateJFDate"_s))
            column->value = deadline ? text::Value(QDateTime(*deadline, QTime())) : text::Value::null();
    }
    return error;
}

db::DbError setRowsDeadline(db::Connection& connection, int shownPeriod, const std::optional<QDate>& deadline,
                            const RowCondition& rows, long long* written)
{
    return session::inShownPeriod(connection, shownPeriod,
                                  [&] { return updateUnpaid(connection, deadline, rows, written); });
}

QString deadlineSetNote(const DeadlineAnswer& answer, const QString& rowsReached, long long written)
{
    // Meant for Date and Clear answers: every kind but Date gives the text for a cancelled
    // deadline.
    const QString done = answer.kind == DeadlineAnswer::Date ? u"缴费期限已设置为 "_s + text::dateText(answer.date)
                                                             : u"缴费期限已取消"_s;
    return done + u"："_s + rowsReached + u"，共 "_s + QString::number(written) + u" 条。"_s;
}

} // namespace wy::payments
