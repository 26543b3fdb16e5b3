#pragma once
// The first column of the first row of a query, as text: what table tests
// compare against an expected value.
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "support/written_test_plant.h"

#include <QString>

namespace wy::test {

using namespace Qt::StringLiterals;

inline QString firstValue(db::Connection& connection, const QString& sql)
{
    db::Recordset rs;
    const db::DbError error = rs.open(wy::db::Sql::asWritten(sql, wy::db::Sql::Written::TestPlant{}), connection);
    if (error.isError())
        return u"error: "_s + error.jetText;
    return rs.eof() ? u"<no row>"_s : rs.value(0).toText();
}

} // namespace wy::test
