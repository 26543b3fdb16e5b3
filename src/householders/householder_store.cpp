#include "householders/householder_store.h"

#include "platform/db/connection.h"
#include "platform/db/prepared_statement.h"
#include "platform/text/dates.h"
#include "platform/text/numbers.h"
#include "platform/text/value.h"

#include <vector>

namespace wy::householders {

namespace {

using text::Value;

const QString RowGone = QStringLiteral("该用户已被其他工作站修改或删除，请刷新后再试。");

// Statements of one transaction, each under the message its failure reports.
// After the first failure the later steps do nothing and finish() rolls back.
class Steps {
public:
    Steps(db::Connection& connection, const QString& beginStep) : connection_(connection)
    {
        if (const db::DbError error = connection_.beginTrans(); error.isError())
            fail(beginStep, error.description);
    }

    // expectedRows < 0: any number of rows may change.
    void run(const QString& step, const QString& sql, const std::vector<Value>& values, long long expectedRows = -1)
    {
        if (!failure_.isEmpty())
            return;
        db::PreparedStatement statement;
        db::DbError error = connection_.prepare(sql, statement);
        for (int i = 0; !error.isError() && i < int(values.size()); ++i)
            error = statement.bind(i, values[i]);
        long long changed = 0;
        if (!error.isError())
            error = statement.execute(&changed);
        if (error.isError())
            fail(step, error.description);
        else if (expectedRows >= 0 && changed != expectedRows)
            fail(step, RowGone);
    }

    QString finish(const QString& commitStep)
    {
        if (failure_.isEmpty()) {
            if (const db::DbError error = connection_.commitTrans(); error.isError())
                fail(commitStep, error.description);
        }
        if (!failure_.isEmpty() && connection_.inTransaction())
            connection_.rollbackTrans();
        return failure_;
    }

private:
    void fail(const QString& step, const QString& description)
    {
        failure_ = step + QStringLiteral("\n\r") + description;
    }

    db::Connection& connection_;
    QString failure_;
};

const QString CommitStep = QStringLiteral("程序更新收费数据表失败，请稍后在更新！");

Value dateValue(const QString& text)
{
    const auto date = text::parseDateText(text);
    return date ? Value(*date) : Value::null();
}

// The panel's columns in the order of the statements below, 注销日期 apart.
std::vector<Value> columnValues(const HouseholderFields& f)
{
    return {f.number, f.name, f.address, f.phone, f.area, f.building, text::val(f.floor), text::val(f.unit),
            text::val(f.floorArea), f.typeNo, f.layout, f.overview, dateValue(f.opened), f.remark};
}

const QString Assignments = QStringLiteral(
    "用户编号=?,用户名称=?,通讯地址=?,联系电话=?,区号=?,楼号=?,楼层=?,单元=?,建筑面积=?,FHouseTypeNo=?,房型=?,概况=?,"
    "立户日期=?,备注=?");

// A referenced area, building or type cannot be deleted in base-data maintenance.
void markReferenced(Steps& steps, const HouseholderFields& f)
{
    const QString notMarked = QStringLiteral(" And FFlag<>'Y'");
    steps.run(QStringLiteral("程序更新区域表失败！"), QStringLiteral("Update MM区域 Set FFlag='Y' Where 区号=?") + notMarked,
              {f.area});
    steps.run(QStringLiteral("程序更新楼座表失败！"),
              QStringLiteral("Update MM楼座 Set FFlag='Y' Where 区号=? And 楼号=?") + notMarked, {f.area, f.building});
    steps.run(QStringLiteral("程序更新用户类型表失败！"),
              QStringLiteral("Update MMHouseType Set FFlag='Y' Where FHouseTypeNo=?") + notMarked, {f.typeNo});
}

} // namespace

QString addHouseholder(db::Connection& connection, int period, const HouseholderFields& fields, bool reattach)
{
    const QString feeStep = QStringLiteral("更新“交费”失败！");
    Steps steps(connection, feeStep);
    steps.run(feeStep, QStringLiteral("Insert Into IC交费 (FPeriod,用户编号) Values (?,?)"), {period, fields.number});
    std::vector<Value> values = columnValues(fields);
    if (reattach) {
        values.push_back(fields.number);
        steps.run(QStringLiteral("程序更新用户表失败！"),
                  QStringLiteral("Update MM用户 Set ") + Assignments + QStringLiteral(",注销日期=Null Where 用户编号=?"),
                  values, 1);
    } else {
        steps.run(QStringLiteral("该用户正在编辑当中，请稍后在更新！"),
                  QStringLiteral("Insert Into MM用户 (用户编号,用户名称,通讯地址,联系电话,区号,楼号,楼层,单元,建筑面积,"
                                 "FHouseTypeNo,房型,概况,立户日期,备注,注销日期) Values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,Null)"),
                  values);
    }
    markReferenced(steps, fields);
    return steps.finish(CommitStep);
}

QString editHouseholder(db::Connection& connection, const QString& oldNumber, const HouseholderFields& fields)
{
    const QString feeStep = QStringLiteral("更新“交费”失败！");
    Steps steps(connection, feeStep);
    if (fields.number != oldNumber)
        steps.run(feeStep, QStringLiteral("Update IC交费 Set 用户编号=? Where 用户编号=?"), {fields.number, oldNumber});
    std::vector<Value> values = columnValues(fields);
    values.push_back(oldNumber);
    steps.run(QStringLiteral("程序更新用户表失败！"),
              QStringLiteral("Update MM用户 Set ") + Assignments + QStringLiteral(" Where 用户编号=?"), values, 1);
    markReferenced(steps, fields);
    return steps.finish(CommitStep);
}

QString setCancellation(db::Connection& connection, const QString& number, const std::optional<QDate>& date)
{
    const QString step = QStringLiteral("更新用户表失败！");
    Steps steps(connection, step);
    steps.run(step, QStringLiteral("Update MM用户 Set 注销日期=? Where 用户编号=?"),
              {date ? Value(QDateTime(*date, QTime(0, 0))) : Value::null(), number}, 1);
    return steps.finish(step);
}

QString deleteHouseholder(db::Connection& connection, const QString& number, int period, DeleteScope scope)
{
    const QString step = QStringLiteral("删除用户失败！");
    Steps steps(connection, step);
    if (scope == DeleteScope::ShownPeriod) {
        steps.run(step, QStringLiteral("Delete From IC交费 Where 用户编号=? and FPeriod=?"), {number, period}, 1);
    } else {
        steps.run(step, QStringLiteral("Delete From IC交费 Where 用户编号=?"), {number});
        steps.run(step, QStringLiteral("Delete From MM用户 Where 用户编号=?"), {number}, 1);
    }
    return steps.finish(step);
}

} // namespace wy::householders
