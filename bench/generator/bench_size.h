#pragma once
// The size a benchmark works on: its normal size, or WY_BENCH_SIZE when that
// is set, so that the test run makes every benchmark work once on a small set.
#include <QtGlobal>

namespace wy::bench {

inline int benchSize(int normal)
{
    bool ok = false;
    const int size = qEnvironmentVariableIntValue("WY_BENCH_SIZE", &ok);
    return ok && size > 0 ? size : normal;
}

// The pairs of runs a ratio is the median of: as asked, at least five, which
// the machine's load moves less; in the test run (WY_BENCH_SIZE) one, which
// shows that the benchmark works, for a figure it does not make.
inline int ratioPairs(int asked)
{
    return qEnvironmentVariableIsSet("WY_BENCH_SIZE") ? qMax(1, asked) : qMax(5, asked);
}

inline int pairsOnServer(int asked)
{
    return ratioPairs(asked);
}

} // namespace wy::bench
