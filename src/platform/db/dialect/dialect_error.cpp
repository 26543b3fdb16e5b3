/*
 * Builds the messages of translation failures and throws them, each helper fixing the category
 * that goes with its wording. They all end in one throw, and none returns to its caller.
 */
#include "platform/db/dialect/dialect_error.h"

namespace wy::db::dialect {

// DialectError has no base class, so a handler for std::exception does not catch it.
void fail(ErrorCategory category, std::string message)
{
    throw DialectError{category, std::move(message)};
}

void failSyntax(std::string_view detail)
{
    fail(ErrorCategory::Syntax, "Syntax error in SQL statement: " + std::string(detail) + ".");
}

void failUndefinedFunction(std::string_view name)
{
    fail(ErrorCategory::Syntax, "Undefined function '" + std::string(name) + "' in expression.");
}

void failMissingObject(std::string_view name)
{
    fail(ErrorCategory::ObjectMissing, "Cannot find the input table or query '" + std::string(name) + "'.");
}

void failUnknownColumn(std::string_view name)
{
    fail(ErrorCategory::Parameter, "No value given for one or more required parameters: '" + std::string(name) + "'.");
}

void failTypeMismatch()
{
    fail(ErrorCategory::Type, std::string(raised::TypeMismatch));
}

// Returns the text instead of throwing; it begins with the plain Overflow text.
std::string raised::moneyBeyondFile(std::string_view column)
{
    return std::string(Overflow) + ": the field '" + std::string(column)
        + "' of a set in a file holds money under 100,000,000,000 either way.";
}

} // namespace wy::db::dialect
