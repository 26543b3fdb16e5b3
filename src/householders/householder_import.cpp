#include "householders/householder_import.h"

#include "expressions/comp_str.h"
#include "expressions/evaluation_failure.h"
#include "expressions/recordset_row_source.h"
#include "householders/householder_fields.h"
#include "householders/householder_store.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/sql_literal.h"
#include "platform/db/write_steps.h"

namespace wy::householders {

const std::array<QString, ImportColumnCount>& importColumnNames()
{
    static const std::array<QString, ImportColumnCount> names = {
        QStringLiteral("用户编号"),     QStringLiteral("用户名称"), QStringLiteral("通讯地址"),
        QStringLiteral("区号"),         QStringLiteral("楼号"),     QStringLiteral("联系电话"),
        QStringLiteral("FHouseTypeNo"), QStringLiteral("房型"),     QStringLiteral("概况"),
        QStringLiteral("备注"),         QStringLiteral("楼层"),     QStringLiteral("建筑面积"),
    };
    return names;
}

QStringList accountSetTables(db::Connection& connection)
{
    // The file's own catalogue, read on a second connection that speaks SQLite.
    QStringList tables;
    db::Connection catalogue(db::nativeSqlite());
    db::Recordset rs;
    if (catalogue.open(connection.connectionString()).isError()
        || rs.open(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table'"), catalogue,
                   db::CursorType::ForwardOnly, db::LockType::ReadOnly)
               .isError())
        return tables;
    for (; !rs.eof(); rs.moveNext())
        tables << rs.value(0).toText();
    return tables;
}

namespace {

// The row's value of one expression; false with the failure in error.
bool evaluate(expressions::CompStr& evaluator, QString expression, QString& value, QString& error)
{
    expression.remove(u'\r');
    expression.remove(u'\n');
    if (expression.isEmpty()) {
        value.clear();
        return true;
    }
    evaluator.ErrorStr.clear();
    try {
        value = evaluator.GetExp(expression);
    } catch (const expressions::EvaluationFailure& failure) {
        error = failure.description();
        return false;
    }
    if (!evaluator.ErrorStr.isEmpty()) {
        error = evaluator.ErrorStr;
        return false;
    }
    value = value == u"NULL" ? QString() : value.trimmed();
    return true;
}

} // namespace

ImportResult runImport(db::Connection& connection, const ImportSpec& spec)
{
    ImportResult result;
    if (!accountSetTables(connection).contains(spec.table, Qt::CaseInsensitive)) {
        result.failure = QStringLiteral("打开导入表失败\n\r没有名为“%1”的表。").arg(spec.table);
        return result;
    }
    db::Recordset source;
    if (const db::DbError error =
            source.open(QStringLiteral("SELECT * FROM %1 ORDER BY 用户编号").arg(db::bracketedName(spec.table)),
                        connection, db::CursorType::Dynamic, db::LockType::Optimistic);
        error.isError()) {
        result.failure = QStringLiteral("打开导入表失败\n\r") + error.description;
        return result;
    }
    expressions::RecordsetRowSource row(source);
    expressions::CompStr evaluator;
    evaluator.rs = &row;

    db::WriteSteps steps(connection, QStringLiteral("程序更新收费数据表失败，请稍后在更新！"), StepSeparator);
    for (; !steps.failed() && !source.eof(); source.moveNext()) {
        std::array<QString, ImportColumnCount> values;
        for (int k = 0; k < ImportColumnCount && !steps.failed(); ++k) {
            QString error;
            if (!evaluate(evaluator, spec.expressions[k], values[k], error))
                steps.fail(QStringLiteral("第%1行“%2”的表达式有误：")
                               .arg(QString::number(result.read + 1), importColumnNames()[k]),
                           error);
        }
        if (steps.failed())
            break;
        ++result.read;
        if (values[ImportNumber].isEmpty() || values[ImportName].isEmpty() || values[ImportType].isEmpty())
            continue;
        HouseholderFields f;
        f.number = values[ImportNumber];
        f.name = values[ImportName];
        f.address = values[ImportAddress];
        f.area = values[ImportArea];
        f.building = values[ImportBuilding];
        f.phone = values[ImportPhone];
        f.typeNo = values[ImportType];
        f.layout = values[ImportLayout];
        f.overview = values[ImportOverview];
        f.remark = values[ImportRemark];
        f.floor = values[ImportFloor];
        f.floorArea = values[ImportFloorArea];
        f.opened = spec.opened;
        insertHouseholder(steps, spec.period, f, spec.maker, InsertWords::NewEntry);
        if (steps.failed())
            break;
        db::DbError marked = source.setValue(QStringLiteral("fflag"), text::Value(QStringLiteral("Y")));
        if (!marked.isError())
            marked = source.update();
        if (marked.isError())
            steps.fail(QStringLiteral("程序更新用户类型表失败！"), marked.description);
        else
            ++result.imported;
    }
    result.failure = steps.finish(QStringLiteral("程序更新收费数据表失败，请稍后在更新！"));
    if (!result.failure.isEmpty())
        result.imported = 0;
    return result;
}

} // namespace wy::householders
