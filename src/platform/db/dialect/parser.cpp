/*
 * Turns the text of one Access statement into a syntax tree by recursive descent. parseStatement
 * gives the text to a Parser, which tokenizes it at once and then walks the tokens forward,
 * choosing each branch by looking at most two tokens ahead and never stepping back. Statement
 * methods read clauses in a fixed order and call expression() for conditions and values; that
 * descends from the loosest operator level to primary(), which can come back to expression() or
 * select() for brackets, arguments and subqueries. They share the position, the nesting depth and
 * the parameter count.
 */
#include "platform/db/dialect/parser.h"
#include "platform/db/dialect/dialect_error.h"
#include "platform/db/dialect/jet_dates.h"
#include "platform/db/dialect/tokenizer.h"
#include <algorithm>
#include <array>
#include <charconv>
#include <span>

namespace wy::db::dialect {

namespace {

// Words that never name a column or table unless bracketed.
constexpr std::array reservedWords{
    "ADD",    "ALTER", "AND",      "AS",          "ASC",    "BETWEEN", "BY",     "COLUMN", "CREATE", "DEFAULT",
    "DELETE", "DESC",  "DISTINCT", "DISTINCTROW", "DROP",   "EQV",     "EXISTS", "FALSE",  "FROM",   "GROUP",
    "HAVING", "IMP",   "IN",       "INNER",       "INSERT", "INTO",    "IS",     "JOIN",   "LEFT",   "LIKE",
    "MOD",    "NOT",   "NULL",     "ON",          "OR",     "ORDER",   "OUTER",  "RIGHT",  "SELECT", "SET",
    "TABLE",  "TOP",   "TRUE",     "UNION",       "UPDATE", "VALUES",  "VIEW",   "WHERE",  "XOR",
};

// Deep enough for any statement a person or the program writes; bounds the
// recursion for generated text: brackets and calls, and the height of an
// expression tree (a chain of 1000 "+" is as deep as 1000 brackets).
constexpr int MaxNesting = 200;
// A run such as 1 + 1 + 1 is read by a loop, so MaxNesting never sees it; the height that
// measured() counts is what stops it.
constexpr int MaxExpressionDepth = 400;

bool isReserved(const Token& t)
{
    if (t.kind != TokenKind::Word)
        return false;
    for (const char* word : reservedWords)
        if (sameName(t.text, word))
            return true;
    return false;
}

ExprPtr makeExpr(ExprKind kind)
{
    auto e = std::make_unique<Expr>();
    e->kind = kind;
    return e;
}

// Records the height of a finished node; refuses trees too deep to translate.
ExprPtr measured(ExprPtr e)
{
    // The arguments must be complete before the call, since a node takes its height from theirs: 1
    // + 2 + 3 becomes (1 + 2) + 3 and stands two above its literals.
    for (const ExprPtr& arg : e->args)
        e->depth = std::max(e->depth, arg->depth + 1);
    if (e->depth > MaxExpressionDepth)
        failSyntax("expression nested too deeply");
    return e;
}

ExprPtr makeBinary(ExprKind kind, std::string op, ExprPtr left, ExprPtr right)
{
    auto e = makeExpr(kind);
    e->op = std::move(op);
    e->args.push_back(std::move(left));
    e->args.push_back(std::move(right));
    return measured(std::move(e));
}

// Good for one statement: pos_ only moves forward and parameters_ is not reset. The accept methods
// consume a token only when it matches; the expect methods throw when it does not.
class Parser {
public:
    explicit Parser(std::string_view sql) : sql_(sql), tokens_(tokenize(sql)) {}

