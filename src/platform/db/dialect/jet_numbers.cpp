/*
 * Checks a text against the number grammar while copying it into a spelling that std::from_chars
 * accepts, then converts the copy. The grammar is enforced here because from_chars alone would
 * stop quietly at the first character it cannot use.
 */
#include "platform/db/dialect/jet_numbers.h"
#include <charconv>
#include <string>

namespace wy::db::dialect {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

std::optional<double> parseJetNumber(std::string_view text)
{
    std::size_t begin = 0, end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    std::string clean;
    std::size_t i = begin;
    // from_chars takes a leading minus but no leading plus, so the plus is dropped.
    if (i < end && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-')
            clean.push_back('-');
        ++i;
    }
    int digits = 0;
    while (i < end && isDigit(text[i])) {
        clean.push_back(text[i++]);
        ++digits;
    }
    if (i < end && text[i] == '.') {
        clean.push_back('.');
        ++i;
        while (i < end && isDigit(text[i])) {
            clean.push_back(text[i++]);
            ++digits;
        }
    }
    // Digits on either side of the point count, so ".5" passes while "." and "-" do not.
    if (digits == 0)
        return std::nullopt;
    // from_chars knows no D exponent, so "1.5D3" is copied as "1.5e3" and yields 1500.
    if (i < end && (text[i] == 'e' || text[i] == 'E' || text[i] == 'd' || text[i] == 'D')) {
        clean.push_back('e');
        ++i;
        if (i < end && (text[i] == '+' || text[i] == '-'))
            clean.push_back(text[i++]);
        int exponentDigits = 0;
        while (i < end && isDigit(text[i])) {
            clean.push_back(text[i++]);
            ++exponentDigits;
        }
        if (exponentDigits == 0)
            return std::nullopt;
    }
    // Leftover characters reject the text: "12 3" stops at the inner blank.
    if (i != end)
        return std::nullopt;
    if (clean.back() == '.')
        clean.pop_back();
    double value = 0;
    const auto [ptr, ec] = std::from_chars(clean.data(), clean.data() + clean.size(), value);
    // An exponent too large for a double, as in "1e999", ends here as nullopt.
    if (ec != std::errc() || ptr != clean.data() + clean.size())
        return std::nullopt;
    return value;
}

} // namespace wy::db::dialect
