/*
 * Gathers the callable functions into one list of pointers, finds an entry by name, and tells
 * which SQL name a call gets and what kind each argument is. The list is built on the first
 * lookup, from the special forms below and the four parts supplied by other functions, and later
 * lookups share it. The argument tables are keyed by the upper-case name of the entry, not by the
 * spelling in a statement.
 */
#include "platform/db/dialect/function_catalog.h"
#include "platform/db/dialect/dialect_error.h"
#include "platform/db/dialect/tokenizer.h"
#include <array>
#include <map>
#include <vector>

namespace wy::db::dialect {

namespace {

constexpr std::array specialForms{
    AccessFunction{"IIF", 3, 3, FunctionForm::Iif, ResultRule::BranchesCommon},
    AccessFunction{"ISNULL", 1, 1, FunctionForm::IsNull, ResultRule::Boolean},
    AccessFunction{"COUNT", 1, 1, FunctionForm::Aggregate, ResultRule::Long},
    AccessFunction{"SUM", 1, 1, FunctionForm::Aggregate, ResultRule::SameAsArgument},
    AccessFunction{"AVG", 1, 1, FunctionForm::Aggregate, ResultRule::SameAsArgument},
    AccessFunction{"MIN", 1, 1, FunctionForm::Aggregate, ResultRule::SameAsArgument},
    AccessFunction{"MAX", 1, 1, FunctionForm::Aggregate, ResultRule::SameAsArgument},
};

const std::vector<const AccessFunction*>& catalogue()
{
    // Entries are held by address, so the arrays behind the spans must live as long as this static
    // list. The special forms go in first and the lookup returns the first match, so they win over
    // a duplicate name in a later part.
    static const std::vector<const AccessFunction*> all = [] {
        std::vector<const AccessFunction*> list;
        for (const AccessFunction& f : specialForms)
            list.push_back(&f);
        for (auto part : {textFunctions(), numberFunctions(), dateFunctions(), conversionFunctions()})
            for (const AccessFunction& f : part)
                list.push_back(&f);
        return list;
    }();
    return all;
}

} // namespace

std::string AccessFunction::sqlName() const
{
    if (form == FunctionForm::Aggregate)
        return std::string(name);
    return "acc_" + foldName(name);
}

// As access_functions.sql declares them: the value a function works on comes
// first and takes any type; counts, positions and modes are numbers, patterns
// and interval names texts. Listed: the functions whose arguments of any type
// are others, and those that take texts.
ArgumentKind AccessFunction::argumentKind(int index, int count) const
{
    // Each digit is a zero-based argument index. For DATEADD, "12" makes indexes 1 and 2 Any,
    // while index 0 is found in the texts table and becomes Text.
    static const std::map<std::string_view, std::string_view> anyType{
        {"CHR", ""},        {"SPACE", ""},     {"DATE", ""},       {"DATESERIAL", ""},
        {"TIMESERIAL", ""}, {"STRING", "1"},   {"INSTRREV", "01"}, {"STRCOMP", "01"},
        {"REPLACE", "01"},  {"DATEPART", "1"}, {"DATEADD", "12"},  {"DATEDIFF", "12"},
    };
    static const std::map<std::string_view, std::string_view> texts{
        {"FORMAT", "1"}, {"REPLACE", "2"}, {"DATEPART", "0"}, {"DATEADD", "0"}, {"DATEDIFF", "0"},
    };
    // One character stands for one index, so the tables can only describe indexes 0 to 9.
    const auto listed = [index](const auto& table, std::string_view function) {
        const auto found = table.find(function);
        return found != table.end() && found->second.find(char('0' + index)) != std::string_view::npos;
    };
    // INSTR depends on the count: with two arguments both are Any, but with three or four index 0
    // is the numeric start and 1 and 2 are Any. For CHOOSE, index 0 is the numeric selector.
    bool any = false;
    if (name == "SWITCH")
        any = true;
    else if (name == "CHOOSE")
        any = index > 0;
    else if (name == "INSTR") // InStr([start, ]s1, s2[, compare])
        any = count < 3 ? true : index == 1 || index == 2;
    else
        any = anyType.contains(name) ? listed(anyType, name) : index == 0;
    if (any)
        return ArgumentKind::Any;
    // Reached only when the argument is not Any; whatever the texts table does not list is a
    // Number, such as index 3 of REPLACE.
    return listed(texts, name) ? ArgumentKind::Text : ArgumentKind::Number;
}

const AccessFunction* findAccessFunction(std::string_view name)
{
    for (const AccessFunction* function : catalogue())
        if (sameName(function->name, name))
            return function;
    return nullptr;
}

} // namespace wy::db::dialect