    Statement statement()
    {
        Statement result = [&]() -> Statement {
            // A name on its own is tested first. Reserved words fail atName(), so a lone SELECT
            // still goes to select() and is refused there.
            if (atName()
                && (peek(1).kind == TokenKind::End || (peek(1).isSymbol(";") && peek(2).kind == TokenKind::End)))
                return wholeTable();
            if (peek().isWord("SELECT"))
                return std::move(*select());
            if (peek().isWord("INSERT"))
                return insert();
            if (peek().isWord("UPDATE"))
                return update();
            if (peek().isWord("DELETE"))
                return deleteStatement();
            if (peek().isWord("CREATE"))
                return createView();
            if (peek().isWord("DROP"))
                return dropView();
            if (peek().isWord("ALTER"))
                return alterTable();
            unexpected();
        }();
        acceptSymbol(";"); // one closing ";", as Jet takes it
        // A clause out of order also ends up here: in SELECT a FROM t ORDER BY a WHERE b, select()
        // stops before WHERE.
        if (peek().kind != TokenKind::End)
            fail(ErrorCategory::Syntax, "Characters found after end of SQL statement.");
        return result;
    }

private:
    const Token& peek(std::size_t ahead = 0) const
    {
        // Looking past the end gives the last token, so callers need no length check. tokens_ must
        // not be empty, or size() - 1 would wrap around.
        const std::size_t i = std::min(pos_ + ahead, tokens_.size() - 1);
        return tokens_[i];
    }
    const Token& advance() { return tokens_[pos_ < tokens_.size() - 1 ? pos_++ : pos_]; }

    [[noreturn]] void unexpected() const
    {
        const Token& t = peek();
        if (t.kind == TokenKind::End)
            failSyntax("unexpected end of statement");
        failSyntax("unexpected '" + t.text + "'");
    }

    bool acceptWord(std::string_view word)
    {
        if (!peek().isWord(word))
            return false;
        advance();
        return true;
    }
    bool acceptSymbol(std::string_view symbol)
    {
        if (!peek().isSymbol(symbol))
            return false;
        advance();
        return true;
    }
    void expectWord(std::string_view word)
    {
        if (!acceptWord(word))
            unexpected();
    }
    void expectSymbol(std::string_view symbol)
    {
        if (!acceptSymbol(symbol))
            unexpected();
    }

    bool atName() const
    {
        const Token& t = peek();
        return t.kind == TokenKind::Bracketed || (t.kind == TokenKind::Word && !isReserved(t));
    }
    std::string name()
    {
        if (!atName())
            unexpected();
        return advance().text;
    }

    // Takes a plain integer only, for TOP and type sizes; a radix token is refused. from_chars
    // reports overflow, so 9223372036854775808, one more than a long long holds, fails instead of
    // wrapping.
    long long integerLiteral()
    {
        const Token& t = peek();
        long long value = 0;
        if (t.kind != TokenKind::Integer)
            unexpected();
        const auto [ptr, ec] = std::from_chars(t.text.data(), t.text.data() + t.text.size(), value);
        if (ec != std::errc() || ptr != t.text.data() + t.text.size())
            failSyntax("number out of range '" + t.text + "'");
        advance();
        return value;
    }

    // Counts one level for as long as it lives. A bracket costs two levels, one in primary() and
    // one in expression(). In the WHERE of a plain SELECT the first operand stands at level 3, so
    // 98 nested brackets reach 3 + 2 * 98 = 199 and pass, while 99 reach 201 and fail.
    struct Nesting {
        explicit Nesting(int& depth) : depth_(depth)
        {
            if (++depth_ > MaxNesting)
                failSyntax("statement nested too deeply");
        }
        ~Nesting() { --depth_; }
        int& depth_;
    };

    // ---- statements ----

    // A table or view opened by its name reads all of it.
    Select wholeTable()
    {
        Select s;
        // An item with neither expression nor source is also how selectItem() records a plain "*".
        s.items.emplace_back();
        s.from = std::make_unique<TableRef>();
        s.from->name = name();
        return s;
    }

    // Serves whole statements, INSERT, view bodies and subqueries, so it stops at the first token
    // it cannot use and leaves that to the caller, such as the ")" after an IN subquery.
    std::unique_ptr<Select> select()
    {
        Nesting nesting(depth_);
        expectWord("SELECT");
        auto s = std::make_unique<Select>();
        if (acceptWord("TOP")) {
            s->top = integerLiteral();
            // PERCENT is not a reserved word, so without this test SELECT TOP 10 PERCENT FROM t
            // would read it as a column and ask for ten rows.
            if (peek().isWord("PERCENT"))
                failSyntax("TOP … PERCENT is not supported");
        }
        do
            s->items.push_back(selectItem());
        while (acceptSymbol(","));
        if (acceptWord("FROM"))
            s->from = joinExpression();
        if (acceptWord("WHERE"))
            s->where = expression();
        if (acceptWord("GROUP")) {
            expectWord("BY");
            do
                s->groupBy.push_back(expression());
            while (acceptSymbol(","));
        }
        if (acceptWord("HAVING"))
            s->having = expression();
        if (acceptWord("ORDER")) {
            expectWord("BY");
            do {
                OrderTerm term;
                term.expr = expression();
                if (acceptWord("DESC"))
                    term.descending = true;
                else
                    acceptWord("ASC");
                s->orderBy.push_back(std::move(term));
            } while (acceptSymbol(","));
        }
        return s;
    }

