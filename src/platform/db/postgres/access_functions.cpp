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
    if (!file.open(QIODevice::ReadOnly))
        qFatal("the PostgreSQL functions script is not built into the program");
    return QString::fromUtf8(file.readAll());
}

namespace {

constexpr long long InstallLockKey = 2026121402;

// The version installed, 0 for none.
DbError installedVersion(EngineConnection& engine, int& version)
{
    version = 0;
    std::vector<std::string> present;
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

} // namespace

DbError installAccessFunctions(EngineConnection& engine)
{
    int version = 0;
    if (DbError error = installedVersion(engine, version); error.isError() || version == AccessFunctionsVersion)
        return error;
    // Workstations opening a fresh database together wait for each other
    // here, on a lock of the install's own, whatever their busy timeout.
    if (DbError error = engine.run("BEGIN; SET LOCAL lock_timeout = '60s'; SELECT pg_advisory_xact_lock("
                                   + std::to_string(InstallLockKey) + ")");
        error.isError()) {
        if (engine.inTransaction())
            engine.rollback();
        return error;
    }
    // Another workstation may have installed it while this one waited.
    DbError error = installedVersion(engine, version);
    if (!error.isError() && version != AccessFunctionsVersion) {
        error = engine.run("SET LOCAL client_min_messages = warning;\n" + accessFunctionsScript().toStdString()
                           + "\nCREATE OR REPLACE FUNCTION acc_functions_version() RETURNS integer "
                             "LANGUAGE sql IMMUTABLE PARALLEL SAFE AS 'SELECT "
                           + std::to_string(AccessFunctionsVersion) + "'");
    }
    if (error.isError()) {
        engine.rollback();
        return error;
    }
    return engine.commit();
}

} // namespace wy::db::postgres
