#include "basedata/fee_item_schema_change.h"

#include "accountsets/fee_calculation.h"
#include "accountsets/fee_expression_sql.h"
#include "accountsets/fee_views_builder.h"
#include "platform/db/bound_statement.h"
#include "platform/db/recordset.h"
#include "platform/db/sql_literal.h"
#include "session/report_definitions.h"

namespace wy::basedata {

using namespace Qt::StringLiterals;

namespace {

const QString kFeeTable = u"IC交费"_s;
const QString kFeeView = u"交费"_s;
const QString kFeeWithApportionedView = u"交费_分摊费用"_s;

// The order as the dictionary stores it: the digits at the start of the
// typed text, 0 when there are none.
// The column's place among the fee columns: 100 and the order's leading digits.
int fieldSerial(const QString& order)
{
    const QString trimmed = order.trimmed();
    qsizetype end = 0;
    while (end < trimmed.size() && end < 4 && trimmed.at(end).isDigit())
        ++end;
    return 100 + (end == 0 ? 0 : trimmed.left(end).toInt());
}

int fieldType(const FeeItemValues& item)
{
    return item.dataType.trimmed() == u"货币"_s ? 6 : 5;
}

} // namespace

FeeItemSchemaChange::FeeItemSchemaChange(db::Connection& connection) : connection_(connection)
{
}

SchemaStepResult FeeItemSchemaChange::execute(const QString& stepText, const db::Sql& sql,
                                              const std::vector<text::Value>& values)
{
    // A change of the tables' shape has no values, and runs as the layer runs DDL.
    return stepResult(stepText, values.empty() ? connection_.execute(sql) : db::executeBound(connection_, sql, values));
}

SchemaStepResult FeeItemSchemaChange::stepResult(const QString& stepText, const db::DbError& error)
{
    if (error.isError()) {
        QString text = stepText;
        if (!text.isEmpty())
            text += u"\r\n"_s;
        return {SchemaStepResult::Kind::StatementFailed, text + error.description, error.category};
    }
    return {};
}

SchemaStepResult FeeItemSchemaChange::rebuildViews()
{
    if (QString failure = accountsets::createFeeViews(connection_, kFeeView); !failure.isEmpty())
        return {SchemaStepResult::Kind::ViewsFailed, failure, db::ErrorCategory::Other};
    return {};
}

SchemaStepResult FeeItemSchemaChange::add(const FeeItemValues& item)
{
    const QString code = item.code.trimmed();
    SchemaStepResult result =
        execute(u" 修改数据库结构:IC交费失败！"_s, u"Alter Table IC交费 Add " + db::Sql::name(code) + u" money NULL ");
    if (result.done())
        result = rebuildViews();
    if (result.done())
        result = checkExpressions(item);
    if (!result.done())
        return result;
    return execute({},
                   u"Insert into MMFieldInfo (Table_Name,FSerial,Field_Name,Field_Type,Field_Len,Field_Dec,"
                   "Field_ShowLen,HZ_XX,Expression,NoUsed) Values ('交费',?,?,?,8,0,10,?,'',0)",
                   {fieldSerial(item.order), code, fieldType(item), item.name});
}

SchemaStepResult FeeItemSchemaChange::change(const FeeItemValues& item, const QString& oldCode, const QString& oldName)
{
    SchemaStepResult result = rebuildViews();
    if (result.done())
        result = checkExpressions(item);
    if (result.done())
        result = execute({},
                         u"Update MMFieldInfo Set Field_Name=?,HZ_XX=?, FSerial=?, Field_Type=? "
                         "Where Table_Name = '交费' and Field_Name =?",
                         {item.code.trimmed(), item.name, fieldSerial(item.order), fieldType(item), oldCode.trimmed()});
    if (result.done())
        result = stepResult({}, session::renameReportField(connection_, kFeeView, oldName, item.name));
    return result;
}

SchemaStepResult FeeItemSchemaChange::drop(const QString& oldCode, const QString& oldName)
{
    // The fee views are built from the items left before the column goes, so
    // that the views over them still compile. The data layer drops every view
    // before the column and creates them again: a report window's own view
    // over the column goes; a stored view over it keeps the column, named.
    SchemaStepResult result = rebuildViews();
    if (result.done())
        result = execute(u" 修改数据库结构:IC交费失败！"_s,
                         u"Alter Table IC交费 Drop Column " + db::Sql::name(oldCode.trimmed()));
    if (result.done())
        result =
            execute({}, u"Delete From MMFieldInfo Where Table_Name = '交费' and Field_Name = ?", {oldCode.trimmed()});
    if (result.done())
        result = stepResult({}, session::removeReportField(connection_, kFeeView, oldName));
    return result;
}

SchemaStepResult FeeItemSchemaChange::checkExpression(const QString& expression, const QString& label,
                                                      const QString& view)
{
    if (expression.trimmed().isEmpty())
        return {};
    // The calculation's own guard: what it would refuse to run is refused
    // here, so a saved expression always runs.
    const accountsets::FeeExpressionSql translated = accountsets::translateFeeExpression(expression);
    if (!translated.error.isEmpty())
        return {SchemaStepResult::Kind::ExpressionFailed, label + u"表达式错误：\r\n"_s + translated.error + u"\n\r"_s,
                db::ErrorCategory::None};
    db::Recordset rs;
    if (const db::DbError error = rs.open(
            u"SELECT * FROM " + db::Sql::name(view) + u" WHERE " + translated.statementText() + u"=0", connection_);
        error.isError())
        return {SchemaStepResult::Kind::ExpressionFailed, label + u"表达式书写错误！\n\r"_s + error.description,
                error.category};
    return {};
}

SchemaStepResult FeeItemSchemaChange::checkCalculation(const FeeItemValues& item, const QString& view)
{
    const accountsets::FeeExpressionSql translated = accountsets::translateFeeExpression(item.valueExpression);
    if (translated.sql.isEmpty())
        return {};
    // What the calculation will run: its own statement, which nests the value
    // two levels deeper, and the values it would write now.
    if (const QString error = accountsets::checkCalculatedItem(connection_, view, item.code.trimmed(), translated,
                                                               item.dataType.trimmed() == u"货币"_s);
        !error.isEmpty())
        return {SchemaStepResult::Kind::ExpressionFailed, u"取值表达式书写错误！\n\r"_s + error,
                db::ErrorCategory::Other};
    return {};
}

SchemaStepResult FeeItemSchemaChange::checkExpressions(const FeeItemValues& item)
{
    const QString view = item.apportioned.trimmed().toUpper() == u"YES"_s ? kFeeWithApportionedView : kFeeView;
    SchemaStepResult result = checkExpression(item.valueExpression, u"取值"_s, view);
    if (result.done())
        result = checkCalculation(item, view);
    if (result.done())
        result = checkExpression(item.carryExpression, u"结转"_s, view);
    return result;
}

SchemaStepResult FeeItemSchemaChange::tryPeriodCalculation(const FeeItemValues& item,
                                                           const accountsets::CalculationProgress& progress)
{
    // The calculation itself is tried rather than a bound worked out from the
    // expressions: an item reads others calculated before it, the apportioned
    // values and the opening balances, which only the calculation puts
    // together as it will. Only what the item's change can reach runs,
    // undone, inside the save's transaction, which already holds the write:
    // the whole calculation at 100,000 householders made the save wait as
    // long as a calculation (bench_fee_item_save).
    const accountsets::CalculationTrial trial =
        accountsets::tryCalculationUndone(connection_, progress, item.code.trimmed());
    if (trial.failure.isEmpty())
        return {};
    if (trial.stopped)
        return {SchemaStepResult::Kind::StatementFailed, trial.failure, db::ErrorCategory::Interrupted};
    // A lock met is no value's fault: the save fails as any write does.
    if (trial.lockMet)
        return {SchemaStepResult::Kind::StatementFailed, trial.failure, db::ErrorCategory::Locked};
    return {SchemaStepResult::Kind::ExpressionFailed,
            u"保存收费项目“%1 %2”后，本期的费用综合计算将无法进行，没有保存：\n\r%3\n\r"
            "请修改该项目或它所引用、与它合计的项目的取值表达式，使本期各用户的金额不超出范围后再保存。"_s.arg(
                item.code.trimmed(), item.name.trimmed(), trial.failure),
            db::ErrorCategory::Other};
}

QString FeeItemSchemaChange::calculationInputs(const QString& code)
{
    db::Recordset row;
    if (const db::DbError error =
            row.open(u"SELECT 状态, 缴费否, 计算否, 计算顺序, 数据类型, 取值 FROM MM收费项目 WHERE 取费代码=?",
                     connection_, db::CursorType::ForwardOnly, db::LockType::ReadOnly, {code.trimmed()});
        error.isError())
        return {};
    QStringList cells;
    for (int i = 0; !row.eof() && i < row.fieldCount(); ++i)
        cells << (row.value(i).isNull() ? u"Null"_s : row.value(i).toText());
    return cells.join(u'|');
}

} // namespace wy::basedata
