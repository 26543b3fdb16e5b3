#include "platform/db/dialect/tokenizer.h"
#include "platform/db/dialect/dialect_error.h"

namespace wy::db::dialect {

namespace {

bool isNameStart(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 0x80;
}

bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }

bool isNamePart(unsigned char c) { return isNameStart(c) || isDigit(c); }

bool isBlank(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

class Tokenizer {
public:
    explicit Tokenizer(std::string_view sql) : sql_(sql) {}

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

    Token next()
    {
        const std::size_t start = pos_;
        const unsigned char c = byte(pos_);
        if (isNameStart(c)) {
            while (pos_ < sql_.size() && isNamePart(byte(pos_)))
                ++pos_;
            return {TokenKind::Word, std::string(sql_.substr(start, pos_ - start)), start};
        }
        if (isDigit(c) || (c == '.' && pos_ + 1 < sql_.size() && isDigit(byte(pos_ + 1))))
            return number(start);
        if (c == '\'' || c == '"')
            return quoted(start, c);
        if (c == '[')
            return bracketed(start);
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

    Token quoted(std::size_t start, unsigned char quote)
    {
        std::string text;
        ++pos_;
        while (true) {
            if (pos_ >= sql_.size())
                failSyntax("unterminated text literal");
            const unsigned char c = byte(pos_++);
            if (c == quote) {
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

    Token bracketed(std::size_t start)
    {
        const std::size_t close = sql_.find(']', pos_ + 1);
        if (close == std::string_view::npos)
            failSyntax("unterminated bracketed name");
        std::string name(sql_.substr(pos_ + 1, close - pos_ - 1));
        if (name.empty() || name.find('[') != std::string::npos || name.find('\0') != std::string::npos)
            failSyntax("invalid bracketed name");
        pos_ = close + 1;
        return {TokenKind::Bracketed, std::move(name), start};
    }

    Token symbol(std::size_t start)
    {
        const char c = sql_[pos_];
        const char n = pos_ + 1 < sql_.size() ? sql_[pos_ + 1] : '\0';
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
        failSyntax("invalid character at position " + std::to_string(start + 1));
    }

    std::string_view sql_;
    std::size_t pos_ = 0;
};

} // namespace

bool Token::isWord(std::string_view keyword) const
{
    return kind == TokenKind::Word && sameName(text, keyword);
}

std::vector<Token> tokenize(std::string_view sql)
{
    return Tokenizer(sql).run();
}

bool sameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

std::string foldName(std::string_view name)
{
    std::string folded(name);
    for (char& c : folded)
        c = lower(c);
    return folded;
}

} // namespace wy::db::dialect
