#include "platform/db/postgres/postgres_values.h"

#include "platform/text/decimal_digits.h"

#include <libpq-fe.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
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

// numeric(19,4), the form a server keeps money in.
bool isMoney(int modifier)
{
    return numericScale(modifier) == MoneyScale && numericPrecision(modifier) == 19;
}

// A numeric text with at most four decimals as ten-thousandths, exactly, over
// the whole Currency range; false for one that does not fit.
bool ticksOf(const char* text, std::int64_t& ticks)
{
    const char* p = text;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    // The magnitude never passes 2^63 before it is checked, so 128 bits hold it.
    const unsigned __int128 limit = static_cast<unsigned __int128>(std::numeric_limits<std::int64_t>::max()) + 1;
    unsigned __int128 magnitude = 0;
    int digits = 0;
    for (; *p >= '0' && *p <= '9' && magnitude <= limit; ++p, ++digits)
        magnitude = magnitude * 10 + static_cast<unsigned>(*p - '0');
    int decimals = 0;
    if (*p == '.') {
        for (++p; *p >= '0' && *p <= '9'; ++p) {
            if (decimals == MoneyScale) {
                if (*p != '0')
                    return false;
                continue;
            }
            magnitude = magnitude * 10 + static_cast<unsigned>(*p - '0');
            ++decimals;
        }
    }
    if (*p != '\0' || (digits == 0 && decimals == 0))
        return false;
    for (; decimals < MoneyScale; ++decimals)
        magnitude *= 10;
    if (magnitude > (negative ? limit : limit - 1))
        return false;
    ticks = negative ? static_cast<std::int64_t>(0 - static_cast<std::uint64_t>(magnitude))
                     : static_cast<std::int64_t>(magnitude);
    return true;
}

// A number's text as the server reads it: money exactly, to its last
// ten-thousandth, whatever a Double would make of it; a Double as the shortest
// text that reads back as it, so that an amount bound as 12.34 compares equal
// with the 12.34 a money column holds.
void appendNumberText(std::string& out, const RawCell& cell)
{
    char text[32];
    char* end = text;
    if (cell.kind == RawCell::Kind::Integer) {
        end = std::to_chars(text, text + sizeof text, cell.integer).ptr;
    } else if (cell.tenThousandths) {
        const std::uint64_t magnitude =
            cell.integer < 0 ? 0 - static_cast<std::uint64_t>(cell.integer) : static_cast<std::uint64_t>(cell.integer);
        if (cell.integer < 0)
            *end++ = '-';
        end = std::to_chars(end, text + sizeof text, magnitude / 10000).ptr;
        *end++ = '.';
        const auto fraction = static_cast<unsigned>(magnitude % 10000);
        for (unsigned place = 1000; place > 0; place /= 10)
            *end++ = static_cast<char>('0' + fraction / place % 10);
    } else if (std::isnan(cell.real)) {
        out += "NaN";
    } else if (std::isinf(cell.real)) {
        out += cell.real > 0 ? "Infinity" : "-Infinity";
    } else {
        // A zero has no sign here either: a file's column of reals keeps none.
        end = std::to_chars(text, text + sizeof text, cell.real == 0 ? 0.0 : cell.real).ptr;
    }
    out.append(text, end);
}

} // namespace

std::string parameterText(const RawCell& cell)
{
    switch (cell.kind) {
    case RawCell::Kind::Null: return {};
    case RawCell::Kind::Integer:
    case RawCell::Kind::Real: {
        std::string text;
        appendNumberText(text, cell);
        return text;
    }
    case RawCell::Kind::Text:
    case RawCell::Kind::Blob: return std::string(cell.bytes, static_cast<std::size_t>(cell.size));
    }
    return {};
}

