// An amount rounded by Format to a count of decimals and stored in a number
// column at once (or read by Val) is rounded as a number, without its text.
// Each statement is run twice on the same row: as written, and with the
// rounding held on its text ("+ ''" after Format, which no shortcut reads and
// which keeps Null).
// Every stored value, and every error, must come out the same, bit for bit.
#include "dialect_db.h"
#include <cstring>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace wy::db::test {
namespace {

// SQLite literals: halves that a binary double misses either way, the edges
// of money and of the smaller number columns, whole numbers, texts that read
// as numbers or dates or not at all, Null and a blob.
const char* const RoundedInputs[] = {"0.005",
                                     "1.005",
                                     "2.675",
                                     "1.115",
                                     "-1.005",
                                     "-0.004",
                                     "-0.005",
                                     "0.5",
                                     "1.5",
                                     "2.5",
                                     "-2.5",
                                     "0.045",
                                     "123456789.125",
                                     "1000000000000000.3",
                                     "99999999999999.995",
                                     "1e20",
                                     "1e-7",
                                     "0.1+0.2",
                                     "1.0/3",
                                     "-0.0",
                                     "922337203685477.5807",
                                     "-922337203685477.5808",
                                     "3.0000000000000004",
                                     "0.00005",
                                     "1.23456789012345678",
                                     "0",
                                     "7",
                                     "-7",
                                     "255",
                                     "256",
                                     "32768",
                                     "2147483648",
                                     "9007199254740993",
                                     "-9223372036854775808",
                                     "'12.345'",
                                     "' 1.005 '",
                                     "'abc'",
                                     "'2024-03-05'",
                                     "'1e3'",
                                     "'&H10'",
                                     "''",
                                     "'-0.001'",
                                     "NULL",
                                     "x'00'"};

const char* const DecimalsPatterns[] = {"0", "0.", "0.0", "0.00", "0.000", "0.0000", "0.00000"};

// The assigned or selected value: F is the Format call, V the value read.
const char* const RoundedShapes[] = {"F", "IIF(ISNULL(V), Null, F)", "IIF(V > 1, F, 0)", "VAL(F)",
                                     "IIF(ISNULL(V), 0, VAL(F))"};

// Number columns (the shortcut) and the others (left as they were).
const char* const RoundedColumns[] = {"c", "d", "l", "b", "g", "n", "t", "y"};

std::string written(const char* shape, const std::string& value, const std::string& pattern, bool onText)
{
    const std::string format = "Format(" + value + ", '" + pattern + "')" + (onText ? " + ''" : "");
    return replaced(replaced(shape, "F", onText ? "(" + format + ")" : format), "V", value);
}

// The value as stored, exactly: its storage class and its bytes.
std::string stored(sqlite3* db, const std::string& sql)
{
    sqlite3_stmt* statement = nullptr;
    std::string out;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
        return "prepare failed";
    while (sqlite3_step(statement) == SQLITE_ROW) {
        switch (sqlite3_column_type(statement, 0)) {
        case SQLITE_INTEGER: out += "int " + std::to_string(sqlite3_column_int64(statement, 0)); break;
        case SQLITE_FLOAT: {
            const double real = sqlite3_column_double(statement, 0);
            unsigned long long bits = 0;
            std::memcpy(&bits, &real, sizeof bits);
            out += "real " + std::to_string(bits);
            break;
        }
        case SQLITE_NULL: out += "null"; break;
        default: out += "text " + std::string(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))); break;
        }
        out += "; ";
    }
    sqlite3_finalize(statement);
    return out;
}

std::string errorOf(const Outcome& outcome)
{
    return outcome.error.isError() ? outcome.error.description.toStdString() : std::string();
}

