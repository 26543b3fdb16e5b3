/*
 * Writes householders to MM用户 and their rows per period to IC交费. Each public operation builds a
 * WriteSteps, queues its statements in order and returns what finish() gives; insertFeeRow() and
 * insertHouseholder() instead add steps to a write the caller owns and finishes. The values of a
 * master row come from columnValues() and are bound by position, so its order, Assignments and the
 * insert's column list have to change together. Adding and editing end by marking the area,
 * building and type as in use.
 */
#include "householders/householder_store.h"

#include "platform/db/connection.h"
#include "platform/db/write_steps.h"
#include "platform/text/dates.h"
#include "platform/text/numbers.h"
#include "platform/text/value.h"
#include "session/period_guard.h"

using namespace Qt::StringLiterals;

namespace wy::householders {

namespace {

using text::Value;

const QString CommitStep = u"程序更新收费数据表失败，请稍后在更新！"_s;
const QString RegisterFeeStep = u"更新“交费”失败！"_s;
const QString MasterStep = u"程序更新用户表失败！"_s;

// Text that parseDateText() cannot read as a date is stored as Null, just as an empty box is; no
// error is raised.
Value dateValue(const QString& text)
{
    const auto date = text::parseDateText(text);
    return date ? Value(*date) : Value::null();
}

// The panel's columns in the order of the statements below, 注销日期 apart.
std::vector<Value> columnValues(const HouseholderFields& f)
{
    // Fourteen values, matching the fourteen question marks of Assignments. Callers append what
    // their own statement needs after them: the maker for the insert, the number of the Where
    // clause for an update.
    return {f.number,
            f.name,
            f.address,
            f.phone,
            f.area,
            f.building,
            text::val(f.floor),
            text::val(f.unit),
            text::val(f.floorArea),
            f.typeNo,
            f.layout,
            f.overview,
            dateValue(f.opened),
            f.remark};
}

const db::Sql Assignments =
    u"用户编号=?,用户名称=?,通讯地址=?,联系电话=?,区号=?,楼号=?,楼层=?,单元=?,建筑面积=?,FHouseTypeNo=?,房型=?,概况=?,"
    "立户日期=?,备注=?";

// A referenced area, building or type cannot be deleted in base-data maintenance.
void markReferenced(db::WriteSteps& steps, const HouseholderFields& f)
{
    // Rows already marked are left out, so repeated use of the same area does not write it again.
    // Updating no row is therefore normal, and these steps pass no expected row count.
    const db::Sql notMarked = u" And FFlag<>'Y'";
    steps.run(u"程序更新区域表失败！"_s, u"Update MM区域 Set FFlag='Y' Where 区号=?" + notMarked, {f.area});
    steps.run(u"程序更新楼座表失败！"_s, u"Update MM楼座 Set FFlag='Y' Where 区号=? And 楼号=?" + notMarked,
              {f.area, f.building});
    steps.run(u"程序更新用户类型表失败！"_s, u"Update MMHouseType Set FFlag='Y' Where FHouseTypeNo=?" + notMarked,
              {f.typeNo});
}

} // namespace

void insertFeeRow(db::WriteSteps& steps, const QString& step, int period, const QString& number)
{
    // The last argument expects exactly one row to be written.
    steps.run(step, u"Insert Into IC交费 (FPeriod,用户编号) Values (?,?)", {period, number}, 1);
}

void insertHouseholder(db::WriteSteps& steps, int period, const HouseholderFields& fields, const QString& maker,
                       InsertWords words)
{
    const bool byRegister = words == InsertWords::Register;
    insertFeeRow(steps, byRegister ? RegisterFeeStep : EntryFeeStep, period, fields.number);
    std::vector<Value> values = columnValues(fields);
    // The maker is the fifteenth value; 注销日期 follows it as a literal Null, so a new householder
    // starts active.
    values.push_back(maker.isEmpty() ? Value::null() : Value(maker));
    steps.run(byRegister ? u"该用户正在编辑当中，请稍后在更新！"_s : MasterStep,
              u"Insert Into MM用户 (用户编号,用户名称,通讯地址,联系电话,区号,楼号,楼层,单元,建筑面积,"
              "FHouseTypeNo,房型,概况,立户日期,备注,制单人,注销日期) "
              "Values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,Null)",
              values);
    markReferenced(steps, fields);
}

QString addHouseholder(db::Connection& connection, int period, const HouseholderFields& fields, bool reattach)
{
    // The guard ties the write to the period the window was shown, for both the new and the
    // re-attached householder.
    db::WriteSteps steps(connection, RegisterFeeStep, session::shownPeriodGuard(period), StepSeparator);
    if (!reattach) {
        insertHouseholder(steps, period, fields, QString(), InsertWords::Register);
        return steps.finish(CommitStep);
    }
    insertFeeRow(steps, RegisterFeeStep, period, fields.number);
    std::vector<Value> values = columnValues(fields);
    // Fifteenth value, for the Where clause. The number is the same as the one being set, so
    // re-attaching cannot rename.
    values.push_back(fields.number);
    steps.run(MasterStep, u"Update MM用户 Set " + Assignments + u",注销日期=Null Where 用户编号=?", values, 1);
    markReferenced(steps, fields);
    return steps.finish(CommitStep);
}

QString editHouseholder(db::Connection& connection, const QString& oldNumber, const HouseholderFields& fields)
{
    db::WriteSteps steps(connection, RegisterFeeStep, StepSeparator);
    // The fee rows are renamed across all periods, however many there are, so no row count is
    // expected here. The master row below is still looked up by oldNumber.
    if (fields.number != oldNumber)
        steps.run(RegisterFeeStep, u"Update IC交费 Set 用户编号=? Where 用户编号=?", {fields.number, oldNumber});
    std::vector<Value> values = columnValues(fields);
    values.push_back(oldNumber);
    // The expected count of one makes the edit fail when the master row has gone, which also
    // undoes the fee row rename.
    steps.run(MasterStep, u"Update MM用户 Set " + Assignments + u" Where 用户编号=?", values, 1);
    markReferenced(steps, fields);
    return steps.finish(CommitStep);
}

QString setCancellation(db::Connection& connection, const QString& number, const std::optional<QDate>& date)
{
    const QString step = u"更新用户表失败！"_s;
    db::WriteSteps steps(connection, step, StepSeparator);
    // The date is stored as midnight of that day; no date clears the column and makes the
    // householder active.
    steps.run(step, u"Update MM用户 Set 注销日期=? Where 用户编号=?",
              {date ? Value(QDateTime(*date, QTime(0, 0))) : Value::null(), number}, 1);
    return steps.finish(step);
}

QString deleteHouseholder(db::Connection& connection, const QString& number, int period, DeleteScope scope)
{
    const QString step = u"删除用户失败！"_s;
    if (scope == DeleteScope::ShownPeriod) {
        // Only while the period is still the current one: once another
        // workstation has closed it, its row holds what was paid in it.
        db::WriteSteps steps(connection, step, session::shownPeriodGuard(period), StepSeparator);
        steps.run(step, u"Delete From IC交费 Where 用户编号=? and FPeriod=?", {number, period}, 1);
        return steps.finish(step);
    }
    // No period guard here, since the fee rows of all periods go. There may be none of them, but
    // exactly one master row must be deleted.
    db::WriteSteps steps(connection, step, StepSeparator);
    steps.run(step, u"Delete From IC交费 Where 用户编号=?", {number});
    steps.run(step, u"Delete From MM用户 Where 用户编号=?", {number}, 1);
    return steps.finish(step);
}

} // namespace wy::householders
