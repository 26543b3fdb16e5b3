// Numeric functions with VB's semantics: texts that read as numbers are
// converted, other texts fail with "Type mismatch", Null passes through.
#include "platform/db/dialect/dialect_error.h"
#include "platform/db/dialect/function_catalog.h"
#include "platform/db/sqlite/jet_conversions.h"
#include "platform/db/sqlite/sql_arguments.h"
#include "platform/text/numbers.h"
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace wy::db::dialect {

namespace {

using wy::text::Value;

// Val takes the text VB would make of a number first, so 0.1 + 0.2 gives 0.3.
Value val(const Arguments& a)
{
    if (a.isNull(0))
        return Value::null();
    return wy::text::val(a.text(0));
}

Value intPart(const Arguments& a)
{
    if (a.isNull(0))
        return Value::null();
    if (sqlite3_value_type(a.raw(0)) == SQLITE_INTEGER)
        return std::int64_t(sqlite3_value_int64(a.raw(0)));
    return std::floor(a.number(0)); // a Double stays one, as VB's
}

Value fix(const Arguments& a)
{
    if (a.isNull(0))
        return Value::null();
    if (sqlite3_value_type(a.raw(0)) == SQLITE_INTEGER)
        return std::int64_t(sqlite3_value_int64(a.raw(0)));
    return std::trunc(a.number(0));
}

Value abs(const Arguments& a)
{
    if (a.isNull(0))
        return Value::null();
    if (sqlite3_value_type(a.raw(0)) == SQLITE_INTEGER) {
        const long long n = sqlite3_value_int64(a.raw(0));
        if (n == std::numeric_limits<long long>::min())
            raise(raised::Overflow);
        return std::int64_t(n < 0 ? -n : n);
    }
    return std::fabs(a.number(0));
}

Value sgn(const Arguments& a)
{
    if (a.isNull(0))
        return Value::null();
    const double x = a.number(0);
    return std::int64_t(x > 0 ? 1 : x < 0 ? -1 : 0);
}

Value sqr(const Arguments& a)
{
    if (a.isNull(0))
        return Value::null();
    const double x = a.number(0);
    if (x < 0)
        raise(raised::InvalidCall);
    return std::sqrt(x);
}

Value exp(const Arguments& a)
{
    if (a.isNull(0))
        return Value::null();
    const double result = std::exp(a.number(0));
    if (!std::isfinite(result))
        raise(raised::Overflow);
    return result;
}

// Natural logarithm (SQLite's log is base 10).
Value log(const Arguments& a)
{
    if (a.isNull(0))
        return Value::null();
    const double x = a.number(0);
    if (!(x > 0))
        raise(raised::InvalidCall);
    return std::log(x);
}

// Round(x[, decimals]): half-even, as VB rounds; whole numbers stay as they are.
Value round(const Arguments& a)
{
    if (a.isNull(0))
        return Value::null();
    const long long decimals = a.count() > 1 ? a.integer(1) : 0;
    if (decimals < 0)
        raise(raised::InvalidCall);
    if (sqlite3_value_type(a.raw(0)) == SQLITE_INTEGER)
        return std::int64_t(sqlite3_value_int64(a.raw(0)));
    return wy::text::roundHalfEven(a.number(0), int(std::min(decimals, 15LL)));
}

// Hex and Oct: the value rounded half-even to a Long; a negative value in two's
// complement, 16 bits wide within Integer's range (Hex(-1) = "FFFF"), else 32.
template <int Base>
Value digitsInBase(const Arguments& a)
{
    if (a.isNull(0))
        return Value::null();
    const long long n = toWholeNumber(a.number(0), -2147483648LL, 2147483647LL);
    const unsigned long long bits = n >= 0 ? n : n >= -32768 ? std::uint16_t(n) : std::uint32_t(n);
    return QString::number(bits, Base).toUpper();
}

constexpr std::array numberTable{
    AccessFunction{"VAL", 1, 1, FunctionForm::Scalar, ResultRule::Double, val},
    AccessFunction{"INT", 1, 1, FunctionForm::Scalar, ResultRule::Double, intPart},
    AccessFunction{"FIX", 1, 1, FunctionForm::Scalar, ResultRule::Double, fix},
    AccessFunction{"ABS", 1, 1, FunctionForm::Scalar, ResultRule::Double, abs},
    AccessFunction{"SGN", 1, 1, FunctionForm::Scalar, ResultRule::Long, sgn},
    AccessFunction{"SQR", 1, 1, FunctionForm::Scalar, ResultRule::Double, sqr},
    AccessFunction{"EXP", 1, 1, FunctionForm::Scalar, ResultRule::Double, exp},
    AccessFunction{"LOG", 1, 1, FunctionForm::Scalar, ResultRule::Double, log},
    AccessFunction{"ROUND", 1, 2, FunctionForm::Scalar, ResultRule::SameAsArgument, round},
    AccessFunction{"HEX", 1, 1, FunctionForm::Scalar, ResultRule::Text, digitsInBase<16>},
    AccessFunction{"OCT", 1, 1, FunctionForm::Scalar, ResultRule::Text, digitsInBase<8>},
};

} // namespace

std::span<const AccessFunction> numberFunctions()
{
    return numberTable;
}

} // namespace wy::db::dialect
