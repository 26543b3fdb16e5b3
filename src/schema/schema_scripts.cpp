#include "schema/schema_scripts.h"

#include "schema/sql_script.h"

#include "platform/db/server_tables.h"

#include <QFile>
#include <QRegularExpression>

namespace wy::schema {

using namespace Qt::StringLiterals;

namespace {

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

QStringList serverSchemaStatements(SchemaScript script)
{
    if (script != SchemaScript::TemplateTables && script != SchemaScript::PosConfigTables)
        return schemaStatements(script);
    static const QRegularExpression trigger(u"^CREATE\\s+TRIGGER\\s"_s, QRegularExpression::CaseInsensitiveOption);
    QStringList tables;
    bool triggers = false;
    for (const QString& statement : schemaStatements(script)) {
        if (trigger.match(statement).hasMatch())
            triggers = true;
        else
            tables << statement;
    }
    QStringList statements = db::serverTableStatements(tables);
    if (triggers)
        statements << schemaStatements(SchemaScript::ServerTriggers);
    return statements;
}

} // namespace wy::schema