    SelectItem selectItem()
    {
        SelectItem item;
        if (acceptSymbol("*"))
            return item;
        // The look ahead is needed because expression() would take t and ".", then fail on "*",
        // which is not a name.
        if (atName() && peek(1).isSymbol(".") && peek(2).isSymbol("*")) {
            item.starSource = name();
            advance();
            advance();
            return item;
        }
        item.expr = expression();
        if (acceptWord("AS"))
            item.alias = name();
        return item;
    }

    // Builds the tree from the left: a INNER JOIN b ON x LEFT JOIN c ON y joins a with b first,
    // then that result with c. A join nested on the right side needs brackets, since
    // tablePrimary() reads a single table otherwise.
    std::unique_ptr<TableRef> joinExpression()
    {
        Nesting nesting(depth_);
        auto left = tablePrimary();
        while (true) {
            TableRef::JoinKind kind;
            if (acceptWord("LEFT"))
                kind = TableRef::JoinKind::Left;
            else if (acceptWord("RIGHT"))
                kind = TableRef::JoinKind::Right;
            else if (acceptWord("INNER"))
                kind = TableRef::JoinKind::Inner;
            else
                break;
            if (kind != TableRef::JoinKind::Inner)
                acceptWord("OUTER");
            expectWord("JOIN");
            auto join = std::make_unique<TableRef>();
            join->kind = TableRef::Kind::Join;
            join->join = kind;
            join->left = std::move(left);
            join->right = tablePrimary();
            expectWord("ON");
            join->on = expression();
            left = std::move(join);
        }
        return left;
    }

    std::unique_ptr<TableRef> tablePrimary()
    {
        if (acceptSymbol("(")) {
            auto inner = joinExpression();
            expectSymbol(")");
            return inner;
        }
        auto ref = std::make_unique<TableRef>();
        ref->name = name();
        // An alias may follow without AS. This works because the words that can come next, such as
        // ON, WHERE, LEFT and ORDER, are reserved and fail atName(); a clause word missing from
        // reservedWords would be swallowed as an alias.
        if (acceptWord("AS"))
            ref->alias = name();
        else if (atName())
            ref->alias = name();
        return ref;
    }

    Insert insert()
    {
        expectWord("INSERT");
        expectWord("INTO");
        Insert s;
        s.table = name();
        if (acceptWord("DEFAULT")) {
            expectWord("VALUES");
            s.defaultValues = true;
            return s;
        }
        if (peek().isSymbol("(") && !peek(1).isWord("SELECT")) {
            advance();
            do
                s.columns.push_back(name());
            while (acceptSymbol(","));
            expectSymbol(")");
        }
        if (acceptWord("VALUES")) {
            expectSymbol("(");
            do
                s.values.push_back(expression());
            while (acceptSymbol(","));
            expectSymbol(")");
        } else {
            s.select = select();
        }
        return s;
    }

    Update update()
    {
        expectWord("UPDATE");
        Update s;
        s.table = name();
        expectWord("SET");
        do {
            Assignment a;
            a.column = name();
            // The column may be written as t.c, but only with the table being updated; the prefix
            // is then dropped.
            if (acceptSymbol(".")) {
                if (!sameName(a.column, s.table))
                    failSyntax("column of another table in SET");
                a.column = name();
            }
            expectSymbol("=");
            // The first "=" is already consumed as the assignment, so a later one compares: SET a
            // = b = c gives a the result of b = c.
            a.value = expression();
            s.assignments.push_back(std::move(a));
        } while (acceptSymbol(","));
        if (acceptWord("WHERE"))
            s.where = expression();
        return s;
    }

    Delete deleteStatement()
    {
        expectWord("DELETE");
        expectWord("FROM");
        Delete s;
        s.table = name();
        if (acceptWord("WHERE"))
            s.where = expression();
        return s;
    }

