// Expressions: typed, emitted with every operator application in parentheses
// so that the engine's own precedence never decides anything.
#include "platform/db/dialect/dialect_error.h"
#include "platform/db/dialect/function_catalog.h"
#include "platform/db/dialect/jet_dates.h"
#include "platform/db/dialect/sql_text.h"
#include "platform/db/dialect/tokenizer.h"
#include "platform/db/dialect/translator.h"
#include <algorithm>
#include <charconv>

namespace wy::db::dialect {

// The logical operators: on truth values the engine's own three-valued logic
// (before x between y after), on numbers a function working bit by bit.
// Xor and Eqv compare the truth values of NOT, not numbers; Null stays Null.
struct LogicalOperator {
    std::string_view op;
    std::string_view before, between, after;
    std::string_view function;
};

static const LogicalOperator* logicalOperator(const std::string& op)
{
    static constexpr LogicalOperator operators[] = {
        {"AND", "", " AND ", "", "acc_and"},
        {"OR", "", " OR ", "", "acc_or"},
        {"XOR", "(NOT ", ") <> (NOT ", ")", "acc_xor"},
        {"EQV", "(NOT ", ") = (NOT ", ")", "acc_eqv"},
        {"IMP", "(NOT ", ") OR ", "", "acc_imp"},
    };
    for (const LogicalOperator& candidate : operators)
        if (candidate.op == op)
            return &candidate;
    return nullptr;
}

namespace {

bool isLogical(const Typed& t)
{
    return t.predicate || t.type.kind == JetKind::Boolean || t.type.kind == JetKind::Null;
}

bool isIntegral(JetType t)
{
    return t.isInteger() || t.kind == JetKind::Boolean;
}

// Wider numbers win; Currency with a Single or Double gives a Double.
int numericRank(JetKind kind)
{
    switch (kind) {
    case JetKind::Boolean: return 1;
    case JetKind::Byte: return 2;
    case JetKind::Short: return 3;
    case JetKind::Long: return 4;
    case JetKind::Currency: return 5;
    case JetKind::Single: return 6;
    case JetKind::Decimal: return 7;
    default: return 8;
    }
}

JetType commonType(JetType a, JetType b)
{
    if (a.kind == JetKind::Null)
        return b;
    if (b.kind == JetKind::Null)
        return a;
    if (a.isUnknown() || b.isUnknown())
        return {JetKind::Unknown};
    if (a.isText() && b.isText()) {
        if (a.kind == JetKind::Memo || b.kind == JetKind::Memo)
            return {JetKind::Memo};
        return {JetKind::Text, std::max(a.size, b.size)};
    }
    if (a.kind == b.kind)
        return a;
    if (a.isNumeric() && b.isNumeric())
        return numericRank(a.kind) >= numericRank(b.kind) ? a : b;
    return {JetKind::Text, 255};
}

// + and - keep Currency among whole numbers and money; * keeps whole numbers.
JetType arithmeticType(const std::string& op, JetType a, JetType b)
{
    const auto moneyOrWhole = [](JetType t) {
        return t.kind == JetKind::Currency || isIntegral(t) || t.kind == JetKind::Null;
    };
    if ((op == "+" || op == "-") && (a.kind == JetKind::Currency || b.kind == JetKind::Currency) && moneyOrWhole(a)
        && moneyOrWhole(b))
        return {JetKind::Currency};
    if ((isIntegral(a) || a.kind == JetKind::Null) && (isIntegral(b) || b.kind == JetKind::Null))
        return {JetKind::Long};
    return {JetKind::Double};
}

// A text used where Jet wants a number is converted, or the statement fails.
std::string numericOperand(const Typed& t, const SqlTarget& target)
{
    if (t.type.isNumeric())
        return t.sql;
    if (t.type.kind == JetKind::Date)
        return target.dateSerial(t.sql);
    if (t.type.kind == JetKind::Null || t.type.isUnknown())
        return target.numberOperand(t.sql);
    return "acc_num(" + target.argument(t.sql, true) + ")";
}

// "+", "-" or "*" in the engine's own arithmetic; whole numbers 64 bits wide.
Typed arithmetic(const std::string& op, const Typed& a, const Typed& b, const SqlTarget& target)
{
    const JetType type = arithmeticType(op, a.type, b.type);
    const auto operand = [&](const Typed& t) {
        const std::string number = numericOperand(t, target);
        return type.kind == JetKind::Long ? target.wholeOperand(number) : number;
    };
    const std::string sql = "(" + operand(a) + " " + op + " " + operand(b) + ")";
    if (type.kind == JetKind::Currency)
        return {target.checkedMoney(sql), type};
    if (type.kind == JetKind::Long)
        return {target.checkedWhole(sql), type};
    return {type.kind == JetKind::Double ? target.checkedDouble(sql) : sql, type};
}

// How the operands of a comparison are compared.
enum class Domain { Native, Text, Number, Date };

// A value whose type is known only when it comes (Choose, Switch) compares
// as the other operands do; a statement's parameter is bound as they are.
Domain domainOf(const std::vector<JetType>& types, const std::vector<const Expr*>& operands)
{
    bool date = false, text = false, number = false, variant = false;
    for (std::size_t i = 0; i < types.size(); ++i) {
        const JetType& t = types[i];
        date = date || t.kind == JetKind::Date;
        text = text || t.isText();
        number = number || t.isNumeric();
        variant = variant || (t.isUnknown() && i < operands.size() && operands[i]->kind != ExprKind::Parameter);
    }
    if (date)
        return Domain::Date;
    if (number && (text || variant))
        return Domain::Number;
    if (text)
        return Domain::Text;
    return Domain::Native;
}

// Texts compared with a date are read as dates; a quoted literal is turned
// into the stored form once, here. Texts compared with texts go by Jet's text
// equality or order (the first operand is the left-most).
std::string comparedOperand(const Expr& ast, const Typed& t, Domain domain, const SqlTarget& target, TextComparison how,
                            bool first)
{
    switch (domain) {
    case Domain::Date:
        // A value of a type known only when it comes (Choose, Switch) is read
        // as a date too; a statement's parameter is bound as one.
        if (t.type.kind == JetKind::Date || t.type.kind == JetKind::Null
            || (t.type.isUnknown() && ast.kind == ExprKind::Parameter))
            return t.sql;
        if (ast.kind == ExprKind::Text) {
            const auto canonical = canonicalDateBound(ast.text);
            if (!canonical)
                failTypeMismatch();
            return target.dateLiteral(*canonical);
        }
        return target.asDate(t.sql);
    case Domain::Number: return numericOperand(t, target);
    case Domain::Text: return target.comparedText(t.sql, t.type, how, first);
    case Domain::Native: break;
    }
    return t.sql;
}

TextComparison comparisonOf(const std::string& op)
{
    const bool ordering = op == "<" || op == ">" || op == "<=" || op == ">=";
    return ordering ? TextComparison::Ordering : TextComparison::Equality;
}

// SQLite takes at most 127 arguments in one call and trees at most 1000 deep
// (a flat chain of n terms is n deep): longer lists go in groups of groups.
constexpr std::size_t MaxGroup = 100;

// open + part + separator + part … + ")", nested in groups until one is left.
std::string grouped(std::vector<std::string> parts, std::string_view open, std::string_view separator)
{
    do {
        std::vector<std::string> groups;
        for (std::size_t first = 0; first < parts.size(); first += MaxGroup) {
            std::string sql(open);
            for (std::size_t i = first; i < std::min(parts.size(), first + MaxGroup); ++i)
                sql.append(i > first ? separator : "").append(parts[i]);
            groups.push_back(sql + ")");
        }
        parts = std::move(groups);
    } while (parts.size() > 1);
    return std::move(parts.front());
}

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

JetType integerLiteralType(const std::string& digits)
{
    long long value = 0;
    const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec == std::errc() && value <= 2147483647LL)
        return {JetKind::Long};
    return {JetKind::Double};
}

} // namespace

