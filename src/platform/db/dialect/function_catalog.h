#pragma once
// The functions an Access statement may call: the allow-list. Each is emitted
// under an internal name "acc_<name>", so SQLite's own format, date, round,
// instr and log are never reached; names outside the list fail as Jet fails
// ("Undefined function").
#include "platform/text/value.h"
#include <span>
#include <string>
#include <string_view>

namespace wy::db::dialect {

class Arguments; // an engine's arguments of a call (sqlite/sql_arguments.h)

enum class FunctionForm {
    Scalar,    // acc_<name>(…)
    Iif,       // CASE WHEN … THEN … ELSE … END, only the chosen branch evaluated
    IsNull,    // (x IS NULL)
    Aggregate, // SQLite's own COUNT, SUM, AVG, MIN, MAX
};

// How the Jet type of a call's result follows from its arguments.
enum class ResultRule { Text, Double, Long, Currency, Date, Boolean, Unknown, SameAsArgument, BranchesCommon };

using ScalarBody = wy::text::Value (*)(const Arguments&);

// What a function of the server takes an argument as: a value of any type
// (polymorphic, where a Null or a parameter needs a type), a number (counts,
// positions, modes) or a text (patterns, interval names).
enum class ArgumentKind { Any, Number, Text };

struct AccessFunction {
    std::string_view name; // as Access spells it, upper case
    int minArgs = 0;
    int maxArgs = 0;
    FunctionForm form = FunctionForm::Scalar;
    ResultRule result = ResultRule::Unknown;
    ScalarBody body = nullptr; // Scalar form only
    bool deterministic = true;

    std::string sqlName() const; // "acc_format"; the SQLite name for aggregates
    // What the server's function takes as argument `index` of `count`.
    ArgumentKind argumentKind(int index, int count) const;
};

const AccessFunction* findAccessFunction(std::string_view name);

// The parts of the list, one per file of function bodies.
std::span<const AccessFunction> textFunctions();
std::span<const AccessFunction> numberFunctions();
std::span<const AccessFunction> dateFunctions();
std::span<const AccessFunction> conversionFunctions();

} // namespace wy::db::dialect
