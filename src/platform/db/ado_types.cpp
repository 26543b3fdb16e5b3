/*
 * Turns a declared column type into an ADO type code with its size and, for decimals, its digits.
 * The declaration is split after its first run of letters: that word alone chooses the type, in
 * upper or lower case, and what follows it is searched for numbers only for TEXT and DECIMAL. A
 * word outside the list falls through to Empty with size 0.
 */
#include "platform/db/ado_types.h"

#include <cctype>
#include <string>
#include <vector>

namespace wy::db {

namespace {

// Only word is folded, so upper has to be given in capitals. Comparing the lengths first rules out
// prefixes and keeps the index inside both texts.
bool sameWord(std::string_view word, std::string_view upper)
{
    if (word.size() != upper.size())
        return false;
    for (size_t i = 0; i < word.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(word[i])) != upper[i])
            return false;
    }
    return true;
}

// The numbers in "TEXT(20)", "TEXT (20)" or "DECIMAL BLOB(28,4)" (an
// affinity word before them); none when none are given.
std::vector<int> argumentsAfter(std::string_view rest)
{
    size_t i = 0;
    const auto skipBlanks = [&] {
        while (i < rest.size() && rest[i] == ' ')
            ++i;
    };
    skipBlanks();
    while (i < rest.size() && std::isalpha(static_cast<unsigned char>(rest[i])))
        ++i;
    skipBlanks();
    std::vector<int> arguments;
    if (i >= rest.size() || rest[i] != '(')
        return arguments;
    // Each pass steps over the bracket or comma it stands on, so "(28,4)" gives 28 and then 4. A
    // place without digits gives 0, and so "()" yields a single 0.
    do {
        ++i;
        skipBlanks();
        int number = 0;
        // A number below 100000000 takes one more digit at most, which ends at 999999999 and still
        // fits an int.
        while (i < rest.size() && std::isdigit(static_cast<unsigned char>(rest[i])) && number < 100000000)
            number = number * 10 + (rest[i++] - '0');
        arguments.push_back(number);
        skipBlanks();
    } while (i < rest.size() && rest[i] == ',');
    return arguments;
}

} // namespace

ColumnType columnTypeFromDeclared(std::string_view declared)
{
    size_t start = 0;
    while (start < declared.size() && std::isspace(static_cast<unsigned char>(declared[start])))
        ++start;
    size_t end = start;
    while (end < declared.size() && std::isalpha(static_cast<unsigned char>(declared[end])))
        ++end;
    const std::string_view word = declared.substr(start, end - start);
    const std::string_view rest = declared.substr(end);

    if (sameWord(word, "TEXT")) {
        const std::vector<int> size = argumentsAfter(rest);
        // "TEXT" and "TEXT(0)" both come out as 255.
        return {AdoType::VarWChar, !size.empty() && size[0] > 0 ? size[0] : 255};
    }
    if (sameWord(word, "LONGTEXT") || sameWord(word, "MEMO"))
        return {AdoType::LongVarWChar, 536870910};
    if (sameWord(word, "BYTE"))
        return {AdoType::UnsignedTinyInt, 1};
    if (sameWord(word, "SHORT"))
        return {AdoType::SmallInt, 2};
    if (sameWord(word, "LONG") || sameWord(word, "INTEGER"))
        return {AdoType::Integer, 4};
    if (sameWord(word, "SINGLE"))
        return {AdoType::Single, 4};
    if (sameWord(word, "DOUBLE"))
        return {AdoType::Double, 8};
    if (sameWord(word, "CURRENCY") || sameWord(word, "MONEY"))
        return {AdoType::Currency, 8};
    if (sameWord(word, "DECIMAL")) {
        const std::vector<int> digits = argumentsAfter(rest);
        // The size is 19 whatever the digits; "DECIMAL(10)" gives precision 10 and scale 0.
        return {AdoType::Numeric, 19, digits.empty() ? 18 : digits[0], digits.size() > 1 ? digits[1] : 0};
    }
    if (sameWord(word, "DATETIME"))
        return {AdoType::Date, 8};
    if (sameWord(word, "YESNO"))
        return {AdoType::Boolean, 2};
    if (sameWord(word, "LONGBINARY"))
        return {AdoType::LongVarBinary, 1073741823};
    return {AdoType::Empty, 0};
}

} // namespace wy::db
