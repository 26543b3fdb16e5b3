// VB's conversion and test functions (CInt, CCur, IsDate …), and Switch and
// Choose.
#include "platform/db/dialect/dialect_error.h"
#include "platform/db/dialect/function_catalog.h"
#include "platform/db/dialect/jet_numbers.h"
#include "platform/db/sqlite/jet_conversions.h"
#include "platform/db/sqlite/sql_arguments.h"
#include "platform/text/dates.h"
#include "platform/text/numbers.h"
#include <array>
#include <cmath>

namespace wy::db::dialect {

namespace {

using wy::text::Value;

// VB's C… functions refuse Null.
void refuseNull(const Arguments& a)
{
    // Only the first argument is looked at, which is enough: the functions that call this take
    // exactly one, as their rows in the table below say.
    if (a.isNull(0))
        raise(raised::InvalidNull);
}

// A serial outside the years 100 … 9999 is no date ("Overflow"), as VB's.
Value cdate(const Arguments& a)
{
    refuseNull(a);
    return QString(wy::text::dateTimeText(toDate(a.raw(0))));
}

Value cdbl(const Arguments& a)
{
    return a.number(0);
}

Value csng(const Arguments& a)
{
    return toSingle(a.number(0));
}

// The bounds are template parameters, so that CInt, CLng and CByte share one body and each
// instance is still a plain function that fits a table row.
template <long long Low, long long High>
Value whole(const Arguments& a)
{
    return std::int64_t(toWholeNumber(a.number(0), Low, High));
}

Value ccur(const Arguments& a)
{
    refuseNull(a);
    return toCurrency(a.raw(0));
}

Value cbool(const Arguments& a)
{
    refuseNull(a);
    return std::int64_t(toYesNo(a.raw(0)));
}

// Goes by the kind of value SQLite holds: a number is numeric, a text only if it parses as one,
// and Null or a blob gives 0 instead of an error. -1 is VB's True.
Value isNumeric(const Arguments& a)
{
    switch (sqlite3_value_type(a.raw(0))) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT: return std::int64_t(-1);
    case SQLITE_TEXT: return std::int64_t(parseJetNumber(textOfValue(a.raw(0))) ? -1 : 0);
    default: return std::int64_t(0);
    }
}

Value isDate(const Arguments& a)
{
    // Only a text can be a date here, so a number or Null answers 0 before any parsing.
    if (!a.isText(0))
        return std::int64_t(0);
    return std::int64_t(wy::text::parseDateText(a.text(0).trimmed()) ? -1 : 0);
}

// Switch(condition, value, …): the value after the first true condition.
Value switchOf(const Arguments& a)
{
    // An odd count would leave the last condition without its value, and a.value(i + 1) below
    // would then ask for an argument past the end.
    if (a.count() % 2 != 0)
        raise(raised::InvalidCall);
    // A Null condition counts as not true: Switch(Null, 'a', 0, 'b', 5, 'c') passes over two pairs
    // and gives 'c'.
    for (int i = 0; i < a.count(); i += 2)
        if (!a.isNull(i) && a.number(i) != 0)
            return a.value(i + 1);
    return Value::null();
}

// Choose(index, choice, …): index rounded; Null outside 1 … count.
Value choose(const Arguments& a)
{
    const long long index = a.integer(0);
    // The index is itself argument 0, so choice n sits at argument n and count() is one more than
    // the number of choices: Choose(2, 'a', 'b') has a count of 3 and gives 'b', while an index of
    // 3 gives Null.
    if (index < 1 || index >= a.count())
        return Value::null();
    return a.value(int(index));
}

// The two numbers of a row are the fewest and the most arguments. They cannot say that Switch
// needs pairs, so switchOf tests that itself. Switch and Choose hand back one of their arguments,
// so no fixed result type is named for them.
constexpr std::array conversionTable{
    AccessFunction{"CDATE", 1, 1, FunctionForm::Scalar, ResultRule::Date, cdate},
    AccessFunction{"CDBL", 1, 1, FunctionForm::Scalar, ResultRule::Double, cdbl},
    AccessFunction{"CSNG", 1, 1, FunctionForm::Scalar, ResultRule::Double, csng},
    AccessFunction{"CINT", 1, 1, FunctionForm::Scalar, ResultRule::Long, whole<-32768, 32767>},
    AccessFunction{"CLNG", 1, 1, FunctionForm::Scalar, ResultRule::Long, whole<-2147483648LL, 2147483647LL>},
    AccessFunction{"CBYTE", 1, 1, FunctionForm::Scalar, ResultRule::Long, whole<0, 255>},
    AccessFunction{"CCUR", 1, 1, FunctionForm::Scalar, ResultRule::Currency, ccur},
    AccessFunction{"CBOOL", 1, 1, FunctionForm::Scalar, ResultRule::Boolean, cbool},
    AccessFunction{"ISNUMERIC", 1, 1, FunctionForm::Scalar, ResultRule::Boolean, isNumeric},
    AccessFunction{"ISDATE", 1, 1, FunctionForm::Scalar, ResultRule::Boolean, isDate},
    AccessFunction{"SWITCH", 2, 254, FunctionForm::Scalar, ResultRule::Unknown, switchOf},
    AccessFunction{"CHOOSE", 2, 254, FunctionForm::Scalar, ResultRule::Unknown, choose},
};

} // namespace

std::span<const AccessFunction> conversionFunctions()
{
    return conversionTable;
}

} // namespace wy::db::dialect
