#include "schema/account_set_upgrade.h"

#include "platform/db/recordset.h"
#include "schema/account_set_template.h"
#include "schema/statement_runner.h"

#include <QRegularExpression>

namespace wy::schema {

namespace {

int schemaVersion(db::Connection& connection)
{
    db::Recordset version;
    if (version.open(QStringLiteral("PRAGMA user_version"), connection).isError() || version.eof())
        return -1;
    return int(version.value(0).asDouble());
}

// The template's CREATE INDEX statements, each made to leave an index the set has alone.
QStringList missingIndexStatements()
{
    static const QRegularExpression createIndex(QStringLiteral("^\\s*CREATE\\s+INDEX\\s+"),
                                                QRegularExpression::CaseInsensitiveOption);
    QStringList statements;
    for (QString statement : schemaStatements(SchemaScript::TemplateTables)) {
        if (const QRegularExpressionMatch match = createIndex.match(statement); match.hasMatch())
            statements << statement.replace(match.capturedStart(), match.capturedLength(),
                                            QStringLiteral("CREATE INDEX IF NOT EXISTS "));
    }
    return statements;
}

// The views made again as the current template makes them, in a write of
// their own. Done twice by two workstations, it leaves the same views.
QString remakeViews(const QString& path)
{
    db::Connection connection;
    connection.setBusyTimeout(0);
    if (QString failure = openDatabase(connection, path); !failure.isEmpty())
        return failure;
    db::WriteSteps steps(connection, QString());
    steps.perform(QString(), [&] { return makeViews(connection); });
    return steps.finish(QString());
}

} // namespace

QString upgradeAccountSet(const QString& path)
{
    db::Connection connection(db::nativeSqlite());
    // A set another workstation is writing is brought up to date another time.
    connection.setBusyTimeout(0);
    if (QString failure = openDatabase(connection, path); !failure.isEmpty())
        return failure;
    const int version = schemaVersion(connection);
    if (version >= kTemplateSchemaVersion)
        return {};
    if (version < kViewsKeepTheirSelectVersion)
        if (QString failure = remakeViews(path); !failure.isEmpty())
            return failure;
    db::WriteSteps steps(connection, QString());
    steps.perform(QString(), [&] {
        // Another workstation may have done it since the version was read.
        if (schemaVersion(connection) >= kTemplateSchemaVersion)
            return QString();
        if (QString failure = runStatements(connection, missingIndexStatements()); !failure.isEmpty())
            return failure;
        return runStatement(connection, templateVersionStatement());
    });
    return steps.finish(QString());
}

} // namespace wy::schema