Typed Translator::asValue(Typed t) const
{
    if (t.predicate) {
        t.sql = target_.truthValue(t.sql);
        t.predicate = false;
        t.type = {JetKind::Boolean};
    }
    return t;
}

// A number the bitwise functions take: a truth value as -1 or 0, a date as its serial.
std::string Translator::bitwiseOperand(const Typed& t) const
{
    if (t.type.kind == JetKind::Date)
        return target_.dateSerial(t.sql);
    return target_.argument(asValue(t).sql, true);
}

std::string Translator::asCondition(const Typed& t) const
{
    if (t.predicate)
        return t.sql;
    return target_.condition(t.sql, t.type);
}

Typed Translator::expression(const Expr& e, const Scope& scope)
{
    switch (e.kind) {
    case ExprKind::Null: return {"NULL", {JetKind::Null}};
    case ExprKind::Integer: { // a negative value (&HFFFF) in brackets: "--1" would start a comment
        const JetType type = integerLiteralType(e.text);
        const std::string digits = type.kind == JetKind::Double ? target_.realLiteral(e.text) : e.text;
        return {e.text[0] == '-' ? "(" + digits + ")" : digits, type};
    }
    case ExprKind::Real: return {target_.realLiteral(e.text.back() == '.' ? e.text + "0" : e.text), {JetKind::Double}};
    case ExprKind::Text: return {target_.textLiteral(e.text), {JetKind::Text, 255}};
    case ExprKind::Date: return {target_.dateLiteral(e.text), {JetKind::Date}};
    case ExprKind::Boolean: return {e.integer ? "-1" : "0", {JetKind::Boolean}};
    case ExprKind::Parameter: return {"?" + std::to_string(e.integer), {JetKind::Unknown}};
    case ExprKind::Column: {
        Resolved r = column(e, scope);
        return {std::move(r.sql), r.type};
    }
    case ExprKind::Unary: return unary(e, scope);
    case ExprKind::Binary: return e.op == "&" ? concatenation(e, scope) : binary(e, scope);
    case ExprKind::Compare: return comparison(e, scope);
    case ExprKind::IsNull:
        return {"(" + target_.argument(value(*e.args[0], scope).sql, true)
                    + (e.negated ? " IS NOT NULL)" : " IS NULL)"),
                {JetKind::Boolean},
                true};
    case ExprKind::Like: {
        const std::string call = "acc_like(" + target_.argument(value(*e.args[0], scope).sql, true) + ", "
            + target_.argument(value(*e.args[1], scope).sql, true) + ")";
        return {e.negated ? "(NOT " + call + ")" : call, {JetKind::Boolean}, true};
    }
    case ExprKind::Between: return between(e, scope);
    case ExprKind::InSelect: return inSelect(e, scope);
    case ExprKind::InList: return inList(e, scope);
    case ExprKind::Exists: return {"(EXISTS (" + select(*e.select, &scope, {}).sql + "))", {JetKind::Boolean}, true};
    case ExprKind::Call: return call(e, scope);
    }
    failSyntax("unsupported expression");
}