    CreateView createView()
    {
        expectWord("CREATE");
        expectWord("VIEW");
        CreateView s;
        s.name = name();
        expectWord("AS");
        // The SELECT is both parsed and kept as written. The slice runs up to the token after it:
        // in CREATE VIEW v AS SELECT a FROM t; it begins at offset 17, stops before the ";" at 32
        // and is 15 characters long.
        const std::size_t start = peek().offset;
        s.select = select();
        s.selectText = std::string(sql_.substr(start, peek().offset - start));
        return s;
    }

    DropView dropView()
    {
        expectWord("DROP");
        expectWord("VIEW");
        return DropView{name()};
    }

    AlterTable alterTable()
    {
        expectWord("ALTER");
        expectWord("TABLE");
        AlterTable s;
        s.table = name();
        if (acceptWord("ADD")) {
            s.add = true;
            // COLUMN may be left out; it is reserved, so a written one cannot be taken for the
            // column's own name.
            acceptWord("COLUMN");
            s.column = name();
            s.typeName = name();
            if (acceptSymbol("(")) {
                do
                    s.typeArgs.push_back(integerLiteral());
                while (acceptSymbol(","));
                expectSymbol(")");
            }
            if (acceptWord("NOT")) {
                expectWord("NULL");
                s.notNull = true;
            } else {
                acceptWord("NULL");
            }
        } else {
            expectWord("DROP");
            acceptWord("COLUMN");
            s.column = name();
        }
        return s;
    }

    // ---- expressions, lowest precedence first ----

    // Binary operators, one level each, loosest first, all left-associative:
    // below Or come Xor, Eqv and Imp; Not and the comparisons stand between
    // And and "&".
    using OperatorLevel = std::array<std::string_view, 2>;
    // A level with one operator leaves its second entry empty, and acceptOperator() has to skip
    // that entry.
    static constexpr std::array<OperatorLevel, 5> LogicalLevels{{{"IMP"}, {"EQV"}, {"XOR"}, {"OR"}, {"AND"}}};
    // The order of the entries is the precedence. In 2 + 10 MOD 4 * 2 the product 8 comes first,
    // then 10 MOD 8 = 2, then 2 + 2 = 4; with MOD binding tighter than "*" it would be 2 + 4 = 6.
    static constexpr std::array<OperatorLevel, 5> ArithmeticLevels{{{"&"}, {"+", "-"}, {"MOD"}, {"\\"}, {"*", "/"}}};

    // Takes the full range of operators. Places where AND or a comparison must stay outside, such
    // as BETWEEN bounds and IN items, call concatenation() instead.
    ExprPtr expression()
    {
        Nesting nesting(depth_);
        return binaryLevels(LogicalLevels, &Parser::negation);
    }

    ExprPtr concatenation() { return binaryLevels(ArithmeticLevels, &Parser::unary); }

    // Reads the loosest level of the span and calls itself with a shorter span for the operands;
    // when the span is empty, tighter reads them. Growing left in a loop groups from the left: 10
    // - 4 - 3 is (10 - 4) - 3 = 3, not 10 - (4 - 3) = 9.
    ExprPtr binaryLevels(std::span<const OperatorLevel> levels, ExprPtr (Parser::*tighter)())
    {
        if (levels.empty())
            return (this->*tighter)();
        auto left = binaryLevels(levels.subspan(1), tighter);
        Expr* chain = nullptr; // the node a run of one associative operator grows
        while (true) {
            const std::string_view op = acceptOperator(levels.front());
            if (op.empty())
                return left;
            auto right = binaryLevels(levels.subspan(1), tighter);
            // a AND b AND c makes one node at the first AND and appends c to it at the second. (a
            // AND b) AND c keeps two nodes, since chain starts null and never points into a
            // bracketed operand.
            if (chain && chain->op == op) {
                // measured() saw this node with two operands only, so a taller one that joins
                // later has to raise the height here.
                chain->depth = std::max(chain->depth, right->depth + 1);
                chain->args.push_back(std::move(right));
                continue;
            }
            left = makeBinary(ExprKind::Binary, std::string(op), std::move(left), std::move(right));
            chain = isAssociative(op) ? left.get() : nullptr;
        }
    }

    // Runs of these operators become one node with every operand, so that a
    // condition of hundreds of terms is as shallow as one term.
    static bool isAssociative(std::string_view op) { return op == "AND" || op == "OR" || op == "&"; }

