#include "platform/db/postgres/server_catalogue.h"
#include "platform/db/dialect/engine_calls.h"
#include "platform/db/dialect/sql_text.h"
#include "platform/db/dialect/view_notes.h"
#include "platform/db/postgres/server_ddl.h"
#include <algorithm>
#include <charconv>
#include <unordered_map>

namespace wy::db::dialect {

namespace {

// The session's own table of the views set aside (acc_drop_view), filled by
// the server from views that stood: no copy writes a temp table.
constexpr std::string_view ViewStashTable = "wy_temp_view_stash";
// Where an earlier version held the lasting ones, in the working schema: a
// table copied in under that name could stand there, so it is never read.
constexpr std::string_view EarlierViewStashTable = "wy_view_stash";

// Relations of the working schema and of this connection's temp schema; a
// view's text is rebuilt from the server's definition, its notes carried as
// the view's comment.
constexpr const char* ObjectsSql =
    "SELECT c.oid::bigint, c.relname, c.relkind::text, (c.relnamespace = pg_my_temp_schema())::int, "
    "CASE WHEN c.relkind = 'v' THEN coalesce(obj_description(c.oid, 'pg_class'), '') END, "
    "CASE WHEN c.relkind = 'v' THEN pg_get_viewdef(c.oid) END, CASE WHEN c.relkind = 'v' THEN acc_view_digest(c.oid) "
    "END "
    "FROM pg_class c WHERE c.relkind IN ('r', 'p', 'v') "
    "AND (c.relnamespace = current_schema()::regnamespace OR c.relnamespace = pg_my_temp_schema()) "
    "ORDER BY c.oid";

// A key's columns by their place in it, from 1 (an int2vector counts from 0).
constexpr const char* ColumnsSql =
    "SELECT a.attrelid::bigint, a.attname, format_type(a.atttypid, a.atttypmod), "
    "coalesce(array_position(k.indkey::int2[], a.attnum) - array_lower(k.indkey::int2[], 1) + 1, 0), "
    "a.attnotnull::int, "
    "coalesce(co.collname = 'acc_nocase', false)::int "
    "FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid "
    "LEFT JOIN pg_index k ON k.indrelid = a.attrelid AND k.indisprimary "
    "LEFT JOIN pg_collation co ON co.oid = a.attcollation "
    "WHERE c.relkind IN ('r', 'p') AND a.attnum > 0 AND NOT a.attisdropped "
    "AND (c.relnamespace = current_schema()::regnamespace OR c.relnamespace = pg_my_temp_schema()) "
    "ORDER BY a.attrelid, a.attnum";

int sizeIn(std::string_view formatted)
{
    const auto open = formatted.find('(');
    int size = 0;
    if (open != std::string_view::npos)
        std::from_chars(formatted.data() + open + 1, formatted.data() + formatted.size(), size);
    return size;
}

bool startsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

// The view's CREATE text as the schema cache keeps it, from its comment and
// the SELECT as the server writes it (with a closing semicolon). The text is
// run again when a column under the view is dropped: of the comment, only
// the notes the dialect reads in it go in, as the dialect writes them.
std::string viewText(const SchemaObject& view, const std::string& comment, const std::string& body)
{
    std::string notesAndBody =
        (comment.empty() ? std::string() : encodeViewNotes(decodeViewNotes(comment))) + " " + body;
    while (!notesAndBody.empty()
           && (notesAndBody.back() == ';' || notesAndBody.back() == ' ' || notesAndBody.back() == '\n'))
        notesAndBody.pop_back();
    return std::string("CREATE ") + (view.isTemp ? "TEMP " : "") + "VIEW " + quoteName(view.name) + " AS "
        + notesAndBody;
}

} // namespace

std::string forgettingSetAsideView(const std::string& name, bool temp)
{
    return "DELETE FROM pg_temp." + std::string(ViewStashTable) + " WHERE temp = " + (temp ? "true" : "false")
        + " AND name = " + quoteText(name);
}

JetType jetTypeOfServerType(std::string_view formatted)
{
    if (formatted == "acc_yesno" || formatted == "boolean")
        return {JetKind::Boolean};
    if (formatted == "smallint")
        return {JetKind::Short};
    if (formatted == "integer")
        return {JetKind::Long};
    if (formatted == "bigint" || formatted == "double precision")
        return {JetKind::Double};
    if (formatted == "real")
        return {JetKind::Single};
    if (formatted == "numeric(19,4)")
        return {JetKind::Currency};
    if (startsWith(formatted, "numeric")) {
        // numeric(p,s); a numeric without them holds any digits, as many as Jet's most.
        const auto comma = formatted.find(',');
        int scale = 0;
        if (comma != std::string_view::npos)
            std::from_chars(formatted.data() + comma + 1, formatted.data() + formatted.size(), scale);
        const int precision = sizeIn(formatted);
        return {JetKind::Decimal, 0, precision > 0 ? precision : 28, scale};
    }
    if (startsWith(formatted, "character varying(") || startsWith(formatted, "character("))
        return {JetKind::Text, sizeIn(formatted)};
    if (formatted == "text" || formatted == "character varying")
        return {JetKind::Memo};
    if (startsWith(formatted, "timestamp") || formatted == "date")
        return {JetKind::Date};
    if (formatted == "bytea")
        return {JetKind::Binary};
    return {JetKind::Unknown};
}

void readServerObjects(EngineConnection& engine, std::vector<SchemaObject>& objects)
{
    std::unordered_map<long long, std::size_t> byOid;
    bool stashed = false; // the session has set views aside
    eachRow(engine, ObjectsSql, {}, [&](const EngineStatement& row) {
        SchemaObject object;
        object.name = cellText(row, 1);
        object.isView = cellText(row, 2) == "v";
        object.isTemp = cellInteger(row, 3) != 0;
        object.qualifier = object.isTemp ? "pg_temp." : "";
        if (object.isView) {
            object.sql = viewText(object, cellText(row, 4), cellText(row, 5));
            object.heldDigest = cellText(row, 6);
        }
        if (!object.isView && (object.isTemp ? object.name == ViewStashTable : object.name == EarlierViewStashTable)) {
            stashed = stashed || object.isTemp;
            return;
        }
        byOid[cellInteger(row, 0)] = objects.size();
        objects.push_back(std::move(object));
    });
    // Views set aside while a view they read is gone (acc_drop_view): they
    // stand as views that no longer compile, as they would on SQLite.
    if (stashed)
        eachRow(engine,
                "SELECT name, temp::int, coalesce(notes, ''), body FROM pg_temp." + std::string(ViewStashTable)
                    + " ORDER BY made",
                {}, [&](const EngineStatement& row) {
                    SchemaObject view;
                    view.name = cellText(row, 0);
                    view.isView = true;
                    view.isTemp = cellInteger(row, 1) != 0;
                    view.qualifier = view.isTemp ? "pg_temp." : "";
                    view.broken = true;
                    view.setAside = true;
                    view.sql = viewText(view, cellText(row, 2), cellText(row, 3));
                    objects.push_back(std::move(view));
                });
    eachRow(engine, ColumnsSql, {}, [&](const EngineStatement& row) {
        const auto found = byOid.find(cellInteger(row, 0));
        if (found == byOid.end())
            return;
        SchemaObject& table = objects[found->second];
        ColumnInfo column;
        column.name = cellText(row, 1);
        if (column.name == postgres::ServerRowidColumn) {
            table.rowid = column.name;
            table.rowidInStar = true;
            return;
        }
        column.type = jetTypeOfServerType(cellText(row, 2));
        column.primaryKey = int(cellInteger(row, 3));
        column.notNull = cellInteger(row, 4) != 0;
        column.nocase = cellInteger(row, 5) != 0;
        table.columns.push_back(std::move(column));
    });
}

} // namespace wy::db::dialect