Typed Translator::unary(const Expr& e, const Scope& scope)
{
    if (e.op == "NOT") {
        const Typed operand = expression(*e.args[0], scope);
        if (isLogical(operand))
            return {"(NOT " + asCondition(operand) + ")", {JetKind::Boolean}, true};
        return {"acc_not(" + bitwiseOperand(operand) + ")", {JetKind::Long}};
    }
    Typed operand = value(*e.args[0], scope);
    if (e.op == "+")
        return operand;
    JetType type = operand.type;
    if (type.kind == JetKind::Boolean || isIntegral(type))
        type = {JetKind::Long};
    else if (!type.isNumeric() && !type.isUnknown()) // -Null is a Double's Null
        type = {JetKind::Double};
    // A whole number's sign changes as arithmetic on it does, beyond a Long's
    // range (-(the Long minimum)) too.
    const std::string number = numericOperand(operand, target_);
    // "--" would start a comment: -True is -(-1).
    const std::string negated = "(- " + (type.kind == JetKind::Long ? target_.wholeOperand(number) : number) + ")";
    // -(the minimum) is beyond
    if (type.kind == JetKind::Long)
        return {target_.checkedWhole(negated), type};
    return {type.kind == JetKind::Currency ? target_.checkedMoney(negated) : negated, type};
}