void appendCopyField(std::string& out, const RawCell& cell)
{
    static constexpr char Hex[] = "0123456789abcdef";
    switch (cell.kind) {
    case RawCell::Kind::Null: out += "\\N"; return;
    case RawCell::Kind::Integer:
    case RawCell::Kind::Real: appendNumberText(out, cell); return;
    case RawCell::Kind::Text:
        for (const char c : std::string_view(cell.bytes, static_cast<std::size_t>(cell.size))) {
            switch (c) {
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default: out += c;
            }
        }
        return;
    case RawCell::Kind::Blob:
        // bytea's hex form, its backslash doubled as every backslash of the data is.
        out += "\\\\x";
        for (const char c : std::string_view(cell.bytes, static_cast<std::size_t>(cell.size))) {
            out += Hex[static_cast<unsigned char>(c) >> 4];
            out += Hex[static_cast<unsigned char>(c) & 15];
        }
        return;
    }
}

namespace {

// The character a backslash before letter stands for in COPY's text form, or
// none: the server escapes only these.
bool unescaped(char letter, char& character)
{
    switch (letter) {
    case '\\': character = '\\'; return true;
    case 'b': character = '\b'; return true;
    case 'f': character = '\f'; return true;
    case 'n': character = '\n'; return true;
    case 'r': character = '\r'; return true;
    case 't': character = '\t'; return true;
    case 'v': character = '\v'; return true;
    default: return false;
    }
}

} // namespace

bool readCopyRow(std::string_view line, int columns, std::string& out, std::vector<CopyField>& fields)
{
    out.clear();
    fields.clear();
    if (!line.empty() && line.back() == '\n')
        line.remove_suffix(1);
    std::size_t at = 0;
    for (;;) {
        if (line.substr(at, 2) == "\\N" && (at + 2 == line.size() || line[at + 2] == '\t')) {
            fields.push_back({});
            at += 2;
        } else {
            const std::size_t start = out.size();
            for (;;) {
                std::size_t special = at;
                while (special < line.size() && line[special] != '\t' && line[special] != '\\')
                    ++special;
                out.append(line.data() + at, special - at);
                at = special;
                if (at == line.size() || line[at] == '\t')
                    break;
                char character = 0;
                if (at + 1 == line.size() || !unescaped(line[at + 1], character))
                    return false;
                out += character;
                at += 2;
            }
            fields.push_back({static_cast<int>(start), static_cast<int>(out.size() - start)});
            out += '\0';
        }
        if (at == line.size())
            break;
        ++at; // the tab between two fields
    }
    return static_cast<int>(fields.size()) == columns;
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
        // A Single is the Double that holds the float exactly, as a file keeps it
        // and a Jet file's is read: the server's shortest text reads back as that float.
        cell.kind = RawCell::Kind::Real;
        cell.real = std::strtof(text, nullptr);
        return cell;
    case Float8:
        cell.kind = RawCell::Kind::Real;
        cell.real = std::strtod(text, nullptr);
        return cell;
    case Numeric:
        // A Decimal column's value of more digits than a Double keeps comes
        // as its exact text, as the other engines read one.
        if (modifier >= 4 && !isMoney(modifier))
            if (std::optional<std::string> exact = text::decimalBeyondDouble(std::string(text, std::size_t(length)))) {
                holder = std::move(*exact);
                cell.kind = RawCell::Kind::Text;
                cell.bytes = holder.data();
                cell.size = static_cast<int>(holder.size());
                return cell;
            }
        cell.kind = RawCell::Kind::Real;
        if (numericScale(modifier) == MoneyScale && ticksOf(text, cell.integer)) {
            cell.tenThousandths = true;
            cell.real = static_cast<double>(cell.integer) / 10000;
            return cell;
        }
        cell.real = std::strtod(text, nullptr);
        // Computed money (a sum, CCur) has no modifier: it keeps its
        // ten-thousandths too, for a field that reads it as money, while a
        // field of a Double reads the real as before.
        cell.tenThousandths = modifier < 4 && ticksOf(text, cell.integer);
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
        return isMoney(modifier) ? "CURRENCY"
                                 : "DECIMAL(" + std::to_string(numericPrecision(modifier)) + ","
                + std::to_string(numericScale(modifier)) + ")";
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
