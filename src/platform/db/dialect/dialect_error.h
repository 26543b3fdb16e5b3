#pragma once
// Failures of translation, and the Jet-like texts of failures raised while a
// statement runs. Translation code throws DialectError; the dialect's public
// entry points turn it into a DbError.
#include "platform/db/db_error.h"
#include <string>
#include <string_view>

namespace wy::db::dialect {

struct DialectError {
    ErrorCategory category;
    std::string message;
};

[[noreturn]] void fail(ErrorCategory category, std::string message);
[[noreturn]] void failSyntax(std::string_view detail);
[[noreturn]] void failUndefinedFunction(std::string_view name);
[[noreturn]] void failMissingObject(std::string_view name);
[[noreturn]] void failUnknownColumn(std::string_view name);
[[noreturn]] void failTypeMismatch();

// Texts that the SQL functions raise while a statement runs (VB's run-time
// errors); the database layer maps each to its category.
namespace raised {
inline constexpr std::string_view TypeMismatch = "Data type mismatch in criteria expression.";
inline constexpr std::string_view InvalidCall = "Invalid procedure call or argument";
inline constexpr std::string_view InvalidNull = "Invalid use of Null";
inline constexpr std::string_view DivisionByZero = "Division by zero";
inline constexpr std::string_view Overflow = "Overflow";
// Money written to a column of a set in a file beyond what its Double keeps exactly.
std::string moneyBeyondFile(std::string_view column);
} // namespace raised

} // namespace wy::db::dialect
