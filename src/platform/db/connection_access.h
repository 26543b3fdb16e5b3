#pragma once
// The way for the layer's own code outside Connection to reach the core of an
// open connection (the forward-only reader, the catalogue). Names nothing the
// program can use: the core is internal to the layer.
#include "platform/db/connection.h"

#include <memory>

namespace wy::db {

class ConnectionAccess {
public:
    static const std::shared_ptr<ConnectionCore>& core(const Connection& connection);
};

} // namespace wy::db
