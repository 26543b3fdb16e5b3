// Random Access expressions over the dialect's functions and operators, Null
// everywhere, each evaluated through a connection on an SQLite file and on a
// PostgreSQL database, as a value and as a WHERE condition: both give the
// same value or keep the same rows, or both fail in the same category. Expressions read one row: y (n = 0, i =
// 2147483647, t = 'a', d = 1899-12-30, money c = 922337203685477, m = -2147483648, the Long minimum) or z (every
// column Null). The differences the engines
// keep (src/platform/db/dialect/README.md, its table) are rules below, each with its reason. WY_EXPRESSION_SEED
// chooses another run (the seed is printed on failure); WY_EXPRESSION_COUNT runs more expressions by hand.
#include "dialect_db.h"
#include "platform/db/forward_reader.h"
#include "platform/db/test_database.h"
#include "platform/text/dates.h"
#include "platform/text/numbers.h"
#include "support/written_test_plant.h"

#include <QString>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace wy::db::test {
namespace {

using namespace Qt::StringLiterals;

// An Access expression as a tree: its text is words[0] children[0] words[1]
// … children[n-1] words[n]. `kind` is what its value is before the engines
// see it: 'n' a number or truth value, 't' a text, 'd' a date, 'z' Null,
// 'm' values of Iif, Switch or Choose that mix those, '?' not known.
struct Node {
    std::vector<std::string> words;
    std::vector<Node> children;
    char kind = '?';
    bool mixes = false; // Iif, Switch or Choose whose values are of two kinds

    // The text, with the node `replaced` written as `replacement`.
    std::string text(const Node* replaced = nullptr, const std::string& replacement = {}) const
    {
        if (this == replaced)
            return replacement;
        std::string out = words[0];
        for (std::size_t i = 0; i < children.size(); ++i)
            out += children[i].text(replaced, replacement) + words[i + 1];
        return out;
    }

    // This node and all below it, parents first.
    void collect(std::vector<const Node*>& nodes) const
    {
        nodes.push_back(this);
        for (const Node& child : children)
            child.collect(nodes);
    }
};

// The kind of the value Iif, Switch or Choose gives of the values given.
char chosenKind(const std::vector<const Node*>& values, bool& mixes)
{
    std::string kinds;
    for (const Node* v : values)
        if (v->kind != 'z' && kinds.find(v->kind) == std::string::npos)
            kinds += v->kind;
    mixes = kinds.size() > 1 || kinds.find('m') != std::string::npos || kinds.find('?') != std::string::npos;
    return mixes ? 'm' : kinds.empty() ? 'z' : kinds[0];
}

// Access expressions drawn at random, a few levels deep.
class ExpressionDraw {
public:
    explicit ExpressionDraw(unsigned seed) : draw_(seed) {}

    Node next() { return expression(int(draw_() % 3) + 1); }
    // A condition: one in three Iif, Switch or Choose, whose chosen value's
    // meaning as a condition the engines once read apart.
    Node nextCondition()
    {
        static const char* const choosing[] = {"Iif", "Switch", "Choose"};
        return draw_() % 3 == 0 ? special(pick(choosing), int(draw_() % 2) + 2) : next();
    }

private:
    template <std::size_t N>
    const char* pick(const char* const (&list)[N])
    {
        return list[draw_() % N];
    }

    static Node word(const std::string& text, char kind) { return {{text}, {}, kind}; }

    Node leaf()
    {
        static const char* const leaves[] = {"Null",
                                             "0",
                                             "1",
                                             "-1",
                                             "2",
                                             "255",
                                             "32767",
                                             "65535",
                                             "2147483647",
                                             "922337203685477",
                                             "0.5",
                                             "1.5",
                                             "-2.5",
                                             "1E+15",
                                             "1E+20",
                                             "1E+300",
                                             "''",
                                             "'a'",
                                             "'1'",
                                             "' 2.5'",
                                             "'2024-03-05'",
                                             "'-3'",
                                             "'abc'",
                                             "#2024-03-05#",
                                             "#1899-12-30#",
                                             "#1900-01-01#",
                                             "#2024-03-05 12:30:00#",
                                             "True",
                                             "False",
                                             "n",
                                             "i",
                                             "t",
                                             "d",
                                             "c",
                                             "CCur('922337203685477.5807')",
                                             "CCur('-922337203685477.5808')"};
        const std::string text = pick(leaves);
        const char kind = text == "Null"     ? 'z'
            : text[0] == '\'' || text == "t" ? 't'
            : text[0] == '#' || text == "d"  ? 'd'
                                             : 'n';
        return word(text, kind);
    }

