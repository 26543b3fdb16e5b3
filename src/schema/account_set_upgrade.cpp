#include "schema/account_set_upgrade.h"

#include "platform/db/connection_string.h"
#include "platform/db/database_catalogue.h"
#include "platform/db/set_transfer.h"
#include "schema/account_set_template.h"
#include "schema/statement_runner.h"
#include "schema/written_schema.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace wy::schema {

namespace {

// The set's version; -1 when it cannot be read.
int schemaVersion(db::Connection& connection)
{
    int read = 0;
    return db::readSetVersion(connection, read).isError() ? -1 : read;
}

// The template's CREATE INDEX statements in the form of the engine that
// holds the set, each made to leave an index the set has alone.
QStringList missingIndexStatements(const QString& path)
{
    static const QRegularExpression createIndex(u"^\\s*CREATE\\s+INDEX\\s+"_s,
                                                QRegularExpression::CaseInsensitiveOption);
    QStringList statements;
    for (QString statement :
         tableScript(SchemaScript::TemplateTables, db::ConnectionString::namesServer(path)).tables) {
        if (const QRegularExpressionMatch match = createIndex.match(statement); match.hasMatch())
            statements << statement.replace(match.capturedStart(), match.capturedLength(),
                                            u"CREATE INDEX IF NOT EXISTS "_s);
    }
    return statements;
}

// The trail's table, and on a server what writes it: the template's
// statements about it in the engine's form, each made to leave what the set
// has alone.
const QString TrailTable = u"MM审计记录"_s;

QStringList missingTrailStatements(const QString& path)
{
    static const QRegularExpression create(u"^\\s*CREATE\\s+(TABLE|INDEX)\\s+"_s,
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression function(u"^\\s*CREATE\\s+FUNCTION\\s+"_s,
                                             QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression trigger(
        u"^\\s*CREATE\\s+TRIGGER\\s+(\"[^\"]+\")\\s+\\w+\\s+\\w+\\s+ON\\s+(\"[^\"]+\")"_s,
        QRegularExpression::CaseInsensitiveOption);
    const bool onServer = db::ConnectionString::namesServer(path);
    const TableScript script = tableScript(SchemaScript::TemplateTables, onServer);
    QStringList statements;
    for (QString statement : script.tables) {
        if (!statement.contains(TrailTable))
            continue;
        if (const QRegularExpressionMatch match = create.match(statement); match.hasMatch())
            statements << statement.replace(match.capturedStart(), match.capturedLength(),
                                            u"CREATE "_s + match.captured(1) + u" IF NOT EXISTS "_s);
    }
    if (!onServer)
        return statements;
    for (QString statement : script.triggers) {
        if (!statement.contains(TrailTable))
            continue;
        if (const QRegularExpressionMatch match = function.match(statement); match.hasMatch())
            statements << statement.replace(match.capturedStart(), match.capturedLength(),
                                            u"CREATE OR REPLACE FUNCTION "_s);
        else if (const QRegularExpressionMatch named = trigger.match(statement); named.hasMatch())
            statements << u"DROP TRIGGER IF EXISTS "_s + named.captured(1) + u" ON "_s + named.captured(2) << statement;
    }
    return statements;
}

// A column the program writes that sets made before it lack, and how the
// rows already there are filled: as the program would have marked them.
struct AddedColumn {
    QString table;
    QString column;
    db::Sql fill; // native SQLite, run once the column is added; empty where the default serves
};

const std::vector<AddedColumn>& addedColumns()
{
    static const std::vector<AddedColumn> columns = {
        // Every fee row counts as calculated but a row of the current period
        // still unpaid at 本期金额 and 应缴金额 0: before the mark, nothing told
        // such a row from one the calculation has not reached
        // (markedCalculatedOnUpgrade, for a row read apart).
        {u"IC交费"_s, u"FCalculated"_s,
         u"UPDATE IC交费 SET FCalculated = -1 WHERE NOT (FPeriod IS (SELECT FCurrPeriod FROM MMAisSet "
         "LIMIT 1) AND (FFlag IS NULL OR FFlag <> 'Y') AND IFNULL(本期金额, 0) = 0 AND "
         "IFNULL(应缴金额, 0) = 0)"},
        // Rows already there keep stamp 0 with the counter at 0: any later
        // write of a row gives it a higher stamp.
        {u"IC交费"_s, u"FStamp"_s, u""},
    };
    return columns;
}

// The column's definition as the template's CREATE TABLE gives it.
QString templateDefinition(const AddedColumn& added)
{
    const QRegularExpression createTable(u"^\\s*CREATE\\s+TABLE\\s+"_s + added.table + u"\\s*\\("_s,
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpression line(u"^\\s*("_s + added.column + u"\\s.*?),?\\s*$"_s,
                                  QRegularExpression::MultilineOption);
    for (const QString& statement : schemaStatements(SchemaScript::TemplateTables))
        if (createTable.match(statement).hasMatch())
            return line.match(statement).captured(1);
    return {};
}

// The counter of the fee rows' change stamps: the upgrade makes it with its
// row and the triggers that stamp the rows.
const QString StampCounterTable = u"IC交费变更"_s;

// The template's statements about the stamp counter (its table, its row, the
// triggers), each made to leave what the set has alone.
QStringList missingStampStatements()
{
    static const QRegularExpression create(u"^\\s*CREATE\\s+(TABLE|TRIGGER)\\s+"_s,
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression insert(u"^\\s*INSERT\\s+INTO\\s+"_s, QRegularExpression::CaseInsensitiveOption);
    QStringList statements;
    for (QString statement : schemaStatements(SchemaScript::TemplateTables)) {
        if (!statement.contains(StampCounterTable))
            continue;
        if (const QRegularExpressionMatch match = create.match(statement); match.hasMatch())
            statements << statement.replace(match.capturedStart(), match.capturedLength(),
                                            u"CREATE "_s + match.captured(1) + u" IF NOT EXISTS "_s);
        else if (const QRegularExpressionMatch match = insert.match(statement); match.hasMatch())
            statements << statement.replace(match.capturedStart(), match.capturedLength(), u"INSERT OR IGNORE INTO "_s);
    }
    return statements;
}

// Tables a set made earlier lacks, which the upgrade makes (with their
// indexes and the rows they start with) in the form of the engine that holds
// the set; they start empty, as a new set's do.
const QStringList& addedTables()
{
    static const QStringList tables = {u"MM备份设置"_s, u"MM备份记录"_s};
    return tables;
}

// The template's statements that make table, in the engine's form: the
// table, its indexes and its first rows. A name may stand in the server's quotes.
QStringList tableStatements(const QString& table, bool onServer)
{
    const QString name = u"\"?"_s + QRegularExpression::escape(table) + u"\"?"_s;
    const QRegularExpression makes(u"^\\s*(CREATE\\s+TABLE\\s+"_s + name
                                       + u"\\s*\\(|CREATE\\s+(UNIQUE\\s+)?INDEX\\s+\\S+\\s+ON\\s+"_s + name
                                       + u"\\s*\\(|INSERT\\s+INTO\\s+"_s + name + u"\\s*\\()"_s,
                                   QRegularExpression::CaseInsensitiveOption);
    const TableScript script = tableScript(SchemaScript::TemplateTables, onServer);
    QStringList statements;
    for (const QString& statement : script.tables + script.rows)
        if (makes.match(statement).hasMatch())
            statements << statement;
    return statements;
}

// The tables the upgrade adds that the set lacks, made in one write; another
// workstation that made them since leaves them as they are.
QString addMissingTables(db::Connection& connection, bool onServer)
{
    for (const QString& table : addedTables()) {
        QStringList columns;
        if (const db::DbError error = db::readTableColumns(connection, table, columns); error.isError())
            return error.description;
        if (!columns.isEmpty())
            continue;
        for (const QString& statement : tableStatements(table, onServer))
            if (const db::DbError error =
                    db::executeNative(connection, db::Sql::asWritten(statement, db::Sql::Written::Schema{}));
                error.isError())
                return statement + u'\n' + error.description;
    }
    return {};
}

// The added columns a set lacks; none for a file without their tables,
// which is no account set (opening it tells).
db::DbError missingColumns(db::Connection& connection, std::vector<AddedColumn>& missing)
{
    for (const AddedColumn& added : addedColumns()) {
        QStringList columns;
        if (const db::DbError error = db::readTableColumns(connection, added.table, columns); error.isError())
            return error;
        if (!columns.isEmpty() && !columns.contains(added.column, Qt::CaseInsensitive))
            missing.push_back(added);
    }
    return {};
}

// The update trigger as the template makes it now, in place of the one an
// older set has.
QString remakeUpdateStampTrigger(db::Connection& connection)
{
    if (QString failure = runStatement(connection, u"DROP TRIGGER IF EXISTS IC交费_修改盖戳"); !failure.isEmpty())
        return failure;
    return runStatements(connection, missingStampStatements());
}

// The missing columns added and filled in one write, on a connection that
// waits for another workstation's write as any writer does: the set cannot
// be worked on without them.
QString addMissingColumns(db::Connection& connection)
{
    db::WriteSteps steps(connection, QString());
    for (const AddedColumn& added : addedColumns()) {
        steps.perform(QString(), [&] {
            // Another workstation may have added it since; a file without the
            // table is no account set, which opening it tells.
            QStringList columns;
            if (const db::DbError error = db::readTableColumns(connection, added.table, columns); error.isError())
                return error.description;
            if (columns.isEmpty() || columns.contains(added.column, Qt::CaseInsensitive))
                return QString();
            if (QString failure =
                    runStatement(connection,
                                 u"ALTER TABLE " + db::Sql::name(added.table) + u" ADD COLUMN "
                                     + db::Sql::asWritten(templateDefinition(added), db::Sql::Written::Schema{}));
                !failure.isEmpty())
                return failure;
            return added.fill.isEmpty() ? QString() : runStatement(connection, added.fill);
        });
    }
    steps.perform(QString(), [&] {
        QStringList columns;
        if (const db::DbError error = db::readTableColumns(connection, u"IC交费"_s, columns); error.isError())
            return error.description;
        return columns.isEmpty() ? QString() : runStatements(connection, missingStampStatements());
    });
    return steps.finish(QString());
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

bool tableAddedByUpgrade(const QString& table)
{
    return table.compare(StampCounterTable, Qt::CaseInsensitive) == 0
        || addedTables().contains(table, Qt::CaseInsensitive) || table.compare(TrailTable, Qt::CaseInsensitive) == 0;
}

bool upgradeDue(const QString& path)
{
    db::Connection connection(db::nativeSqlite());
    if (!openDatabase(connection, path).isEmpty())
        return false;
    const int version = schemaVersion(connection);
    return version >= 0 && version < kTemplateSchemaVersion;
}

bool lacksAddedColumns(const QString& path)
{
    db::Connection connection(db::nativeSqlite());
    if (!openDatabase(connection, path).isEmpty())
        return false;
    std::vector<AddedColumn> missing;
    return !missingColumns(connection, missing).isError() && !missing.empty();
}

bool markedCalculatedOnUpgrade(const text::Value& period, const text::Value& currentPeriod, const text::Value& flag,
                               const text::Value& amount, const text::Value& due)
{
    const auto zeroOrNull = [](const text::Value& value) {
        return value.isNull() || value.isEmpty() || value.asCurrency() == text::Currency();
    };
    const bool current = !period.isNull() && !currentPeriod.isNull() && period.asInteger() == currentPeriod.asInteger();
    const bool paid = !flag.isNull() && flag.toText().compare(u"Y"_s, Qt::CaseInsensitive) == 0;
    return !(current && !paid && zeroOrNull(amount) && zeroOrNull(due));
}

bool addedByUpgrade(const QString& table, const QString& column)
{
    for (const AddedColumn& added : addedColumns())
        if (added.table.compare(table, Qt::CaseInsensitive) == 0
            && added.column.compare(column, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

UpgradeResult upgradeAccountSet(const QString& path, int busyTimeoutMs)
{
    db::Connection connection(db::nativeSqlite());
    // The version is read and the columns added waiting for another
    // workstation as every statement waits: a set whose shape is not known
    // cannot be worked on.
    connection.setBusyTimeout(busyTimeoutMs);
    if (QString failure = openDatabase(connection, path); !failure.isEmpty())
        return {failure, false};
    int version = 0;
    if (const db::DbError error = db::readSetVersion(connection, version); error.isError())
        return {error.description, false};
    if (version >= kTemplateSchemaVersion)
        return {};
    if (version < kStampsFeeRowsVersion)
        if (QString failure = addMissingColumns(connection); !failure.isEmpty())
            return {failure, false};
    // The rest only makes the set faster: a set another workstation is
    // writing gains it another time.
    connection.setBusyTimeout(0);
    if (version < kViewsKeepTheirSelectVersion)
        if (QString failure = remakeViews(path); !failure.isEmpty())
            return {failure, true};
    db::WriteSteps steps(connection, QString());
    steps.perform(QString(), [&] {
        // Another workstation may have done it since the version was read.
        if (schemaVersion(connection) >= kTemplateSchemaVersion)
            return QString();
        // The tables first: the template's indexes follow, theirs among them.
        if (version < kKeepsItsBackupsVersion)
            if (QString failure = addMissingTables(connection, db::ConnectionString::namesServer(path));
                !failure.isEmpty())
                return failure;
        // A set keeping the trail gets the current function that writes it.
        if (version < kTrailWrittenCheaperVersion)
            if (QString failure = runStatements(connection, missingTrailStatements(path)); !failure.isEmpty())
                return failure;
        if (QString failure = runStatements(connection, missingIndexStatements(path)); !failure.isEmpty())
            return failure;
        if (version >= kStampsFeeRowsVersion && version < kStampsOnlyChangesVersion)
            if (QString failure = remakeUpdateStampTrigger(connection); !failure.isEmpty())
                return failure;
        return markTemplateVersion(connection);
    });
    return {steps.finish(QString()), true};
}

} // namespace wy::schema
