#include "platform/db/postgres/server_ddl.h"

#include "platform/db/dialect/server_catalogue.h"
#include "platform/db/dialect/sql_text.h"
#include "platform/db/dialect/tokenizer.h"

#include <algorithm>
#include <array>
#include <map>

namespace wy::db::postgres {

namespace {

using dialect::quoteName;
using dialect::quoteText;
using dialect::sameName;
using dialect::Token;
using dialect::TokenKind;

// PostgreSQL cuts a longer name to this many bytes, so that two indexes could
// end up with one name.
constexpr std::size_t MaxNameBytes = 63;

std::string serverName(std::string_view name)
{
    if (name.size() > MaxNameBytes)
        throw ServerDdlError("a name longer than the server keeps: " + std::string(name));
    return quoteName(name);
}

void append(std::vector<std::string>& statements, std::vector<std::string> more)
{
    for (std::string& statement : more)
        statements.push_back(std::move(statement));
}

std::string joined(const std::vector<std::string>& items, std::string_view separator)
{
    std::string text;
    for (const std::string& item : items)
        text += (text.empty() ? "" : std::string(separator)) + item;
    return text;
}

// The tokens of one statement, read front to back.
class TokenReader {
public:
    explicit TokenReader(std::string_view sql) : sql_(sql), tokens_(dialect::tokenize(sql)) {}

    const Token& peek(std::size_t ahead = 0) const { return tokens_[std::min(at_ + ahead, tokens_.size() - 1)]; }
    bool atEnd() const { return peek().kind == TokenKind::End; }
    void skip() { at_ = std::min(at_ + 1, tokens_.size() - 1); }

    bool acceptWord(std::string_view word) { return accept(peek().isWord(word)); }
    bool acceptSymbol(std::string_view symbol) { return accept(peek().isSymbol(symbol)); }
    void expectWord(std::string_view word)
    {
        if (!acceptWord(word))
            fail(word);
    }
    void expectSymbol(std::string_view symbol)
    {
        if (!acceptSymbol(symbol))
            fail(symbol);
    }
    void expectEnd() const
    {
        if (!atEnd())
            fail("the end");
    }

    std::string name()
    {
        const Token& token = peek();
        if (token.kind != TokenKind::Word && token.kind != TokenKind::Bracketed)
            fail("a name");
        skip();
        return token.text;
    }

    long long integer()
    {
        const Token& token = peek();
        if (token.kind != TokenKind::Integer || token.text.size() > 9)
            fail("a whole number");
        skip();
        return std::stoll(token.text);
    }

    // The tokens between "(" and its ")", the reader then after the ")".
    std::vector<Token> parenthesised()
    {
        expectSymbol("(");
        std::vector<Token> inner;
        for (int depth = 1;; skip()) {
            const Token& token = peek();
            if (token.kind == TokenKind::End)
                fail(")");
            depth += token.isSymbol("(") ? 1 : token.isSymbol(")") ? -1 : 0;
            if (depth == 0)
                break;
            inner.push_back(token);
        }
        skip();
        return inner;
    }

    [[noreturn]] void fail(std::string_view expected) const
    {
        throw ServerDdlError("\"" + (atEnd() ? std::string("the end") : peek().text) + "\" where " +
                             std::string(expected) + " belongs, in: " + std::string(sql_));
    }

private:
    bool accept(bool matches)
    {
        if (matches)
            skip();
        return matches;
    }