    // A call of name with the arguments drawn (or given) in order.
    Node call(const std::string& name, int drawn, int depth, std::vector<Node> given = {})
    {
        Node node{{name + "("}, std::move(given), '?'};
        for (int i = 0; i < drawn; ++i)
            node.children.push_back(expression(depth - 1));
        for (std::size_t i = 1; i < node.children.size(); ++i)
            node.words.push_back(", ");
        node.words.push_back(")");
        return node;
    }

    Node expression(int depth)
    {
        if (depth == 0 || draw_() % 5 == 0)
            return leaf();
        switch (draw_() % 6) {
        case 0:
        case 1: {
            static const char* const operators[] = {"+",  "-",   "*", "/",  "\\", "Mod", "^",  "&",  "And",
                                                    "Or", "Xor", "=", "<>", "<",  ">",   "<=", ">=", "Like"};
            Node left = expression(depth - 1);
            const std::string op = pick(operators);
            Node right = expression(depth - 1);
            const bool texts = op == "&" || (op == "+" && left.kind == 't' && right.kind == 't');
            const bool dates = (op == "+" || op == "-") && (left.kind == 'd') != (right.kind == 'd');
            return {{"(", " " + op + " ", ")"}, {std::move(left), std::move(right)}, texts ? 't' : dates ? 'd' : 'n'};
        }
        case 2: {
            Node operand = expression(depth - 1);
            if (draw_() % 3 == 0)
                return {{"(", draw_() % 2 ? " Is Null)" : " Is Not Null)"}, {std::move(operand)}, 'n'};
            if (draw_() % 2 == 0)
                return {{"(Not ", ")"}, {std::move(operand)}, 'n'};
            // The sign of the Long minimum of a column now and then.
            return {{"(-", ")"}, {draw_() % 4 == 0 ? word("m", 'n') : std::move(operand)}, 'n'};
        }
        case 3: {
            static const char* const one[] = {"Len",   "Val",  "Str",    "CStr",      "CLng",   "CInt",
                                              "CDbl",  "CCur", "CDate",  "CBool",     "Int",    "Fix",
                                              "Abs",   "Sgn",  "Round",  "Year",      "Month",  "Day",
                                              "UCase", "Trim", "IsNull", "IsNumeric", "IsDate", "Hex"};
            const std::string name = pick(one);
            Node node = call(name, 1, depth);
            node.kind = std::string_view("Str CStr UCase Trim Hex").find(name) != std::string_view::npos ? 't'
                : name == "CDate"                                                                        ? 'd'
                                                                                                         : 'n';
            return node;
        }
        case 4: {
            static const char* const two[] = {"Mid", "Left", "Right", "InStr", "Round", "Format", "StrComp"};
            const std::string name = pick(two);
            Node node = name == "Format" ? call(name, 1, depth) : call(name, 2, depth);
            // A Null of an expression (the server's is a text) where a number or a text is wanted.
            if (name != "Format" && draw_() % 3 == 0)
                node.children[draw_() % 2] = word("Iif(n = 0, Null, Null)", 'z');
            if (name == "Format") {
                static const char* const patterns[] = {"'0.00'", "'yyyy-mm-dd'", "'#,##0'"};
                node.children.push_back(word(pick(patterns), 't'));
                node.words.insert(node.words.end() - 1, ", ");
            }
            node.kind = name == "InStr" || name == "Round" || name == "StrComp" ? 'n' : 't';
            return node;
        }
        default: {
            static const char* const names[] = {"Iif", "Switch", "Choose", "DateDiff", "DateAdd", "Mid"};
            return special(pick(names), depth);
        }
        }
    }