    // The operator of the level that stands next, as the level names it; empty when none.
    std::string_view acceptOperator(const OperatorLevel& level)
    {
        for (const std::string_view op : level) {
            if (!op.empty() && (peek().isSymbol(op) || peek().isWord(op))) {
                advance();
                return op;
            }
        }
        return {};
    }

    // NOT takes a whole comparison, so NOT a = b is NOT (a = b), while AND stays outside it. NOT
    // NOT a recurses, hence the nesting count.
    ExprPtr negation()
    {
        if (acceptWord("NOT")) {
            Nesting nesting(depth_);
            auto e = makeExpr(ExprKind::Unary);
            e->op = "NOT";
            e->args.push_back(negation());
            return measured(std::move(e));
        }
        return comparison();
    }

    // Comparisons, Is, Like, Between and In share one level, left to right.
    ExprPtr comparison()
    {
        auto left = concatenation();
        while (true) {
            const Token& t = peek();
            if (t.kind == TokenKind::Symbol
                && (t.text == "=" || t.text == "<>" || t.text == "<" || t.text == ">" || t.text == "<="
                    || t.text == ">=")) {
                std::string op = advance().text;
                // Each result becomes the next left side: a < b = c is (a < b) = c.
                left = makeBinary(ExprKind::Compare, std::move(op), std::move(left), concatenation());
                continue;
            }
            if (acceptWord("IS")) {
                auto e = makeExpr(ExprKind::IsNull);
                e->negated = acceptWord("NOT");
                expectWord("NULL");
                e->args.push_back(std::move(left));
                left = measured(std::move(e));
                continue;
            }
            // The look ahead comes before NOT is consumed, because tokens cannot be put back. Once
            // it is taken, one of the three tests below must match, so negated is not lost.
            const bool negated =
                peek().isWord("NOT") && (peek(1).isWord("LIKE") || peek(1).isWord("BETWEEN") || peek(1).isWord("IN"));
            if (negated)
                advance();
            if (acceptWord("LIKE")) {
                left = makeBinary(ExprKind::Like, "LIKE", std::move(left), concatenation());
                left->negated = negated;
                continue;
            }
            if (acceptWord("BETWEEN")) {
                auto e = makeExpr(ExprKind::Between);
                e->negated = negated;
                e->args.push_back(std::move(left));
                // The bounds are read below the level of AND, so a BETWEEN 1 AND 5 AND b is (a
                // BETWEEN 1 AND 5) AND b. With expression() the lower bound would swallow 1 AND 5
                // AND b.
                e->args.push_back(concatenation());
                expectWord("AND");
                e->args.push_back(concatenation());
                left = measured(std::move(e));
                continue;
            }
            if (acceptWord("IN")) {
                expectSymbol("(");
                const bool subquery = peek().isWord("SELECT");
                // In both forms args[0] is the tested value; a list adds its items after it, and a
                // subquery goes into select. An empty list is refused, because concatenation()
                // needs an operand.
                auto e = makeExpr(subquery ? ExprKind::InSelect : ExprKind::InList);
                e->negated = negated;
                e->args.push_back(std::move(left));
                if (subquery) {
                    e->select = select();
                } else {
                    do
                        e->args.push_back(concatenation());
                    while (acceptSymbol(","));
                }
                expectSymbol(")");
                left = measured(std::move(e));
                continue;
            }
            return left;
        }
    }

    // Unary minus binds below "^": -2^2 is -(2^2).
    ExprPtr unary() { return signedOperand(&Parser::power); }

    ExprPtr power()
    {
        // Powers group from the left: 2^3^2 is (2^3)^2 = 64. The exponent is read with primary(),
        // not power(), so that the next "^" is left to this loop.
        auto left = primary();
        while (acceptSymbol("^"))
            left = makeBinary(ExprKind::Binary, "^", std::move(left), signedOperand(&Parser::primary));
        return left;
    }

    // Signs before an operand; in an exponent they bind to it alone (2^-1).
    ExprPtr signedOperand(ExprPtr (Parser::*operand)())
    {
        // A sign becomes a node of its own, "+" included: -5 is a minus over the integer 5.
        if (peek().isSymbol("-") || peek().isSymbol("+")) {
            Nesting nesting(depth_);
            auto e = makeExpr(ExprKind::Unary);
            e->op = advance().text;
            e->args.push_back(signedOperand(operand));
            return measured(std::move(e));
        }
        return (this->*operand)();
    }

