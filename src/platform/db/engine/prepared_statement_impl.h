#pragma once
// The state behind a PreparedStatement. Internal to the layer.
#include "platform/db/engine/connection_core.h"
#include "platform/db/prepared_statement.h"

namespace wy::db {

struct PreparedStatement::Impl {
    Impl(std::shared_ptr<ConnectionCore> core, StatementHandle statement)
        : core(std::move(core)), statement(std::move(statement))
    {
    }
    std::shared_ptr<ConnectionCore> core;
    StatementHandle statement;
};

} // namespace wy::db