class RoundedFormat : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(db_.runNative("CREATE TABLE T (id INTEGER PRIMARY KEY, c CURRENCY, d DOUBLE, l LONG, b BYTE, "
                                   "g SINGLE, n DECIMAL(18, 4), t TEXT(60), y YESNO, v)")
                         .error.isError());
        ASSERT_FALSE(db_.runNative("CREATE TABLE S (id INTEGER PRIMARY KEY, w)").error.isError());
        int id = 0;
        for (const char* input : RoundedInputs) {
            ++id;
            const std::string values = std::to_string(id) + ", " + input;
            ASSERT_FALSE(db_.runNative("INSERT INTO T (id, v) VALUES (" + values + ")").error.isError()) << input;
            ASSERT_FALSE(db_.runNative("INSERT INTO S (id, w) VALUES (" + values + ")").error.isError()) << input;
        }
        // The value read from a joined table: the update goes through the view.
        ASSERT_FALSE(
            db_.run("CREATE VIEW TS AS SELECT T.id, T.c, T.d, T.l, T.b, T.g, T.n, T.t, T.y, S.w FROM T LEFT JOIN S "
                    "ON T.id = S.id")
                .error.isError());
    }

    DialectDb db_;
};

TEST_F(RoundedFormat, StoresWhatTheTextWouldHaveStored)
{
    int compared = 0;
    for (const auto& [target, value] : {std::pair{"T", "v"}, std::pair{"TS", "w"}}) {
        for (const char* column : RoundedColumns) {
            for (const char* pattern : DecimalsPatterns) {
                for (const char* shape : RoundedShapes) {
                    for (std::size_t id = 1; id <= std::size(RoundedInputs); ++id) {
                        const std::string where = " WHERE id = " + std::to_string(id);
                        std::string results[2];
                        for (bool onText : {false, true}) {
                            db_.runNative(std::string("UPDATE T SET ") + column + " = 42" + where);
                            const Outcome outcome = db_.run(std::string("UPDATE ") + target + " SET " + column + " = "
                                                            + written(shape, value, pattern, onText) + where);
                            results[onText] = errorOf(outcome) + " | "
                                + stored(db_.handle(), std::string("SELECT ") + column + " FROM T" + where);
                        }
                        ASSERT_EQ(results[1], results[0]) << target << "." << column << " = " << shape << ", pattern "
                                                          << pattern << ", value " << RoundedInputs[id - 1];
                        ++compared;
                    }
                }
            }
        }
    }
    EXPECT_GT(compared, 0);
}

TEST_F(RoundedFormat, ValReadsWhatTheTextWouldHaveRead)
{
    for (const char* pattern : DecimalsPatterns) {
        for (std::size_t id = 1; id <= std::size(RoundedInputs); ++id) {
            std::string results[2];
            for (bool onText : {false, true}) {
                const Outcome outcome = db_.run("SELECT " + written("VAL(F)", "v", pattern, onText)
                                                + " FROM T WHERE id = " + std::to_string(id));
                results[onText] = errorOf(outcome) + " | " + outcome.rows;
                if (!outcome.error.isError())
                    results[onText] += " | " + stored(db_.handle(), outcome.translated);
            }
            EXPECT_EQ(results[1], results[0]) << "pattern " << pattern << ", value " << RoundedInputs[id - 1];
        }
    }
}

// Only a literal count of decimals is read as a number; any other pattern
// keeps Format's text.
TEST_F(RoundedFormat, OnlyACountOfDecimalsIsRoundedAsANumber)
{
    for (const char* pattern : {"0.00", "0", "0."})
        EXPECT_NE(db_.run(std::string("UPDATE T SET c = Format(v, '") + pattern + "') WHERE id = 1")
                      .translated.find("acc_rounded_format"),
                  std::string::npos)
            << pattern;
    for (const char* pattern : {"#.00", "0.#", "00.00", "0.00元", "0,0.00", "0.00;0.00", "", ".00", "0.0 "})
        EXPECT_EQ(db_.run(std::string("UPDATE T SET c = Format(v, '") + pattern + "') WHERE id = 1")
                      .translated.find("acc_rounded_format"),
                  std::string::npos)
            << pattern;
    EXPECT_EQ(db_.run("UPDATE T SET t = Format(v, '0.00') WHERE id = 1").translated.find("acc_rounded_format"),
              std::string::npos);
    EXPECT_EQ(db_.run("UPDATE T SET c = Format(v, '0.00') + 1 WHERE id = 1").translated.find("acc_rounded_format"),
              std::string::npos);
}

} // namespace
} // namespace wy::db::test