    std::string_view sql_;
    std::vector<Token> tokens_;
    std::size_t at_ = 0;
};

// ---- column types ----

enum class TypeKind { Text, Number, YesNo, Date, Byte, Binary };

struct ColumnType {
    TypeKind kind = TypeKind::Number;
    std::string server;
};

struct FixedType {
    std::string_view word;
    std::string_view secondWord; // the affinity word of the file's form, or empty
    TypeKind kind;
    std::string_view server;
};

constexpr std::array fixedTypes{
    FixedType{"MEMO", "TEXT", TypeKind::Text, "text"},
    FixedType{"SHORT", "", TypeKind::Number, "smallint"},
    FixedType{"LONG", "", TypeKind::Number, "integer"},
    FixedType{"DOUBLE", "", TypeKind::Number, "double precision"},
    FixedType{"SINGLE", "", TypeKind::Number, "real"},
    FixedType{"CURRENCY", "REAL", TypeKind::Number, "numeric(19,4)"},
    FixedType{"YESNO", "", TypeKind::YesNo, "acc_yesno"},
    FixedType{"DATETIME", "", TypeKind::Date, "timestamp(0) without time zone"},
    FixedType{"BYTE", "", TypeKind::Byte, "smallint"},
};

std::vector<long long> typeArguments(TokenReader& in)
{
    std::vector<long long> arguments;
    if (!in.acceptSymbol("("))
        return arguments;
    do
        arguments.push_back(in.integer());
    while (in.acceptSymbol(","));
    in.expectSymbol(")");
    return arguments;
}

ColumnType readType(TokenReader& in)
{
    if (in.peek().kind != TokenKind::Word)
        in.fail("a type");
    const std::string word = in.name();
    if (sameName(word, "TEXT")) {
        const std::vector<long long> length = typeArguments(in);
        if (length.size() != 1 || length[0] < 1 || length[0] > 255)
            in.fail("a text's length of 1 to 255");
        return {TypeKind::Text, "varchar(" + std::to_string(length[0]) + ")"};
    }
    if (sameName(word, "DECIMAL")) {
        const std::vector<long long> size = typeArguments(in);
        if (size.size() != 2 || size[0] < 1 || size[0] > 28 || size[1] < 0 || size[1] > size[0])
            in.fail("a precision and scale");
        return {TypeKind::Number, "numeric(" + std::to_string(size[0]) + "," + std::to_string(size[1]) + ")"};
    }
    if (sameName(word, "LONGBINARY")) {
        in.acceptWord("BLOB");
        return {TypeKind::Binary, "bytea"};
    }
    for (const FixedType& type : fixedTypes) {
        if (!sameName(word, type.word))
            continue;
        if (!type.secondWord.empty())
            in.expectWord(type.secondWord);
        return {type.kind, std::string(type.server)};
    }
    throw ServerDdlError("no server type for " + word);
}

std::string withCollation(const ColumnType& type, bool nocase)
{
    if (type.kind == TypeKind::Text)
        return type.server + (nocase ? " COLLATE acc_nocase" : " COLLATE \"C\"");
    if (nocase)
        throw ServerDdlError("COLLATE NOCASE on a column of type " + type.server);
    return type.server;
}

// ---- values and CHECK expressions ----

std::string readLiteral(TokenReader& in)
{
    const Token& token = in.peek();
    if (token.kind == TokenKind::Text) {
        in.skip();
        return quoteText(token.text);
    }
    if (in.acceptWord("NULL"))
        return "NULL";
    std::string sign;
    if (in.peek().isSymbol("-") || in.peek().isSymbol("+")) {
        sign = in.peek().text;
        in.skip();
    }
    const Token& number = in.peek();
    if (number.kind != TokenKind::Integer && number.kind != TokenKind::Real)
        in.fail("a value");
    in.skip();
    return sign + number.text;
}

// A GLOB pattern as the anchored regular expression that matches the same
// texts (PostgreSQL's ~).
std::string regexOfGlob(std::string_view glob)
{
    std::string regex = "^";
    for (std::size_t i = 0; i < glob.size(); ++i) {
        const char c = glob[i];
        if (c == '*') {
            regex += ".*";
        } else if (c == '?') {
            regex += '.';
        } else if (c == '[') {
            std::size_t body = i + 1;
            const bool negated = body < glob.size() && glob[body] == '^';
            body += negated ? 1 : 0;
            const std::size_t close = glob.find(']', body + 1);
            if (close == std::string_view::npos || glob.substr(body, close - body).find('[') != std::string_view::npos)
                throw ServerDdlError("a GLOB class the server form does not know: " + std::string(glob));
            regex += negated ? "[^" : "[";
            for (const char member : glob.substr(body, close - body))
                regex += member == '\\' ? std::string("\\\\") : std::string(1, member);
            regex += ']';
            i = close;
        } else {
            if (std::string_view(".^$|()+{}\\]").find(c) != std::string_view::npos)
                regex += '\\';
            regex += c;
        }
    }
    return regex + "$";
}

// The end of the parenthesis that opens at tokens[open].
std::size_t closingParenthesis(const std::vector<Token>& tokens, std::size_t open, std::size_t end)
{
    int depth = 0;
    for (std::size_t i = open; i < end; ++i) {
        depth += tokens[i].isSymbol("(") ? 1 : tokens[i].isSymbol(")") ? -1 : 0;
        if (depth == 0)
            return i;
    }
    throw ServerDdlError("a CHECK without its closing parenthesis");
}

// The column names a CHECK may name: those of its table.
using ColumnNames = std::vector<std::string>;

std::string serverExpression(const std::vector<Token>& tokens, std::size_t begin, std::size_t end,
                             const ColumnNames& columns);

// One call of an SQLite function in a CHECK, arguments in [begin, end).
std::string serverCall(const std::string& function, const std::vector<Token>& tokens, std::size_t begin,
                       std::size_t end, const ColumnNames& columns)
{
    std::vector<std::pair<std::size_t, std::size_t>> ranges;
    std::size_t from = begin;
    for (std::size_t i = begin; i < end; ++i) {
        if (tokens[i].isSymbol("("))
            i = closingParenthesis(tokens, i, end);
        else if (tokens[i].isSymbol(",")) {
            ranges.emplace_back(from, i);
            from = i + 1;
        }
    }
    ranges.emplace_back(from, end);
    std::vector<std::string> arguments;
    if (sameName(function, "char")) {
        for (const auto& [first, last] : ranges) {
            if (last != first + 1 || tokens[first].kind != TokenKind::Integer)
                throw ServerDdlError("char() of something other than code points");
            arguments.push_back("chr(" + tokens[first].text + ")");
        }
        return arguments.size() == 1 ? arguments.front() : "(" + joined(arguments, " || ") + ")";
    }
    for (const auto& [first, last] : ranges)
        arguments.push_back(serverExpression(tokens, first, last, columns));
    // SQLite's trim(x, characters) is PostgreSQL's btrim; trim(x) cuts spaces in both.
    if (sameName(function, "trim") && (arguments.size() == 1 || arguments.size() == 2))
        return "btrim(" + joined(arguments, ", ") + ")";
    if (sameName(function, "replace") && arguments.size() == 3)
        return "replace(" + joined(arguments, ", ") + ")";
    throw ServerDdlError("no server form for the function " + function + " in a CHECK");
}

constexpr std::array operatorWords{"AND", "OR", "NOT", "IS", "NULL", "IN", "BETWEEN"};
constexpr std::array operatorSymbols{"(", ")", ",", "=", "<>", "<", ">", "<=", ">=", "+", "-", "*", "/"};

// A CHECK's expression, tokens [begin, end): names quoted, SQLite's functions
// and GLOB in PostgreSQL's words. Anything else is refused, a word that names
// no column of the table too.
std::string serverExpression(const std::vector<Token>& tokens, std::size_t begin, std::size_t end,
                             const ColumnNames& columns)
{
    std::string text;
    const auto add = [&text](const std::string& piece) {
        if (!text.empty() && text.back() != '(' && piece != ")" && piece != ",")
            text += ' ';
        text += piece;
    };
    const auto globPattern = [&](std::size_t at) {
        if (at >= end || tokens[at].kind != TokenKind::Text)
            throw ServerDdlError("GLOB with a pattern that is not a text");
        return quoteText(regexOfGlob(tokens[at].text));
    };
    for (std::size_t i = begin; i < end; ++i) {
        const Token& token = tokens[i];
        switch (token.kind) {
        case TokenKind::Word:
            if (i + 1 < end && tokens[i + 1].isSymbol("(")) {
                const std::size_t close = closingParenthesis(tokens, i + 1, end);
                add(serverCall(token.text, tokens, i + 2, close, columns));
                i = close;
            } else if (token.isWord("NOT") && i + 1 < end && tokens[i + 1].isWord("GLOB")) {
                add("!~ " + globPattern(i + 2));
                i += 2;
            } else if (token.isWord("GLOB")) {
                add("~ " + globPattern(i + 1));
                i += 1;
            } else if (std::any_of(operatorWords.begin(), operatorWords.end(),
                                   [&](const char* word) { return token.isWord(word); })) {
                std::string word = token.text;
                std::transform(word.begin(), word.end(), word.begin(), [](unsigned char c) { return std::toupper(c); });
                add(word);
            } else if (std::any_of(columns.begin(), columns.end(),
                                   [&](const std::string& column) { return sameName(column, token.text); })) {
                add(quoteName(token.text));
            } else {
                throw ServerDdlError("a word in a CHECK that the server form does not know: " + token.text);
            }
            break;
        case TokenKind::Integer:
        case TokenKind::Real: add(token.text); break;
        case TokenKind::Text: add(quoteText(token.text)); break;
        case TokenKind::Symbol:
            if (std::find(operatorSymbols.begin(), operatorSymbols.end(), token.text) == operatorSymbols.end())
                throw ServerDdlError("the operator " + token.text + " in a CHECK");
            add(token.text);
            break;
        default: throw ServerDdlError("\"" + token.text + "\" in a CHECK");
        }
    }
    return text;
}

// ---- columns and tables ----

struct Column {
    std::string name;
    ColumnType type;
    bool nocase = false;
    bool primaryKey = false;
    bool unique = false;
    std::vector<std::string> constraints;                           // the server's, but for the CHECKs
    std::vector<std::pair<std::string, std::vector<Token>>> checks; // "CONSTRAINT name " or empty, expression
};

bool tokensAre(const std::vector<Token>& tokens, std::initializer_list<std::string_view> texts)
{
    return tokens.size() == texts.size() &&
           std::equal(tokens.begin(), tokens.end(), texts.begin(), [](const Token& token, std::string_view text) {
               return token.kind == TokenKind::Text ? token.text == text : sameName(token.text, text);
           });
}

// The file's own check of what the server's type holds by itself: Yes/No's
// -1 and 0, a date's canonical text.
bool typeHoldsCheck(const Column& column, const std::vector<Token>& check)
{
    constexpr std::string_view date = "[0-9][0-9][0-9][0-9]-[01][0-9]-[0-3][0-9]";
    constexpr std::string_view dateTime =
        "[0-9][0-9][0-9][0-9]-[01][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]";
    const std::string_view name = column.name;
    if (column.type.kind == TypeKind::YesNo)
        return tokensAre(check, {name, "IN", "(", "-", "1", ",", "0", ")"});
    if (column.type.kind == TypeKind::Date)
        return tokensAre(check, {name, "IS", "NULL", "OR", name, "GLOB", date, "OR", name, "GLOB", dateTime});
    return false;
}

// One column's definition after its name, up to the "," or ")" that ends it.
Column readColumn(TokenReader& in, std::string name)
{
    Column column;
    column.name = std::move(name);
    column.type = readType(in);
    std::string constraintName;
    while (!in.atEnd() && !in.peek().isSymbol(",") && !in.peek().isSymbol(")")) {
        if (in.acceptWord("COLLATE")) {
            in.expectWord("NOCASE");
            column.nocase = true;
        } else if (in.acceptWord("NOT")) {
            in.expectWord("NULL");
            column.constraints.emplace_back("NOT NULL");
        } else if (in.acceptWord("DEFAULT")) {
            column.constraints.push_back("DEFAULT " + readLiteral(in));
        } else if (in.acceptWord("PRIMARY")) {
            in.expectWord("KEY");
            column.primaryKey = true;
            column.constraints.emplace_back("PRIMARY KEY");
        } else if (in.acceptWord("UNIQUE")) {
            column.unique = true;
            column.constraints.emplace_back("UNIQUE");
        } else if (in.acceptWord("CONSTRAINT")) {
            constraintName = "CONSTRAINT " + serverName(in.name()) + " ";
            if (!in.peek().isWord("CHECK"))
                in.fail("CHECK");
        } else if (in.acceptWord("CHECK")) {
            std::vector<Token> check = in.parenthesised();
            if (!constraintName.empty() || !typeHoldsCheck(column, check))
                column.checks.emplace_back(constraintName, std::move(check));
            constraintName.clear();
        } else {
            in.fail("a column constraint");
        }
    }
    if (column.type.kind == TypeKind::Byte)
        column.constraints.push_back("CHECK (" + quoteName(column.name) + " BETWEEN 0 AND 255)");
    return column;
}

// What follows the column's name on the server; its CHECKs may name the
// columns of its table.
std::string serverDefinition(const Column& column, const ColumnNames& tableColumns)
{
    std::string definition = withCollation(column.type, column.nocase);
    for (const std::string& constraint : column.constraints)
        definition += " " + constraint;
    for (const auto& [constraintName, check] : column.checks)
        definition += " " + constraintName + "CHECK (" + serverExpression(check, 0, check.size(), tableColumns) + ")";
    return definition;
}

struct Table {
    std::string name;
    std::vector<Column> columns;

