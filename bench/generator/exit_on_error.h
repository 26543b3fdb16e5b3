// A benchmark cannot measure past a failed step: it names it and stops.
#pragma once

#include "platform/db/db_error.h"

#include <cstdio>
#include <cstdlib>

namespace wy::bench {

inline void exitOnError(const db::DbError& error, const QString& what)
{
    if (!error.isError())
        return;
    std::fprintf(stderr, "%s: %s\n", qPrintable(what), qPrintable(error.description));
    std::exit(2);
}

} // namespace wy::bench
