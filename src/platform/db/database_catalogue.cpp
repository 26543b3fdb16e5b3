/*
 * Answers questions about an open database's own description by passing them to the connection's
 * engine. Functions that give a result empty it first, then return the closed error when the
 * connection has no open engine. View names and column descriptions come through the Access
 * dialect's view of the schema, which reports failure by throwing, so those two turn its exception
 * into a DbError. readStoredRow() differs in running a query of the caller's, taken through the
 * connection's dialect and the core.
 */
#include "platform/db/database_catalogue.h"

#include "platform/db/connection_access.h"
#include "platform/db/dialect/access_engine.h"
#include "platform/db/dialect/dialect_error.h"
#include "platform/db/engine/connection_core.h"
#include "platform/db/engine/field_values.h"
#include "platform/text/names_read.h"

namespace wy::db {

namespace {

// The open connection's engine, or null.
EngineConnection* engineOf(const Connection& connection)
{
    // The core may be absent or present but closed, and both give null. The engine stays the
    // core's: use the pointer within the call and don't keep it.
    const std::shared_ptr<ConnectionCore>& core = ConnectionAccess::core(connection);
    return core && core->isOpen() ? &core->engine() : nullptr;
}

// The names read, less the hidden key of a table's rows where asked.
QStringList namesOf(const EngineConnection& engine, const std::vector<std::string>& read, bool withoutRowKey)
{
    // The order the engine gave is kept. The hidden key is looked for only when withoutRowKey is
    // set, so table names pass through whole.
    QStringList names;
    for (const std::string& name : read)
        if (!withoutRowKey || !isHiddenRowKey(engine, name))
            names << QString::fromStdString(name);
    return names;
}

} // namespace

DbError readTableNames(Connection& connection, QStringList& names)
{
    names.clear();
    EngineConnection* engine = engineOf(connection);
    if (!engine)
        return ConnectionCore::closedError();
    std::vector<std::string> read;
    DbError error = engine->tableNames(read);
    // Filled even when the read failed, so a caller must go by the returned error and not by what
    // the list holds.
    names = namesOf(*engine, read, false);
    return error;
}

DbError readHoldsLayerObjects(Connection& connection, bool& holds)
{
    holds = false;
    EngineConnection* engine = engineOf(connection);
    return engine ? engine->holdsLayerObjects(holds) : ConnectionCore::closedError();
}

DbError readViewNames(Connection& connection, QStringList& names)
{
    names.clear();
    EngineConnection* engine = engineOf(connection);
    if (!engine)
        return ConnectionCore::closedError();
    // The layer's operations don't throw, so a DialectError must not leave this function. Names
    // are added only after the whole schema was read, which leaves the list empty when that read
    // fails.
    try {
        std::vector<dialect::SchemaObject> objects;
        dialect::accessEngineOf(*engine).readAccessObjects(objects);
        for (const dialect::SchemaObject& object : objects)
            if (object.isView && !object.isTemp)
                names << QString::fromStdString(object.name);
    } catch (const dialect::DialectError& error) {
        return DbError::make(error.category, QString::fromStdString(error.message));
    }
    return {};
}

DbError readTableColumns(Connection& connection, const QString& table, QStringList& names)
{
    names.clear();
    EngineConnection* engine = engineOf(connection);
    if (!engine)
        return ConnectionCore::closedError();
    std::vector<std::string> read;
    DbError error = engine->tableColumns(table.toStdString(), read);
    // Leaves the hidden row key out, so the list can be shorter than what the engine read. As with
    // the table names, it is filled whatever the error says.
    names = namesOf(*engine, read, true);
    return error;
}

DbError readColumnDescriptions(Connection& connection, const QString& table, QList<ColumnDescription>& columns)
{
    columns.clear();
    EngineConnection* engine = engineOf(connection);
    if (!engine)
        return ConnectionCore::closedError();
    // What each engine tells the Access dialect of its tables: the table as the engine takes its name, the one
    // named exactly, else one equal but for ASCII case.
    dialect::AccessEngine& access = dialect::accessEngineOf(*engine);
    std::vector<dialect::SchemaObject> objects;
    try {
        access.readAccessObjects(objects);
        QStringList tables;
        // A view leaves an empty name in its place instead of being skipped, so that a position in
        // tables is the same position in objects. With a view first and a table B second, the list
        // is "", "B", and B is found at 1 in both.
        for (const dialect::SchemaObject& object : objects)
            tables << (object.isView ? QString() : QString::fromStdString(object.name));
        const qsizetype at = text::indexOfName(tables, table);
        // An unknown table is no error: the caller gets success and an empty list.
        if (at < 0)
            return {};
        dialect::SchemaObject& found = objects[std::size_t(at)];
        // The schema read may have brought the columns along already; they are fetched here only
        // when it did not.
        if (!found.columnsRead)
            access.readAccessColumns(found);
        // The dialect records whether a column refuses Null, the description whether it allows it,
        // hence the negation: notNull true becomes nullable false.
        for (const dialect::ColumnInfo& column : found.columns)
            if (!isHiddenRowKey(*engine, column.name))
                columns.append(
                    {QString::fromStdString(column.name), dialect::columnTypeOf(column.type), !column.notNull});
    } catch (const dialect::DialectError& e) {
        // The category is carried over, so a caller can still tell one kind of failure from
        // another.
        return DbError::make(e.category, QString::fromStdString(e.message));
    }
    return {};
}

DbError readTableShape(Connection& connection, const QString& table, TableShape& shape)
{
    shape = {};
    EngineConnection* engine = engineOf(connection);
    return engine ? engine->tableShape(table.toStdString(), shape) : ConnectionCore::closedError();
}

DbError readRowsHidden(Connection& connection, QList<RowsHidden>& tables)
{
    tables.clear();
    EngineConnection* engine = engineOf(connection);
    return engine ? engine->rowsHidden(tables) : ConnectionCore::closedError();
}

DbError readSetVersion(Connection& connection, int& version)
{
    // Stays 0 on a closed connection too, so 0 means an unmarked set only when no error is
    // returned.
    version = 0;
    EngineConnection* engine = engineOf(connection);
    return engine ? engine->setVersion(version) : ConnectionCore::closedError();
}

DbError markSetVersion(Connection& connection, int version)
{
    EngineConnection* engine = engineOf(connection);
    return engine ? engine->markSetVersion(version) : ConnectionCore::closedError();
}

DbError readStoredRow(Connection& connection, const Sql& sql, QList<text::Value>& values)
{
    values.clear();
    const std::shared_ptr<ConnectionCore>& core = ConnectionAccess::core(connection);
    if (!core || !core->isOpen())
        return ConnectionCore::closedError();
    TranslatedStatement translated;
    // The query is written in the connection's own dialect and must be translated before the
    // engine can prepare it. No values are bound before the step below, so its text has to be
    // complete.
    if (DbError error = core->translate(sql.text(), {}, translated); error.isError())
        return error;
    StatementHandle statement;
    if (DbError error = core->prepare(translated.main, statement); error.isError())
        return error;
    // One step is enough, as only the first row is wanted; later rows are never fetched.
    const EngineStatement::Step step = statement->step();
    if (step == EngineStatement::Step::Failed)
        return statement->failure();
    // The test for a row stands in the loop's condition, so a query that gives none skips the loop
    // and returns success with values empty. Cells are converted one by one without asking for the
    // column's declared type.
    for (int i = 0; step == EngineStatement::Step::Row && i < statement->columnCount(); ++i)
        values << valueOfCell(statement->cell(i));
    return {};
}

} // namespace wy::db