    const Column& column(std::string_view wanted) const
    {
        const auto found = std::find_if(columns.begin(), columns.end(),
                                        [&](const Column& c) { return sameName(c.name, wanted); });
        if (found == columns.end())
            throw ServerDdlError("no column " + std::string(wanted) + " in " + name);
        return *found;
    }
};

std::vector<std::string> nameList(TokenReader& in)
{
    std::vector<std::string> names;
    in.expectSymbol("(");
    do
        names.push_back(in.name());
    while (in.acceptSymbol(","));
    in.expectSymbol(")");
    return names;
}

std::vector<std::string> quotedNames(const std::vector<std::string>& names)
{
    std::vector<std::string> quoted;
    for (const std::string& name : names)
        quoted.push_back(serverName(name));
    return quoted;
}

// A unique index over the key's columns with the NOCASE ones folded: the
// file's NOCASE key holds no two values that differ only in case, and
// acc_fold(column) = acc_fold(?) finds a row through it. None when no column
// of the key is NOCASE.
std::vector<std::string> foldedKey(const Table& table, const std::vector<std::string>& key, std::string_view suffix)
{
    std::vector<std::string> items;
    bool folded = false;
    for (const std::string& name : key) {
        const bool nocase = table.column(name).nocase;
        folded = folded || nocase;
        items.push_back(nocase ? "acc_fold(" + serverName(name) + ")" : serverName(name));
    }
    if (!folded)
        return {};
    return {"CREATE UNIQUE INDEX " + serverName(table.name + "_folded_" + std::string(suffix)) + " ON " +
            serverName(table.name) + " (" + joined(items, ", ") + ")"};
}

class ScriptConverter {
public:
    std::vector<std::string> convert(std::string_view statement)
    {
        TokenReader in(statement);
        if (in.acceptWord("INSERT"))
            return {insert(in)};
        in.expectWord("CREATE");
        if (in.acceptWord("TABLE"))
            return createTable(in);
        const bool unique = in.acceptWord("UNIQUE");
        if (in.acceptWord("INDEX"))
            return {createIndex(in, unique)};
        in.fail("TABLE or INDEX");
    }

private:
    const Table& table(const std::string& name) const
    {
        const auto found = tables_.find(dialect::foldName(name));
        if (found == tables_.end())
            throw ServerDdlError("no table " + name + " created before");
        return found->second;
    }

