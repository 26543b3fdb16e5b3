#pragma once
// The settings every server session of the program runs with: texts in
// UTF-8, ISO dates, exact doubles, standard texts, and no statement compiled
// to machine code. The server compiles a statement whose planned cost passes
// a threshold; the overflow branch of the program's conversions, a
// procedural call never taken, counts on every row, so that a fee calculation
// at 100,000 householders compiled 8 of its 14 writes, up to a quarter of a
// second each, for nothing, as each spends its time writing rows.
// The benchmarks' hand sides run with them too.

namespace wy::db {

inline constexpr const char* ServerSessionSettings =
    "SET client_encoding = 'UTF8'; SET DateStyle = 'ISO, YMD'; SET extra_float_digits = 3; "
    "SET standard_conforming_strings = on; SET jit = off";

} // namespace wy::db
