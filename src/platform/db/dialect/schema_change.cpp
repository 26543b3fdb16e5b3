#include "platform/db/dialect/schema_change.h"
#include "platform/db/dialect/dialect_error.h"
#include "platform/db/dialect/engine_calls.h"
#include "platform/db/dialect/sql_target.h"
#include "platform/db/dialect/sql_text.h"
#include "platform/db/dialect/view_notes.h"

namespace wy::db::dialect {

namespace {

struct SavedView {
    std::string qualifiedName;
    std::string drop; // what sets it aside
    std::vector<std::string> creation;
    std::string name;
    bool temp = false;
};

constexpr std::string_view StoredPrefix = "CREATE VIEW ";

// Every view of the connection, as the schema cache read them just now.
std::vector<SavedView> savedViews(const SqlTarget& target, const SchemaCache& schema)
{
    std::vector<SavedView> views;
    for (const SchemaObject& object : schema.objects()) {
        if (!object.isView)
            continue;
        std::string sql = object.sql;
        // SQLite stores a TEMP view's text without the word TEMP.
        if (object.isTemp && sql.compare(0, StoredPrefix.size(), StoredPrefix) == 0)
            sql = "CREATE TEMP VIEW " + sql.substr(StoredPrefix.size());
        const std::string drop =
            target.setViewAside(object.qualifiedName(), object.name, object.isTemp, object.setAside);
        views.push_back(
            {object.qualifiedName(), drop, target.viewCreation(sql, object.name), object.name, object.isTemp});
    }
    return views;
}

// Creates what still compiles, retrying while any succeeds (a view may need
// another one first). Returns the statements that succeeded, in order;
// pending keeps the views that did not compile.
std::vector<std::string> recreate(EngineConnection& engine, std::vector<SavedView>& pending)
{
    std::vector<std::string> created;
    for (bool progress = true; progress && !pending.empty();) {
        progress = false;
        for (auto it = pending.begin(); it != pending.end();) {
            bool made = false;
            try {
                for (const std::string& statement : it->creation)
                    execute(engine, statement);
                made = true;
            } catch (const DialectError&) {
            }
            if (made && compiles(engine, "SELECT * FROM " + it->qualifiedName)) {
                created.insert(created.end(), it->creation.begin(), it->creation.end());
                it = pending.erase(it);
                progress = true;
                continue;
            }
            if (made)
                execute(engine, "DROP VIEW " + it->qualifiedName);
            ++it;
        }
    }
    return created;
}

} // namespace

std::vector<std::string> dropColumnSteps(EngineConnection& engine, const SqlTarget& target, const SchemaCache& schema,
                                         const AlterTable& statement)
{
    const SchemaObject* table = schema.find(statement.table);
    if (!table || table->isView)
        failMissingObject(statement.table);
    const ColumnInfo* column = table->column(statement.column);
    if (!column)
        fail(ErrorCategory::Other, "Field '" + statement.column + "' doesn't exist in table '" + table->name + "'.");

    const std::vector<SavedView> views = savedViews(target, schema);
    std::vector<std::string> steps{"SAVEPOINT acc_drop_column"};
    // Those made last first: a server refuses to drop a view another still reads.
    for (auto view = views.rbegin(); view != views.rend(); ++view)
        steps.push_back(view->drop);
    steps.push_back("ALTER TABLE " + table->qualifiedName() + " DROP COLUMN " + quoteName(column->name));

    const bool ownTrial = !target.savepointBeginsTransaction() && !engine.inTransaction();
    const std::string trialEnd = ownTrial ? "ROLLBACK" : "ROLLBACK TO acc_trial; RELEASE acc_trial";
    execute(engine, ownTrial ? "BEGIN" : "SAVEPOINT acc_trial");
    std::vector<std::string> created;
    std::vector<SavedView> broken = views;
    try {
        for (std::size_t i = 1; i < steps.size(); ++i)
            execute(engine, steps[i]);
        created = recreate(engine, broken);
    } catch (const DialectError&) {
        (void)engine.run(trialEnd); // the failure thrown is the one told
        throw;
    }
    if (DbError error = engine.run(trialEnd); error.isError())
        fail(error.category, error.description.toStdString());

    // A report window's own TEMP view is built again when the window runs; a
    // stored view is the office's: the column stays rather than lose it.
    std::string users;
    for (const SavedView& view : broken) {
        if (!view.temp)
            users += (users.empty() ? "“" : "、“") + view.name + "”";
    }
    if (!users.empty())
        fail(ErrorCategory::Other,
             "列“" + column->name + "”被视图" + users + "使用，删除它们或改写它们之后才能删除该列。");

    steps.insert(steps.end(), created.begin(), created.end());
    steps.push_back("RELEASE acc_drop_column");
    return target.asOneChange(std::move(steps));
}

} // namespace wy::db::dialect