    std::vector<std::string> createTable(TokenReader& in)
    {
        Table table;
        table.name = in.name();
        if (tables_.count(dialect::foldName(table.name)))
            throw ServerDdlError("the table " + table.name + " twice");
        std::vector<std::string> primaryKey;
        std::vector<std::vector<std::string>> uniques;
        std::vector<std::string> tableConstraints;
        in.expectSymbol("(");
        do {
            if (in.acceptWord("PRIMARY")) {
                in.expectWord("KEY");
                if (!primaryKey.empty())
                    in.fail("one primary key");
                primaryKey = nameList(in);
                tableConstraints.push_back("PRIMARY KEY (" + joined(quotedNames(primaryKey), ", ") + ")");
            } else if (in.acceptWord("UNIQUE")) {
                uniques.push_back(nameList(in));
                tableConstraints.push_back("UNIQUE (" + joined(quotedNames(uniques.back()), ", ") + ")");
            } else {
                const std::string name = in.name();
                table.columns.push_back(readColumn(in, name));
                if (table.columns.back().primaryKey) {
                    if (!primaryKey.empty())
                        in.fail("one primary key");
                    primaryKey = {name};
                }
                if (table.columns.back().unique)
                    uniques.push_back({name});
            }
        } while (in.acceptSymbol(","));
        in.expectSymbol(")");
        in.expectEnd();

        ColumnNames names;
        for (const Column& column : table.columns)
            names.push_back(column.name);
        std::vector<std::string> elements;
        for (const Column& column : table.columns)
            elements.push_back(serverName(column.name) + " " + serverDefinition(column, names));
        if (primaryKey.empty())
            elements.push_back(serverName(dialect::ServerRowidColumn) + " bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY");
        elements.insert(elements.end(), tableConstraints.begin(), tableConstraints.end());

        std::vector<std::string> statements{"CREATE TABLE " + serverName(table.name) + " (\n  " +
                                            joined(elements, ",\n  ") + "\n)"};
        if (!primaryKey.empty())
            append(statements, foldedKey(table, primaryKey, "key"));
        for (const std::vector<std::string>& unique : uniques)
            append(statements, foldedKey(table, unique, joined(unique, "_")));
        tables_.emplace(dialect::foldName(table.name), std::move(table));
        return statements;
    }

