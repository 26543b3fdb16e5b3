// Random Access expressions over the dialect's functions and operators, Null
// everywhere, each evaluated through a connection on an SQLite file and on a
// PostgreSQL database: both give the same value, or both fail in the same
// category. Expressions read one row: y (n = 0, i = 2147483647, t = 'a',
// d = 1899-12-30) or z (every column Null). The differences the engines keep
// (docs/architecture.md, the Access dialect's table) are rules below, each
// with its reason. WY_EXPRESSION_SEED chooses the run (its seed is printed on
// failure); WY_EXPRESSION_COUNT runs more expressions by hand.
#include "platform/db/forward_reader.h"
#include "platform/db/test_database.h"
#include "platform/text/dates.h"
#include "platform/text/numbers.h"

#include <QString>

#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace wy::db::test {
namespace {

using namespace Qt::StringLiterals;

// An Access expression drawn at random, a few levels deep.
class ExpressionDraw {
public:
    explicit ExpressionDraw(unsigned seed) : draw_(seed) {}

    std::string next() { return expression(int(draw_() % 3) + 1); }

private:
    template <std::size_t N>
    const char* pick(const char* const (&list)[N])
    {
        return list[draw_() % N];
    }

    std::string leaf()
    {
        static const char* const leaves[] = {
            "Null", "0", "1", "-1", "2", "255", "32767", "65535", "2147483647", "922337203685477", "0.5", "1.5",
            "-2.5", "1E+15", "1E+20", "1E+300", "''", "'a'", "'1'", "' 2.5'", "'2024-03-05'", "'-3'", "'abc'",
            "#2024-03-05#", "#1899-12-30#", "#1900-01-01#", "#2024-03-05 12:30:00#", "True", "False", "n", "i",
            "t", "d"};
        return pick(leaves);
    }

    std::string expression(int depth)
    {
        if (depth == 0 || draw_() % 5 == 0)
            return leaf();
        const auto sub = [&] { return expression(depth - 1); };
        switch (draw_() % 6) {
        case 0:
        case 1: {
            static const char* const operators[] = {"+", "-", "*", "/", "\\", "Mod", "^", "&", "And", "Or", "Xor",
                                                    "=", "<>", "<", ">", "<=", ">=", "Like"};
            return "(" + sub() + " " + pick(operators) + " " + sub() + ")";
        }
        case 2: {
            static const char* const unary[] = {"-", "Not "};
            if (draw_() % 3 == 0)
                return "(" + sub() + (draw_() % 2 ? " Is Null)" : " Is Not Null)");
            return "(" + std::string(pick(unary)) + sub() + ")";
        }
        case 3: {
            static const char* const one[] = {"Len", "Val", "Str", "CStr", "CLng", "CInt", "CDbl", "CCur", "CDate",
                                              "CBool", "Int", "Fix", "Abs", "Sgn", "Round", "Year", "Month", "Day",
                                              "UCase", "Trim", "IsNull", "IsNumeric", "IsDate", "Hex"};
            return std::string(pick(one)) + "(" + sub() + ")";
        }
        case 4: {
            static const char* const two[] = {"Mid", "Left", "Right", "InStr", "Round", "Format", "StrComp"};
            const std::string name = pick(two);
            const std::string second = name == "Format" ? pick({"'0.00'", "'yyyy-mm-dd'", "'#,##0'"}) : sub();
            return name + "(" + sub() + ", " + second + ")";
        }
        default: {
            static const char* const special[] = {"Iif", "Switch", "Choose", "DateDiff", "DateAdd", "Mid"};
            const std::string name = pick(special);
            if (name == "Switch")
                return "Switch(" + sub() + ", " + sub() + ", " + sub() + ", " + sub() + ")";
            if (name == "DateDiff" || name == "DateAdd")
                return name + "(" + pick({"'d'", "'q'", "'yyyy'", "'h'"}) + ", " + sub() + ", " + sub() + ")";
            return name + "(" + sub() + ", " + sub() + ", " + sub() + ")";
        }
        }
    }

