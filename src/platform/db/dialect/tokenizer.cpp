/*
 * Turns the text of one SQL statement into a flat token vector in a single left-to-right pass,
 * without building a tree. A loop skips blanks and hands the first other byte to a dispatcher,
 * which picks a scanner by that byte and at most two after it. The scanners share one cursor, and
 * each leaves it just past what it consumed or fails through failSyntax. Literals come out already
 * decoded, with quotes undoubled and radix numbers in decimal, while names keep their case.
 * Keywords are not told apart from names here; callers ask with the case-insensitive comparison at
 * the end.
 */
#include "platform/db/dialect/tokenizer.h"
#include "platform/db/dialect/dialect_error.h"
#include <cstdint>

namespace wy::db::dialect {

namespace {

bool isNameStart(unsigned char c)
{
    // Bytes from 0x80 up count as letters, so a UTF-8 name passes through whole without being
    // decoded.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 0x80;
}

bool isDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

bool isNamePart(unsigned char c)
{
    return isNameStart(c) || isDigit(c);
}

// The value of a digit in base 16 or 8; -1 for any other byte.
int digitIn(unsigned char c, int base)
{
    int d = -1;
    if (isDigit(c))
        d = c - '0';
    else if (c >= 'a' && c <= 'f')
        d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        d = c - 'A' + 10;
    // A digit too large for the base is refused here: '9' gives 9 in base 16 but -1 in base 8.
    return d < base ? d : -1;
}

bool isBlank(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

class Tokenizer {
public:
    explicit Tokenizer(std::string_view sql) : sql_(sql) {}

    // Each pass must move pos_ forward or throw, otherwise the loop would not end. The closing End
    // token sits at offset sql_.size(), so even empty input yields one token.
    std::vector<Token> run()
    {
        std::vector<Token> tokens;
        while (true) {
            while (pos_ < sql_.size() && isBlank(byte(pos_)))
                ++pos_;
            if (pos_ >= sql_.size())
                break;
            tokens.push_back(next());
        }
        tokens.push_back(Token{TokenKind::End, {}, sql_.size()});
        return tokens;
    }

private:
    unsigned char byte(std::size_t i) const { return static_cast<unsigned char>(sql_[i]); }

    // Needs pos_ on an existing, non-blank byte. The order of tests matters: the number and radix
    // cases claim "." and "&" first, and symbol() gets them only when no literal follows.
    Token next()
    {
        const std::size_t start = pos_;
        const unsigned char c = byte(pos_);
        if (isNameStart(c)) {
            while (pos_ < sql_.size() && isNamePart(byte(pos_)))
                ++pos_;
            return {TokenKind::Word, std::string(sql_.substr(start, pos_ - start)), start};
        }
        // ".5" is a number, while the "." in t.name stays a symbol.
        if (isDigit(c) || (c == '.' && pos_ + 1 < sql_.size() && isDigit(byte(pos_ + 1))))
            return number(start);
        if (c == '\'' || c == '"')
            return quoted(start, c);
        if (c == '[')
            return bracketed(start);
        if (c == '&' && radixFollows())
            return radix(start);
        if (c == '#')
            return date(start);
        return symbol(start);
    }

    Token number(std::size_t start)
    {
        bool real = false;
        while (pos_ < sql_.size() && isDigit(byte(pos_)))
            ++pos_;
        if (pos_ < sql_.size() && byte(pos_) == '.') {
            real = true;
            ++pos_;
            while (pos_ < sql_.size() && isDigit(byte(pos_)))
                ++pos_;
        }
        if (pos_ < sql_.size() && (byte(pos_) == 'e' || byte(pos_) == 'E')) {
            std::size_t p = pos_ + 1;
            if (p < sql_.size() && (byte(p) == '+' || byte(p) == '-'))
                ++p;
            // The cursor moves past "e" only once a digit is known to follow. In "1e+" it stays on
            // the "e", which the check below then rejects as a name run into the number.
            if (p < sql_.size() && isDigit(byte(p))) {
                real = true;
                pos_ = p;
                while (pos_ < sql_.size() && isDigit(byte(pos_)))
                    ++pos_;
            }
        }
        if (pos_ < sql_.size() && isNamePart(byte(pos_)))
            failSyntax("malformed number at '" + std::string(sql_.substr(start, pos_ + 1 - start)) + "'");
        return {real ? TokenKind::Real : TokenKind::Integer, std::string(sql_.substr(start, pos_ - start)), start};
    }

    // "&H" before a hex digit, "&O" before any digit: a literal, not "&"
    // joining a name such as Order_No.
    bool radixFollows() const
    {
        if (pos_ + 2 >= sql_.size())
            return false;
        const unsigned char kind = byte(pos_ + 1), first = byte(pos_ + 2);
        if (kind == 'h' || kind == 'H')
            return digitIn(first, 16) >= 0;
        // Any decimal digit is accepted after "&O", so "&O9" reaches radix() and is reported as
        // malformed instead of being read as "&" and a name O9.
        return (kind == 'o' || kind == 'O') && isDigit(first);
    }

    // As VB reads them: up to &HFFFF an Integer (16 bits, so &HFFFF is -1),
    // beyond that a Long (32 bits); a trailing "&" makes a Long of any value.
    Token radix(std::size_t start)
    {
        const int base = byte(pos_ + 1) == 'h' || byte(pos_ + 1) == 'H' ? 16 : 8;
        pos_ += 2;
        unsigned long long magnitude = 0;
        for (; pos_ < sql_.size() && isNamePart(byte(pos_)); ++pos_) {
            const int digit = digitIn(byte(pos_), base);
            if (digit < 0)
                failSyntax("malformed number at '" + std::string(sql_.substr(start, pos_ + 1 - start)) + "'");
            magnitude = magnitude * unsigned(base) + unsigned(digit);
            // Checked after each digit, so the 64-bit product cannot wrap however long the literal
            // is.
            if (magnitude > 0xFFFFFFFFULL)
                failSyntax("overflow in '" + std::string(sql_.substr(start, pos_ + 1 - start)) + "'");
        }
        const bool forcedLong = pos_ < sql_.size() && byte(pos_) == '&';
        // The test itself consumes the "&" suffix. A name directly after it is an error, while in
        // "&H1F & x" the blank keeps "&" a separate operator.
        if (forcedLong && ++pos_ < sql_.size() && isNamePart(byte(pos_)))
            failSyntax("malformed number at '" + std::string(sql_.substr(start, pos_ + 1 - start)) + "'");
        // The casts reinterpret the top bit as a sign: &H8000 gives -32768, &H8000& gives 32768,
        // and &HFFFFFFFF gives -1.
        const long long value = magnitude <= 0xFFFF && !forcedLong ? std::int16_t(std::uint16_t(magnitude))
                                                                   : std::int32_t(std::uint32_t(magnitude));
        return {TokenKind::Radix, std::to_string(value), start};
    }

    // What stands between the opening byte at pos_ and the next `close`.
    std::string enclosed(char close, std::string_view what)
    {
        // The first closing byte ends the text; there is no doubling here as in quoted(). Empty
        // content is allowed, and pos_ ends just after the closing byte.
        const std::size_t end = sql_.find(close, pos_ + 1);
        if (end == std::string_view::npos)
            failSyntax("unterminated " + std::string(what));
        std::string text(sql_.substr(pos_ + 1, end - pos_ - 1));
        pos_ = end + 1;
        return text;
    }

    Token date(std::size_t start) { return {TokenKind::Date, enclosed('#', "date literal"), start}; }

    Token quoted(std::size_t start, unsigned char quote)
    {
        std::string text;
        ++pos_;
        while (true) {
            if (pos_ >= sql_.size())
                failSyntax("unterminated text literal");
            const unsigned char c = byte(pos_++);
            if (c == quote) {
                // A doubled quote stands for one, so 'it''s' yields it's. The other kind of quote
                // is ordinary text and needs no doubling.
                if (pos_ < sql_.size() && byte(pos_) == quote) {
                    text.push_back(char(c));
                    ++pos_;
                    continue;
                }
                break;
            }
            if (c == 0)
                failSyntax("invalid character in text literal");
            text.push_back(char(c));
        }
        return {TokenKind::Text, std::move(text), start};
    }

    // [name]; a doubled "]]" inside stands for one "]", so any name can be written, "[" in it too.
    Token bracketed(std::size_t start)
    {
        std::string name;
        ++pos_;
        while (true) {
            if (pos_ >= sql_.size())
                failSyntax("unterminated bracketed name");
            const char c = sql_[pos_++];
            if (c == ']') {
                // [a]]b] yields a]b. In "[]]" the pair counts as a character, so the name is left
                // unterminated.
                if (pos_ < sql_.size() && sql_[pos_] == ']') {
                    ++pos_;
                    name.push_back(c);
                    continue;
                }
                break;
            }
            name.push_back(c);
        }
        if (name.empty() || name.find('\0') != std::string::npos)
            failSyntax("invalid bracketed name");
        return {TokenKind::Bracketed, std::move(name), start};
    }

    Token symbol(std::size_t start)
    {
        const char c = sql_[pos_];
        const char n = pos_ + 1 < sql_.size() ? sql_[pos_ + 1] : '\0';
        // Two-byte operators are tried before single ones, or "<=" would split into "<" and "=".
        // At the end of input n is '\0', which matches neither.
        if (c == '<' && (n == '>' || n == '=')) {
            pos_ += 2;
            return {TokenKind::Symbol, std::string{c, n}, start};
        }
        if (c == '>' && n == '=') {
            pos_ += 2;
            return {TokenKind::Symbol, ">=", start};
        }
        static constexpr std::string_view singles = "=<>+-*/\\^&(),.;";
        if (singles.find(c) != std::string_view::npos && c != '\0') {
            ++pos_;
            return {TokenKind::Symbol, std::string(1, c), start};
        }
        if (c == '?') {
            ++pos_;
            return {TokenKind::Parameter, "?", start};
        }
        // Reports a byte position counted from 1. failSyntax must not return, since no token
        // follows it.
        failSyntax("invalid character at position " + std::to_string(start + 1));
    }

    // Not owned: the statement text must outlive the Tokenizer. Tokens hold their own copies and
    // do not depend on it.
    std::string_view sql_;
    // Next byte to read, shared by all scanners.
    std::size_t pos_ = 0;
};

} // namespace

bool Token::isWord(std::string_view keyword) const
{
    // The kind test keeps [Select] a name, although its text equals the keyword.
    return kind == TokenKind::Word && sameName(text, keyword);
}

std::vector<Token> tokenize(std::string_view sql)
{
    return Tokenizer(sql).run();
}

bool sameName(std::string_view a, std::string_view b)
{
    // Equal lengths also make indexing b by a's positions valid below.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

// Uses the same lower() as sameName(), so two names fold to the same string exactly when
// sameName() calls them equal.
std::string foldName(std::string_view name)
{
    std::string folded(name);
    for (char& c : folded)
        c = lower(c);
    return folded;
}

} // namespace wy::db::dialect