    std::string createIndex(TokenReader& in, bool unique)
    {
        const std::string name = in.name();
        in.expectWord("ON");
        const Table& indexed = table(in.name());
        std::vector<std::string> items;
        in.expectSymbol("(");
        do {
            const Column& column = indexed.column(in.name());
            const std::string quoted = serverName(column.name);
            if (in.acceptWord("COLLATE")) {
                in.expectWord("acc_text");
                if (column.type.kind != TypeKind::Text)
                    in.fail("a text column for acc_text");
                items.push_back("acc_text_key(" + quoted + ")");
            } else {
                items.push_back(column.nocase ? "acc_fold(" + quoted + ")" : quoted);
            }
        } while (in.acceptSymbol(","));
        in.expectSymbol(")");
        in.expectEnd();
        return std::string(unique ? "CREATE UNIQUE INDEX " : "CREATE INDEX ") + serverName(name) + " ON " +
               serverName(indexed.name) + " (" + joined(items, ", ") + ")";
    }

    std::string insert(TokenReader& in)
    {
        in.expectWord("INTO");
        const Table& into = table(in.name());
        std::vector<std::string> names = nameList(in);
        for (const std::string& name : names)
            into.column(name);
        in.expectWord("VALUES");
        std::vector<std::string> values;
        in.expectSymbol("(");
        do
            values.push_back(readLiteral(in));
        while (in.acceptSymbol(","));
        in.expectSymbol(")");
        in.expectEnd();
        if (values.size() != names.size())
            in.fail("as many values as columns");
        return "INSERT INTO " + serverName(into.name) + " (" + joined(quotedNames(names), ", ") + ") VALUES (" +
               joined(values, ", ") + ")";
    }

    std::map<std::string, Table> tables_;
};

} // namespace

std::string serverColumnType(std::string_view sqliteDeclared, bool nocase)
{
    TokenReader in(sqliteDeclared);
    const ColumnType type = readType(in);
    in.expectEnd();
    return withCollation(type, nocase);
}

std::string serverColumnDefinition(std::string_view column, std::string_view sqliteDefinition)
{
    TokenReader in(sqliteDefinition);
    const Column read = readColumn(in, std::string(column));
    in.expectEnd();
    return serverDefinition(read, {read.name});
}

std::vector<std::string> serverTableStatements(const std::vector<std::string>& sqliteScript)
{
    ScriptConverter converter;
    std::vector<std::string> statements;
    for (const std::string& statement : sqliteScript)
        append(statements, converter.convert(statement));
    return statements;
}

} // namespace wy::db::postgres
