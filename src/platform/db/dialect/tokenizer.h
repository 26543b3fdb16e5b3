#pragma once
// Splits one Access statement into tokens. Jet knows no comments: "--" is two
// minus signs and "/*" a division followed by a multiplication.
#include <string>
#include <string_view>
#include <vector>

namespace wy::db::dialect {

enum class TokenKind {
    End,
    Word,      // bare name or keyword: letters, digits, "_", any byte >= 0x80
    Bracketed, // [name]: a name, never a keyword
    Integer,   // digits only
    Radix,     // &H1F, &O17 (a trailing & makes a Long); text: the value in decimal
    Date,      // #…#; text: what stands between the #
    Real,      // digits with a decimal point or an exponent
    Text,      // 'text' or "text", quotes undoubled
    Parameter, // ?
    Symbol,    // = <> < > <= >= + - * / \ ^ & ( ) , . ;
};

struct Token {
    TokenKind kind = TokenKind::End;
    std::string text;
    std::size_t offset = 0;

    bool isSymbol(std::string_view s) const { return kind == TokenKind::Symbol && text == s; }
    // A bare word equal to the keyword, ASCII case ignored.
    bool isWord(std::string_view keyword) const;
};

// Throws DialectError (syntax) on an unterminated literal or name, a
// character outside the language, a number run into a name, or a &H / &O
// literal with a digit outside its base or a value beyond 32 bits.
std::vector<Token> tokenize(std::string_view sql);

// ASCII case-insensitive equality, as Jet compares names.
bool sameName(std::string_view a, std::string_view b);
// The name folded for look-ups: ASCII letters lowered, other bytes as they are.
std::string foldName(std::string_view name);

} // namespace wy::db::dialect
