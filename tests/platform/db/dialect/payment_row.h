#pragma once
// The payment window's writes to a fee row, shared by the recordset tests of
// the database layer and of the Access dialect: user 0001's first row that is
// open or paid in 202405, read through the fee view with a keyset cursor and
// pessimistic locks, marked paid with bill 7 on 2024-03-15 by 张三. The
// caller sets any further fields and updates the row.
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/text/value.h"
#include <QString>
#include <utility>

namespace wy::db::test {

using namespace Qt::StringLiterals;

// The first error of the steps; an error too when no such row is open.
inline DbError markFirstFeeRowPaid(Recordset& rows, Connection& conn)
{
    using text::Value;
    DbError error = rows.open(u"SELECT * FROM 交费 WHERE 用户编号='0001' and ( (缴纳否<>'Y' OR 缴纳否 Is "
                              "Null) OR 缴纳期间=202405)  ORDER BY 期间"_s,
                              conn, CursorType::Keyset, LockType::Pessimistic);
    if (!error.isError() && rows.eof())
        error = DbError::make(ErrorCategory::Other, u"no fee row of 0001 to pay"_s);
    const std::pair<QString, Value> paid[] = {
        {u"缴纳否"_s, Value("Y")},        {u"单据编号"_s, Value(7)},
        {u"缴纳期间"_s, Value(202405)},   {u"缴费日期"_s, Value("2024-03-15")},
        {u"收费操作人"_s, Value("张三")},
    };
    for (const auto& [field, value] : paid)
        if (!error.isError())
            error = rows.setValue(field, value);
    return error;
}

} // namespace wy::db::test
