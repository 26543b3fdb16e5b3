#include "payments/cashier_bill.h"
#include "services/text_helpers.h"

#include "payments/uncalculated_rows.h"
#include "platform/db/query_only.h"
#include "platform/db/row_pass.h"
#include "platform/db/sql_literal.h"

using namespace Qt::StringLiterals;

namespace wy::payments {

namespace {

QString codeCondition(const QString& code)
{
    return u"用户编号='"_s + services::FixQuote(code) + u'\'';
}

} // namespace

QString CashierBill::openRowsQuery(const QString& code, int currPeriod)
{
    return u"SELECT * FROM 交费 WHERE "_s + codeCondition(code)
        + u" and ( (缴纳否<>'Y' OR 缴纳否 Is Null) OR 缴纳期间="_s + QString::number(currPeriod)
        + u")  ORDER BY 期间"_s;
}

QString CashierBill::pastRowsQuery(const QString& code, int currPeriod)
{
    return u"SELECT * FROM 交费 WHERE "_s + codeCondition(code)
        + u" and (缴纳否='Y' AND NOT 缴纳否 Is Null AND 缴纳期间<>"_s + QString::number(currPeriod)
        + u") ORDER BY 期间"_s;
}

QString CashierBill::printCondition(const QString& code, const std::vector<int>& periods)
{
    QStringList each;
    for (int period : periods)
        each << u"期间="_s + QString::number(period);
    return u'(' + each.join(u" or "_s) + u") and "_s + codeCondition(code);
}

QString CashierBill::rowCondition(const QString& code, int period)
{
    return u"期间="_s + QString::number(period) + u" and "_s + codeCondition(code);
}

db::DbError CashierBill::load(db::Connection& connection, const QString& code, int currPeriod)
{
    clear();
    const db::DbError error =
        rows_.open(openRowsQuery(code, currPeriod), connection, db::CursorType::Static, db::LockType::ReadOnly);
    if (error.isError())
        return error;
    for (db::firstRow(rows_); !rows_.eof(); db::nextRow(rows_)) {
        bill_.push_back(billRowOf(rows_));
        flags_.push_back(bill_.back().isPaid());
    }
    db::firstRow(rows_);
    if (!rows_.eof())
        name_ = rows_.value(u"用户名称"_s).toText().trimmed();
    for (const BillRow& row : bill_) {
        bool awaits = false;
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
    flags_[size_t(i)] = !flags_[size_t(i)];
}

void CashierBill::markUnpaid()
{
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
        db::openQuery(householder, u"SELECT 用户编号 FROM MM用户 WHERE 用户编号 = ?"_s, {code}, connection);
    if (error.isError())
        return error.description;
    if (householder.eof())
        return u"没有编号为 "_s + code + u" 的用户。"_s;
    return u"用户 "_s + code + u" 没有未缴的费用。"_s;
}

} // namespace wy::payments
