#include "platform/db/postgres/statement_text.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace wy::db {

namespace {

bool isNameStart(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || c == '_' || u >= 0x80;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A character that continues a name or number: "$" too, so that "a$1" and
// "a$b$" are names, not a parameter or a dollar quote.
bool isNamePart(char c)
{
    return isNameStart(c) || isDigit(c) || c == '$';
}

struct Token {
    enum class Kind { Space, Comment, Text, QuotedName, Word, Mark, Bracket, Other };
    Kind kind;
    std::size_t begin;
    std::size_t end;
};

// Splits a statement into the server's tokens, as far as the rewrite and the
// statement's kind need them.
class StatementLexer {
public:
    explicit StatementLexer(std::string_view sql) : sql_(sql) {}

    bool atEnd() const { return at_ >= sql_.size(); }
    // Goes on from at, past a part the caller read itself.
    void moveTo(std::size_t at) { at_ = at; }

    Token next()
    {
        const std::size_t begin = at_;
        const Token::Kind kind = read();
        return {kind, begin, at_};
    }

private:
    char peek(std::size_t ahead = 0) const { return at_ + ahead < sql_.size() ? sql_[at_ + ahead] : '\0'; }
    bool followsName() const { return at_ > 0 && isNamePart(sql_[at_ - 1]); }

    Token::Kind read()
    {
        const char c = peek();
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
            ++at_;
            return Token::Kind::Space;
        }
        if (c == '-' && peek(1) == '-') { // to the end of the line, either line break ending it
            at_ = std::min(sql_.find_first_of("\n\r", at_), sql_.size());
            return Token::Kind::Comment;
        }
        if (c == '/' && peek(1) == '*') {
            skipBlockComment();
            return Token::Kind::Comment;
        }
        if (c == '\'') {
            skipQuoted('\'', false);
            return Token::Kind::Text;
        }
        if ((c == 'E' || c == 'e') && peek(1) == '\'' && !followsName()) {
            ++at_;
            skipQuoted('\'', true);
            return Token::Kind::Text;
        }
        if (c == '"') {
            skipQuoted('"', false);
            return Token::Kind::QuotedName;
        }
        if (c == '$' && !followsName() && skipDollarQuoted())
            return Token::Kind::Text;
        if (isNameStart(c) || isDigit(c) || (c == '$' && isDigit(peek(1)))) {
            ++at_;
            while (!atEnd() && isNamePart(peek()))
                ++at_;
            return Token::Kind::Word;
        }
        ++at_;
        if (c == '?') {
            while (!atEnd() && isDigit(peek()))
                ++at_;
            return Token::Kind::Mark;
        }
        return c == '[' ? Token::Kind::Bracket : Token::Kind::Other;
    }

    // A doubled quote stands for itself; in an E'…' text a backslash escapes
    // the character after it. An unclosed one runs to the end.
    void skipQuoted(char quote, bool backslashEscapes)
    {
        for (++at_; !atEnd(); ++at_) {
            if (backslashEscapes && peek() == '\\') {
                ++at_;
            } else if (peek() == quote) {
                if (peek(1) != quote) {
                    ++at_;
                    return;
                }
                ++at_;
            }
        }
        at_ = sql_.size();
    }

    void skipBlockComment()
    {
        int depth = 0;
        while (!atEnd()) {
            if (peek() == '/' && peek(1) == '*') {
                ++depth;
                at_ += 2;
            } else if (peek() == '*' && peek(1) == '/') {
                at_ += 2;
                if (--depth == 0)
                    return;
            } else {
                ++at_;
            }
        }
    }

    // $tag$ … $tag$, the tag a name without "$" or empty; false where the
    // "$" starts none.
    bool skipDollarQuoted()
    {
        std::size_t end = at_ + 1;
        if (end < sql_.size() && isNameStart(sql_[end]))
            while (end < sql_.size() && isNamePart(sql_[end]) && sql_[end] != '$')
                ++end;
        if (end >= sql_.size() || sql_[end] != '$')
            return false;
        const std::string_view tag = sql_.substr(at_, end + 1 - at_);
        const std::size_t close = sql_.find(tag, end + 1);
        at_ = close == std::string_view::npos ? sql_.size() : close + tag.size();
        return true;
    }

    std::string_view sql_;
    std::size_t at_ = 0;
};

std::string upper(std::string_view word)
{
    std::string out(word);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
    return out;
}

// Whether the "[" at the lexer's last token opens PostgreSQL's own bracket:
// right after a name, a quoted name, ")" or "]" (a subscript), after ARRAY,
// or empty (a type's "[]").
bool isServerBracket(std::string_view sql, std::size_t at, const std::string& lastWord, bool adjacentToOperand)
{
    return adjacentToOperand || lastWord == "ARRAY" || (at + 1 < sql.size() && sql[at + 1] == ']');
}

// The bracketed name from "[" at at, "]]" standing for "]", as a quoted name;
// at moves past its "]".
std::string quotedBracketName(std::string_view sql, std::size_t& at)
{
    std::string out = "\"";
    std::size_t i = at + 1;
    for (; i < sql.size() && !(sql[i] == ']' && (i + 1 >= sql.size() || sql[i + 1] != ']')); ++i) {
        if (sql[i] == ']')
            ++i;
        out += sql[i] == '"' ? std::string("\"\"") : std::string(1, sql[i]);
    }
    at = std::min(i + 1, sql.size());
    return out + '"';
}

} // namespace

