/*
 * Loads the SQL scripts built into the program and splits them into statements. For table scripts
 * it also sorts the statements into tables, rows and triggers, and swaps in the server's forms
 * when they are meant for a server. Callers that want one list for a server get the three groups
 * joined in the order they must run.
 */
#include "schema/schema_scripts.h"

#include "schema/sql_script.h"

#include "platform/db/server_tables.h"

#include <QFile>
#include <QRegularExpression>

namespace wy::schema {

using namespace Qt::StringLiterals;

namespace {

// A value outside the enum gives an empty path, which cannot be opened, so schemaStatements
// returns no statements for it.
const char* resourcePath(SchemaScript script)
{
    switch (script) {
    case SchemaScript::TemplateTables: return ":/schema/template_tables.sql";
    case SchemaScript::TemplateViews: return ":/schema/template_views.sql";
    case SchemaScript::TemplateRows: return ":/schema/template_rows.sql";
    case SchemaScript::PosConfigTables: return ":/schema/pos_config_tables.sql";
    case SchemaScript::PosConfigRows: return ":/schema/pos_config_rows.sql";
    case SchemaScript::DemoBaseData: return ":/schema/demo_basedata.sql";
    case SchemaScript::DemoFeeItems: return ":/schema/demo_fee_items.sql";
    case SchemaScript::DemoReadings: return ":/schema/demo_readings.sql";
    case SchemaScript::DemoReports: return ":/schema/demo_reports.sql";
    case SchemaScript::DemoLook: return ":/schema/demo_look.sql";
    case SchemaScript::ServerTriggers: return ":/schema/template_server_triggers.sql";
    }
    return "";
}

} // namespace

QStringList schemaStatements(SchemaScript script)
{
    QFile file(QString::fromLatin1(resourcePath(script)));
    if (!file.open(QIODevice::ReadOnly))
        return {}; // built in; missing only when the build is broken
    return splitSqlScript(QString::fromUtf8(file.readAll()));
}

TableScript tableScript(SchemaScript script, bool onServer)
{
    // Only the first words of a statement decide its group, so an INSERT inside a trigger's body
    // does not make it a row.
    static const QRegularExpression trigger(u"^CREATE\\s+TRIGGER\\s"_s, QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression row(u"^INSERT\\s"_s, QRegularExpression::CaseInsensitiveOption);
    TableScript parts;
    QStringList tablesAndRows;
    // Each statement goes to one of the two lists, and the script's order is kept within each.
    for (const QString& statement : schemaStatements(script))
        (trigger.match(statement).hasMatch() ? parts.triggers : tablesAndRows) << statement;
    if (onServer) {
        // Tables and rows are converted together and told apart only afterwards, so the sorting
        // below sees the server's statements.
        tablesAndRows = db::serverTableStatements(tablesAndRows);
        // The script's own triggers only tell whether triggers are wanted; for a server they are
        // replaced as a whole, and a script without triggers gets none.
        if (!parts.triggers.isEmpty())
            parts.triggers = schemaStatements(SchemaScript::ServerTriggers);
    }
    // Whatever is not an INSERT counts as a table statement.
    for (const QString& statement : tablesAndRows)
        (row.match(statement).hasMatch() ? parts.rows : parts.tables) << statement;
    return parts;
}

QStringList serverSchemaStatements(SchemaScript script)
{
    if (script != SchemaScript::TemplateTables && script != SchemaScript::PosConfigTables)
        return schemaStatements(script);
    const TableScript parts = tableScript(script, true);
    // The triggers come last, so that they do not fire for the rows inserted before them.
    return parts.tables + parts.rows + parts.triggers;
}

} // namespace wy::schema
