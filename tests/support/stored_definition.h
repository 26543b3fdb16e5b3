#pragma once
// The stored rows of one report definition as texts, every column with Null
// told apart from an empty text, in the order the table returns them: what
// tests of the definition store compare byte for byte.
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/row_pass.h"
#include "support/written_test_plant.h"

#include <QStringList>

namespace wy::test {

using namespace Qt::StringLiterals;

inline QStringList storedDefinition(db::Connection& connection, int id)
{
    db::Recordset rows;
    if (const db::DbError error =
            rows.open(wy::db::Sql::asWritten(
                          u"SELECT Node, Example, FWidth, Order_No, HZField_Name, Symbol, Logic, FSerialNum, "_s
                          "Sum, FGroupRule FROM OUTINI WHERE ID = "
                              + QString::number(id) + u" ORDER BY rowid"_s,
                          wy::db::Sql::Written::TestPlant{}),
                      connection);
        error.isError())
        return {u"error: "_s + error.description};
    QStringList texts;
    for (; !rows.eof(); wy::db::nextRow(rows)) {
        QStringList cells;
        for (int c = 0; c < rows.fieldCount(); ++c)
            cells << (rows.value(c).isNull() ? u"NULL"_s : u'[' + rows.value(c).toText() + u']');
        texts << cells.join(u',');
    }
    return texts;
}

} // namespace wy::test
