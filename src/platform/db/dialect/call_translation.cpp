// Calls of Access's functions: Iif, IsNull, the aggregates and the scalar
// functions of the catalogue, each argument given as the function takes it,
// and the value rounded by Format that a number column is given.
#include "platform/db/dialect/dialect_error.h"
#include "platform/db/dialect/function_catalog.h"
#include "platform/db/dialect/sql_text.h"
#include "platform/db/dialect/tokenizer.h"
#include "platform/db/dialect/translator.h"
#include <algorithm>

namespace wy::db::dialect {

namespace {

JetType resultTypeOf(ResultRule rule, JetType firstArgument)
{
    switch (rule) {
    case ResultRule::SameAsArgument: // Currency stays Currency; texts and Null are read as Double
        if (firstArgument.kind == JetKind::Boolean)
            return {JetKind::Long};
        if (firstArgument.isNumeric() || firstArgument.isUnknown())
            return firstArgument;
        return {JetKind::Double};
    case ResultRule::Text: return {JetKind::Text, 255};
    case ResultRule::Double: return {JetKind::Double};
    case ResultRule::Long: return {JetKind::Long};
    case ResultRule::Currency: return {JetKind::Currency};
    case ResultRule::Date: return {JetKind::Date};
    case ResultRule::Boolean: return {JetKind::Boolean};
    default: return {JetKind::Unknown};
    }
}

// Whether values that make one value of a result (Iif's branches, the
// values of Switch and Choose) mix texts, numbers and dates, which the
// server, having one type for them, then takes as texts. A value of a type
// known only when it comes (a Switch or Choose of mixed values) is such a
// text; a statement's parameter takes the others' type.
bool mixesKinds(const std::vector<Typed>& values)
{
    int kinds = 0;
    for (const Typed& v : values)
        if (v.type.isUnknown() && !v.sql.starts_with('?'))
            kinds |= 1;
        else if (v.type.kind != JetKind::Null && !v.type.isUnknown())
            kinds |= v.type.isText() ? 1 : v.type.kind == JetKind::Date ? 2 : 4;
    return kinds != 0 && (kinds & (kinds - 1)) != 0;
}

// A Null an expression gives (an Iif of Nulls), which the server types as a
// text, unlike the bare NULL.
bool isNullOfExpression(const Typed& t)
{
    return t.type.kind == JetKind::Null && t.sql != "NULL";
}

// The type of the value Switch or Choose gives of values of one kind: theirs,
// the widest; unknown while one of them is.
JetType chosenType(const std::vector<Typed>& values)
{
    JetType type{JetKind::Null};
    for (const Typed& v : values) {
        if (v.type.isUnknown())
            return {JetKind::Unknown};
        type = commonType(type, v.type);
    }
    return type.kind == JetKind::Null ? JetType{JetKind::Unknown} : type;
}

// The value of Format(value, pattern) whose pattern is a literal count of
// decimals ("0", "0.", "0.00" …), as amounts are rounded; null otherwise.
const Expr* decimalsFormatted(const Expr& e)
{
    if (e.kind != ExprKind::Call || !sameName(e.text, "FORMAT") || e.args.size() != 2
        || e.args[1]->kind != ExprKind::Text)
        return nullptr;
    const std::string& pattern = e.args[1]->text;
    const bool decimals = !pattern.empty() && pattern[0] == '0'
        && (pattern.size() == 1 || (pattern[1] == '.' && pattern.find_first_not_of('0', 2) == std::string::npos));
    return decimals ? e.args[0].get() : nullptr;
}

} // namespace

Typed Translator::numberValue(const Expr& e, const Scope& scope, const JetType& column)
{
    const AccessFunction* function = e.kind == ExprKind::Call ? findAccessFunction(e.text) : nullptr;
    // Val(Format(…)) reads the same rounded number.
    const bool readByVal = function && function->name == "VAL" && e.args.size() == 1;
    const Expr& rounded = readByVal ? *e.args[0] : e;
    if (const Expr* formatted = decimalsFormatted(rounded)) {
        const Typed number = value(*formatted, scope);
        if (column.kind == JetKind::Currency)
            if (auto money = target_.storedAmount(number.sql, number.type, rounded.args[1]->text, readByVal))
                return {std::move(*money), column, false, true};
        return {"acc_rounded_format(" + target_.argument(number.sql, true) + ", " + quoteText(rounded.args[1]->text)
                    + (readByVal ? ", 1)" : ", 0)"),
                readByVal ? resultTypeOf(function->result, {JetKind::Unknown}) : JetType{JetKind::Text, 255}};
    }
    if (!function || function->form != FunctionForm::Iif || e.args.size() != 3)
        return value(e, scope);
    const std::string test = condition(*e.args[0], scope);
    Typed yes = numberValue(*e.args[1], scope, column), no = numberValue(*e.args[2], scope, column);
    // Stored as they stand when both branches are (or are Null); else the
    // whole is converted, and so neither may be the money already.
    const auto storedOrNull = [](const Typed& t) { return t.stored || t.type.kind == JetKind::Null; };
    const bool stored = storedOrNull(yes) && storedOrNull(no);
    if (!stored && (yes.stored || no.stored)) {
        yes = numberValue(*e.args[1], scope, {});
        no = numberValue(*e.args[2], scope, {});
    }
    return {"(CASE WHEN " + test + " THEN " + yes.sql + " ELSE " + no.sql + " END)", commonType(yes.type, no.type),
            false, stored && (yes.stored || no.stored)};
}

bool Translator::choosesAValue(const Expr& e)
{
    if (e.kind != ExprKind::Call)
        return false;
    const AccessFunction* function = findAccessFunction(e.text);
    return function
        && (function->form == FunctionForm::Iif || function->name == "SWITCH" || function->name == "CHOOSE");
}

Typed Translator::truthOf(const Expr& e, const Scope& scope)
{
    const Typed t = choosesAValue(e) ? call(e, scope, true) : expression(e, scope);
    if (t.type.kind != JetKind::Date)
        return asValue(t);
    return asValue({target_.condition(t.sql, t.type), {JetKind::Boolean}, true});
}

Typed Translator::call(const Expr& e, const Scope& scope, bool truths)
{
    const AccessFunction* function = findAccessFunction(e.text);
    if (!function)
        failUndefinedFunction(e.text);
    if (e.star) {
        if (function->name != "COUNT")
            failSyntax("'*' is only allowed in Count(*)");
        return {"COUNT(*)", {JetKind::Long}};
    }
    const int count = int(e.args.size());
    if (count < function->minArgs || count > function->maxArgs)
        failSyntax("wrong number of arguments used with function '" + e.text + "'");
    switch (function->form) {
    case FunctionForm::Iif: return iif(e, scope, truths);
    case FunctionForm::IsNull:
        return {"(" + target_.argument(value(*e.args[0], scope).sql, true) + " IS NULL)", {JetKind::Boolean}, true};
    case FunctionForm::Aggregate: return aggregate(*function, e, scope);
    case FunctionForm::Scalar: break;
    }
    return scalarCall(*function, e, scope, truths);
}

Typed Translator::iif(const Expr& e, const Scope& scope, bool truths)
{
    const std::string test = condition(*e.args[0], scope);
    const auto branchValue = [&](const Expr& branch) { return truths ? truthOf(branch, scope) : value(branch, scope); };
    const Typed yes = branchValue(*e.args[1]), no = branchValue(*e.args[2]);
    const bool asTexts = mixesKinds({yes, no});
    const JetType type = commonType(yes.type, no.type);
    const auto branch = [&](const Typed& t) {
        if (asTexts)
            return target_.textOperand(t.sql, t.type);
        return isNullOfExpression(t) && type.kind != JetKind::Null && !type.isUnknown() ? target_.typedNull(t.sql, type)
                                                                                        : t.sql;
    };
    return {"(CASE WHEN " + test + " THEN " + branch(yes) + " ELSE " + branch(no) + " END)", type};
}

Typed Translator::aggregate(const AccessFunction& function, const Expr& e, const Scope& scope)
{
    const Typed argument = value(*e.args[0], scope);
    const std::string name(function.name);
    if (name == "COUNT")
        return {"COUNT(" + argument.sql + ")", {JetKind::Long}};
    JetType type{JetKind::Double};
    if (argument.type.kind == JetKind::Currency || argument.type.kind == JetKind::Date)
        type = argument.type;
    if ((name == "SUM" || name == "AVG") && argument.type.kind == JetKind::Currency)
        return {(name == "SUM" ? "acc_money_sum(" : "acc_money_avg(") + argument.sql + ")", type};
    if (name == "SUM" || name == "AVG")
        return {name + "(" + numericOperand(argument, target_) + ")", type};
    if (argument.type.isText())
        return {target_.textExtreme(name, argument.sql), argument.type};
    return {name + "(" + argument.sql + ")", argument.type.isNumeric() ? type : argument.type};
}

Typed Translator::scalarCall(const AccessFunction& function, const Expr& e, const Scope& scope, bool truths)
{
    const int count = int(e.args.size());
    // Val of an amount rounded by Format reads the rounded number itself.
    if (function.name == "VAL" && count == 1 && decimalsFormatted(*e.args[0]))
        return numberValue(e, scope, {});
    std::vector<Typed> arguments;
    for (std::size_t i = 0; i < e.args.size(); ++i)
        arguments.push_back(truths && (i > 0 || function.name == "SWITCH") ? truthOf(*e.args[i], scope)
                                                                           : value(*e.args[i], scope));
    if ((function.name == "INT" || function.name == "FIX") && arguments[0].type.isNumeric())
        if (auto native = target_.wholePart(numericOperand(arguments[0], target_), function.name == "INT"))
            return {*native, resultTypeOf(function.result, arguments[0].type)};
    // Switch and Choose give one of their values, which the server takes in one type.
    const auto any = [&](int i) { return function.argumentKind(i, count) == ArgumentKind::Any; };
    const bool oneType = function.result == ResultRule::Unknown && any(count - 1);
    std::vector<Typed> values;
    for (int i = 0; i < count; ++i)
        if (oneType && any(i))
            values.push_back(arguments[i]);
    const bool asTexts = mixesKinds(values);
    // A Null or a parameter among values of a known type takes theirs.
    const bool typed = std::any_of(values.begin(), values.end(),
                                   [](const Typed& v) { return v.type.kind != JetKind::Null && !v.type.isUnknown(); });
    std::string sql = function.sqlName() + "(";
    for (int i = 0; i < count; ++i) {
        const Typed& argument = arguments[i];
        std::string passed;
        switch (function.argumentKind(i, count)) {
        case ArgumentKind::Any:
            if (asTexts)
                passed = target_.textOperand(argument.sql, argument.type);
            else if (oneType && typed && isNullOfExpression(argument) && !chosenType(values).isUnknown())
                passed = target_.typedNull(argument.sql, chosenType(values));
            else
                passed = target_.argument(argument.sql, !(oneType && typed));
            break;
        case ArgumentKind::Number: passed = target_.numberArgument(argument.sql, argument.type); break;
        case ArgumentKind::Text: passed = target_.textArgument(argument.sql, argument.type); break;
        }
        sql += (i ? ", " : "") + passed;
    }
    const JetType type = oneType && !asTexts
        ? chosenType(values)
        : resultTypeOf(function.result, arguments.empty() ? JetType{} : arguments[0].type);
    // Round of money may round past the range's end.
    if (function.name == "ROUND" && type.kind == JetKind::Currency)
        return {target_.checkedMoney(sql + ")"), type};
    return {sql + ")", type};
}

bool containsAggregate(const Expr& e)
{
    if (e.kind == ExprKind::Call) {
        const AccessFunction* function = findAccessFunction(e.text);
        if (function && function->form == FunctionForm::Aggregate)
            return true;
    }
    for (const ExprPtr& arg : e.args)
        if (containsAggregate(*arg))
            return true;
    return false;
}

} // namespace wy::db::dialect