Typed Translator::binary(const Expr& e, const Scope& scope)
{
    const std::string& op = e.op;
    if (const LogicalOperator* logical = logicalOperator(op))
        return logicalChain(e, *logical, scope);
    const Typed a = value(*e.args[0], scope), b = value(*e.args[1], scope);
    // The operands of the acc_ functions, which take values of any type; a
    // date counts as its serial.
    const auto operand = [&](const Typed& x) {
        return x.type.kind == JetKind::Date ? target_.dateSerial(x.sql) : target_.argument(x.sql, true);
    };
    const auto operands = [&](const Typed& x, const Typed& y) { return operand(x) + ", " + operand(y) + ")"; };
    const auto dateOperands = [&](const Typed& x, const Typed& y) {
        return target_.argument(x.sql, true) + ", " + target_.argument(y.sql, true) + ")";
    };
    // Dates move by days; two dates differ by days.
    const bool dateA = a.type.kind == JetKind::Date, dateB = b.type.kind == JetKind::Date;
    if (op == "+" && (dateA || dateB) && (a.type.isNumeric() || b.type.isNumeric()))
        return {"acc_date_add(" + (dateA ? dateOperands(a, b) : dateOperands(b, a)), {JetKind::Date}};
    // A text added to a date must read as days; two dates add their serials.
    if (op == "+" && (dateA || dateB) && (a.type.isText() || b.type.isText() || (dateA && dateB)))
        return {"acc_date_add(" + (dateA ? a : b).sql + ", " + numericOperand(dateA ? b : a, target_) + ")",
                {JetKind::Date}};
    if (op == "-" && dateA && b.type.isNumeric())
        return {"acc_date_add(" + a.sql + ", (-" + b.sql + "))", {JetKind::Date}};
    if (op == "-" && dateA && dateB)
        return {"acc_date_diff(" + dateOperands(a, b), {JetKind::Double}};
    if (op == "+") {
        const bool textA = a.type.isText() || a.type.kind == JetKind::Null;
        const bool textB = b.type.isText() || b.type.kind == JetKind::Null;
        const bool numberA = a.type.isNumeric() || a.type.kind == JetKind::Null;
        const bool numberB = b.type.isNumeric() || b.type.kind == JetKind::Null;
        if (textA && textB && (a.type.isText() || b.type.isText()))
            return {"(" + a.sql + " || " + b.sql + ")", commonType(a.type, b.type)};
        if (numberA && numberB)
            return arithmetic(op, a, b, target_);
        const bool mixed = (a.type.isText() && b.type.isNumeric()) || (a.type.isNumeric() && b.type.isText());
        return {"acc_add(" + operands(a, b), mixed ? JetType{JetKind::Double} : JetType{JetKind::Unknown}};
    }
    if (op == "-" || op == "*")
        return arithmetic(op, a, b, target_);
    if (op == "/") {
        if (a.type.isNumeric() && b.type.isNumeric())
            if (auto native = target_.quotient(numericOperand(a, target_), numericOperand(b, target_)))
                return {*native, {JetKind::Double}};
        return {"acc_div(" + operands(a, b), {JetKind::Double}};
    }
    if (op == "\\")
        return {"acc_idiv(" + operands(a, b), {JetKind::Long}};
    if (op == "MOD")
        return {"acc_mod(" + operands(a, b), {JetKind::Long}};
    if (op == "^")
        return {"acc_pow(" + operands(a, b), {JetKind::Double}};
    failSyntax("unknown operator '" + op + "'");
}

