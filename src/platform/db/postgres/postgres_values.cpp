#include "platform/db/postgres/postgres_values.h"

#include <libpq-fe.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string_view>

namespace wy::db {

namespace {

// The server's type numbers, fixed since long ago (pg_type.dat).
enum TypeOid : unsigned {
    Bool = 16,
    Bytea = 17,
    Int8 = 20,
    Int2 = 21,
    Int4 = 23,
    Text = 25,
    Oid = 26,
    Float4 = 700,
    Float8 = 701,
    Bpchar = 1042,
    Varchar = 1043,
    Date = 1082,
    Timestamp = 1114,
    Numeric = 1700,
};

constexpr int MoneyScale = 4;

int numericScale(int modifier)
{
    return modifier < 4 ? -1 : (modifier - 4) & 0xffff;
}

int numericPrecision(int modifier)
{
    return modifier < 4 ? -1 : ((modifier - 4) >> 16) & 0xffff;
}

// A numeric text with at most four decimals as ten-thousandths, exactly;
// false for one that does not fit.
bool ticksOf(const char* text, std::int64_t& ticks)
{
    const char* p = text;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    std::int64_t whole = 0;
    int digits = 0;
    for (; *p >= '0' && *p <= '9'; ++p, ++digits) {
        if (whole > (std::numeric_limits<std::int64_t>::max() / 10000 - 9) / 10)
            return false;
        whole = whole * 10 + (*p - '0');
    }
    std::int64_t fraction = 0;
    int decimals = 0;
    if (*p == '.') {
        for (++p; *p >= '0' && *p <= '9'; ++p, ++decimals) {
            if (decimals == MoneyScale) {
                if (*p != '0')
                    return false;
                continue;
            }
            fraction = fraction * 10 + (*p - '0');
        }
    }
    if (*p != '\0' || (digits == 0 && decimals == 0))
        return false;
    for (int d = std::min(decimals, MoneyScale); d < MoneyScale; ++d)
        fraction *= 10;
    ticks = whole * 10000 + fraction;
    if (negative)
        ticks = -ticks;
    return true;
}

} // namespace

std::string parameterText(const RawCell& cell)
{
    switch (cell.kind) {
    case RawCell::Kind::Null: return {};
    case RawCell::Kind::Integer: return std::to_string(cell.integer);
    case RawCell::Kind::Real: {
        if (std::isnan(cell.real))
            return "NaN";
        if (std::isinf(cell.real))
            return cell.real > 0 ? "Infinity" : "-Infinity";
        // The shortest text that reads back as the same Double: an amount
        // bound as 12.34 compares equal with the 12.34 a money column holds.
        char text[32];
        const auto written = std::to_chars(text, text + sizeof text, cell.real);
        return std::string(text, written.ptr);
    }
    case RawCell::Kind::Text:
    case RawCell::Kind::Blob: return std::string(cell.bytes, static_cast<std::size_t>(cell.size));
    }
    return {};
}

RawCell cellOfText(unsigned type, int modifier, const char* text, int length, std::string& holder)
{
    RawCell cell;
    switch (type) {
    case Bool:
        cell.kind = RawCell::Kind::Integer;
        cell.integer = text[0] == 't' ? 1 : 0;
        return cell;
    case Int2:
    case Int4:
    case Int8:
    case Oid:
        cell.kind = RawCell::Kind::Integer;
        cell.integer = std::strtoll(text, nullptr, 10);
        return cell;
    case Float4:
    case Float8:
        cell.kind = RawCell::Kind::Real;
        cell.real = std::strtod(text, nullptr);
        return cell;
    case Numeric:
        cell.kind = RawCell::Kind::Real;
        if (numericScale(modifier) == MoneyScale && ticksOf(text, cell.integer)) {
            cell.tenThousandths = true;
            cell.real = static_cast<double>(cell.integer) / 10000;
        } else {
            cell.real = std::strtod(text, nullptr);
        }
        return cell;
    case Timestamp: // a date at midnight is stored without its time
        cell.kind = RawCell::Kind::Text;
        cell.bytes = text;
        cell.size = length == 19 && std::string_view(text + 10, 9) == " 00:00:00" ? 10 : length;
        return cell;
    case Bytea: {
        std::size_t size = 0;
        unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &size);
        holder.assign(reinterpret_cast<const char*>(bytes), size);
        PQfreemem(bytes);
        cell.kind = RawCell::Kind::Blob;
        cell.bytes = holder.data();
        cell.size = static_cast<int>(holder.size());
        return cell;
    }
    default:
        cell.kind = RawCell::Kind::Text;
        cell.bytes = text;
        cell.size = length;
        return cell;
    }
}

std::string declaredTypeOf(unsigned type, int modifier)
{
    switch (type) {
    case Int2: return "SHORT";
    case Int4: return "LONG";
    case Float4: return "SINGLE";
    case Float8: return "DOUBLE";
    case Numeric:
        // A computed number has no modifier: its type comes from its values, as on SQLite.
        if (modifier < 4)
            return {};
        return numericScale(modifier) == MoneyScale && numericPrecision(modifier) == 19 ? "CURRENCY" : "DECIMAL";
    case Bpchar:
    case Varchar: return modifier > 4 ? "TEXT(" + std::to_string(modifier - 4) + ")" : "TEXT";
    case Text: return "MEMO";
    case Date:
    case Timestamp: return "DATETIME";
    case Bytea: return "LONGBINARY";
    default: return {};
    }
}

} // namespace wy::db
