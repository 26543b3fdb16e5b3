#pragma once
// The tree of one parsed Access statement.
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace wy::db::dialect {

struct Select;

enum class ExprKind {
    Null,
    Integer, // text holds the value in decimal ("-1" for &HFFFF)
    Real,    // text holds the literal as written
    Text,
    Date,      // #…#; text holds the canonical date text
    Boolean,   // True / False; integer holds -1 or 0
    Parameter, // ?; integer holds its number, counted from 1 in written order
    Column,    // [qualifier.]name
    Unary,     // op: "-", "+", "NOT"
    Binary,    // op: "^" "*" "/" "\" "MOD" "+" "-" "&" "AND" "OR" "XOR" "EQV" "IMP";
               // a run of "AND", "OR" or "&" is one node holding every operand
    Compare,   // op: "=" "<>" "<" ">" "<=" ">="
    IsNull,    // negated: Is Not Null
    Like,      // negated: Not Like
    Between,   // negated: Not Between; args: value, low, high
    InSelect,  // negated: Not In; args: value; select: the subquery
    InList,    // negated: Not In; args: value, then each listed value
    Exists,    // Exists (subquery); select: the subquery
    Call,      // text: the function name as written; star: Count(*)
};

struct Expr {
    ExprKind kind = ExprKind::Null;
    std::string text;      // literal text, column or function name
    std::string qualifier; // table or alias of a column
    std::string op;
    bool negated = false;
    bool star = false;
    long long integer = 0;
    int depth = 1; // height of the tree below, this node included
    std::vector<std::unique_ptr<Expr>> args;
    std::unique_ptr<Select> select;
};

using ExprPtr = std::unique_ptr<Expr>;

struct SelectItem {
    ExprPtr expr;           // null for * and t.*
    std::string starSource; // t of t.*; empty for *
    std::string alias;      // empty when none
};

struct TableRef {
    enum class Kind { Named, Join };
    enum class JoinKind { Inner, Left, Right };
    Kind kind = Kind::Named;
    std::string name;  // Named: table or view
    std::string alias; // Named: empty when none
    JoinKind join = JoinKind::Inner;
    std::unique_ptr<TableRef> left, right;
    ExprPtr on;
};

struct OrderTerm {
    ExprPtr expr;
    bool descending = false;
};

struct Select {
    std::optional<long long> top;
    std::vector<SelectItem> items;
    std::unique_ptr<TableRef> from; // null when the statement has no FROM
    ExprPtr where;
    std::vector<ExprPtr> groupBy;
    ExprPtr having;
    std::vector<OrderTerm> orderBy;
};

// INSERT … VALUES, INSERT … SELECT, or INSERT … DEFAULT VALUES (no columns
// and no values: a row of defaults, as a recordset adds one).
struct Insert {
    std::string table;
    std::vector<std::string> columns; // empty: every column in order
    std::vector<ExprPtr> values;      // VALUES form
    std::unique_ptr<Select> select;   // INSERT … SELECT form
    bool defaultValues = false;
};

struct Assignment {
    std::string column;
    ExprPtr value;
};

struct Update {
    std::string table;
    std::vector<Assignment> assignments;
    ExprPtr where;
};

struct Delete {
    std::string table;
    ExprPtr where;
};

struct CreateView {
    std::string name;
    std::unique_ptr<Select> select;
    std::string selectText; // the SELECT as written
};

struct DropView {
    std::string name;
};

// ALTER TABLE … ADD [COLUMN] name type / DROP [COLUMN] name.
struct AlterTable {
    std::string table;
    bool add = false;
    std::string column;
    std::string typeName;            // ADD: the Jet type word as written
    std::vector<long long> typeArgs; // ADD: TEXT(n), DECIMAL(p, s)
    bool notNull = false;
};

using Statement = std::variant<Select, Insert, Update, Delete, CreateView, DropView, AlterTable>;

} // namespace wy::db::dialect
