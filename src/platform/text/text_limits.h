#pragma once
// How long a text an expression may build (Space, String, Replace, "&"): a
// memo's 65,535 characters. Longer is refused, in SQL and in the evaluator
// alike: a typing slip must not cost minutes or memory.
namespace wy::text {

inline constexpr long long LongestBuiltText = 65'535;

} // namespace wy::text
