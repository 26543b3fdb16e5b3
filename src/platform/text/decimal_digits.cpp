/*
 * Does decimal arithmetic on a string of digits, so that rounding sees the decimal value and not
 * its binary approximation. A value is 0.digits times ten to the power of point, with the sign
 * apart: 12.5 is "125" with point 2. Values come in from doubles, integers, ticks or text, are
 * normalized to have no zeros at either end, and leave as text, a double or ticks. Rounding,
 * scaling and multiplying return new values, leaving their operands as they were.
 */
#include "platform/text/decimal_digits.h"

#include <charconv>
#include <cmath>
#include <vector>

namespace wy::text {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

} // namespace

// Zero gets one form: no digits, point 0 and no minus sign, so "-0.00" becomes plain zero.
// Otherwise each leading zero dropped lowers point: "005" with point 1 (0.05) becomes "5" with
// point -1.
void DecimalDigits::normalize()
{
    std::size_t lead = digits.find_first_not_of('0');
    if (lead == std::string::npos) {
        digits.clear();
        point = 0;
        negative = false;
        return;
    }
    digits.erase(0, lead);
    point -= int(lead);
    digits.erase(digits.find_last_not_of('0') + 1);
}

DecimalDigits DecimalDigits::fromDouble(double value)
{
    DecimalDigits d;
    // Infinity and NaN become zero here, so a caller that must tell them apart has to test the
    // double itself.
    if (!std::isfinite(value) || value == 0)
        return d;
    // "d.ddddddddddddddde±x": fifteen significant digits, the precision of a stored double.
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 14);
    std::string text(buf, res.ptr);
    std::size_t e = text.find('e');
    d.negative = value < 0;
    d.digits = text.substr(0, 1) + text.substr(2, e - 2);
    // Scientific form has one digit before its point, this form none, hence the one added: 12.5
    // prints with exponent 1 and gets point 2.
    d.point = std::stoi(text.substr(e + 1)) + 1;
    d.normalize();
    return d;
}

DecimalDigits DecimalDigits::fromInteger(std::int64_t value)
{
    DecimalDigits d;
    // Negated as unsigned, since the lowest 64-bit value has no positive counterpart.
    std::uint64_t magnitude = value < 0 ? 0 - std::uint64_t(value) : std::uint64_t(value);
    d.negative = value < 0;
    d.digits = std::to_string(magnitude);
    d.point = int(d.digits.size());
    d.normalize();
    return d;
}

DecimalDigits DecimalDigits::fromTicks(std::int64_t ticks)
{
    return fromInteger(ticks).scaledByPowerOfTen(-4);
}

std::optional<DecimalDigits> DecimalDigits::parse(const std::string& text)
{
    std::size_t i = 0, end = text.size();
    while (i < end && isBlank(text[i]))
        ++i;
    while (end > i && isBlank(text[end - 1]))
        --end;
    DecimalDigits d;
    if (i < end && (text[i] == '+' || text[i] == '-'))
        d.negative = text[i++] == '-';
    bool anyDigit = false, seenPoint = false;
    for (; i < end; ++i) {
        char c = text[i];
        if (c >= '0' && c <= '9') {
            d.digits += c;
            anyDigit = true;
            // Leading zeros count here too; normalize() takes them off again.
            if (!seenPoint)
                ++d.point;
        } else if (c == '.' && !seenPoint) {
            seenPoint = true;
        } else {
            return std::nullopt;
        }
    }
    if (!anyDigit)
        return std::nullopt;
    d.normalize();
    return d;
}

DecimalDigits DecimalDigits::rounded(int decimals, Rounding mode) const
{
    // The number of leading digits that survive; it can be negative for small values.
    int keep = point + decimals;
    if (keep >= int(digits.size()))
        return *this;
    DecimalDigits r = *this;
    // The first digit lies at least one place below the one that decides, so the value is under a
    // tenth of the last kept unit and becomes zero.
    if (keep < 0) {
        r.digits.clear();
        r.normalize();
        return r;
    }
    char first = digits[keep];
    bool rest = keep + 1 < int(digits.size()); // normalized: any further digit is non-zero
    bool up;
    // A lone 5 is an exact half: 1.25 to one decimal gives 1.2 half-even and 1.3 half away from
    // zero. With no digit kept, the neighbour is 0, which is even, so half-even goes down.
    if (first != '5')
        up = first > '5';
    else if (rest || mode == Rounding::HalfAwayFromZero)
        up = true;
    else
        up = keep > 0 && (digits[keep - 1] - '0') % 2 == 1;
    r.digits.resize(keep);
    if (up) {
        // The carry turns trailing nines to zeros. If it runs off the front, a new 1 is put there
        // and point grows: 9.99 to one decimal goes from "99" to "100" with point 2, which is 10.
        int i = keep - 1;
        while (i >= 0 && r.digits[i] == '9')
            r.digits[i--] = '0';
        if (i >= 0) {
            ++r.digits[i];
        } else {
            r.digits.insert(r.digits.begin(), '1');
            ++r.point;
        }
    }
    r.normalize();
    return r;
}