std::string postgresStatement(const std::string& sql)
{
    std::string out;
    out.reserve(sql.size() + 8);
    int nextMark = 0;
    std::string lastWord;         // the last significant token when a word, upper case
    bool adjacentOperand = false; // the token just before ends an operand: a name, ")", "]"
    StatementLexer lexer(sql);
    while (!lexer.atEnd()) {
        const Token token = lexer.next();
        const std::string_view text(sql.data() + token.begin, token.end - token.begin);
        bool operand = false;
        switch (token.kind) {
        case Token::Kind::Space:
        case Token::Kind::Comment:
            out += text;
            adjacentOperand = false;
            continue; // not significant: lastWord stays
        case Token::Kind::Mark:
            out += '$';
            out += text.size() > 1 ? std::string(text.substr(1)) : std::to_string(++nextMark);
            operand = true;
            break;
        case Token::Kind::Bracket:
            if (isServerBracket(sql, token.begin, lastWord, adjacentOperand)) {
                out += '[';
            } else {
                std::size_t at = token.begin;
                out += quotedBracketName(sql, at);
                lexer.moveTo(at);
                operand = true;
            }
            break;
        default:
            out += text;
            operand =
                token.kind == Token::Kind::Word || token.kind == Token::Kind::QuotedName || text == ")" || text == "]";
            break;
        }
        lastWord = token.kind == Token::Kind::Word ? upper(text) : std::string();
        adjacentOperand = operand;
    }
    return out;
}

namespace {

// The text a quoted or dollar-quoted body stands for: a DO block's code.
std::string bodyOf(std::string_view text)
{
    if (text.size() >= 2 && text.front() == '$') {
        const std::size_t tagEnd = text.find('$', 1);
        const std::size_t tag = tagEnd == std::string_view::npos ? text.size() : tagEnd + 1;
        const std::size_t end = text.size() >= 2 * tag ? text.size() - tag : tag;
        return std::string(text.substr(tag, end - tag));
    }
    std::string body;
    const std::size_t from = text.front() == '\'' ? 1 : 2; // '…' or E'…'
    for (std::size_t i = from; i + 1 < text.size(); ++i) {
        body += text[i];
        if (text[i] == '\'' && text[i + 1] == '\'')
            ++i;
    }
    return body;
}

// Whether the statement's words (never its texts, quoted names or comments)
// make or change an object only its connection sees: TEMP or TEMPORARY
// where a CREATE or an INTO takes it, a name in pg_temp, or such a statement
// in the code of a DO block.
bool touchesTemporary(std::string_view sql)
{
    static constexpr std::array<std::string_view, 5> takesTemporary = {"CREATE", "REPLACE", "GLOBAL", "LOCAL", "INTO"};
    std::string firstWord;
    std::string lastWord;    // the last significant token when a word, upper case
    bool tempSchema = false; // the last significant token names pg_temp
    StatementLexer lexer(sql);
    while (!lexer.atEnd()) {
        const Token token = lexer.next();
        const std::string_view text = sql.substr(token.begin, token.end - token.begin);
        if (token.kind == Token::Kind::Space || token.kind == Token::Kind::Comment)
            continue;
        if (tempSchema && text == ".")
            return true;
        tempSchema = false;
        if (token.kind == Token::Kind::Text && firstWord == "DO" && touchesTemporary(bodyOf(text)))
            return true;
        if (token.kind == Token::Kind::QuotedName)
            tempSchema = text == "\"pg_temp\"";
        if (token.kind != Token::Kind::Word) {
            lastWord.clear();
            continue;
        }
        const std::string word = upper(text);
        if ((word == "TEMP" || word == "TEMPORARY")
            && std::find(takesTemporary.begin(), takesTemporary.end(), lastWord) != takesTemporary.end())
            return true;
        tempSchema = word == "PG_TEMP";
        if (firstWord.empty())
            firstWord = word;
        lastWord = word;
    }
    return false;
}

} // namespace

StatementKind statementKind(const std::string& postgresSql)
{
    static constexpr std::array<std::string_view, 5> queryWords = {"SELECT", "VALUES", "TABLE", "SHOW", "EXPLAIN"};
    static constexpr std::array<std::string_view, 5> writingWords = {"INSERT", "UPDATE", "DELETE", "MERGE", "INTO"};
    StatementKind kind;
    bool writes = false;
    StatementLexer lexer(postgresSql);
    while (!lexer.atEnd()) {
        const Token token = lexer.next();
        if (token.kind != Token::Kind::Word)
            continue;
        const std::string word = upper(std::string_view(postgresSql).substr(token.begin, token.end - token.begin));
        if (kind.firstWord.empty()) {
            kind.firstWord = word;
            continue;
        }
        writes = writes || std::find(writingWords.begin(), writingWords.end(), word) != writingWords.end();
    }
    const bool query = std::find(queryWords.begin(), queryWords.end(), kind.firstWord) != queryWords.end();
    // A SELECT … INTO makes a table; a data-changing WITH may read as a query.
    kind.onlyReads = (query || kind.firstWord == "WITH") && !writes;
    kind.createsTemporary = !kind.onlyReads && touchesTemporary(postgresSql);
    return kind;
}

} // namespace wy::db
