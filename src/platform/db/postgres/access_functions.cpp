/*
 * Brings the program's SQL functions in a PostgreSQL database up to the version this program
 * carries. The installed version is read first without a lock, which is enough when it matches or
 * is newer. Otherwise a transaction takes an advisory lock, reads the version again and runs the
 * script if it is still older. The functions and the number describing them are committed
 * together, so a failed install leaves the earlier state.
 */
#include "platform/db/postgres/access_functions.h"

#include "platform/db/engine/engine.h"
#include <QFile>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace wy::db::postgres {

QString accessFunctionsScript()
{
    QFile file(u":/postgres/access_functions.sql"_s);
    // The script is a resource of the program itself, so failing to open it is a build fault and
    // ends the process.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("the PostgreSQL functions script is not built into the program");
    return QString::fromUtf8(file.readAll());
}

namespace {

// Programs exclude each other only while they use the same key; a changed key would let two
// versions install side by side.
constexpr long long InstallLockKey = 2026121402;

DbError newerThanProgram(int version)
{
    return DbError::make(
        ErrorCategory::Other,
        u"The database holds version %1 of the program's functions, newer than this program's version %2."_s
            .arg(version)
            .arg(AccessFunctionsVersion),
        u"数据库中本程序所用函数的版本（%1）比本程序的版本（%2）新，请使用新版本的程序。"_s.arg(version).arg(
            AccessFunctionsVersion));
}

// The install failed: say why, and who may install them.
DbError notInstalled(const DbError& why, int version)
{
    // The localized text is preferred where the error has one, and this reason goes into both
    // messages.
    const QString reason = why.jetText.isEmpty() ? why.description : why.jetText;
    return DbError::make(
        why.category,
        u"The program's functions (version %1) could not be installed in the database: %2. They must be installed "
        "by the database's owner."_s.arg(AccessFunctionsVersion)
            .arg(reason),
        u"不能在数据库中安装本程序所用的函数（版本 %1，数据库中为 %2）：%3。这些函数须由数据库的所有者安装。"_s
            .arg(AccessFunctionsVersion)
            .arg(version == 0 ? u"无"_s : QString::number(version))
            .arg(reason));
}

} // namespace

DbError installedAccessFunctionsVersion(EngineConnection& engine, int& version)
{
    version = 0;
    std::vector<std::string> present;
    // Asked first because calling a function that doesn't exist is an error, and inside a
    // transaction would abort it. to_regprocedure answers Null instead, so a fresh database reads
    // as version 0.
    if (DbError error = columnTexts(engine, "SELECT (to_regprocedure('acc_functions_version()') IS NOT NULL)::text", {},
                                    0, present);
        error.isError())
        return error;
    if (present.empty() || present.front() != "true")
        return {};
    std::vector<std::string> installed;
    if (DbError error = columnTexts(engine, "SELECT acc_functions_version()::text", {}, 0, installed); error.isError())
        return error;
    version = installed.empty() ? 0 : std::stoi(installed.front());
    return {};
}

DbError installAccessFunctions(EngineConnection& engine)
{
    int version = 0;
    // With equal versions this returns an error object that holds no error, so the usual opening
    // starts no transaction.
    if (DbError error = installedAccessFunctionsVersion(engine, version);
        error.isError() || version == AccessFunctionsVersion)
        return error;
    if (version > AccessFunctionsVersion)
        return newerThanProgram(version);
    // Workstations opening a fresh database together wait for each other
    // here, on a lock of the install's own, whatever their busy timeout.
    if (DbError error = engine.run("BEGIN; SET LOCAL lock_timeout = '60s'; SELECT pg_advisory_xact_lock("
                                   + std::to_string(InstallLockKey) + ")");
        error.isError()) {
        // BEGIN and the lock go in one call, so a lock timeout can leave a transaction open, while
        // a failed BEGIN leaves none to roll back.
        if (engine.inTransaction())
            (void)engine.rollback(); // the failure is the one told
        return error;
    }
    // Another workstation may have installed it while this one waited.
    DbError error = installedAccessFunctionsVersion(engine, version);
    if (!error.isError() && version > AccessFunctionsVersion)
        error = newerThanProgram(version);
    else if (!error.isError() && version < AccessFunctionsVersion) {
        // The version function is replaced last and in the same transaction, so its number can't
        // be seen without the functions it vouches for. SET LOCAL ends with the transaction, which
        // leaves the connection's message level as it was.
        error = engine.run("SET LOCAL client_min_messages = warning;\n" + accessFunctionsScript().toStdString()
                           + "\nCREATE OR REPLACE FUNCTION acc_functions_version() RETURNS integer "
                             "LANGUAGE sql IMMUTABLE PARALLEL SAFE AS 'SELECT "
                           + std::to_string(AccessFunctionsVersion) + "'");
        if (error.isError())
            error = notInstalled(error, version);
    }
    if (error.isError()) {
        (void)engine.rollback(); // the failure is the one told
        return error;
    }
    // Also reached when another workstation had already installed this version; ending the
    // transaction is what releases the lock.
    return engine.commit();
}

} // namespace wy::db::postgres
