/*
 * Judges single values against the column they are to be written to. faultOf lets Null and Empty
 * pass, refuses bytes outside a binary column, and hands the rest to a helper for the column's
 * type, which returns the first fault it meets; faultText puts that fault into words. faultOfCell
 * looks at the raw bytes instead and belongs before the value is read. keptInFile names, for the
 * same column types, the stored form that needs no such judging, so its switch and the one in
 * faultOf must change together. The functions keep no state between calls.
 */
#include "accountsets/copied_value.h"

#include "platform/text/currency.h"
#include "platform/text/decimal_digits.h"
#include "platform/text/numbers.h"
#include "platform/text/utf8_text.h"

#include <QDate>
#include <QTime>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

using namespace Qt::StringLiterals;

namespace wy::accountsets {
namespace {

using Kind = text::Value::Kind;

// Goes by the kind held, not by the look of the value: the text "12" is no number here.
bool isNumber(const text::Value& value)
{
    return value.kind() == Kind::Integer || value.kind() == Kind::Double || value.kind() == Kind::Currency
        || value.kind() == Kind::Boolean;
}

// The Currency range as a file holds money, a Double: the Doubles nearest to
// its ends included. A file keeps exactly only the amounts within
// Currency::heldExactlyByDouble: one beyond is refused rather than written as
// another amount.
ValueFault moneyFault(const text::Value& value, bool intoServer)
{
    // The nearest Double lies a little above the true end: 922337203685477.5807 becomes
    // 922337203685477.625. Comparing with that Double lets the largest amount pass when it was
    // itself stored as a Double.
    static const double largest = text::Currency::fromTicks(std::numeric_limits<std::int64_t>::max()).toDouble();
    if (!isNumber(value))
        return ValueFault::NotNumber;
    // Integers are compared as integers, as a large one could be rounded on its way to a Double.
    // For the other kinds the finite test comes first.
    const bool inRange = value.kind() == Kind::Integer
        ? text::withinEitherWay(value.asInteger(), std::int64_t(largest))
        : std::isfinite(value.asDouble()) && std::fabs(value.asDouble()) <= largest;
    if (!inRange)
        return ValueFault::OutOfRange;
    // Reached only for amounts in range, so asCurrency is not asked to convert one the type cannot
    // hold.
    return intoServer || value.asCurrency().heldExactlyByDouble() ? ValueFault::None : ValueFault::BeyondFile;
}

ValueFault wholeFault(const text::Value& value, std::int64_t lowest, std::int64_t highest)
{
    if (!isNumber(value))
        return ValueFault::NotNumber;
    const double number = value.asDouble();
    // A whole number stored as a real is accepted: for a SmallInt column 3.0 passes, 3.5 is
    // NotWhole and 40000.0 goes on to be OutOfRange. NaN and the infinities also end here as
    // NotWhole.
    if (value.kind() == Kind::Double && (!std::isfinite(number) || std::trunc(number) != number))
        return ValueFault::NotWhole;
    // Doubles are compared as Doubles, so that one such as 1e300 is never converted to an integer
    // it does not fit. The limits faultOf passes are all within 32 bits and therefore exact as
    // Doubles.
    if (value.kind() == Kind::Double)
        return number >= double(lowest) && number <= double(highest) ? ValueFault::None : ValueFault::OutOfRange;
    const std::int64_t whole = value.asInteger();
    return whole >= lowest && whole <= highest ? ValueFault::None : ValueFault::OutOfRange;
}

ValueFault realFault(const text::Value& value, double largest)
{
    if (!isNumber(value))
        return ValueFault::NotNumber;
    // Tested before the range so that an infinity is reported as NotFinite, not OutOfRange. With
    // DBL_MAX as the limit every finite number then passes; FLT_MAX refuses 1e39, for one.
    if (const ValueFault fault = faultAcrossEngines(value); fault != ValueFault::None)
        return fault;
    return std::fabs(value.asDouble()) <= largest ? ValueFault::None : ValueFault::OutOfRange;
}

// The number the digits at [from, from + count) of the text spell; -1 where one is no digit.
int digitsAt(const QString& text, int from, int count)
{
    int number = 0;
    for (int i = from; i < from + count; ++i) {
        // isDigit also accepts the digits of other scripts, from which subtracting '0' would give
        // nonsense; the second test refuses them. The caller must have checked the text's length,
        // as nothing here does.
        if (!text[i].isDigit() || text[i].unicode() > u'9')
            return -1;
        number = number * 10 + (text[i].unicode() - u'0');
    }
    return number;
}

// The date texts the program writes: "yyyy-MM-dd" or "yyyy-MM-dd HH:mm:ss", of a year Access keeps (100 to
// 9999). Read by hand: a set's fee rows hold millions of dates.
ValueFault dateFault(const text::Value& value)
{
    if (value.kind() != Kind::Text)
        return ValueFault::NotDate;
    const QString date = value.toText();
    const bool timed = date.size() == 19;
    // The length is settled before any character is indexed. "2024-2-3" fails here for its length.
    if ((date.size() != 10 && !timed) || date[4] != u'-' || date[7] != u'-'
        || (timed && (date[10] != u' ' || date[13] != u':' || date[16] != u':')))
        return ValueFault::NotDate;
    // A part that is no number comes back as -1, which fails the year limit or the isValid calls,
    // so it needs no test of its own. "2024-02-30" has the right form and is refused by
    // QDate::isValid.
    const int year = digitsAt(date, 0, 4);
    if (year < 100 || !QDate::isValid(year, digitsAt(date, 5, 2), digitsAt(date, 8, 2)))
        return ValueFault::NotDate;
    if (timed && !QTime::isValid(digitsAt(date, 11, 2), digitsAt(date, 14, 2), digitsAt(date, 17, 2)))
        return ValueFault::NotDate;
    return ValueFault::None;
}

ValueFault textFault(const text::Value& value, const db::ColumnType& column, bool sized)
{
    if (value.kind() != Kind::Text)
        return ValueFault::NotText;
    if (const ValueFault fault = faultAcrossEngines(value); fault != ValueFault::None)
        return fault;
    // The length counts only for a sized column on a server; a file takes a longer text.
    if (!sized || column.type != db::AdoType::VarWChar)
        return ValueFault::None;
    const QString text = value.toText();
    // Counts code points, not UTF-16 units: ten characters outside the basic plane have a size()
    // of 20 and still fit a column of 10.
    return text.toUcs4().size() <= column.definedSize ? ValueFault::None : ValueFault::TooLong;
}

// A Decimal of more digits than a Double keeps is read as its exact text
// (text::decimalBeyondDouble), which both engines keep: a number within the
// column's digits.
ValueFault decimalFault(const text::Value& value, const db::ColumnType& column)
{
    if (value.kind() != Kind::Text)
        return realFault(value, DBL_MAX);
    const std::string written = value.toText().toStdString();
    const std::optional<text::DecimalDigits> digits = text::DecimalDigits::parse(written);
    // Text is accepted only for a number a Double cannot keep; a shorter number written as text is
    // refused as NotNumber.
    if (!digits || !text::decimalBeyondDouble(written))
        return ValueFault::NotNumber;
    // point is where the decimal point falls among the digits. 1234567890123456.7891 has 20 digits
    // and point 16, so 16 whole and 4 fraction digits: precision 20 with scale 4 takes it,
    // precision 18 with scale 4 leaves room for 14 whole digits and refuses it. A negative point
    // adds the zeros after the decimal point to the fraction. A precision of 0 sets no limit.
    const int whole = std::max(0, digits->point);
    const int fraction = std::max(0, int(digits->digits.size()) - digits->point);
    return column.precision > 0 && (whole > column.precision - column.scale || fraction > column.scale)
        ? ValueFault::OutOfRange
        : ValueFault::None;
}

} // namespace

ValueFault faultAcrossEngines(const text::Value& value)
{
    if (value.kind() == Kind::Double && !std::isfinite(value.asDouble()))
        return ValueFault::NotFinite;
    if (value.kind() == Kind::Text && value.toText().contains(QChar(u'\0')))
        return ValueFault::HoldsNul;
    return ValueFault::None;
}

ValueFault faultOf(const text::Value& stored, const db::ColumnType& column, bool intoServer)
{
    // Null passes whatever the column; whether the column takes Null is not judged here.
    if (stored.isNull() || stored.isEmpty())
        return ValueFault::None;
    // Must stand before the switch, whose default would let bytes through for a type it does not
    // list.
    if (stored.kind() == Kind::Bytes && column.type != db::AdoType::LongVarBinary)
        return ValueFault::NotBytes;
    switch (column.type) {
    case db::AdoType::Currency: return moneyFault(stored, intoServer);
    case db::AdoType::SmallInt: return wholeFault(stored, -32768, 32767);
    case db::AdoType::Integer:
        return wholeFault(stored, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
    case db::AdoType::UnsignedTinyInt: return wholeFault(stored, 0, 255);
    // Any fault of the whole-number test becomes NotYesNo, so 1 is refused like 0.5 or a text:
    // only -1 and 0 stand for Yes and No.
    case db::AdoType::Boolean: {
        const ValueFault whole = wholeFault(stored, -1, 0);
        return whole == ValueFault::None ? whole : ValueFault::NotYesNo;
    }
    case db::AdoType::Single: return realFault(stored, FLT_MAX);
    case db::AdoType::Double: return realFault(stored, DBL_MAX);
    case db::AdoType::Numeric: return decimalFault(stored, column);
    case db::AdoType::Date: return dateFault(stored);
    case db::AdoType::VarWChar:
    case db::AdoType::LongVarWChar: return textFault(stored, column, intoServer);
    case db::AdoType::LongVarBinary: return stored.kind() == Kind::Bytes ? ValueFault::None : ValueFault::NotBytes;
    default: return ValueFault::None;
    }
}

ValueFault faultOfCell(const db::RawCell& cell)
{
    return cell.kind == db::RawCell::Kind::Text && !text::isUtf8({cell.bytes, std::size_t(cell.size)})
        ? ValueFault::NotUnicode
        : ValueFault::None;
}

// The limits meant by each form must be no wider than those faultOf applies, since a cell that has
// the form is copied without faultOf seeing it. Types not listed only have bytes barred, as in
// faultOf.
db::KeptCell keptInFile(const db::ColumnType& column)
{
    switch (column.type) {
    case db::AdoType::Currency: return db::KeptCell::Money;
    case db::AdoType::SmallInt: return db::KeptCell::SmallWhole;
    case db::AdoType::Integer: return db::KeptCell::Whole;
    case db::AdoType::UnsignedTinyInt: return db::KeptCell::Byte;
    case db::AdoType::Boolean: return db::KeptCell::YesNo;
    case db::AdoType::Single: return db::KeptCell::Single;
    // A Decimal's text of more digits than a Double keeps is the value copy's to read.
    case db::AdoType::Double:
    case db::AdoType::Numeric: return db::KeptCell::Real;
    case db::AdoType::Date: return db::KeptCell::Date;
    case db::AdoType::VarWChar:
    case db::AdoType::LongVarWChar: return db::KeptCell::Text;
    case db::AdoType::LongVarBinary: return db::KeptCell::Bytes;
    default: return db::KeptCell::NoBytes;
    }
}

// column serves only the TooLong wording, with the size textFault compared against. The switch has
// no default, so a compiler can warn of a new fault left without words.
QString faultText(ValueFault fault, const db::ColumnType& column, bool chinese)
{
    switch (fault) {
    case ValueFault::None: return {};
    case ValueFault::NotNumber: return chinese ? u"不是数值"_s : u"is no number"_s;
    case ValueFault::OutOfRange: return chinese ? u"超出该字段类型的范围"_s : u"is out of the column type's range"_s;
    case ValueFault::BeyondFile:
        return chinese ? u"超出帐套文件能精确保存的金额范围（绝对值小于 1000 亿），请复制到服务器"_s
                       : u"is beyond the money a set in a file keeps exactly (under 100,000,000,000 either way): copy "
                         "it to a server"_s;
    case ValueFault::NotWhole: return chinese ? u"不是整数"_s : u"is no whole number"_s;
    case ValueFault::NotYesNo: return chinese ? u"不是“是/否”值"_s : u"is no Yes/No value"_s;
    case ValueFault::NotDate: return chinese ? u"不是有效的日期"_s : u"is no valid date"_s;
    case ValueFault::TooLong:
        return chinese ? u"超过 %1 个字符"_s.arg(column.definedSize)
                       : u"is longer than %1 characters"_s.arg(column.definedSize);
    case ValueFault::NotText: return chinese ? u"不是文本"_s : u"is no text"_s;
    case ValueFault::NotBytes:
        return chinese ? u"是二进制数据，该字段不能保存"_s : u"is binary data the column cannot hold"_s;
    case ValueFault::NotFinite:
        return chinese ? u"不是有限的数值（非数字或无穷大），帐套不保存这样的值"_s
                       : u"is no finite number (NaN or an infinity), which no set keeps"_s;
    case ValueFault::NotUnicode:
        return chinese ? u"不是有效的 Unicode 文本（有字节不成字符，或只有半个字符），数据已损坏"_s
                       : u"is no valid Unicode text (bytes that make no character, or half a character): damaged"_s;
    case ValueFault::Required:
        return chinese ? u"为空（Null），本程序要求该字段有值"_s : u"is Null where the column takes none"_s;
    case ValueFault::HoldsNul:
        return chinese ? u"含有空字符（U+0000），服务器的数据库不能保存该字符"_s
                       : u"holds the character U+0000, which a server's database cannot hold"_s;
    }
    return {};
}

} // namespace wy::accountsets
