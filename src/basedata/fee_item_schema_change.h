#pragma once
// The schema that follows a fee item: its money column of IC交费, the fee
// views listing the columns, its field-dictionary row and the report
// definitions that name it. The record commands run these steps right after
// their own statement on MM收费项目, inside their open transaction, so that a
// failure at any step rolls the item and its schema back together.
#include "accountsets/fee_calculation.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/text/value.h"

#include <QString>
#include <vector>

namespace wy::basedata {

// A fee item as the record editor returns it.
struct FeeItemValues {
    QString code;            // 取费代码, the column's name
    QString name;            // 取费名称
    QString valueExpression; // 取值
    QString order;           // 计算顺序 as typed
    QString carryExpression; // 结转
    QString dataType;        // 数据类型: 货币, 数量, 数值 or 是否
    QString apportioned;     // 分摊项目: "Yes" when set
};

struct SchemaStepResult {
    enum class Kind {
        Done,
        StatementFailed,  // text: the step and the database's description
        ViewsFailed,      // text: the fee-views builder's failure
        ExpressionFailed, // text: the expression message; the editor opens again
    };
    Kind kind = Kind::Done;
    QString text;
    db::ErrorCategory category = db::ErrorCategory::None;

    bool done() const { return kind == Kind::Done; }
};

class FeeItemSchemaChange {
public:
    explicit FeeItemSchemaChange(db::Connection& connection);

    // After the INSERT: adds the column, rebuilds the views, checks the
    // expressions and writes the dictionary row.
    SchemaStepResult add(const FeeItemValues& item);
    // After the UPDATE: rebuilds the views, checks the expressions, rewrites
    // the dictionary row and renames the item in report definitions over 交费.
    SchemaStepResult change(const FeeItemValues& item, const QString& oldCode, const QString& oldName);
    // After the DELETE: drops the column, rebuilds the views, deletes the
    // dictionary row and the definition rows that named the item.
    SchemaStepResult drop(const QString& oldCode, const QString& oldName);

    // Each non-empty expression translated and tried over the rebuilt view.
    SchemaStepResult checkExpressions(const FeeItemValues& item);
    // The current period's calculation tried with the items as they now
    // stand in the open transaction, and undone: a sum of items that each
    // fit can still stop it for every householder. A step of its own, after
    // the item's row and schema, which the record commands take where what
    // the calculation reads has changed.
    // progress is told before each of its statements and may stop it: the
    // result is then a failed statement of category Interrupted.
    SchemaStepResult tryPeriodCalculation(const FeeItemValues& item,
                                          const accountsets::CalculationProgress& progress = {});
    // What the period's calculation reads of the stored item of the code
    // (its use, order, type and value expression), as one text: an edit that
    // leaves it as it was cannot change whether the calculation runs. Empty
    // when it cannot be read.
    QString calculationInputs(const QString& code);

private:
    SchemaStepResult execute(const QString& stepText, const db::Sql& sql, const std::vector<text::Value>& values = {});
    static SchemaStepResult stepResult(const QString& stepText, const db::DbError& error);
    SchemaStepResult rebuildViews();
    SchemaStepResult checkExpression(const QString& expression, const QString& label, const QString& view);
    // The value expression as the period's calculation runs it.
    SchemaStepResult checkCalculation(const FeeItemValues& item, const QString& view);

    db::Connection& connection_;
};

} // namespace wy::basedata
