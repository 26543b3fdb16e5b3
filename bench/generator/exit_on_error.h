// A benchmark cannot measure past a failed step: it names it and stops.
#pragma once

#include "platform/db/db_error.h"

#include <cstdio>
#include <cstdlib>

namespace wy::bench {

inline void exitOnFailure(const QString& failure, const QString& what)
{
    if (failure.isEmpty())
        return;
    std::fprintf(stderr, "%s: %s\n", qPrintable(what), qPrintable(failure));
    std::exit(2);
}

inline void exitOnError(const db::DbError& error, const QString& what)
{
    if (error.isError())
        exitOnFailure(error.description, what);
}

} // namespace wy::bench