DecimalDigits DecimalDigits::scaledByPowerOfTen(int power) const
{
    DecimalDigits r = *this;
    // Zero keeps its point of 0.
    if (!r.isZero())
        r.point += power;
    return r;
}

DecimalDigits DecimalDigits::times(const DecimalDigits& other) const
{
    DecimalDigits product;
    if (isZero() || other.isZero())
        return product;
    // Long multiplication: a product has at most as many digits as both factors together. Columns
    // collect plain sums first, and the carries follow from the right.
    std::vector<int> sums(digits.size() + other.digits.size(), 0);
    for (std::size_t i = digits.size(); i-- > 0;)
        for (std::size_t j = other.digits.size(); j-- > 0;)
            sums[i + j + 1] += (digits[i] - '0') * (other.digits[j] - '0');
    for (std::size_t k = sums.size(); k-- > 1;) {
        sums[k - 1] += sums[k] / 10;
        sums[k] %= 10;
    }
    for (const int digit : sums)
        product.digits += char('0' + digit);
    product.negative = negative != other.negative;
    // Powers of ten add up: 2 times 3 gives "06" with point 2, normalized to "6" with point 1.
    product.point = point + other.point;
    product.normalize();
    return product;
}

std::string DecimalDigits::integerDigits() const
{
    if (point <= 0 || isZero())
        return {};
    std::string out = digits.substr(0, std::size_t(point));
    // Puts back the zeros normalize() removed: 1200 is stored as "12" with point 4.
    out.resize(std::size_t(point), '0');
    return out;
}

std::string DecimalDigits::fractionDigits(int count) const
{
    std::string out(std::size_t(count > 0 ? count : 0), '0');
    for (int i = 0; i < count; ++i) {
        // A negative index stands for a zero between the decimal point and the first digit, as in
        // 0.05.
        int index = point + i;
        if (index >= 0 && index < int(digits.size()))
            out[std::size_t(i)] = digits[std::size_t(index)];
    }
    return out;
}

std::string DecimalDigits::standardText() const
{
    const int exponent = point - 1;
    // Plain from 0.0001 up to below 1E+15; 0.00001 becomes "1E-05".
    if (isZero() || (exponent < 15 && exponent > -5))
        return plainText();
    std::string out = negative ? "-" : "";
    out += digits.substr(0, 1);
    if (digits.size() > 1)
        out += "." + digits.substr(1);
    std::string e = std::to_string(exponent < 0 ? -exponent : exponent);
    out += (exponent < 0 ? "E-" : "E+") + (e.size() < 2 ? "0" + e : e);
    return out;
}

std::string DecimalDigits::plainText() const
{
    if (isZero())
        return "0";
    std::string out = negative ? "-" : "";
    std::string integer = integerDigits();
    out += integer.empty() ? "0" : integer;
    int decimals = int(digits.size()) - point;
    if (decimals > 0)
        out += "." + fractionDigits(decimals);
    return out;
}

double DecimalDigits::toDouble() const
{
    if (isZero())
        return 0;
    // from_chars ignores the locale, so "." is read as the decimal point on every desktop.
    std::string text = "0." + digits + "e" + std::to_string(point);
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return negative ? -value : value;
}

std::optional<std::int64_t> DecimalDigits::toTicks() const
{
    DecimalDigits r = rounded(4, Rounding::HalfEven);
    // Counted after rounding, which may have added a digit. 12.5 has point 2, so its ticks have
    // six digits: "125" filled up to 125000.
    int count = r.point + 4;
    if (r.isZero() || count <= 0)
        return std::int64_t(0);
    // Nineteen digits still fit the unsigned accumulator below, so the exact range can be checked
    // after the loop.
    if (count > 19)
        return std::nullopt;
    std::uint64_t magnitude = 0;
    for (int i = 0; i < count; ++i) {
        unsigned digit = i < int(r.digits.size()) ? unsigned(r.digits[std::size_t(i)] - '0') : 0;
        magnitude = magnitude * 10 + digit;
    }
    // The range is INT64_MIN … INT64_MAX: one more below than above.
    if (magnitude > std::uint64_t(INT64_MAX) + (r.negative ? 1 : 0))
        return std::nullopt;
    // Negated while unsigned, so the lowest value needs no positive signed form.
    return r.negative ? std::int64_t(0 - magnitude) : std::int64_t(magnitude);
}

std::optional<std::string> decimalBeyondDouble(const std::string& text)
{
    const std::optional<DecimalDigits> digits = DecimalDigits::parse(text);
    // Counts normalized digits, so zeros at either end do not make a number too long.
    if (!digits || digits->digits.size() <= DoubleDigits)
        return std::nullopt;
    return digits->plainText();
}

} // namespace wy::text
