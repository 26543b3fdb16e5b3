#include "schema/account_set_upgrade.h"

#include "platform/db/recordset.h"
#include "schema/account_set_template.h"
#include "schema/fee_view_rebuild.h"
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

// The template's views and the fee views over the set's fee items, dropped and
// made again through the Access dialect (a view the set lacks is made). Done
// twice by two workstations, it leaves the same views.
QString remakeViews(const QString& path)
{
    db::Connection connection;
    connection.setBusyTimeout(0);
    if (QString failure = openDatabase(connection, path); !failure.isEmpty())
        return failure;
    static const QRegularExpression createView(QStringLiteral("^\\s*CREATE\\s+VIEW\\s+(\\S+)"),
                                               QRegularExpression::CaseInsensitiveOption);
    db::WriteSteps steps(connection, QString());
    steps.perform(QString(), [&] {
        for (const QString& statement : schemaStatements(SchemaScript::TemplateViews)) {
            connection.execute(QStringLiteral("DROP VIEW ") + createView.match(statement).captured(1));
            if (QString failure = runStatement(connection, statement); !failure.isEmpty())
                return failure;
        }
        FeeItemCodes codes;
        if (QString failure = readFeeItemCodes(connection, codes); !failure.isEmpty())
            return failure;
        return recreateAllFeeViews(connection, codes);
    });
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