    std::mt19937 draw_;
};

// A result in one text for both engines: numbers as VB writes them (whole
// ones exactly), texts and dates quoted, an error by its category.
std::string outcomeText(Connection& connection, const std::string& expression, const char* row)
{
    ForwardReader reader;
    DbError error =
        reader.open(u"SELECT "_s + QString::fromStdString(expression) + u" AS v FROM "_s + QLatin1StringView(row),
                    connection);
    if (!error.isError() && !reader.next())
        error = reader.error().isError() ? reader.error() : DbError::make(ErrorCategory::Other, u"no row"_s);
    if (error.isError())
        return "error " + std::to_string(int(error.category));
    const text::Value value = reader.value(0);
    switch (value.kind()) {
    case text::Value::Kind::Null:
    case text::Value::Kind::Empty: return "Null";
    case text::Value::Kind::Boolean: return value.asBool() ? "-1" : "0";
    case text::Value::Kind::Integer: return std::to_string(value.asInteger());
    case text::Value::Kind::Double:
    case text::Value::Kind::Currency: return text::numberText(value.asDouble()).toStdString();
    case text::Value::Kind::Date: return "'" + text::dateTimeText(value.asDate()).toStdString() + "'";
    case text::Value::Kind::Text: return "'" + value.toText().toStdString() + "'";
    case text::Value::Kind::Bytes: return "bytes";
    }
    return "?";
}

// A difference the engines keep, known by the expression and the outcomes.
struct KnownDifference {
    const char* reason;
    std::function<bool(const std::string& expression, const std::string& onFile, const std::string& onServer)> covers;
};

bool isError(const std::string& outcome)
{
    return outcome.starts_with("error");
}

const std::vector<KnownDifference>& knownDifferences()
{
    static const std::vector<KnownDifference> rules{};
    return rules;
}

unsigned environmentNumber(const char* name, unsigned fallback)
{
    const char* text = std::getenv(name);
    return text && *text ? unsigned(std::strtoul(text, nullptr, 10)) : fallback;
}

TEST(ExpressionParity, RandomExpressionsGiveTheSameOnBothEngines)
{
    const unsigned seed = environmentNumber("WY_EXPRESSION_SEED", std::random_device{}());
    const unsigned count = environmentNumber("WY_EXPRESSION_COUNT", 3000);
    SCOPED_TRACE("WY_EXPRESSION_SEED=" + std::to_string(seed));
    TestDatabase onFile(TestEngine::Sqlite), onServer(TestEngine::Postgres);
    Connection file, server;
    for (const auto& [database, connection] : {std::pair{&onFile, &file}, std::pair{&onServer, &server}}) {
        ASSERT_TRUE(database->failure().isEmpty()) << database->failure().toStdString();
        ASSERT_FALSE(database
                         ->createTables({u"CREATE TABLE y (n LONG, i LONG, t TEXT(50), d DATETIME)"_s,
                                         u"CREATE TABLE z (n LONG, i LONG, t TEXT(50), d DATETIME)"_s})
                         .isError());
        ASSERT_FALSE(database
                         ->run({u"INSERT INTO y VALUES (0, 2147483647, 'a', '1899-12-30')"_s,
                                u"INSERT INTO z VALUES (NULL, NULL, NULL, NULL)"_s})
                         .isError());
        ASSERT_FALSE(database->open(*connection).isError());
    }
    ExpressionDraw draw(seed);
    std::vector<std::string> differences;
    unsigned known = 0;
    for (unsigned k = 0; k < count; ++k) {
        const std::string expression = draw.next();
        const char* row = k % 4 == 3 ? "z" : "y";
        const std::string onFile = outcomeText(file, expression, row), onServer = outcomeText(server, expression, row);
        if (onFile == onServer)
            continue;
        const auto& rules = knownDifferences();
        if (std::any_of(rules.begin(), rules.end(),
                        [&](const KnownDifference& rule) { return rule.covers(expression, onFile, onServer); })) {
            ++known;
            continue;
        }
        differences.push_back(expression + " FROM " + row + ": " + onFile + " on the file, " + onServer
                              + " on the server");
    }
    std::string shown;
    for (std::size_t i = 0; i < differences.size() && i < 2500; ++i)
        shown += "\n  " + differences[i];
    EXPECT_TRUE(differences.empty()) << differences.size() << " of " << count << " expressions differ (" << known
                                     << " more as listed):" << shown;
}

} // namespace
} // namespace wy::db::test
