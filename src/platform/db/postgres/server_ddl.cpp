/*
 * Translates an SQLite script of CREATE TABLE, CREATE INDEX and INSERT into PostgreSQL statements,
 * without running any. TokenReader steps through one statement; readType and readColumn turn
 * column declarations into DeclaredColumn, from which serverDefinition writes the server's text.
 * ScriptConverter remembers each table it has converted, because later indexes and inserts look up
 * their columns there, so a table has to come before what refers to it. Text the reader does not
 * expect throws instead of being copied.
 */
#include "platform/db/postgres/server_ddl.h"

#include "platform/db/dialect/ddl_types.h"
#include "platform/db/dialect/sql_text.h"
#include "platform/db/dialect/tokenizer.h"
#include "platform/db/postgres/server_catalogue.h"
#include "platform/db/postgres/server_check.h"

#include <algorithm>
#include <array>
#include <map>

namespace wy::db::postgres {

namespace {

using dialect::commaList;
using dialect::quoteName;
using dialect::quoteText;
using dialect::sameName;
using dialect::Token;
using dialect::TokenKind;

// Quotes a name that will exist on the server. The size is in bytes. PostgreSQL would cut a longer
// name with a mere notice, and two long names could then become one, so it is refused here.
std::string serverName(std::string_view name)
{
    if (name.size() > MaxNameBytes)
        throw ServerNameTooLong(std::string(name));
    return quoteName(name);
}

void append(std::vector<std::string>& statements, std::vector<std::string> more)
{
    for (std::string& statement : more)
        statements.push_back(std::move(statement));
}

// The separator goes in only once there is text before it, so the result neither starts nor ends
// with one.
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
    // sql_ is only a view, kept for error messages: the statement's text must outlive the reader.
    explicit TokenReader(std::string_view sql) : sql_(sql), tokens_(dialect::tokenize(sql)) {}

    // Looking or stepping past the end stays on the last token. atEnd() and the loops rely on that
    // token being End.
    const Token& peek(std::size_t ahead = 0) const { return tokens_[std::min(at_ + ahead, tokens_.size() - 1)]; }
    bool atEnd() const { return peek().kind == TokenKind::End; }
    void skip() { at_ = std::min(at_ + 1, tokens_.size() - 1); }

    // The accept functions move on only when the token matches, which lets callers try one
    // alternative after another. The expect functions throw instead.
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

    // A word, a bracketed name or one in quotes (as SQLite reads a quoted text where a name stands).
    std::string name()
    {
        const Token& token = peek();
        if (token.kind != TokenKind::Word && token.kind != TokenKind::Bracketed && token.kind != TokenKind::Text)
            fail("a name");
        // The reference stays good after the step: skip() changes the position and leaves the
        // tokens alone.
        skip();
        return token.text;
    }

