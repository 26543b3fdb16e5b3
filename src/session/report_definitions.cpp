/*
 * Keeps report definitions in two places, chosen by the ID: working IDs live in a map in memory,
 * other IDs in the OUTINI table. Reading, writing, deleting and the test for a title row make that
 * choice first and leave the connection unused for a working ID. Stored definitions are replaced
 * by deleting the rows of the ID and inserting the new ones through insertRows, which also serves
 * the print settings and decides by node which columns stay Null.
 */
#include "session/report_definitions.h"

#include "platform/db/bound_statement.h"
#include "platform/db/connection.h"
#include "platform/db/prepared_statement.h"
#include "platform/db/query_only.h"
#include "platform/db/recordset.h"
#include "platform/db/row_pass.h"
#include "platform/db/write_steps.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace wy::session {

namespace {

using text::Value;

// A negative index, a Null and an empty value all read as an empty text, so callers need not tell
// a missing column from an unfilled one.
QString textOf(const db::Recordset& rows, int index)
{
    if (index < 0)
        return {};
    const Value value = rows.value(index);
    return value.isNull() || value.isEmpty() ? QString() : value.toText();
}

// A negative index reads as 0, the counterpart of the empty text in textOf.
long long numberOf(const db::Recordset& rows, int index)
{
    return index < 0 ? 0 : rows.value(index).asInteger();
}

// One map for the whole process, created at the first call; every function here that touches
// working copies goes through this reference, so they see each other's changes at once.
ReportWorkingCopies& workingCopies()
{
    static ReportWorkingCopies copies;
    return copies;
}

// The columns each node uses; the others stay Null, as every writer of the
// table leaves them.
struct NodeColumns {
    // The order matters: columnsOf fills these by position, so a new flag needs its place in each
    // of its lists.
    bool width, orderNo, fieldName, symbol, logic, serial, sum, groupRule;
};

// A node not named here, such as '表', '设置' or '打印', gets all flags false: its rows carry only ID,
// Node and Example, which insertRows writes for each row.
NodeColumns columnsOf(const QString& node)
{
    if (node == TitleNode)
        return {true, false, false, false, false, false, false, false};
    if (node == ConditionNode)
        return {false, true, true, true, true, true, false, false};
    if (node == OutputNode)
        return {true, true, true, true, true, true, true, true};
    return {};
}

// Prepares the statement once and binds it anew for each row, in the order of rows. The first
// error ends the loop with the earlier rows already inserted, so a caller that needs all or
// nothing must hold a transaction around it.
db::DbError insertRows(db::Connection& connection, int id, const ReportRows& rows)
{
    db::PreparedStatement insert;
    if (db::DbError error =
            connection.prepare(u"INSERT INTO OUTINI (ID, Node, Example, FWidth, Order_No, HZField_Name, Symbol, Logic, "
                               "FSerialNum, Sum, FGroupRule) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                               insert);
        error.isError())
        return error;
    for (const ReportRow& row : rows) {
        const NodeColumns used = columnsOf(row.node);
        // The flag decides, not the content: a used column with an empty text is written as that
        // text, an unused one as Null even when the row holds something.
        const auto text = [](bool isUsed, const QString& value) { return isUsed ? Value(value) : Value::null(); };
        // Must follow the column list of the INSERT one for one, as the parameters are bound by
        // position.
        const std::vector<Value> values = {Value(id),
                                           Value(row.node),
                                           Value(row.example),
                                           used.width ? Value(row.width) : Value::null(),
                                           text(used.orderNo, row.orderNo),
                                           text(used.fieldName, row.fieldName),
                                           text(used.symbol, row.symbol),
                                           text(used.logic, row.logic),
                                           used.serial ? Value(row.serial) : Value::null(),
                                           text(used.sum, row.sum),
                                           text(used.groupRule, row.groupRule)};
        if (db::DbError error = insert.bindAll(values); error.isError())
            return error;
        if (db::DbError error = insert.execute(); error.isError())
            return error;
    }
    return {};
}

} // namespace

void forgetWorkingCopies()
{
    workingCopies().clear();
}

bool hasWorkingCopy(int id)
{
    // Asks only whether an entry is there: a copy saved with no rows counts, whereas
    // reportDefinitionExists wants a title row in it.
    return workingCopies().count(id) > 0;
}

// Both ends belong to the range: 1001 and 1010 are working IDs, 1000 and 1011 are stored ones.
bool isWorkingCopyId(int id)
{
    return id >= FirstWorkingCopyId && id <= LastWorkingCopyId;
}

// The rows are emptied before anything else, so a query that fails to open leaves none of the
// caller's old rows. A working ID without a copy is no error and gives no rows, just like a stored
// ID without rows.
db::DbError readReportDefinition(db::Connection& connection, int id, ReportRows& rows)
{
    rows.clear();
    if (isWorkingCopyId(id)) {
        const auto found = workingCopies().find(id);
        if (found != workingCopies().end())
            rows = found->second;
        return {};
    }
    db::Recordset stored;
    if (db::DbError error = db::openQuery(stored, u"SELECT * FROM OUTINI WHERE ID = ?", {Value(id)}, connection);
        error.isError())
        return error;
    // The positions are looked up by name once, before the loop, because SELECT * promises no
    // column order.
    const int node = stored.fieldIndex(u"Node"_s);
    const int example = stored.fieldIndex(u"Example"_s);
    const int width = stored.fieldIndex(u"FWidth"_s);
    const int orderNo = stored.fieldIndex(u"Order_No"_s);
    const int fieldName = stored.fieldIndex(u"HZField_Name"_s);
    const int symbol = stored.fieldIndex(u"Symbol"_s);
    const int logic = stored.fieldIndex(u"Logic"_s);
    const int serial = stored.fieldIndex(u"FSerialNum"_s);
    const int sum = stored.fieldIndex(u"Sum"_s);
    const int groupRule = stored.fieldIndex(u"FGroupRule"_s);
    for (; !stored.eof(); db::nextRow(stored)) {
        rows.push_back({textOf(stored, node), textOf(stored, example), numberOf(stored, width), textOf(stored, orderNo),
                        textOf(stored, fieldName), textOf(stored, symbol), textOf(stored, logic),
                        int(numberOf(stored, serial)), textOf(stored, sum), textOf(stored, groupRule)});
    }
    return {};
}

// A working ID just has its map entry created or overwritten, and print plays no part there. For a
// stored ID the look at the old print row, the delete and the insert run as one step of
// WriteSteps, so an error returned from any of them fails the whole write.
db::DbError writeReportDefinition(db::Connection& connection, int id, const ReportRows& rows, StoredPrintSettings print)
{
    if (isWorkingCopyId(id)) {
        workingCopies()[id] = rows;
        return {};
    }
    db::WriteSteps steps(connection, QString());
    steps.perform(QString(), [&] {
        // A copy, because the caller's rows are const and Keep may change the print row.
        ReportRows written = rows;
        // Has to come before the DELETE below, which removes the stored print row together with
        // the others.
        if (print == StoredPrintSettings::Keep) {
            db::Recordset stored;
            if (db::DbError error = db::openQuery(stored, u"SELECT Example FROM OUTINI WHERE Node = '打印' AND ID = ?",
                                                  {Value(id)}, connection);
                error.isError())
                return error;
            // Without a stored print row there is nothing to keep, and the given one is written as
            // it is.
            if (!stored.eof())
                for (ReportRow& row : written)
                    if (row.node == PrintNode)
                        row.example = textOf(stored, 0);
        }
        if (db::DbError error = db::executeBound(connection, u"DELETE FROM OUTINI WHERE ID = ?", {Value(id)});
            error.isError())
            return error;
        return insertRows(connection, id, written);
    });
    steps.finish(QString());
    return steps.error();
}

// On a query error exists keeps the value the caller gave it, so the error has to be looked at
// first.
db::DbError reportDefinitionExists(db::Connection& connection, int id, bool& exists)
{
    if (isWorkingCopyId(id)) {
        const auto copy = workingCopies().find(id);
        // The same question as the query below: a copy without a title row does not count as
        // existing.
        exists = copy != workingCopies().end()
            && std::any_of(copy->second.begin(), copy->second.end(),
                           [](const ReportRow& row) { return row.node == TitleNode; });
        return {};
    }
    db::Recordset title;
    if (db::DbError error =
            db::openQuery(title, u"SELECT ID FROM OUTINI WHERE ID = ? AND Node = '方案'", {Value(id)}, connection);
        error.isError())
        return error;
    exists = !title.eof();
    return {};
}

namespace {

// Takes two parameters in this order: the query table, then the field name. The inner SELECT finds
// the definitions whose '表' row names that table; the outer test then picks the rows in them whose
// whole HZField_Name equals the name.
constexpr char16_t DefinitionsOverTable[] =
    u"ID IN (SELECT ID FROM OUTINI WHERE Node = '表' AND Example = ?) AND HZField_Name = ?";

} // namespace

db::DbError renameReportField(db::Connection& connection, const QString& queryTable, const QString& oldName,
                              const QString& newName)
{
    // The new name is bound first because the SET clause stands before the shared condition.
    return db::executeBound(connection, db::Sql(u"UPDATE OUTINI SET HZField_Name = ? WHERE ") + DefinitionsOverTable,
                            {Value(newName), Value(queryTable), Value(oldName)});
}

db::DbError removeReportField(db::Connection& connection, const QString& queryTable, const QString& name)
{
    return db::executeBound(connection, db::Sql(u"DELETE FROM OUTINI WHERE ") + DefinitionsOverTable,
                            {Value(queryTable), Value(name)});
}

// Deleting a definition that does not exist succeeds: erase ignores an absent key, and the DELETE
// then matches no row.
db::DbError deleteReportDefinition(db::Connection& connection, int id)
{
    if (isWorkingCopyId(id)) {
        workingCopies().erase(id);
        return {};
    }
    return db::executeBound(connection, u"DELETE FROM OUTINI WHERE ID = ?", {Value(id)});
}

// Both bounds are included. take is called once per title while the recordset is still open, and
// not at all when the query fails to open.
db::DbError readReportTitles(db::Connection& connection, int firstId, int lastId,
                             const std::function<void(int id, const QString& title)>& take)
{
    db::Recordset titles;
    if (db::DbError error = db::openQuery(
            titles, u"SELECT ID, Example FROM OUTINI WHERE ID >= ? AND ID <= ? AND Node = '方案' ORDER BY ID",
            {Value(firstId), Value(lastId)}, connection);
        error.isError())
        return error;
    for (; !titles.eof(); db::nextRow(titles))
        take(int(titles.value(0).asInteger()), textOf(titles, 1));
    return {};
}

// The block is emptied first, so an empty block comes back both on error and for a report without
// the row; the returned error tells them apart.
db::DbError readReportPrintSettings(db::Connection& connection, int id, QString& block)
{
    block.clear();
    db::Recordset print;
    if (db::DbError error =
            db::openQuery(print, u"SELECT Example FROM OUTINI WHERE Node = '打印' AND ID = ?", {Value(id)}, connection);
        error.isError())
        return error;
    if (!print.eof())
        block = textOf(print, 0);
    return {};
}

// Deletes before inserting, so that the ID does not gather a second '打印' row. The new row goes
// through insertRows and so has Null in every column but ID, Node and Example.
db::DbError saveReportPrintSettings(db::Connection& connection, int id, const QString& block)
{
    if (db::DbError error =
            db::executeBound(connection, u"DELETE FROM OUTINI WHERE Node='打印' and ID = ?", {Value(id)});
        error.isError())
        return error;
    ReportRow print;
    print.node = PrintNode;
    print.example = block;
    return insertRows(connection, id, {print});
}

} // namespace wy::session