// Operands taken left to right: a run of truth values is written flat
// ("a OR b OR c", in groups when long); where a number stands,
// the operator's bitwise function takes what came before and that number.
Typed Translator::logicalChain(const Expr& e, const LogicalOperator& logical, const Scope& scope)
{
    Typed result = expression(*e.args[0], scope);
    std::vector<std::string> terms; // when not empty, the truth values result joins
    const auto joinTerms = [&] {
        if (terms.empty())
            return;
        std::string sql;
        if (terms.size() == 2)
            sql.append("(")
                .append(logical.before)
                .append(terms[0])
                .append(logical.between)
                .append(terms[1])
                .append(logical.after)
                .append(")");
        else // only And and Or form chains
            sql = grouped(std::move(terms), "(", logical.between);
        result = {std::move(sql), {JetKind::Boolean}, true};
        terms.clear();
    };
    for (std::size_t i = 1; i < e.args.size(); ++i) {
        const Typed next = expression(*e.args[i], scope);
        if (isLogical(next) && (!terms.empty() || isLogical(result))) {
            if (terms.empty())
                terms.push_back(asCondition(result));
            terms.push_back(asCondition(next));
            continue;
        }
        joinTerms();
        result = {std::string(logical.function) + "(" + bitwiseOperand(result) + ", " + bitwiseOperand(next) + ")",
                  {JetKind::Long}};
    }
    joinTerms();
    return result;
}

// A chain a & b & c becomes one call (calls of calls beyond SQLite's count of
// arguments); Null counts as "" unless all are Null, which holds for groups too.
Typed Translator::concatenation(const Expr& e, const Scope& scope)
{
    std::vector<const Expr*> operands;
    std::vector<const Expr*> pending{&e};
    while (!pending.empty()) {
        const Expr* node = pending.back();
        pending.pop_back();
        if (node->kind == ExprKind::Binary && node->op == "&") {
            for (auto arg = node->args.rbegin(); arg != node->args.rend(); ++arg)
                pending.push_back(arg->get());
        } else {
            operands.push_back(node);
        }
    }
    std::vector<std::string> parts;
    for (const Expr* operand : operands) {
        const Typed part = value(*operand, scope);
        parts.push_back(target_.textOperand(part.sql, part.type));
    }
    return {grouped(std::move(parts), "acc_cat(", ", "), {JetKind::Text, 255}};
}

Typed Translator::comparison(const Expr& e, const Scope& scope)
{
    const Typed a = value(*e.args[0], scope), b = value(*e.args[1], scope);
    const Domain domain = domainOf({a.type, b.type}, {e.args[0].get(), e.args[1].get()});
    const TextComparison how = comparisonOf(e.op);
    // A text bound to a parameter compared with a number must read as one.
    const auto operand = [&](const Expr& ast, const Typed& t, const Typed& other, bool first) {
        if (domain == Domain::Native && ast.kind == ExprKind::Parameter && other.type.isNumeric())
            return target_.boundNumber(t.sql);
        return comparedOperand(ast, t, domain, target_, how, first);
    };
    return {"(" + operand(*e.args[0], a, b, true) + " " + e.op + " " + operand(*e.args[1], b, a, false) + ")",
            {JetKind::Boolean},
            true};
}

Typed Translator::between(const Expr& e, const Scope& scope)
{
    const Typed x = value(*e.args[0], scope), low = value(*e.args[1], scope), high = value(*e.args[2], scope);
    const Domain domain = domainOf({x.type, low.type, high.type}, {e.args[0].get(), e.args[1].get(), e.args[2].get()});
    const TextComparison how = TextComparison::Ordering;
    return {"(" + comparedOperand(*e.args[0], x, domain, target_, how, true) + (e.negated ? " NOT" : "") + " BETWEEN "
                + comparedOperand(*e.args[1], low, domain, target_, how, false) + " AND "
                + comparedOperand(*e.args[2], high, domain, target_, how, false) + ")",
            {JetKind::Boolean},
            true};
}

Typed Translator::inSelect(const Expr& e, const Scope& scope)
{
    const Typed x = value(*e.args[0], scope);
    const SelectTranslation sub = select(*e.select, &scope, {});
    if (sub.columns.size() != 1)
        failSyntax("a subquery after IN must return exactly one field");
    const Domain domain = domainOf({x.type, sub.columns[0].type}, {e.args[0].get()});
    const std::string rows = domain == Domain::Text ? target_.comparedRows(sub.sql) : sub.sql;
    return {"(" + comparedOperand(*e.args[0], x, domain, target_, TextComparison::Equality, true)
                + (e.negated ? " NOT IN (" : " IN (") + rows + "))",
            {JetKind::Boolean},
            true};
}