    ExprPtr primary()
    {
        Nesting nesting(depth_);
        // t stays valid after advance(), which moves pos_ and leaves tokens_ alone.
        const Token& t = peek();
        switch (t.kind) {
        case TokenKind::Integer:
        case TokenKind::Radix: { // a radix token holds its value in decimal
            auto e = makeExpr(ExprKind::Integer);
            e->text = advance().text;
            return e;
        }
        case TokenKind::Date: {
            const auto canonical = dateLiteralText(t.text);
            if (!canonical)
                failSyntax("invalid date literal #" + t.text + "#");
            advance();
            auto e = makeExpr(ExprKind::Date);
            e->text = *canonical;
            return e;
        }
        case TokenKind::Real: {
            auto e = makeExpr(ExprKind::Real);
            e->text = advance().text;
            return e;
        }
        case TokenKind::Text: {
            auto e = makeExpr(ExprKind::Text);
            e->text = advance().text;
            return e;
        }
        case TokenKind::Parameter: {
            advance();
            auto e = makeExpr(ExprKind::Parameter);
            // Numbering starts at 1: in a = ? AND b = ? the nodes hold 1 and 2.
            e->integer = ++parameters_;
            return e;
        }
        case TokenKind::Symbol:
            if (acceptSymbol("(")) {
                auto inner = expression();
                expectSymbol(")");
                return inner;
            }
            unexpected();
        case TokenKind::Word:
            if (acceptWord("NULL"))
                return makeExpr(ExprKind::Null);
            if (peek().isWord("TRUE") || peek().isWord("FALSE")) {
                auto e = makeExpr(ExprKind::Boolean);
                // Jet's True is -1, all bits set, so that a bitwise NOT turns it into 0.
                e->integer = advance().isWord("TRUE") ? -1 : 0;
                return e;
            }
            // Left(, Right( and Asc( are calls although the words also serve joins and ORDER BY.
            if ((t.isWord("LEFT") || t.isWord("RIGHT") || t.isWord("ASC")) && peek(1).isSymbol("("))
                return call(advance().text);
            if (t.isWord("EXISTS") && peek(1).isSymbol("(")) {
                advance();
                advance();
                auto e = makeExpr(ExprKind::Exists);
                if (!peek().isWord("SELECT"))
                    failSyntax("EXISTS needs a subquery");
                e->select = select();
                expectSymbol(")");
                return measured(std::move(e));
            }
            // Must stay after the cases above, which accept certain reserved words, and before the
            // call below, or IN( and VALUES( would pass as function calls.
            if (isReserved(t))
                unexpected();
            if (peek(1).isSymbol("("))
                return call(advance().text);
            return column();
        case TokenKind::Bracketed: return column();
        case TokenKind::End: unexpected();
        }
        unexpected();
    }

    ExprPtr column()
    {
        auto e = makeExpr(ExprKind::Column);
        e->text = name();
        // One qualifier at most is read; in a.b.c the column ends before the second ".".
        if (acceptSymbol(".")) {
            e->qualifier = std::move(e->text);
            e->text = name();
        }
        return e;
    }

    // The caller has consumed the name, so "(" must come next. Whether the function exists or
    // takes these arguments is not checked here. star tells Count(*) from Count(), since both
    // leave args empty.
    ExprPtr call(std::string functionName)
    {
        auto e = makeExpr(ExprKind::Call);
        e->text = std::move(functionName);
        expectSymbol("(");
        if (acceptSymbol(")"))
            return e;
        if (acceptSymbol("*")) {
            e->star = true;
            expectSymbol(")");
            return e;
        }
        do
            e->args.push_back(expression());
        while (acceptSymbol(","));
        expectSymbol(")");
        return measured(std::move(e));
    }

    // Views the caller's text, which must outlive the parser; createView() cuts from it by token
    // offsets.
    std::string_view sql_;
    std::vector<Token> tokens_;
    std::size_t pos_ = 0;
    int depth_ = 0;
    int parameters_ = 0; // "?" are numbered in the order they are written
};

} // namespace

Statement parseStatement(std::string_view sql)
{
    return Parser(sql).statement();
}

} // namespace wy::db::dialect
