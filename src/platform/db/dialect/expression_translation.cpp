// Expressions and their operators: typed, emitted with every operator
// application in parentheses so that the engine's own precedence never
// decides anything. Calls are translated in call_translation.cpp, column
// names resolved in column_resolution.cpp.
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

} // namespace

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

namespace {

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

} // namespace wy::db::dialect