// Every listed value is compared as the value is: one domain for them all.
Typed Translator::inList(const Expr& e, const Scope& scope)
{
    std::vector<Typed> operands;
    std::vector<JetType> types;
    std::vector<const Expr*> asts;
    for (const ExprPtr& arg : e.args) {
        operands.push_back(value(*arg, scope));
        types.push_back(operands.back().type);
        asts.push_back(arg.get());
    }
    const Domain domain = domainOf(types, asts);
    const TextComparison how = TextComparison::Equality;
    std::string sql = "(" + comparedOperand(*e.args[0], operands[0], domain, target_, how, true)
        + (e.negated ? " NOT IN (" : " IN (");
    for (std::size_t i = 1; i < operands.size(); ++i)
        sql += (i > 1 ? ", " : "") + comparedOperand(*e.args[i], operands[i], domain, target_, how, false);
    return {sql + "))", {JetKind::Boolean}, true};
}

namespace {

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
    case FunctionForm::Iif: {
        const std::string test = condition(*e.args[0], scope);
        const auto branchValue = [&](const Expr& branch) {
            return truths ? truthOf(branch, scope) : value(branch, scope);
        };
        const Typed yes = branchValue(*e.args[1]), no = branchValue(*e.args[2]);
        const bool asTexts = mixesKinds({yes, no});
        const JetType type = commonType(yes.type, no.type);
        const auto branch = [&](const Typed& t) {
            if (asTexts)
                return target_.textOperand(t.sql, t.type);
            return isNullOfExpression(t) && type.kind != JetKind::Null && !type.isUnknown()
                ? target_.typedNull(t.sql, type)
                : t.sql;
        };
        return {"(CASE WHEN " + test + " THEN " + branch(yes) + " ELSE " + branch(no) + " END)", type};
    }
    case FunctionForm::IsNull:
        return {"(" + target_.argument(value(*e.args[0], scope).sql, true) + " IS NULL)", {JetKind::Boolean}, true};
    case FunctionForm::Aggregate: {
        const Typed argument = value(*e.args[0], scope);
        const std::string name(function->name);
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
    case FunctionForm::Scalar: break;
    }
    // Val of an amount rounded by Format reads the rounded number itself.
    if (function->name == "VAL" && count == 1 && decimalsFormatted(*e.args[0]))
        return numberValue(e, scope, {});
    std::vector<Typed> arguments;
    for (std::size_t i = 0; i < e.args.size(); ++i)
        arguments.push_back(truths && (i > 0 || function->name == "SWITCH") ? truthOf(*e.args[i], scope)
                                                                            : value(*e.args[i], scope));
    if ((function->name == "INT" || function->name == "FIX") && arguments[0].type.isNumeric())
        if (auto native = target_.wholePart(numericOperand(arguments[0], target_), function->name == "INT"))
            return {*native, resultTypeOf(function->result, arguments[0].type)};
    // Switch and Choose give one of their values, which the server takes in one type.
    const auto any = [&](int i) { return function->argumentKind(i, count) == ArgumentKind::Any; };
    const bool oneType = function->result == ResultRule::Unknown && any(count - 1);
    std::vector<Typed> values;
    for (int i = 0; i < count; ++i)
        if (oneType && any(i))
            values.push_back(arguments[i]);
    const bool asTexts = mixesKinds(values);
    // A Null or a parameter among values of a known type takes theirs.
    const bool typed = std::any_of(values.begin(), values.end(),
                                   [](const Typed& v) { return v.type.kind != JetKind::Null && !v.type.isUnknown(); });
    std::string sql = function->sqlName() + "(";
    for (int i = 0; i < count; ++i) {
        const Typed& argument = arguments[i];
        std::string passed;
        switch (function->argumentKind(i, count)) {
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
        : resultTypeOf(function->result, arguments.empty() ? JetType{} : arguments[0].type);
    // Round of money may round past the range's end.
    if (function->name == "ROUND" && type.kind == JetKind::Currency)
        return {target_.checkedMoney(sql + ")"), type};
    return {sql + ")", type};
}

// ---- names ----

std::optional<std::size_t> Translator::localSource(const Expr& e, const Scope& scope) const
{
    std::optional<std::size_t> found;
    for (std::size_t i = 0; i < scope.sources.size(); ++i) {
        const Source& source = scope.sources[i];
        if (!e.qualifier.empty() ? sameName(source.name, e.qualifier) && source.object->column(e.text)
                                 : source.object->column(e.text) != nullptr) {
            if (found)
                return std::nullopt;
            found = i;
        }
    }
    return found;
}

std::optional<Translator::Resolved> Translator::columnIn(const Expr& e, const Scope& scope)
{
    const auto resolvedAt = [&](const Source& source) {
        const ColumnInfo& info = *source.object->column(e.text);
        if (source.base) {
            const auto shown = source.object->writes->baseColumn(*source.object->columnIndex(e.text));
            const ColumnInfo& column = source.base->columns[*shown];
            return Resolved{quoteName(source.base->name) + "." + quoteName(column.name), info.type, info.declared,
                            info.name, column.notNull};
        }
        return Resolved{quoteName(source.name) + "." + quoteName(info.name), info.type, info.declared, info.name,
                        !source.object->isView && info.notNull};
    };
    if (!e.qualifier.empty()) {
        for (const Source& source : scope.sources) {
            if (!sameName(source.name, e.qualifier))
                continue;
            if (!source.object->column(e.text))
                failUnknownColumn(e.qualifier + "." + e.text);
            return resolvedAt(source);
        }
        return std::nullopt;
    }
    const Source* match = nullptr;
    for (const Source& source : scope.sources) {
        if (!source.object->column(e.text))
            continue;
        if (match)
            fail(ErrorCategory::Other,
                 "The specified field '" + e.text + "' could refer to more than one table listed in the FROM clause.");
        match = &source;
    }
    if (match)
        return resolvedAt(*match);
    // A select-list alias may be used by a later item when no source column has its name.
    if (scope.aliases) {
        for (const SelectItem& item : *scope.aliases) {
            if (!item.expr || item.alias.empty() || !sameName(item.alias, e.text))
                continue;
            for (const auto& [s, name] : expanding_)
                if (s == &scope && sameName(name, item.alias))
                    fail(ErrorCategory::Other,
                         "Circular reference caused by alias '" + item.alias + "' in query definition's SELECT list.");
            expanding_.emplace_back(&scope, item.alias);
            Typed t = value(*item.expr, scope);
            expanding_.pop_back();
            return Resolved{"(" + t.sql + ")", t.type, false, item.alias};
        }
    }
    // The row id of a single table, which recordsets use to write rows back;
    // named rowid on either engine, whatever the engine's own name for it. A
    // server table with a primary key has none of its own: a key of one
    // column names its rows.
    if (scope.sources.size() != 1)
        return std::nullopt;
    const Source& single = scope.sources[0];
    const std::string& rowid = single.object->rowid;
    if (!rowid.empty() && (sameName(e.text, rowid) || sameName(e.text, "rowid")))
        return Resolved{quoteName(single.name) + "." + rowid, {JetKind::Long}, false, rowid};
    if (rowid.empty() && !single.object->isView && sameName(e.text, "rowid")) {
        const auto keyColumns = std::count_if(single.object->columns.begin(), single.object->columns.end(),
                                              [](const ColumnInfo& c) { return c.primaryKey > 0; });
        const auto key = std::find_if(single.object->columns.begin(), single.object->columns.end(),
                                      [](const ColumnInfo& c) { return c.primaryKey > 0; });
        if (keyColumns == 1)
            return Resolved{quoteName(single.name) + "." + quoteName(key->name), key->type, key->declared, key->name};
    }
    return std::nullopt;
}

Translator::Resolved Translator::column(const Expr& e, const Scope& scope)
{
    for (const Scope* s = &scope; s; s = s->outer)
        if (auto resolved = columnIn(e, *s))
            return *resolved;
    failUnknownColumn(e.qualifier.empty() ? e.text : e.qualifier + "." + e.text);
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
