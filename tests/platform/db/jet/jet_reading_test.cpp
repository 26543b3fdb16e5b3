// The engine's reading of a Jet file held against an independent reading of
// it: what the tests' writer was given (each value written down here as its
// text, not as the reader makes it) and, where libmdb prints a type exactly,
// libmdb's. A copy checks the target against the engine's reading, so a value
// misread here would pass that check on both sides alike. Every type at its
// ends: dates at both ends and with fractions, Currency's ends, Decimals of
// every scale, Single and Double specials, long texts, Memo, binary, Yes/No,
// Byte, Integer, Long; read forward and through a recordset's rows.
#include "libmdb_rows.h"
#include "platform/db/connection.h"
#include "platform/db/forward_reader.h"
#include "platform/db/recordset.h"
#include "support/jet_writer.h"
#include "support/written_test_plant.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QTemporaryDir>

#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace wy::test {
namespace {

using jet::Type;
using jet::Value;
using namespace Qt::StringLiterals;

// A real by its every bit: a NaN whatever its payload.
std::string bitsOf(double value)
{
    if (std::isnan(value))
        return "NaN";
    char text[64];
    return {text, std::size_t(std::snprintf(text, sizeof text, "%a", value))};
}

// One value as the layer gives it, in the form the expectations are written in.
std::string shown(const text::Value& value, db::AdoType type)
{
    if (value.isNull())
        return "NULL";
    switch (type) {
    case db::AdoType::Boolean: return value.asBool() ? "Yes" : "No";
    case db::AdoType::Currency: return value.asCurrency().toString(4).toStdString();
    case db::AdoType::Single:
    case db::AdoType::Double: return bitsOf(value.asDouble());
    case db::AdoType::Date: return value.asDate().toString(u"yyyy-MM-dd HH:mm:ss"_s).toStdString();
    case db::AdoType::LongVarBinary: return value.asBytes().toStdString();
    case db::AdoType::UnsignedTinyInt:
    case db::AdoType::SmallInt:
    case db::AdoType::Integer: return std::to_string(value.asInteger());
    default: return value.toText().toStdString();
    }
}

// Row by row and value by value, a value that differs shown by its length and first bytes.
void expectSameRows(const std::vector<std::vector<std::string>>& read,
                    const std::vector<std::vector<std::string>>& expected, const char* how)
{
    ASSERT_EQ(read.size(), expected.size()) << how;
    for (std::size_t r = 0; r < read.size(); ++r) {
        ASSERT_EQ(read[r].size(), expected[r].size()) << how << " row " << r;
        for (std::size_t c = 0; c < read[r].size(); ++c)
            EXPECT_TRUE(read[r][c] == expected[r][c])
                << how << " row " << r << " column " << c << ": " << read[r][c].size() << " bytes \""
                << read[r][c].substr(0, 60) << "\", expected " << expected[r][c].size() << " bytes \""
                << expected[r][c].substr(0, 60) << "\"";
    }
}

// A table's rows in the order of its pages, each value shown: read forward,
// and through a recordset, which keeps the rows it read in its own store.
struct Readings {
    std::vector<std::vector<std::string>> forward;
    std::vector<std::vector<std::string>> recordset;
    std::vector<std::vector<std::string>> storedTexts; // what a copy checks a date's or a Decimal's text by
};

Readings readTable(const QString& path, const QString& table)
{
    Readings read;
    db::Connection connection;
    if (const db::DbError error = connection.openFile(path); error.isError()) {
        ADD_FAILURE() << error.jetText.toStdString();
        return read;
    }
    const QString sql = u"SELECT * FROM ["_s + table + u"]"_s;
    db::ForwardReader rows;
    if (const db::DbError error = rows.open(wy::db::Sql::asWritten(sql, wy::db::Sql::Written::TestPlant{}), connection);
        error.isError()) {
        ADD_FAILURE() << error.jetText.toStdString();
        return read;
    }
    while (rows.next()) {
        std::vector<std::string> row;
        std::vector<std::string> stored;
        for (int i = 0; i < rows.fieldCount(); ++i) {
            row.push_back(shown(rows.value(i), rows.fieldType(i).type));
            const text::Value held = rows.storedValue(i);
            stored.push_back(held.kind() == text::Value::Kind::Text ? held.toText().toStdString() : std::string());
        }
        read.forward.push_back(std::move(row));
        read.storedTexts.push_back(std::move(stored));
    }
    EXPECT_FALSE(rows.error().isError()) << rows.error().jetText.toStdString();
    rows.close();
    db::Recordset listed;
    if (const db::DbError error =
            listed.open(wy::db::Sql::asWritten(sql, wy::db::Sql::Written::TestPlant{}), connection);
        error.isError()) {
        ADD_FAILURE() << error.jetText.toStdString();
        return read;
    }
    for (; !listed.eof(); (void)listed.moveNext()) {
        std::vector<std::string> row;
        for (int i = 0; i < listed.fieldCount(); ++i)
            row.push_back(shown(listed.value(i), listed.field(i).type()));
        read.recordset.push_back(std::move(row));
    }
    return read;
}

class JetReading : public ::testing::Test {
protected:
    QString write(const jet::Table& table)
    {
        const QString path = dir_.filePath(QString::fromStdString(table.name) + u".mdb"_s);
        jet::writeFile(path.toStdString(), {table});
        return path;
    }