    // A call of a function whose arguments take their places' kinds.
    Node special(const std::string& name, int depth)
    {
        if (name == "DateDiff" || name == "DateAdd") {
            static const char* const intervals[] = {"'d'", "'q'", "'yyyy'", "'h'"};
            std::vector<Node> interval{word(pick(intervals), 't')};
            Node node = call(name, 2, depth, std::move(interval));
            node.kind = name == "DateAdd" ? 'd' : 'n';
            return node;
        }
        Node node = call(name, name == "Switch" ? 4 : 3, depth);
        if (name == "Mid")
            node.kind = 't';
        else if (name == "Switch") // its conditions and values in one list, of one type on the server
            node.kind =
                chosenKind({&node.children[0], &node.children[1], &node.children[2], &node.children[3]}, node.mixes);
        else
            node.kind = chosenKind({&node.children[1], &node.children[2]}, node.mixes);
        return node;
    }

    std::mt19937 draw_;
};

// How an expression is read: as the value it gives, or as the condition of
// a WHERE (the count of the rows it keeps).
enum class Reading { Value, Condition };

// A result in one text for both engines: numbers as VB writes them (whole
// ones exactly, money too where exactMoney), texts and dates quoted, an error
// by its category (with its text where withText).
std::string outcomeText(Connection& connection, const std::string& expression, const char* row, Reading reading,
                        bool exactMoney = false, bool withText = false)
{
    const QString sql = reading == Reading::Value
        ? u"SELECT "_s + QString::fromStdString(expression) + u" AS v FROM "_s + QLatin1StringView(row)
        : u"SELECT Count(*) AS v FROM "_s + QLatin1StringView(row) + u" WHERE "_s + QString::fromStdString(expression);
    ForwardReader reader;
    DbError error = reader.open(wy::db::Sql::asWritten(sql, wy::db::Sql::Written::TestPlant{}), connection);
    if (!error.isError() && !reader.next())
        error = reader.error().isError() ? reader.error() : DbError::make(ErrorCategory::Other, u"no row"_s);
    if (error.isError())
        return "error: " + categoryText(error.category) + (withText ? ": " + error.description.toStdString() : "");
    const text::Value value = reader.value(0);
    if (exactMoney && value.kind() == text::Value::Kind::Currency)
        return value.asCurrency().toString().toStdString();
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

bool isError(const std::string& outcome)
{
    return outcome.starts_with("error");
}

// The connections on both engines, the row an expression reads and how.
struct Engines {
    Connection& file;
    Connection& server;
    const char* row;
    Reading reading = Reading::Value;

    std::string onFile(const std::string& expression) const { return outcomeText(file, expression, row, reading); }
    std::string onServer(const std::string& expression) const { return outcomeText(server, expression, row, reading); }
    // The same connections reading values.
    Engines values() const { return {file, server, row}; }
};

// A difference the engines keep, known by the expression and its outcomes.
struct KnownDifference {
    const char* name;
    const char* reason;
    bool (*covers)(const Node& expression, const std::string& onFile, const std::string& onServer,
                   const Engines& engines);
};

std::vector<const Node*> operandsOf(const Node& expression)
{
    std::vector<const Node*> nodes;
    expression.collect(nodes);
    nodes.erase(nodes.begin());
    return nodes;
}

// An operand that gives the same on both engines, other than Null, and
// without which (Null in its place) the engines agree: on the one engine it
// failed first, on the other it was skipped or failed after another.
bool skippedOrLaterOperand(const Node& expression, const std::string& onFile, const std::string& onServer,
                           const Engines& engines)
{
    if (!isError(onFile) && !isError(onServer))
        return false;
    for (const Node* operand : operandsOf(expression)) {
        const std::string alone = engines.values().onFile(operand->text());
        if (alone == "Null" || alone != engines.values().onServer(operand->text()))
            continue;
        const std::string without = expression.text(operand, "Null");
        const std::string fileWithout = engines.onFile(without);
        if (fileWithout != engines.onServer(without))
            continue;
        if ((isError(onFile) && isError(onServer)) || fileWithout == (isError(onFile) ? onServer : onFile))
            return true;
    }
    return false;
}

// Two operands that fail, each in a category of its own: each engine
// reports another first (the file the first it reads, the server the first
// its planner works out). With either one a plain 1, the other's failure is
// the one both engines give.
bool twoFailingOperands(const Node& expression, const std::string& onFile, const std::string& onServer,
                        const Engines& engines)
{
    if (!isError(onFile) || !isError(onServer))
        return false;
    bool failsAsOnFile = false, failsAsOnServer = false;
    for (const Node* operand : operandsOf(expression)) {
        const std::string calmed = expression.text(operand, "1");
        const std::string atFile = engines.onFile(calmed);
        if (atFile != engines.onServer(calmed))
            continue;
        failsAsOnFile = failsAsOnFile || atFile == onFile;
        failsAsOnServer = failsAsOnServer || atFile == onServer;
    }
    return failsAsOnFile && failsAsOnServer;
}

// Iif, Switch or Choose whose values mix kinds, which the file then gives
// as the server does: as texts.
bool mixedValuesAsTexts(const Node& expression, const std::string&, const std::string& onServer, const Engines& engines)
{
    for (const Node* operand : operandsOf(expression)) {
        if (!operand->mixes)
            continue;
        const std::string value = operand->text();
        if (engines.onFile(expression.text(operand, "Iif(IsNull(" + value + "), Null, " + value + " & '')"))
            == onServer)
            return true;
    }
    // A condition is no value: Iif, Switch or Choose there mean what their chosen value means.
    return engines.reading == Reading::Value && expression.mixes
        && engines.onFile("Iif(IsNull(" + expression.text() + "), Null, " + expression.text() + " & '')") == onServer;
}

// A condition that fails on both engines as its value fails: the value's
// difference, which reading the values judges.
bool failsAsItsValue(const Node& expression, const std::string& onFile, const std::string& onServer,
                     const Engines& engines)
{
    return engines.reading == Reading::Condition && isError(onFile) && isError(onServer)
        && engines.values().onFile(expression.text()) == onFile
        && engines.values().onServer(expression.text()) == onServer;
}

// Money beyond the range a set in a file keeps exactly (under 1E+11 either
// way): the file's money arithmetic goes through Doubles there, the server's
// numeric stays exact to the Currency range's ends and is Overflow past them.
// The difference is that one when the engines agree with a small amount in
// place of a money operand beyond the range.
bool moneyBeyondFileRange(const Node& expression, const std::string&, const std::string&, const Engines& engines)
{
    const auto beyond = [](const std::string& outcome) {
        double number = 0;
        const auto read = std::from_chars(outcome.data(), outcome.data() + outcome.size(), number);
        return read.ec == std::errc() && read.ptr == outcome.data() + outcome.size() && std::fabs(number) >= 1E+11;
    };
    std::vector<const Node*> nodes;
    expression.collect(nodes);
    return std::any_of(nodes.begin(), nodes.end(), [&](const Node* node) {
        const std::string text = node->text();
        if ((text != "c" && !text.starts_with("CCur(")) || !beyond(engines.values().onServer(text)))
            return false;
        const std::string smaller = expression.text(node, "CCur(1)");
        return engines.onFile(smaller) == engines.onServer(smaller);
    });
}

bool anOperandsDifference(const Node& expression, const std::string& onFile, const std::string& onServer,
                          const Engines& engines);

// As src/platform/db/dialect/README.md lists them beside the Access dialect's other
// differences between the engines.
const KnownDifference knownDifferences[] = {
    {"evaluation order",
     "an operand fails on one engine where the other skips it or fails first in another operand: the file's "
     "functions read their arguments left to right and give Null at a Null operand, the server's planner works out "
     "constant operands first and skips what a Null or a deciding operand (True Or …) makes moot",
     skippedOrLaterOperand},
    {"two failing operands",
     "two operands fail, each in its own category: the file reports the first its functions read, the server the "
     "first its planner works out",
     twoFailingOperands},
    {"mixed values",
     "Iif, Switch and Choose whose values mix texts, numbers and dates give one type on the server: every value "
     "as a text",
     mixedValuesAsTexts},
    {"as its value", "a condition failing on both engines as its value fails on each", failsAsItsValue},
    {"money beyond a file's range",
     "money of 1E+11 or more either way, beyond what a set in a file keeps exactly: Doubles on the file, exact to "
     "the Currency range's ends on the server",
     moneyBeyondFileRange},
    {"an operand's", "the expression gives on each engine what an operand gives alone, a difference listed here",
     anOperandsDifference},
};

// What the expression gives on each engine is what one of its operands gives
// alone, whose difference another rule covers.
bool anOperandsDifference(const Node& expression, const std::string& onFile, const std::string& onServer,
                          const Engines& engines)
{
    const Engines values = engines.values();
    for (const Node* operand : operandsOf(expression)) {
        const std::string text = operand->text();
        if (values.onFile(text) != onFile || values.onServer(text) != onServer)
            continue;
        if (std::any_of(std::begin(knownDifferences), std::end(knownDifferences),
                        [&](const KnownDifference& r) { return r.covers(*operand, onFile, onServer, values); }))
            return true;
    }
    return false;
}

// The rows y and z in the database, and the connection opened on it.
void makeRows(TestDatabase& database, Connection& connection)
{
    ASSERT_TRUE(database.failure().isEmpty()) << database.failure().toStdString();
    ASSERT_FALSE(
        database
            .createTables({u"CREATE TABLE y (n LONG, i LONG, t TEXT(50), d DATETIME, c CURRENCY REAL, m LONG)"_s,
                           u"CREATE TABLE z (n LONG, i LONG, t TEXT(50), d DATETIME, c CURRENCY REAL, m LONG)"_s})
            .isError());
    ASSERT_FALSE(database
                     .run({u"INSERT INTO y VALUES (0, 2147483647, 'a', '1899-12-30', 922337203685477, -2147483648)"_s,
                           u"INSERT INTO z VALUES (NULL, NULL, NULL, NULL, NULL, NULL)"_s})
                     .isError());
    ASSERT_FALSE(database.open(connection).isError());
}

unsigned environmentNumber(const char* name, unsigned fallback)
{
    const char* text = std::getenv(name);
    return text && *text ? unsigned(std::strtoul(text, nullptr, 10)) : fallback;
}

// Draws count expressions of the seed and reads each on both engines: the
// differences none of the known ones covers.
void expectSameOnBothEngines(Reading reading, unsigned seed, unsigned count)
{
    SCOPED_TRACE("WY_EXPRESSION_SEED=" + std::to_string(seed));
    TestDatabase onFile(TestEngine::Sqlite), onServer(TestEngine::Postgres);
    Connection file, server;
    ASSERT_NO_FATAL_FAILURE(makeRows(onFile, file));
    ASSERT_NO_FATAL_FAILURE(makeRows(onServer, server));
    ExpressionDraw draw(seed);
    std::vector<std::string> differences;
    std::map<std::string, unsigned> known;
    for (unsigned k = 0; k < count; ++k) {
        const Node expression = reading == Reading::Value ? draw.next() : draw.nextCondition();
        const Engines engines{file, server, k % 4 == 3 ? "z" : "y", reading};
        const std::string text = expression.text();
        const std::string atFile = engines.onFile(text), atServer = engines.onServer(text);
        if (atFile == atServer)
            continue;
        const auto rule =
            std::find_if(std::begin(knownDifferences), std::end(knownDifferences),
                         [&](const KnownDifference& r) { return r.covers(expression, atFile, atServer, engines); });
        if (rule != std::end(knownDifferences)) {
            ++known[rule->name];
            continue;
        }
        differences.push_back(text + " FROM " + engines.row + ": " + atFile + " on the file, " + atServer
                              + " on the server");
    }
    std::string shown, listed;
    for (std::size_t i = 0; i < differences.size() && i < 25; ++i)
        shown += "\n  " + differences[i];
    for (const auto& [name, times] : known)
        listed += " " + name + ": " + std::to_string(times) + ";";
    EXPECT_TRUE(differences.empty()) << differences.size() << " of " << count
                                     << " expressions differ (as listed:" << listed << "):" << shown;
}

// One run unless told: an operand whose failure only one engine meets and
// that the known differences do not see is rare enough (a few in 20,000)
// that a fresh draw each run would fail now and then.
TEST(ExpressionParity, RandomExpressionsGiveTheSameOnBothEngines)
{
    expectSameOnBothEngines(Reading::Value, environmentNumber("WY_EXPRESSION_SEED", 1),
                            environmentNumber("WY_EXPRESSION_COUNT", 3000));
}

// A value as the condition of a WHERE keeps the rows the value, read as a
// truth, keeps: a date by its serial, a text as the number it reads as, the
// value Iif, Switch or Choose give by its own kind.
TEST(ExpressionParity, RandomConditionsKeepTheSameRowsOnBothEngines)
{
    expectSameOnBothEngines(Reading::Condition, environmentNumber("WY_EXPRESSION_SEED", 1),
                            environmentNumber("WY_EXPRESSION_COUNT", 3000) / 3);
}

class EnginesAtTheirEdges : public ::testing::TestWithParam<TestEngine> {};

// Where the engines once parted: a value as a condition, money at the ends of
// its range, a Null of an expression among typed values, a number text beyond
// a Double's range.
TEST_P(EnginesAtTheirEdges, GiveWhatVbGives)
{
    TestDatabase database(GetParam());
    Connection connection;
    ASSERT_NO_FATAL_FAILURE(makeRows(database, connection));
    struct Case {
        const char* expression;
        Reading reading;
        const char* expected; // a condition's count of rows of y
    };
    const Case cases[] = {
        // The zero date is False, however it is chosen; a text must read as a number.
        {"d", Reading::Condition, "0"},
        {"Switch(n = 0, d, True, d)", Reading::Condition, "0"},
        {"Choose(2, 255, d)", Reading::Condition, "0"},
        {"Iif(n = 0, d, 255)", Reading::Condition, "0"},
        {"Choose(1, 255, d)", Reading::Condition, "1"},
        {"Switch(n = 0, d + 1, True, d)", Reading::Condition, "1"},
        {"Switch(n = 1, d, True, 'abc')", Reading::Condition, "error: type"},
        {"Choose(2, d, '2')", Reading::Condition, "1"},
        // c holds 922337203685477: money beyond -922337203685477.5808 …
        // 922337203685477.5807 is Overflow, never the range's end.
        {"c + c", Reading::Value, "error: function: 数值溢出"},
        {"c + 1", Reading::Value, "error: function: 数值溢出"},
        {"Round(c + c, 2)", Reading::Value, "error: function: 数值溢出"},
        {"Round(CCur('922337203685477.5807'), 0)", Reading::Value, "error: function: 数值溢出"},
        {"Round(CCur('-922337203685477.5808'), 0)", Reading::Value, "error: function: 数值溢出"},
        {"CCur(922337203685477.5)", Reading::Value, "error: function: 数值溢出"},
        {"Round(c, 0)", Reading::Value, "922337203685477"},
        {"-c - c", Reading::Value, "error: function: 数值溢出"},
        // Each step of a sum is checked in its order; a Null met first ends it.
        {"c + c - c", Reading::Value, "error: function: 数值溢出"},
        {"c - c + c", Reading::Value, "922337203685477"},
        {"Null + c + c", Reading::Value, "Null"},
        {"c - 1", Reading::Value, "922337203685476"},
        {"CCur('922337203685477.5808')", Reading::Value, "error: function: 数值溢出"},
        {"CCur('-922337203685477.5809')", Reading::Value, "error: function: 数值溢出"},
        {"CCur('922337203685477.5807')", Reading::Value, "922337203685477.5807"},
        {"CCur(' -922337203685477.5808')", Reading::Value, "-922337203685477.5808"},
        {"CCur(922337203685477.5807)", Reading::Value, "922337203685477.5807"},
        {"CCur(-922337203685477.5808)", Reading::Value, "-922337203685477.5808"},
        {"Switch(0, Iif(255, Null, Null), -1, 255)", Reading::Value, "255"},
        {"Choose(1, Iif(n = 0, Null, Null), 2.5)", Reading::Value, "Null"},
        {"Iif(n = 1, -2, Iif(n = 0, Null, Null))", Reading::Value, "Null"},
        {"Format('1E+400', '0.00')", Reading::Value, "'1E+400'"},
        // Whole numbers are carried beyond a Long's range: -(the Long minimum) too, of a column or not.
        {"-m", Reading::Value, "2147483648"},
        {"-(-i - 1)", Reading::Value, "2147483648"},
        {"-CLng(-2147483648)", Reading::Value, "2147483648"},
        {"-m - 1", Reading::Value, "2147483647"},
        {"Abs(m)", Reading::Value, "2147483648"},
        {"m * -1", Reading::Value, "2147483648"},
        {"m \\ -1", Reading::Value, "2147483648"},
        {"m - 1", Reading::Value, "-2147483649"},
        // A Null of an expression where a number is wanted is the Null a Null there is.
        {"Round(1.5, Null)", Reading::Value, "error: function: 无效使用空值"},
        {"Round(1.5, Iif(n = 0, Null, Null))", Reading::Value, "error: function: 无效使用空值"},
        {"Right('abc', Iif(n = 0, Null, Null))", Reading::Value, "error: function: 无效使用空值"},
        {"Left('abc', Iif(n = 0, Null, Null))", Reading::Value, "error: function: 无效使用空值"},
        {"Mid('abc', Iif(n = 0, Null, Null))", Reading::Value, "error: function: 无效使用空值"},
        {"Mid('abc', 1, Iif(n = 0, Null, Null))", Reading::Value, "error: function: 无效使用空值"},
        {"InStr(Iif(n = 0, Null, Null), 'abc', 'b')", Reading::Value, "error: function: 无效使用空值"},
        {"Round(Iif(n = 0, Null, Null))", Reading::Value, "Null"},
    };
    for (const Case& c : cases) {
        const std::string outcome = outcomeText(connection, c.expression, "y", c.reading, true, true);
        const std::string expected = c.expected;
        // A failure by its category and the start of its text.
        EXPECT_EQ(expected.starts_with("error") ? outcome.substr(0, expected.size()) : outcome, expected)
            << c.expression << " gave " << outcome;
    }
}

// Whole-number arithmetic is 64 bits wide on both engines: a result past it
// is Overflow (SQLite would go on in a Double, read back clamped to an end),
// while the ends themselves and a Long's range carried beyond come out exact.
TEST_P(EnginesAtTheirEdges, WholeNumbersPast64BitsAreOverflow)
{
    TestDatabase database(GetParam());
    Connection connection;
    ASSERT_NO_FATAL_FAILURE(makeRows(database, connection));
    // 2^62, and the ends of 64 bits made of it; i is 2147483647, m -2147483648.
    const std::string power62 = "((CLng(2147483647) + 1) * (CLng(2147483647) + 1))";
    const std::string largest = "((" + power62 + " - 1) * 2 + 1)";
    const std::string smallest = "(-" + power62 + " * 2)";
    const struct {
        std::string expression;
        const char* expected;
    } cases[] = {
        {largest, "9223372036854775807"},
        {smallest, "-9223372036854775808"},
        {"Not " + largest, "-9223372036854775808"},
        {largest + " + " + smallest, "-1"},
        {"-" + largest, "-9223372036854775807"},
        {"i * i", "4611686014132420609"},
        {"m * m", "4611686018427387904"},
        {"m * i", "-4611686016279904256"},
        {"-m * m * 2", "-9223372036854775808"},
        {"i * i * 2 + i * 4 + 1", "9223372036854775807"},
        {"CLng(2147483647) * (Not 922337203685477)", "error: function: 数值溢出"},
        {"(-CLng(-2147483648)) * (Not 922337203685477)", "error: function: 数值溢出"},
        {"CLng(2147483647) * CLng(2147483647) * CLng(2147483647)", "error: function: 数值溢出"},
        {"i * i * i", "error: function: 数值溢出"},
        {"m * m * 2", "error: function: 数值溢出"},
        {largest + " + 1", "error: function: 数值溢出"},
        {"1 + " + largest, "error: function: 数值溢出"},
        {smallest + " - 1", "error: function: 数值溢出"},
        {largest + " - " + smallest, "error: function: 数值溢出"},
        {"-" + smallest, "error: function: 数值溢出"},
        {smallest + " * -1", "error: function: 数值溢出"},
        {largest + " * " + largest, "error: function: 数值溢出"},
        {smallest + " * " + smallest, "error: function: 数值溢出"},
        {"(Not 922337203685477) * (Not 922337203685477) * (Not 922337203685477)", "error: function: 数值溢出"},
    };
    for (const auto& c : cases) {
        const std::string outcome = outcomeText(connection, c.expression, "y", Reading::Value, true, true);
        const std::string expected = c.expected;
        EXPECT_EQ(expected.starts_with("error") ? outcome.substr(0, expected.size()) : outcome, expected)
            << c.expression << " gave " << outcome;
    }
    // Past 64 bits in a condition is the same failure.
    const std::string condition = outcomeText(connection, "i * i * i > 0", "y", Reading::Condition, true, true);
    EXPECT_TRUE(condition.starts_with("error: function: 数值溢出")) << condition;
}

INSTANTIATE_TEST_SUITE_P(BothEngines, EnginesAtTheirEdges, ::testing::Values(TestEngine::Sqlite, TestEngine::Postgres),
                         [](const auto& info) { return engineName(info.param); });

class BoundText : public ::testing::TestWithParam<TestEngine> {};

// A text bound where a whole number is compared reads as a number, as Jet
// reads it; one that is none is "Data type mismatch", never no row.
TEST_P(BoundText, ComparedWithANumberMustReadAsOne)
{
    TestDatabase database(GetParam());
    Connection connection;
    ASSERT_NO_FATAL_FAILURE(makeRows(database, connection));
    const std::pair<text::Value, const char*> cases[] = {
        {text::Value(0), "1 row"},
        {text::Value(u"0"_s), "1 row"},
        {text::Value(u"7"_s), "0 rows"},
        {text::Value::null(), "0 rows"},
        {text::Value(u"1 OR 1=1"_s), "error: type"},
        {text::Value(u""_s), "error: type"},
    };
    for (const auto& [bound, expected] : cases)
        for (const QString& sql : {u"SELECT i FROM y WHERE n = ?"_s, u"SELECT i FROM y WHERE ? = n"_s}) {
            ForwardReader reader;
            DbError error =
                reader.open(wy::db::Sql::asWritten(sql, wy::db::Sql::Written::TestPlant{}), connection, {bound});
            int rows = 0;
            while (!error.isError() && reader.next())
                ++rows;
            if (!error.isError())
                error = reader.error();
            const std::string outcome = error.isError() ? "error: " + categoryText(error.category)
                                                        : std::to_string(rows) + (rows == 1 ? " row" : " rows");
            EXPECT_EQ(outcome, expected) << sql.toStdString() << " with " << bound.toText().toStdString();
        }
}

INSTANTIATE_TEST_SUITE_P(BothEngines, BoundText, ::testing::Values(TestEngine::Sqlite, TestEngine::Postgres),
                         [](const auto& info) { return engineName(info.param); });

} // namespace
} // namespace wy::db::test
