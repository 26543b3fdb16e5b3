/*
 * Lists the test row's nine columns as pairs of name and type, building a new vector on each call,
 * so a caller can change its own freely.
 */
#include "expressions/bill_columns.h"

using namespace Qt::StringLiterals;

namespace wy::expressions::testing {

std::vector<TestColumn> billColumns()
{
    using wy::db::AdoType;
    return {{u"期初结余"_s, AdoType::Currency}, {u"本期金额"_s, AdoType::Currency}, {u"用户编号"_s, AdoType::VarWChar},
            {u"用户名称"_s, AdoType::VarWChar}, {u"a"_s, AdoType::Double},          {u"01"_s, AdoType::Currency},
            {u"Flag"_s, AdoType::Boolean},      {u"日期"_s, AdoType::Date},         {u"n"_s, AdoType::Integer}};
}

} // namespace wy::expressions::testing
