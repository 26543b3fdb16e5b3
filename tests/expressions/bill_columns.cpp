#include "expressions/bill_columns.h"

namespace wy::expressions::testing {

std::vector<TestColumn> billColumns()
{
    using wy::db::AdoType;
    return {{QStringLiteral("期初结余"), AdoType::Currency}, {QStringLiteral("本期金额"), AdoType::Currency},
            {QStringLiteral("用户编号"), AdoType::VarWChar}, {QStringLiteral("用户名称"), AdoType::VarWChar},
            {QStringLiteral("a"), AdoType::Double},          {QStringLiteral("01"), AdoType::Currency},
            {QStringLiteral("Flag"), AdoType::Boolean},      {QStringLiteral("日期"), AdoType::Date},
            {QStringLiteral("n"), AdoType::Integer}};
}

} // namespace wy::expressions::testing
