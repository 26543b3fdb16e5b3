/*
 * Holds one householder's bill as parallel vectors, one entry per row: the row as stored, the flag
 * the cashier wants and whether the row awaits calculation. Loading fills all three, marking and
 * toggling touch only the wanted flags, and the changed rows are found by comparing these with the
 * stored state. Nothing here writes to the database.
 */
#include "payments/cashier_bill.h"

#include "payments/uncalculated_rows.h"
#include "platform/db/query_only.h"
#include "platform/db/row_pass.h"

using namespace Qt::StringLiterals;

namespace wy::payments {

namespace {

// The householder's fee rows in the order of their periods, those that meet
// byPayment followed by the current period.
db::SqlFragment householderRows(const QString& code, const db::Sql& byPayment, int currPeriod)
{
    // byPayment must end in a comparison, because the bound period becomes its right side. The
    // brackets around it keep an OR inside from reaching rows of other householders.
    db::SqlFragment query;
    query.bind(u"SELECT * FROM 交费 WHERE 用户编号=", code).bind(u" and (" + byPayment, currPeriod);
    query += u") ORDER BY 期间";
    return query;
}

} // namespace

db::SqlFragment CashierBill::openRowsQuery(const QString& code, int currPeriod)
{
    // NULL <> 'Y' is not true in SQL, so rows without a flag need their own test.
    return householderRows(code, u"(缴纳否<>'Y' OR 缴纳否 Is Null) OR 缴纳期间=", currPeriod);
}

db::SqlFragment CashierBill::pastRowsQuery(const QString& code, int currPeriod)
{
    return householderRows(code, u"缴纳否='Y' AND NOT 缴纳否 Is Null AND 缴纳期间<>", currPeriod);
}

// The brackets are needed because AND binds tighter than OR. The list must hold at least one
// period, as an empty one would leave a bare "()".
db::SqlFragment CashierBill::printCondition(const QString& code, const std::vector<int>& periods)
{
    db::SqlFragment condition(u"(");
    for (std::size_t i = 0; i < periods.size(); ++i)
        condition.bind(i == 0 ? db::Sql(u"期间=") : db::Sql(u" or 期间="), periods[i]);
    return condition.bind(u") and 用户编号=", code);
}

db::SqlFragment CashierBill::rowCondition(const QString& code, int period)
{
    db::SqlFragment condition;
    return condition.bind(u"期间=", period).bind(u" and 用户编号=", code);
}

db::DbError CashierBill::load(db::Connection& connection, const QString& code, int currPeriod)
{
    clear();
    const db::SqlFragment query = openRowsQuery(code, currPeriod);
    const db::DbError error =
        rows_.open(query.text, connection, db::CursorType::Static, db::LockType::ReadOnly, query.values);
    if (error.isError())
        return error;
    for (db::firstRow(rows_); !rows_.eof(); db::nextRow(rows_)) {
        bill_.push_back(billRowOf(rows_));
        // The wanted flag starts equal to the stored one, so marked() is empty after a load until
        // markUnpaid() or toggle() is called.
        flags_.push_back(bill_.back().isPaid());
    }
    // The loop has run past the last row; going back gives the name and leaves rows() on the first
    // row.
    db::firstRow(rows_);
    if (!rows_.eof())
        name_ = rows_.value(u"用户名称"_s).toText().trimmed();
    for (const BillRow& row : bill_) {
        bool awaits = false;
        // A failure here drops the whole bill, so awaiting_ is never left shorter than bill_.
        if (const db::DbError error = payments::awaitsCalculation(connection, row, awaits); error.isError()) {
            clear();
            return error;
        }
        awaiting_.push_back(awaits && !row.isPaid());
    }
    return {};
}

void CashierBill::clear()
{
    rows_.close();
    bill_.clear();
    flags_.clear();
    awaiting_.clear();
    name_.clear();
}

void CashierBill::toggle(int i)
{
    // The index is not checked and must lie between 0 and count() - 1; a second flip restores the
    // earlier flag.
    flags_[size_t(i)] = !flags_[size_t(i)];
}

void CashierBill::markUnpaid()
{
    // Only sets flags, so a paid row the cashier has unmarked stays unmarked.
    for (int i = 0; i < count(); ++i)
        if (!bill_[size_t(i)].isPaid() && !awaiting_[size_t(i)])
            flags_[size_t(i)] = true;
}

QString CashierBill::leftUnmarkedNote() const
{
    QStringList periods;
    for (int i = 0; i < count(); ++i)
        if (awaiting_[size_t(i)])
            periods << QString::number(bill_[size_t(i)].period);
    if (periods.isEmpty())
        return {};
    // Periods 3 and 5 give "第3、5期的费用尚未计算，未标记缴纳。"
    return u"第"_s + periods.join(u"、"_s) + u"期的费用尚未计算，未标记缴纳。"_s;
}

std::vector<MarkedRow> CashierBill::marked() const
{
    std::vector<MarkedRow> marked;
    for (int i = 0; i < count(); ++i)
        if (changed(i))
            marked.push_back({bill_[size_t(i)], flags_[size_t(i)]});
    return marked;
}

QString CashierBill::emptyBillNote(db::Connection& connection, const QString& code)
{
    if (code.isEmpty())
        return {};
    db::Recordset householder;
    const db::DbError error =
        db::openQuery(householder, u"SELECT 用户编号 FROM MM用户 WHERE 用户编号 = ?", {code}, connection);
    // The note is the only way out for a failed read, so the error's description is returned in
    // its place.
    if (error.isError())
        return error.description;
    if (householder.eof())
        return u"没有编号为 "_s + code + u" 的用户。"_s;
    return u"用户 "_s + code + u" 没有未缴的费用。"_s;
}

} // namespace wy::payments
