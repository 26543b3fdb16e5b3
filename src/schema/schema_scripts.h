#pragma once
// The SQL files of schema/, built into the program so that it can create the
// account-set template, POS_CONFIG and the demo account set anywhere.
#include <QStringList>

namespace wy::schema {

enum class SchemaScript {
    TemplateTables,  // tables and indexes (SQLite statements)
    TemplateViews,   // saved queries other than the fee views (Access statements)
    TemplateRows,    // rows the template starts with (Access statements)
    PosConfigTables, // tables of POS_CONFIG (SQLite statements)
    PosConfigRows,   // the workstation row of POS_CONFIG (Access statements)
    DemoBaseData,    // areas, buildings, types, staff, householders of the demo
    DemoFeeItems,    // fee items of the demo
    DemoReadings,    // entries of the demo's current period
    DemoReports,     // the demo's report definitions on the 收费管理 menu
    DemoLook,        // the look settings of the demo's workstation (POS_CONFIG)
    ServerTriggers,  // the template's triggers in PostgreSQL's form
};

// The statements of one file, in order.
QStringList schemaStatements(SchemaScript script);

// A file of tables (TemplateTables, PosConfigTables) in the form of the
// engine that runs it: its tables and indexes, the rows it starts them with
// (counters), and its triggers; a copy brings rows of its own, and makes the
// triggers only once they are in.
struct TableScript {
    QStringList tables;
    QStringList rows;
    QStringList triggers;
};
TableScript tableScript(SchemaScript script, bool onServer);

// The statements of one file as a database on a PostgreSQL server runs them:
// the tables of TemplateTables and PosConfigTables in the server's form (the
// template's triggers from ServerTriggers), every other file as it
// stands (Access statements, which the dialect translates).
QStringList serverSchemaStatements(SchemaScript script);

} // namespace wy::schema
