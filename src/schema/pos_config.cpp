/*
 * Builds the configuration file in two transactions, each on its own connection: first the tables
 * in native SQLite, then the rows and the account set's name with the default connection options.
 * The rows need the tables, so the order is fixed.
 */
#include "schema/pos_config.h"

#include "schema/new_file.h"
#include "schema/statement_runner.h"

namespace wy::schema {

using namespace Qt::StringLiterals;

namespace {

QString build(const QString& path, const QString& accountSetFile)
{
    if (QString failure = inTransactionOnFile(
            path, db::nativeSqlite(),
            [](db::Connection& connection) { return runScript(connection, SchemaScript::PosConfigTables); });
        !failure.isEmpty())
        return failure;
    return inTransactionOnFile(path, {}, [&](db::Connection& connection) -> QString {
        if (QString failure = runScript(connection, SchemaScript::PosConfigRows); !failure.isEmpty())
            return failure;
        // With no file name given, the settings stay as the rows script wrote them, which still
        // counts as success.
        if (accountSetFile.isEmpty())
            return {};
        // As the database tool saves a connection: the folder (empty: the program folder) and the file.
        return runStatement(connection, u"UPDATE MMPosSet SET  FDataPath = '',FSQL_Database = ?", {accountSetFile});
    });
}

} // namespace

QString createPosConfig(const QString& path, const QString& accountSetFile)
{
    return createNewDatabaseFile(path, [&](const QString& buildPath) { return build(buildPath, accountSetFile); });
}

} // namespace wy::schema
