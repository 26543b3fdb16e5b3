/*
 * Builds SQLite INSTEAD OF triggers that turn an UPDATE or DELETE on a view into a write on its
 * base table, and installs them on a connection. maintainViewTriggers walks the schema cache,
 * drops what an earlier pass left for a view and runs the texts viewTriggers composes from its key
 * and writable columns. The triggersCurrent flag is set only after every trigger of the view was
 * created, and keeps later passes from rebuilding them.
 */
#include "platform/db/dialect/view_triggers.h"
#include "platform/db/dialect/assignment.h"
#include "platform/db/dialect/dialect_error.h"
#include "platform/db/dialect/sql_text.h"
#include "platform/db/dialect/sqlite_calls.h"
#include <sqlite3.h>

namespace wy::db::dialect {

namespace {

constexpr std::string_view UpdatePrefix = "acc_upd:";
constexpr std::string_view DeletePrefix = "acc_del:";

// Finds the base row behind a view row: view column Id over base column K gives K = OLD.Id, with
// further pairs joined by AND. OLD is compared so that an update of the key itself still finds its
// row. The plain = matches no row when a key is null.
std::string keyCondition(const SchemaObject& view, const SchemaObject& base, const ViewWrites& writes)
{
    std::string sql;
    for (const auto& [v, b] : writes.keys) {
        if (!sql.empty())
            sql += " AND ";
        sql += quoteName(base.columns[b].name) + " = OLD." + quoteName(view.columns[v].name);
    }
    return sql;
}

// One assignment per base column; when two view columns show the same base
// column, the one whose value changed wins.
std::string assignments(const SchemaObject& view, const SchemaObject& base, const ViewWrites& writes)
{
    std::string sql;
    std::vector<bool> done(base.columns.size(), false);
    for (const auto& [firstView, b] : writes.writable) {
        if (done[b])
            continue;
        // Marked by base column, so a column shown twice gets one SET entry; SQLite would heed
        // only the last of two.
        done[b] = true;
        const ColumnInfo& target = base.columns[b];
        std::string cases;
        for (const auto& [v, other] : writes.writable) {
            if (other != b)
                continue;
            const std::string column = quoteName(view.columns[v].name);
            // IS NOT also sees a change to or from null. With view columns A and B both showing X,
            // changing only B takes NEW.B; changing both takes NEW.A if A comes first in writable;
            // changing neither keeps X.
            cases += " WHEN NEW." + column + " IS NOT OLD." + column + " THEN "
                + assignmentConversion("NEW." + column, JetType{}, target.type);
        }
        if (!sql.empty())
            sql += ", ";
        sql += quoteName(target.name) + " = CASE" + cases + " ELSE " + quoteName(target.name) + " END";
    }
    return sql;
}

} // namespace

// Each text must start with CREATE and one space, since maintainViewTriggers cuts off those seven
// characters to put in TEMP.
std::vector<TriggerDefinition> viewTriggers(const SchemaObject& view, const SchemaObject& base)
{
    std::vector<TriggerDefinition> triggers;
    if (!view.writes)
        return triggers;
    const ViewWrites& writes = *view.writes;
    const std::string target = view.qualifiedName();
    const std::string where = keyCondition(view, base, writes);
    TriggerDefinition update;
    update.name = std::string(UpdatePrefix) + view.name;
    update.text = "CREATE TRIGGER " + quoteName(update.name) + " INSTEAD OF UPDATE ON " + target + " BEGIN UPDATE "
        + quoteName(base.name) + " SET " + assignments(view, base, writes) + " WHERE " + where
        + "; SELECT acc_row_written(); END";
    triggers.push_back(std::move(update));
    if (writes.singleTable) {
        TriggerDefinition remove;
        remove.name = std::string(DeletePrefix) + view.name;
        remove.text = "CREATE TRIGGER " + quoteName(remove.name) + " INSTEAD OF DELETE ON " + target
            + " BEGIN DELETE FROM " + quoteName(base.name) + " WHERE " + where + "; SELECT acc_row_written(); END";
        triggers.push_back(std::move(remove));
    }
    return triggers;
}

bool isViewTriggerName(std::string_view name)
{
    return name.substr(0, UpdatePrefix.size()) == UpdatePrefix || name.substr(0, DeletePrefix.size()) == DeletePrefix;
}

bool maintainViewTriggers(sqlite3* db, SchemaCache& cache)
{
    bool changed = false;
    for (SchemaObject& view : cache.objects()) {
        if (!view.isView || !view.writes || view.triggersCurrent)
            continue;
        const SchemaObject* base = cache.find(view.writes->baseTable);
        if (!base)
            continue;
        try {
            // Both names are dropped even if only an UPDATE trigger follows; otherwise a view that
            // is no longer single-table would keep its old DELETE trigger.
            for (std::string_view prefix : {UpdatePrefix, DeletePrefix})
                execute(db, "DROP TRIGGER IF EXISTS \"temp\"." + quoteName(std::string(prefix) + view.name));
            for (const TriggerDefinition& trigger : viewTriggers(view, *base)) {
                // Stored without the word TEMP, which makes it a trigger of the connection.
                execute(db, "CREATE TEMP " + trigger.text.substr(std::string_view("CREATE ").size()));
            }
            view.triggersCurrent = true;
        } catch (const DialectError&) {
            // The view stays read-only for this connection; writes through it report that.
        }
        // Set after a failure too, as the drops may already have changed the temp schema.
        changed = true;
    }
    return changed;
}

} // namespace wy::db::dialect
