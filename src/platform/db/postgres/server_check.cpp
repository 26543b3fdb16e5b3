/*
 * Rewrites the tokens of an SQLite CHECK as a PostgreSQL expression. serverExpression walks the
 * tokens once and hands each function call to serverCall, which splits the arguments and sends
 * them back through serverExpression, so calls may nest. GLOB patterns become regular expressions
 * on the way. What has no known counterpart throws ServerDdlError instead of passing through
 * unchanged. Nothing is kept between calls: tokens and column names are only read.
 */
#include "platform/db/postgres/server_check.h"

#include "platform/db/dialect/sql_text.h"
#include "platform/db/postgres/server_ddl.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace wy::db::postgres {

namespace {

using dialect::Token;
using dialect::TokenKind;

// A GLOB pattern as the anchored regular expression that matches the same
// texts (PostgreSQL's ~).
std::string regexOfGlob(std::string_view glob)
{
    // The anchors make the expression cover the whole text, as GLOB does, where a bare ~ would be
    // content with a match inside it. The pattern [0-9]? becomes ^[0-9].$ here.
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
            // The search starts one past the first member, because a ] in first place is a member
            // and not the end: in []a] the class closes at the second ]. PostgreSQL reads a
            // leading ] the same way.
            const std::size_t close = glob.find(']', body + 1);
            // A [ inside a class is refused because PostgreSQL gives [: and its like a meaning of
            // their own within brackets.
            if (close == std::string_view::npos || glob.substr(body, close - body).find('[') != std::string_view::npos)
                throw ServerDdlError("a GLOB class the server form does not know: " + std::string(glob));
            regex += negated ? "[^" : "[";
            // A backslash still escapes inside PostgreSQL's brackets, so it is doubled to stay an
            // ordinary member. Ranges such as 0-9 pass through as they are.
            for (const char member : glob.substr(body, close - body))
                regex += member == '\\' ? std::string("\\\\") : std::string(1, member);
            regex += ']';
            // The loop's own step then moves past the closing bracket.
            i = close;
        } else {
            // Characters that are plain in a GLOB but special in a regular expression get a
            // backslash: A.* becomes ^A\..*$, its dot literal and its star widened.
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
    // tokens[open] has to be a "(": with anything else the depth is zero at once and open itself
    // is returned.
    int depth = 0;
    for (std::size_t i = open; i < end; ++i) {
        depth += tokens[i].isSymbol("(") ? 1 : tokens[i].isSymbol(")") ? -1 : 0;
        if (depth == 0)
            return i;
    }
    throw ServerDdlError("a CHECK without its closing parenthesis");
}

using ColumnNames = std::vector<std::string>;

// Declared ahead because serverCall and serverExpression call each other.
std::string serverExpression(const std::vector<Token>& tokens, std::size_t begin, std::size_t end,
                             const ColumnNames& columns);

// One call of an SQLite function in a CHECK, arguments in [begin, end).
std::string serverCall(const std::string& function, const std::vector<Token>& tokens, std::size_t begin,
                       std::size_t end, const ColumnNames& columns)
{
    // Each range is one argument, first token included and last excluded. Only commas outside
    // inner parentheses separate, so replace(a, trim(b, c), d) has three arguments, not four.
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
    // The last argument has no comma after it. A call with empty parentheses therefore still
    // yields one range, an empty one, which char() refuses below.
    ranges.emplace_back(from, end);
    std::vector<std::string> arguments;
    // Handled before the arguments are converted, since SQLite's char() takes many code points and
    // PostgreSQL's chr() just one: char(13, 10) becomes (chr(13) || chr(10)), char(10) plain
    // chr(10). The parentheses keep the joined text a single operand in the expression around it.
    if (dialect::sameName(function, "char")) {
        for (const auto& [first, last] : ranges) {
            if (last != first + 1 || tokens[first].kind != TokenKind::Integer)
                throw ServerDdlError("char() of something other than code points");
            arguments.push_back("chr(" + tokens[first].text + ")");
        }
        std::string concatenated;
        for (const std::string& argument : arguments)
            concatenated += (concatenated.empty() ? "(" : " || ") + argument;
        return arguments.size() == 1 ? arguments.front() : concatenated + ")";
    }
    for (const auto& [first, last] : ranges)
        arguments.push_back(serverExpression(tokens, first, last, columns));
    // SQLite's trim(x, characters) is PostgreSQL's btrim; trim(x) cuts spaces in both.
    if (dialect::sameName(function, "trim") && (arguments.size() == 1 || arguments.size() == 2))
        return "btrim(" + dialect::commaList(arguments) + ")";
    if (dialect::sameName(function, "replace") && arguments.size() == 3)
        return "replace(" + dialect::commaList(arguments) + ")";
    throw ServerDdlError("no server form for the function " + function + " in a CHECK");
}

// Words copied as operators. Another keyword, LIKE for one, falls through to the column lookup and
// is refused there unless a column has that name.
constexpr std::array operatorWords{"AND", "OR", "NOT", "IS", "NULL", "IN", "BETWEEN"};
// Symbols copied unchanged. One that is not listed, such as ||, is refused.
constexpr std::array operatorSymbols{"(", ")", ",", "=", "<>", "<", ">", "<=", ">=", "+", "-", "*", "/"};

// A CHECK's expression, tokens [begin, end): names quoted, SQLite's functions
// and GLOB in PostgreSQL's words. Anything else is refused, a word that names
// no column of the table too.
std::string serverExpression(const std::vector<Token>& tokens, std::size_t begin, std::size_t end,
                             const ColumnNames& columns)
{
    std::string text;
    // Puts a space between pieces, but none after "(" nor before ")" or ",": the tokens A IN ( - 1
    // , 0 ) come out as "A" IN (- 1, 0).
    const auto add = [&text](const std::string& piece) {
        if (!text.empty() && text.back() != '(' && piece != ")" && piece != ",")
            text += ' ';
        text += piece;
    };
    // The pattern must be a literal, because it is translated now and not when the server runs the
    // check. The bound keeps a GLOB that ends its range from reading a token beyond it.
    const auto globPattern = [&](std::size_t at) {
        if (at >= end || tokens[at].kind != TokenKind::Text)
            throw ServerDdlError("GLOB with a pattern that is not a text");
        return dialect::quoteText(regexOfGlob(tokens[at].text));
    };
    for (std::size_t i = begin; i < end; ++i) {
        const Token& token = tokens[i];
        switch (token.kind) {
        case TokenKind::Word:
            // Tested before the operator words, which would otherwise take NOT alone and leave a
            // GLOB without its negation. The extra step of two passes over GLOB and its pattern.
            if (token.isWord("NOT") && i + 1 < end && tokens[i + 1].isWord("GLOB")) {
                add("!~ " + globPattern(i + 2));
                i += 2;
            } else if (token.isWord("GLOB")) {
                add("~ " + globPattern(i + 1));
                i += 1;
            } else if (std::any_of(operatorWords.begin(), operatorWords.end(),
                                   [&](const char* word) { return token.isWord(word); })) {
                std::string word = token.text; // IN ( and NOT ( are no calls
                std::transform(word.begin(), word.end(), word.begin(), [](unsigned char c) { return std::toupper(c); });
                add(word);
            } else if (i + 1 < end && tokens[i + 1].isSymbol("(")) {
                // The call is consumed whole: i + 2 is the first token after "(", and close is
                // left out of the arguments. The loop goes on behind the ")".
                const std::size_t close = closingParenthesis(tokens, i + 1, end);
                add(serverCall(token.text, tokens, i + 2, close, columns));
                i = close;
            } else {
                const auto column = std::find_if(columns.begin(), columns.end(), [&](const std::string& name) {
                    return dialect::sameName(name, token.text);
                });
                if (column == columns.end())
                    throw ServerDdlError("a word in a CHECK that the server form does not know: " + token.text);
                add(dialect::quoteName(*column)); // as the table spells it: the server's quoted names keep their case
            }
            break;
        case TokenKind::Integer:
        case TokenKind::Real: add(token.text); break;
        case TokenKind::Text: add(dialect::quoteText(token.text)); break;
        case TokenKind::Symbol:
            if (std::find(operatorSymbols.begin(), operatorSymbols.end(), token.text) == operatorSymbols.end())
                throw ServerDdlError("the operator " + token.text + " in a CHECK");
            add(token.text);
            break;
        // Bracketed names land here too, so a CHECK can name its columns only as bare words.
        default: throw ServerDdlError("\"" + token.text + "\" in a CHECK");
        }
    }
    return text;
}

} // namespace

// The result has no parentheses of its own around it; the caller writes CHECK ( and ) itself.
std::string serverCheck(const std::vector<Token>& expression, const std::vector<std::string>& columns)
{
    return serverExpression(expression, 0, expression.size(), columns);
}

} // namespace wy::db::postgres
