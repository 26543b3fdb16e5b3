// Amounts written into a money column, as the fee calculation writes them: a
// number of each kind rounded by Format (alone, read by Val, or as a branch
// of IIf), and sums, differences and products of money. A server writes the
// common ones with its own arithmetic; every stored value, and every refusal,
// must be what the SQLite file stores and refuses, save money of 100 billion
// or more either way, which a file refuses naming the column and a server keeps.
#include "dialect_db.h"

#include <gtest/gtest.h>

namespace wy::db::test {
namespace {

// Each value in a Double, a Long (where it fits) and a Currency column
// (where it fits): halves either side, the edge of the server's own
// rounding (a hundred billion), the top of the money range, beyond it, and
// Null. 0.125 × 0.25 is a tie in ten-thousandths that money rounds to even.
const char* const Amounts[] = {"0.005",
                               "1.005",
                               "2.675",
                               "-1.005",
                               "-0.005",
                               "2.5",
                               "-2.5",
                               "0.125",
                               "0.00005",
                               "123456789.125",
                               "99999999999.995",
                               "100000000000.5",
                               "-123456789012.25",
                               "922337203685477",
                               "1e20",
                               "NULL"};

// Money times money is a Double to Jet, which a server works out exactly.
const char* const Sources[] = {"d", "l", "c", "c * m"};
const char* const Patterns[] = {"0", "0.", "0.00", "0.0000", "0.00000"};
const char* const Shapes[] = {"{F}", "IIF(ISNULL({V}), Null, {F})", "VAL({F})", "IIF({V} > 1, {F}, 0)"};
const char* const MoneyArithmetic[] = {"c - m", "c + m + 0", "c * m", "IIF(ISNULL(c), 0, c) + IIF(ISNULL(m), 0, m)"};

// The rows whose money column a file leaves Null, where a server holds them.
const char* const BeyondAFile = " WHERE Abs(d) >= 1e11 And Abs(d) < 1e16";

std::string outcomeText(const Outcome& outcome)
{
    return outcome.error.isError()
        ? categoryText(outcome.error.category) + ": " + outcome.error.description.toStdString()
        : outcome.rows;
}

// The stored value (or the refusal) of each statement, on one engine.
std::vector<std::string> storedAmounts(TestEngine engine)
{
    DialectDb db(engine);
    std::vector<std::string> results;
    if (!db.failure().empty())
        return {db.failure()};
    if (std::string failed = db.createTables(
            {"CREATE TABLE A (id LONG NOT NULL PRIMARY KEY, d DOUBLE, l LONG, c CURRENCY REAL, m CURRENCY REAL, "
             "r CURRENCY REAL)"});
        !failed.empty())
        return {failed};
    int id = 0;
    for (const char* amount : Amounts) {
        const std::string row = std::to_string(++id);
        db.run("INSERT INTO A (id, d) VALUES (" + row + ", " + amount + ")");
        // Where the value does not fit, the column stays Null.
        for (const char* column : {"l", "c"})
            db.run(std::string("UPDATE A SET ") + column + " = d WHERE id = " + row);
    }
    // Money is added where the result keeps within fifteen digits.
    db.run("UPDATE A SET m = 0.25 WHERE Abs(d) < 1000000000");
    // The rows the money column takes, and the one that is refused alone.
    const std::string groups[] = {" WHERE d Is Null Or Abs(d) < 1e10", " WHERE Abs(d) >= 1e10 And Abs(d) < 1e11",
                                  BeyondAFile, " WHERE Abs(d) >= 1e16"};
    const auto stored = [&](const std::string& value) {
        for (const std::string& where : groups) {
            db.run("UPDATE A SET r = 42" + where);
            const Outcome written = db.run("UPDATE A SET r = " + value + where);
            results.push_back(value + where + ": " + outcomeText(written) + " | "
                              + outcomeText(db.run("SELECT r, l, c FROM A" + where + " ORDER BY id")));
        }
    };
    for (const char* source : Sources)
        for (const char* pattern : Patterns)
            for (const char* shape : Shapes)
                stored(replaced(replaced(shape, "{F}", std::string("Format({V}, '") + pattern + "')"), "{V}", source));
    for (const char* arithmetic : MoneyArithmetic)
        stored(arithmetic);
    return results;
}

TEST(StoredAmount, AServerStoresWhatTheFileStores)
{
    const std::vector<std::string> file = storedAmounts(TestEngine::Sqlite);
    const std::vector<std::string> server = storedAmounts(TestEngine::Postgres);
    ASSERT_EQ(file.size(), server.size()) << file.front() << "\n" << server.front();
    for (std::size_t i = 0; i < file.size(); ++i) {
        if (file[i].find("帐套文件中的字段“r”只能保存") == std::string::npos
            && file[i].find(BeyondAFile) == std::string::npos)
            EXPECT_EQ(server[i], file[i]);
        else
            EXPECT_EQ(server[i].find("帐套文件"), std::string::npos) << server[i];
    }
}

} // namespace
} // namespace wy::db::test
