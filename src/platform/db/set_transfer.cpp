#include "platform/db/set_transfer.h"

#include "platform/db/connection_access.h"
#include "platform/db/engine/connection_core.h"

namespace wy::db {

namespace {

EngineConnection* openEngine(const Connection& connection)
{
    const std::shared_ptr<ConnectionCore>& core = ConnectionAccess::core(connection);
    return core && core->isOpen() ? &core->engine() : nullptr;
}

} // namespace

OneMomentRead::OneMomentRead(Connection& connection) : connection_(connection)
{
    EngineConnection* engine = openEngine(connection_);
    error_ = engine ? engine->beginOneMomentRead() : ConnectionCore::closedError();
}

OneMomentRead::~OneMomentRead()
{
    if (EngineConnection* engine = openEngine(connection_); engine && !error_.isError())
        engine->endOneMomentRead();
}

DbError executeNative(Connection& connection, const QString& sql)
{
    const std::shared_ptr<ConnectionCore>& core = ConnectionAccess::core(connection);
    if (!core || !core->isOpen())
        return ConnectionCore::closedError();
    StatementHandle statement;
    if (DbError error = core->prepare(sql.toStdString(), statement); error.isError())
        return error;
    DbError error = core->runToEnd(*statement);
    core->schemaChanged();
    return error;
}

} // namespace wy::db