    long long integer()
    {
        const Token& token = peek();
        // At most nine digits, so the conversion cannot overflow.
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
        // The depth starts at 1 for the "(" just read. Inner parentheses are kept: ( a ( b ) )
        // gives a ( b ). The loop leaves before stepping over the closing one, which the skip()
        // after it does.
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

    // Quotes the token the reader stands on, so the message fits best when it is called before
    // stepping on. Being noreturn, it may end a function that has to return a value.
    [[noreturn]] void fail(std::string_view expected) const
    {
        throw ServerDdlError("\"" + (atEnd() ? std::string("the end") : peek().text) + "\" where "
                             + std::string(expected) + " belongs, in: " + std::string(sql_));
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

enum class DeclaredKind { Text, Number, YesNo, Date, Byte, Binary };

// The kind decides about collation and extra checks; server is the type as PostgreSQL is to read
// it, without its collation.
struct DeclaredType {
    DeclaredKind kind = DeclaredKind::Number;
    std::string server;
};

struct FixedDeclaredType {
    std::string_view word;
    std::string_view secondWord; // the affinity word of the file's form, or empty
    DeclaredKind kind;
    std::string_view server;
};

// Types that take no arguments. A second word is required where one is given, so MEMO TEXT is read
// and MEMO alone is refused. acc_yesno is no built-in type: it has to exist on the server before a
// table uses it. PostgreSQL has no one-byte integer, so BYTE becomes a smallint and readColumn
// adds its range.
constexpr std::array fixedDeclaredTypes{
    FixedDeclaredType{"MEMO", "TEXT", DeclaredKind::Text, "text"},
    FixedDeclaredType{"SHORT", "", DeclaredKind::Number, "smallint"},
    FixedDeclaredType{"LONG", "", DeclaredKind::Number, "integer"},
    FixedDeclaredType{"DOUBLE", "", DeclaredKind::Number, "double precision"},
    FixedDeclaredType{"SINGLE", "", DeclaredKind::Number, "real"},
    FixedDeclaredType{"CURRENCY", "REAL", DeclaredKind::Number, "numeric(19,4)"},
    FixedDeclaredType{"YESNO", "", DeclaredKind::YesNo, "acc_yesno"},
    FixedDeclaredType{"DATETIME", "", DeclaredKind::Date, "timestamp(0) without time zone"},
    FixedDeclaredType{"BYTE", "", DeclaredKind::Byte, "smallint"},
};

// Empty when no parenthesis follows. The callers check the count, so TEXT without a length is
// refused there.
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

// Reads the type alone and leaves the reader at what follows it, such as NOT NULL.
DeclaredType readType(TokenReader& in)
{
    // name() would also take a bracketed or quoted name, which is no type.
    if (in.peek().kind != TokenKind::Word)
        in.fail("a type");
    const std::string word = in.name();
    if (sameName(word, "TEXT")) {
        const std::vector<long long> length = typeArguments(in);
        if (length.size() != 1 || length[0] < 1 || length[0] > 255)
            in.fail("a text's length of 1 to 255");
        return {DeclaredKind::Text, "varchar(" + std::to_string(length[0]) + ")"};
    }
    if (sameName(word, "DECIMAL")) {
        in.acceptWord("BLOB"); // the file's form: its values stored as given, every digit
        const std::vector<long long> size = typeArguments(in);
        // The scale may not exceed the precision: DECIMAL(18,4) becomes numeric(18,4), while
        // DECIMAL(4,5) is refused.
        if (size.size() != 2 || size[0] < 1 || size[0] > 28 || size[1] < 0 || size[1] > size[0])
            in.fail("a precision and scale");
        return {DeclaredKind::Number, "numeric(" + std::to_string(size[0]) + "," + std::to_string(size[1]) + ")"};
    }
    if (sameName(word, "LONGBINARY")) {
        in.acceptWord("BLOB");
        return {DeclaredKind::Binary, "bytea"};
    }
    for (const FixedDeclaredType& type : fixedDeclaredTypes) {
        if (!sameName(word, type.word))
            continue;
        if (!type.secondWord.empty())
            in.expectWord(type.secondWord);
        return {type.kind, std::string(type.server)};
    }
    throw ServerDdlError("no server type for " + word);
}

// A text column always gets an explicit collation, so its order does not depend on the database's
// locale. "C" compares bytes, as SQLite does by default. acc_nocase has to exist on the server.
// TEXT(20) gives varchar(20) COLLATE "C".
std::string withCollation(const DeclaredType& type, bool nocase)
{
    if (type.kind == DeclaredKind::Text)
        return type.server + (nocase ? " COLLATE acc_nocase" : " COLLATE \"C\"");
    if (nocase)
        throw ServerDdlError("COLLATE NOCASE on a column of type " + type.server);
    return type.server;
}

// ---- values ----

std::string readLiteral(TokenReader& in)
{
    const Token& token = in.peek();
    if (token.kind == TokenKind::Text) {
        in.skip();
        return quoteText(token.text);
    }
    // Only plain values are taken: a function, a keyword such as CURRENT_TIMESTAMP or an
    // expression ends in fail().
    if (in.acceptWord("NULL"))
        return "NULL";
    // The sign is a token of its own and is put back in front of the number, -1 from "-" and "1".
    // After a sign only a number may follow.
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

// ---- columns and tables ----

struct DeclaredColumn {
    std::string name;
    DeclaredType type;
    bool nocase = false;
    // Both flags repeat what constraints already holds as text, so that createTable can find the
    // key columns and add their folded indexes.
    bool primaryKey = false;
    bool unique = false;
    std::vector<std::string> constraints;                           // the server's, but for the CHECKs
    std::vector<std::pair<std::string, std::vector<Token>>> checks; // "CONSTRAINT name " or empty, expression
};

// Texts have to agree exactly, other tokens by sameName. The sizes are compared first, which keeps
// std::equal within both lists.
bool tokensAre(const std::vector<Token>& tokens, std::initializer_list<std::string_view> texts)
{
    return tokens.size() == texts.size()
        && std::equal(tokens.begin(), tokens.end(), texts.begin(), [](const Token& token, std::string_view text) {
               return token.kind == TokenKind::Text ? token.text == text : sameName(token.text, text);
           });
}

// The file's own check of what the server's type holds by itself: Yes/No's
// -1 and 0, a date's canonical text.
bool typeHoldsCheck(const DeclaredColumn& column, const std::vector<Token>& check)
{
    // The two patterns must match the file's checks character for character. A date check that
    // differs is not recognised and would be translated to ~, which PostgreSQL does not have for
    // timestamps.
    constexpr std::string_view date = "[0-9][0-9][0-9][0-9]-[01][0-9]-[0-3][0-9]";
    constexpr std::string_view dateTime = "[0-9][0-9][0-9][0-9]-[01][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]";
    const std::string_view name = column.name;
    // The minus and the 1 are separate tokens, hence eight entries for IN (-1, 0).
    if (column.type.kind == DeclaredKind::YesNo)
        return tokensAre(check, {name, "IN", "(", "-", "1", ",", "0", ")"});
    if (column.type.kind == DeclaredKind::Date)
        return tokensAre(check, {name, "IS", "NULL", "OR", name, "GLOB", date, "OR", name, "GLOB", dateTime});
    return false;
}

// One column's definition after its name, up to the "," or ")" that ends it.
DeclaredColumn readColumn(TokenReader& in, std::string name)
{
    DeclaredColumn column;
    column.name = std::move(name);
    column.type = readType(in);
    std::string constraintName;
    // Constraints may come in any order. The closing "," or ")" is left for the caller, which
    // knows whether another column may follow.
    while (!in.atEnd() && !in.peek().isSymbol(",") && !in.peek().isSymbol(")")) {
        if (in.acceptWord("COLLATE")) {
            in.expectWord("NOCASE");
            // Kept as a flag and not as a constraint, because the collation is written directly
            // after the type, wherever it stood in the file.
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
            // Checked and quoted now, with a space at the end so it can stand right before CHECK.
            // Only a CHECK may be named; the next round of the loop reads it.
            constraintName = "CONSTRAINT " + serverName(in.name()) + " ";
            if (!in.peek().isWord("CHECK"))
                in.fail("CHECK");
        } else if (in.acceptWord("CHECK")) {
            std::vector<Token> check = in.parenthesised();
            // Only an unnamed check is dropped as already held by the type; a named one is always
            // kept.
            if (!constraintName.empty() || !typeHoldsCheck(column, check))
                column.checks.emplace_back(constraintName, std::move(check));
            // A name belongs to one CHECK: a second one in the same column starts without it.
            constraintName.clear();
        } else {
            in.fail("a column constraint");
        }
    }
    // smallint reaches from -32768 to 32767, so the range of a byte has to be checked separately.
    if (column.type.kind == DeclaredKind::Byte)
        column.constraints.push_back("CHECK (" + quoteName(column.name) + " BETWEEN 0 AND 255)");
    return column;
}

// What follows the column's name on the server; its CHECKs may name the
// columns of its table.
std::string serverDefinition(const DeclaredColumn& column, const std::vector<std::string>& tableColumns)
{
    // Type and collation, then the constraints in the file's order, then the CHECKs: TEXT(10) NOT
    // NULL COLLATE NOCASE becomes varchar(10) COLLATE acc_nocase NOT NULL.
    std::string definition = withCollation(column.type, column.nocase);
    for (const std::string& constraint : column.constraints)
        definition += " " + constraint;
    for (const auto& [constraintName, check] : column.checks)
        definition += " " + constraintName + "CHECK (" + serverCheck(check, tableColumns) + ")";
    return definition;
}

struct DeclaredTable {
    std::string name;
    std::vector<DeclaredColumn> columns;

    // Throws for a column the table does not have, so callers need no test. The reference is good
    // for as long as the table is.
    const DeclaredColumn& column(std::string_view wanted) const
    {
        const auto found = std::find_if(columns.begin(), columns.end(),
                                        [&](const DeclaredColumn& c) { return sameName(c.name, wanted); });
        if (found == columns.end())
            throw ServerDdlError("no column " + std::string(wanted) + " in " + name);
        return *found;
    }
};

// At least one name is needed: empty parentheses fail in name().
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
std::vector<std::string> foldedKey(const DeclaredTable& table, const std::vector<std::string>& key,
                                   std::string_view suffix)
{
    // For a table Items with the key Code, Year, of which only Code is NOCASE, the index is
    // Items_folded_key over acc_fold("Code") and "Year". The plain columns stay in it because
    // uniqueness is that of the whole key.
    std::vector<std::string> items;
    bool folded = false;
    for (const std::string& name : key) {
        const bool nocase = table.column(name).nocase;
        folded = folded || nocase;
        items.push_back(nocase ? "acc_fold(" + serverName(name) + ")" : serverName(name));
    }
    if (!folded)
        return {};
    // The composed index name goes through the length check as well, so a long table name can fail
    // here though it fits by itself.
    return {"CREATE UNIQUE INDEX " + serverName(table.name + "_folded_" + std::string(suffix)) + " ON "
            + serverName(table.name) + " (" + commaList(items) + ")"};
}

// Converts the statements of one script, one call each and in the script's order, as tables_ grows
// with every CREATE TABLE.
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
        // Read after TABLE has been ruled out, so UNIQUE can only stand before INDEX.
        const bool unique = in.acceptWord("UNIQUE");
        if (in.acceptWord("INDEX"))
            return {createIndex(in, unique)};
        in.fail("TABLE or INDEX");
    }

private:
    const DeclaredTable& table(const std::string& name) const
    {
        // Looked up by the folded name, the same key createTable stores under.
        const auto found = tables_.find(dialect::foldName(name));
        if (found == tables_.end())
            throw ServerDdlError("no table " + name + " created before");
        return found->second;
    }

    std::vector<std::string> createTable(TokenReader& in)
    {
        DeclaredTable table;
        table.name = in.name();
        // A second table would not replace the first in the map, and later statements would be
        // checked against the wrong columns.
        if (tables_.count(dialect::foldName(table.name)))
            throw ServerDdlError("the table " + table.name + " twice");
        std::vector<std::string> primaryKey;
        std::vector<std::vector<std::string>> uniques;
        std::vector<std::string> tableConstraints;
        in.expectSymbol("(");
        do {
            if (in.acceptWord("PRIMARY")) {
                in.expectWord("KEY");
                // primaryKey is filled by a table constraint or by a column's own PRIMARY KEY, and
                // both ways refuse a second one.
                if (!primaryKey.empty())
                    in.fail("one primary key");
                primaryKey = nameList(in);
                tableConstraints.push_back("PRIMARY KEY (" + commaList(quotedNames(primaryKey)) + ")");
            } else if (in.acceptWord("UNIQUE")) {
                uniques.push_back(nameList(in));
                tableConstraints.push_back("UNIQUE (" + commaList(quotedNames(uniques.back())) + ")");
            } else {
                const std::string name = in.name();
                table.columns.push_back(readColumn(in, name));
                if (table.columns.back().primaryKey) {
                    if (!primaryKey.empty())
                        in.fail("one primary key");
                    // The constraint's text is already with the column; the name is noted for the
                    // folded index only.
                    primaryKey = {name};
                }
                if (table.columns.back().unique)
                    uniques.push_back({name});
            }
        } while (in.acceptSymbol(","));
        in.expectSymbol(")");
        in.expectEnd();

        // Gathered once all columns are read, since a CHECK may name a column declared after its
        // own.
        std::vector<std::string> names;
        for (const DeclaredColumn& column : table.columns)
            names.push_back(column.name);
        std::vector<std::string> elements;
        for (const DeclaredColumn& column : table.columns)
            elements.push_back(serverName(column.name) + " " + serverDefinition(column, names));
        // An SQLite table without a primary key still numbers its rows, so the server's table gets
        // an identity column for that. BY DEFAULT lets an insert supply the number itself.
        if (primaryKey.empty())
            elements.push_back(serverName(ServerRowidColumn) + " bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY");
        elements.insert(elements.end(), tableConstraints.begin(), tableConstraints.end());

        // The table comes first in the list, as the indexes after it need it to exist.
        std::vector<std::string> statements{"CREATE TABLE " + serverName(table.name) + " (\n  "
                                            + joined(elements, ",\n  ") + "\n)"};
        if (!primaryKey.empty())
            append(statements, foldedKey(table, primaryKey, "key"));
        // Each unique key gets its own folded index, named after its columns: Code and Year give
        // the suffix Code_Year.
        for (const std::vector<std::string>& unique : uniques)
            append(statements, foldedKey(table, unique, joined(unique, "_")));
        // Done last, because the folded keys still read the table. The key is computed before the
        // move takes place, as std::move alone changes nothing.
        tables_.emplace(dialect::foldName(table.name), std::move(table));
        return statements;
    }

    std::string createIndex(TokenReader& in, bool unique)
    {
        const std::string name = in.name();
        in.expectWord("ON");
        const DeclaredTable& indexed = table(in.name());
        std::vector<std::string> items;
        in.expectSymbol("(");
        do {
            // Taken from the table, so the index uses the spelling the column was created with and
            // knows whether it is NOCASE.
            const DeclaredColumn& column = indexed.column(in.name());
            const std::string quoted = serverName(column.name);
            // acc_text is written as an index over acc_text_key(column), a function the server
            // must have. It wants a text column.
            if (in.acceptWord("COLLATE")) {
                in.expectWord("acc_text");
                if (column.type.kind != DeclaredKind::Text)
                    in.fail("a text column for acc_text");
                items.push_back("acc_text_key(" + quoted + ")");
            } else {
                // A NOCASE column is indexed folded, so that a search by acc_fold(column) can use
                // the index. After the column only "," or ")" may follow: ASC and DESC are
                // refused.
                items.push_back(column.nocase ? "acc_fold(" + quoted + ")" : quoted);
            }
        } while (in.acceptSymbol(","));
        in.expectSymbol(")");
        in.expectEnd();
        return std::string(unique ? "CREATE UNIQUE INDEX " : "CREATE INDEX ") + serverName(name) + " ON "
            + serverName(indexed.name) + " (" + commaList(items) + ")";
    }

    std::string insert(TokenReader& in)
    {
        in.expectWord("INTO");
        const DeclaredTable& into = table(in.name());
        std::vector<std::string> names = nameList(in);
        // Called for its exception alone: a column the table lacks is refused here and not by the
        // server later.
        for (const std::string& name : names)
            into.column(name);
        in.expectWord("VALUES");
        std::vector<std::string> values;
        in.expectSymbol("(");
        do
            values.push_back(readLiteral(in));
        while (in.acceptSymbol(","));
        in.expectSymbol(")");
        // One row per statement: a second list of values is refused as text after the end.
        in.expectEnd();
        if (values.size() != names.size())
            in.fail("as many values as columns");
        return "INSERT INTO " + serverName(into.name) + " (" + commaList(quotedNames(names)) + ") VALUES ("
            + commaList(values) + ")";
    }

    // Filled by createTable and read for indexes and inserts, under the folded table name.
    std::map<std::string, DeclaredTable> tables_;
};

} // namespace

// Converts a bare type. NOCASE comes as an argument, because anything after the type, COLLATE
// included, is refused: TEXT(20) with nocase gives varchar(20) COLLATE acc_nocase.
std::string serverColumnType(std::string_view sqliteDeclared, bool nocase)
{
    TokenReader in(sqliteDeclared);
    const DeclaredType type = readType(in);
    in.expectEnd();
    return withCollation(type, nocase);
}

// The definition of one column without its name in front. No other column is known here, so a
// CHECK may name only this one.
std::string serverColumnDefinition(std::string_view column, std::string_view sqliteDefinition)
{
    TokenReader in(sqliteDefinition);
    const DeclaredColumn read = readColumn(in, std::string(column));
    in.expectEnd();
    return serverDefinition(read, {read.name});
}

// A single converter serves the whole script, so tables are known to the statements after them.
// The first statement that cannot be converted throws, and no partial list is returned.
std::vector<std::string> serverTableStatements(const std::vector<std::string>& sqliteScript)
{
    ScriptConverter converter;
    std::vector<std::string> statements;
    for (const std::string& statement : sqliteScript)
        append(statements, converter.convert(statement));
    return statements;
}

// Goes by way of the file's own declaration, so a column added later gets the same server type as
// one in the script. Without a declared type for typeName the result is empty; a declaration the
// reader refuses still throws.
std::optional<std::string> serverTypeOfDdl(std::string_view column, std::string_view typeName,
                                           const std::vector<long long>& arguments)
{
    const std::optional<std::string> declared = dialect::declaredTypeOfDdl(typeName, arguments);
    if (!declared)
        return std::nullopt;
    return serverColumnDefinition(column, *declared);
}

} // namespace wy::db::postgres