    QTemporaryDir dir_;
};

// A column, the values written into it, and each as it must read.
struct Written {
    jet::Column column;
    std::vector<std::pair<Value, std::string>> values;
};

std::string bitsOfSingle(float value)
{
    return bitsOf(double(value));
}

std::vector<Written> everyTypeAtItsEnds()
{
    constexpr float singleNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float singleInfinity = std::numeric_limits<float>::infinity();
    constexpr double infinity = std::numeric_limits<double>::infinity();
    std::string everyByte;
    for (int b = 0; b < 255; ++b)
        everyByte += char(b);
    std::string ole(20000, '\0');
    for (std::size_t i = 0; i < ole.size(); ++i)
        ole[i] = char(i * 7 % 256);
    std::string chinese;
    for (int i = 0; i < 85; ++i)
        chinese += "物业费";
    std::string memo;
    for (int i = 0; i < 3000; ++i) // over several pages, within what libmdb's reading here holds (64 KB)
        memo += "收费 note " + std::to_string(i) + ";";
    const std::string withNul("前\0后", 7);
    const auto real = [](double d) { return Value::real(d); };
    return {
        {{"YesNo", Type::YesNo}, {{Value::whole(1), "Yes"}, {Value::whole(0), "No"}}},
        {{"Byte", Type::Byte}, {{Value::whole(0), "0"}, {Value::whole(255), "255"}, {Value::null(), "NULL"}}},
        {{"Integer", Type::Integer}, {{Value::whole(-32768), "-32768"}, {Value::whole(32767), "32767"}}},
        {{"Long", Type::Long},
         {{Value::whole(-2147483648LL), "-2147483648"},
          {Value::whole(2147483647), "2147483647"},
          {Value::whole(-1), "-1"}}},
        {{"Money", Type::Currency},
         {{Value::currency(std::numeric_limits<std::int64_t>::max()), "922337203685477.5807"},
          {Value::currency(std::numeric_limits<std::int64_t>::min()), "-922337203685477.5808"},
          {Value::currency(1), "0.0001"},
          {Value::currency(-1), "-0.0001"},
          {Value::currency(0), "0.0000"}}},
        {{"Single", Type::Single},
         {{real(FLT_MAX), "0x1.fffffep+127"},
          {real(-FLT_MAX), "-0x1.fffffep+127"},
          {real(FLT_MIN), "0x1p-126"},
          {real(std::numeric_limits<float>::denorm_min()), "0x1p-149"},
          {real(-0.0), "-0x0p+0"},
          {real(0.1f), bitsOfSingle(0.1f)},
          {real(singleNaN), "NaN"},
          {real(singleInfinity), "inf"},
          {real(-singleInfinity), "-inf"}}},
        {{"Double", Type::Double},
         {{real(DBL_MAX), "0x1.fffffffffffffp+1023"},
          {real(-DBL_MAX), "-0x1.fffffffffffffp+1023"},
          {real(std::numeric_limits<double>::denorm_min()), "0x0.0000000000001p-1022"},
          {real(-0.0), "-0x0p+0"},
          {real(0.1), "0x1.999999999999ap-4"},
          {real(std::nan("")), "NaN"},
          {real(infinity), "inf"},
          {real(-infinity), "-inf"}}},
        // The serial's fraction is the time counted forward from its day, before 1899-12-30 too;
        // a time is rounded to its second.
        {{"Day", Type::DateTime},
         {{Value::date(-657434.0), "0100-01-01 00:00:00"},
          {Value::date(-657434.0 - 1.0 / 86400), "0100-01-01 00:00:01"},
          {Value::date(-657434.0 - 86399.4 / 86400), "0100-01-01 23:59:59"},
          {Value::date(2958465.0 + 86399.0 / 86400), "9999-12-31 23:59:59"},
          {Value::date(2958465.0 + 86398.6 / 86400), "9999-12-31 23:59:59"},
          {Value::date(-1.25), "1899-12-29 06:00:00"},
          {Value::date(-0.5), "1899-12-30 12:00:00"},
          {Value::date(0.0), "1899-12-30 00:00:00"},
          {Value::date(46081.0 + 45296.4 / 86400), "2026-02-28 12:34:56"}}},
        {{"Name", Type::Text, 255},
         {{Value::text(chinese), chinese},
          {Value::text(std::string(255, 'z')), std::string(255, 'z')},
          {Value::text(""), ""},
          {Value::null(), "NULL"}}},
        {{"Plain", Type::Text, 255, false, 18, 0, false}, {{Value::text(withNul), withNul}}},
        {{"Note", Type::Memo}, {{Value::text(memo), memo}, {Value::text(""), ""}, {Value::text("短"), "短"}}},
        {{"Raw", Type::Binary, 255}, {{Value::binary(everyByte), everyByte}, {Value::binary("\x01"), "\x01"}}},
        {{"Blob", Type::OleObject}, {{Value::binary(ole), ole}, {Value::null(), "NULL"}}},
    };
}

// The table of the columns, row i holding each column's value i (its last one past its end).
jet::Table tableOf(const std::string& name, const std::vector<Written>& columns, std::size_t rows)
{
    jet::Table table{name, {{"N", Type::Long}}, {}, {}};
    for (const Written& written : columns)
        table.columns.push_back(written.column);
    for (std::size_t i = 0; i < rows; ++i) {
        jet::Row row{Value::whole(std::int64_t(i))};
        for (const Written& written : columns)
            row.push_back(written.values[std::min(i, written.values.size() - 1)].first);
        table.rows.push_back(std::move(row));
    }
    return table;
}

std::vector<std::vector<std::string>> expectedRows(const std::vector<Written>& columns, std::size_t rows)
{
    std::vector<std::vector<std::string>> expected;
    for (std::size_t i = 0; i < rows; ++i) {
        std::vector<std::string> row{std::to_string(i)};
        for (const Written& written : columns)
            row.push_back(written.values[std::min(i, written.values.size() - 1)].second);
        expected.push_back(std::move(row));
    }
    return expected;
}

TEST_F(JetReading, EveryTypeAtItsEndsReadsAsWrittenAndAsLibmdbReadsIt)
{
    const std::vector<Written> columns = everyTypeAtItsEnds();
    std::size_t rows = 0;
    for (const Written& written : columns)
        rows = std::max(rows, written.values.size());
    const QString path = write(tableOf("两端", columns, rows));
    const Readings read = readTable(path, u"两端"_s);
    const auto expected = expectedRows(columns, rows);
    expectSameRows(read.forward, expected, "read forward");
    expectSameRows(read.recordset, expected, "through a recordset");
    // The date texts a copy checks and writes.
    EXPECT_EQ(read.storedTexts[0][8], "0100-01-01");
    EXPECT_EQ(read.storedTexts[1][8], "0100-01-01 00:00:01");
    EXPECT_EQ(read.storedTexts[3][8], "9999-12-31 23:59:59");

    // libmdb prints whole numbers, money, texts and long binary values exactly (a text or bytes holding a zero
    // it cuts there).
    std::vector<std::string> names;
    auto libmdb = libmdbRows(path.toStdString(), "两端", &names);
    auto printed = expected;
    ASSERT_EQ(libmdb.size(), rows);
    for (std::size_t c = 0; c < names.size(); ++c) {
        const bool exact = names[c] == "Byte" || names[c] == "Integer" || names[c] == "Long" || names[c] == "Money"
            || names[c] == "Name" || names[c] == "Note" || names[c] == "Blob";
        for (std::size_t r = 0; r < rows; ++r) {
            if (!exact)
                libmdb[r][c] = printed[r][c];
            // libmdb prints a Null text as empty.
            else if ((names[c] == "Name" || names[c] == "Note") && printed[r][c] == "NULL")
                printed[r][c].clear();
        }
    }
    expectSameRows(libmdb, printed, "by libmdb");
}

// The unscaled digits at a scale, placed apart from the reader: "1005", 3 → "1.005".
std::string placed(std::string unscaled, int scale)
{
    const bool negative = unscaled.front() == '-';
    if (negative)
        unscaled.erase(0, 1);
    if (int(unscaled.size()) <= scale)
        unscaled.insert(0, std::size_t(scale + 1) - unscaled.size(), '0');
    if (scale > 0)
        unscaled.insert(unscaled.size() - std::size_t(scale), ".");
    return (negative ? "-" : "") + unscaled;
}

// A decimal text without the zeros after its point that add nothing.
std::string trimmed(std::string text)
{
    if (text.find('.') != std::string::npos) {
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.')
            text.pop_back();
    }
    return text == "-0" ? "0" : text;
}

TEST_F(JetReading, DecimalsOfEveryScaleReadDigitForDigit)
{
    // Each value's unscaled digits: the most and the least a precision of 28 holds, one unit of the last place,
    // a few units, digits a Double keeps (15) and one more than it keeps, and digits whose ten-thousandths a
    // Double tells from the next only by a fraction of one (656854757234.18 at scale 2).
    const std::vector<std::string> unscaled{std::string(28, '9'),
                                            "-" + std::string(28, '9'),
                                            "1",
                                            "3",
                                            "-1005",
                                            "123456789012345",
                                            "-4503599627370497",
                                            "0",
                                            "65685475723418"};
    jet::Table table{"小数位", {{"N", Type::Long}}, {}, {}};
    for (int scale = 0; scale <= 28; ++scale)
        table.columns.push_back({"S" + std::to_string(scale), Type::Decimal, 0, false, 28, scale});
    for (std::size_t r = 0; r < unscaled.size(); ++r) {
        jet::Row row{Value::whole(std::int64_t(r))};
        for (int scale = 0; scale <= 28; ++scale)
            row.push_back(Value::decimalDigits(unscaled[r]));
        table.rows.push_back(std::move(row));
    }
    const QString path = write(table);
    db::Connection connection;
    ASSERT_FALSE(connection.openFile(path).isError());
    db::ForwardReader rows;
    ASSERT_FALSE(rows.open(u"SELECT * FROM [小数位]", connection).isError());
    const auto libmdb = libmdbRows(path.toStdString(), "小数位");
    ASSERT_EQ(libmdb.size(), unscaled.size());
    db::Recordset listed;
    ASSERT_FALSE(listed.open(u"SELECT * FROM [小数位]", connection).isError());
    for (std::size_t r = 0; r < unscaled.size(); ++r, (void)listed.moveNext()) {
        ASSERT_TRUE(rows.next()) << rows.error().jetText.toStdString();
        ASSERT_FALSE(listed.eof());
        for (int scale = 0; scale <= 28; ++scale) {
            SCOPED_TRACE("scale " + std::to_string(scale) + ", digits " + unscaled[r]);
            const int column = scale + 1;
            const std::string exact = placed(unscaled[r], scale);
            EXPECT_EQ(trimmed(libmdb[r][std::size_t(column)]), trimmed(exact));
            std::size_t significant = 0;
            for (const char c : unscaled[r])
                significant += c >= '0' && c <= '9' ? 1 : 0;
            const text::Value value = rows.value(column);
            if (significant > 15) {
                // More digits than a Double keeps: the exact text, every digit.
                EXPECT_EQ(value.toText().toStdString(), exact);
                EXPECT_EQ(listed.value(column).toText().toStdString(), exact);
                continue;
            }
            // Else the Double nearest the digits, by its every bit.
            const double nearest = std::strtod(exact.c_str(), nullptr);
            EXPECT_EQ(bitsOf(value.asDouble()), bitsOf(nearest));
            EXPECT_EQ(bitsOf(listed.value(column).asDouble()), bitsOf(nearest));
            // Of four decimals or fewer, the cell holds the value in ten-thousandths too (a recordset keeps
            // those), where they are a Double exactly: none is read through the Double.
            const db::RawCell cell = rows.cell(column);
            std::int64_t ticks = 0;
            const std::string tenThousandths = unscaled[r] + std::string(std::size_t(std::max(4 - scale, 0)), '0');
            const bool heldInTicks = scale <= 4
                && std::from_chars(tenThousandths.data(), tenThousandths.data() + tenThousandths.size(), ticks).ec
                    == std::errc()
                && std::llabs(ticks) <= std::int64_t(1) << 53;
            EXPECT_EQ(cell.tenThousandths, heldInTicks);
            if (heldInTicks) {
                EXPECT_EQ(cell.integer, ticks);
            }
        }
    }
    EXPECT_FALSE(rows.next());
    EXPECT_FALSE(rows.error().isError());
}

// A date Access does not hold, the last second's fraction rounding past it among them, is refused naming the
// table, the row and the column: no other date is handed over in its stead.
TEST_F(JetReading, ADateBeyondWhatAccessHoldsIsRefusedNamingItsPlace)
{
    for (const double serial : {2958465.0 + 86399.7 / 86400, 2958466.0, -657435.0, -657435.0 - 0.5}) {
        SCOPED_TRACE(serial);
        const QString path = write({"日期",
                                    {{"N", Type::Long}, {"Day", Type::DateTime}},
                                    {{Value::whole(1), Value::date(0.0)}, {Value::whole(2), Value::date(serial)}},
                                    {}});
        db::Connection connection;
        ASSERT_FALSE(connection.openFile(path).isError());
        db::ForwardReader rows;
        ASSERT_FALSE(rows.open(u"SELECT * FROM [日期]", connection).isError());
        ASSERT_TRUE(rows.next());
        EXPECT_FALSE(rows.next());
        const QString refusal = rows.error().description;
        for (const QString& named : {u"表“日期”"_s, u"第 2 行"_s, u"字段“Day”"_s, u"9999-12-31 23:59:59"_s})
            EXPECT_TRUE(refusal.contains(named)) << refusal.toStdString();
    }
}

} // namespace
} // namespace wy::test
