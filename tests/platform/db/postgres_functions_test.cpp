// The Access dialect's functions on PostgreSQL give what the SQLite engine's
// give. Each case runs twice: the Access expression through the layer on
// SQLite ("SELECT <expression>"), and the PostgreSQL call with typed
// arguments over libpq after the install script. Both results are written in
// one normalised text and compared with the expected one:
//   Null                  NULL
//   a number              its standard text (numberText: 15 significant
//                         digits, "1E+16"), whole or not, integer, double
//                         or numeric alike
//   a text                'text'
//   a date                'yyyy-MM-dd[ HH:mm:ss]', the text SQLite stores it
//                         as (a timestamp on PostgreSQL)
//   a truth value         -1 or 0 (PostgreSQL's boolean predicates)
//   an error              error: <message>
// The server: the test server's database of the suite (PgTestDatabase);
// without the server the tests fail.
#include "db_test_support.h"
#include "platform/db/connection.h"
#include "platform/db/dialect/text_collation.h"
#include "platform/db/forward_reader.h"
#include "platform/db/postgres/access_functions.h"
#include "platform/text/clock.h"
#include "platform/text/dates.h"
#include "platform/text/decimal_digits.h"
#include "platform/text/numbers.h"
#include "support/pg_test_database.h"
#include "support/written_test_plant.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <libpq-fe.h>
#include <memory>
#include <random>

#include <gtest/gtest.h>

namespace wy::db {
namespace {

using namespace Qt::StringLiterals;

// PostgreSQL's type numbers of the results met here.
constexpr Oid BoolOid = 16, Int8Oid = 20, Int2Oid = 21, Int4Oid = 23, Float4Oid = 700, Float8Oid = 701,
              TimestampOid = 1114, NumericOid = 1700;

// A deleter type of its own, with no state, lets a PgResult be built from the pointer alone; with
// a function pointer as the deleter, each place would have to pass &PQclear too.
struct PgResultDeleter {
    void operator()(PGresult* r) const { PQclear(r); }
};
using PgResult = std::unique_ptr<PGresult, PgResultDeleter>;

// The test server's database of the suite, with the functions installed.
class FunctionsDatabase {
public:
    // Connects and installs the functions, stopping at the first step that fails with the reason
    // in error_. The constructor returns normally even then, so the destructor still runs. run()
    // and column() use conn_ without testing it, so error() must be read before either is called;
    // the fixture's SetUp does that.
    FunctionsDatabase()
    {
        if (database_.connectionString().isEmpty()) {
            error_ = u"no database on the test server"_s;
            return;
        }
        conn_ = PQconnectdb(database_.connectionString().toUtf8().constData());
        // PQconnectdb hands back a connection object for a failed login too. It carries the
        // message read here and has to be given to PQfinish, which the destructor does because
        // conn_ is already set.
        if (PQstatus(conn_) != CONNECTION_OK) {
            error_ = QString::fromUtf8(PQerrorMessage(conn_));
            return;
        }
        // A setting of this session, so it holds for the script below and for the tests that share
        // the connection. It keeps notices, which libpq prints to stderr by default, out of the
        // test output.
        PQclear(PQexec(conn_, "SET client_min_messages = warning"));
        // The script goes out as one string of many statements. PQexec stops at the first one that
        // fails and returns its result, so error_ then holds that statement's message; it stays
        // empty when the whole script went through.
        error_ = run(postgres::accessFunctionsScript());
    }
    ~FunctionsDatabase()
    {
        if (conn_)
            PQfinish(conn_); // before the database is dropped
    }
    // A copy would hold the same conn_, and both destructors would pass it to PQfinish.
    FunctionsDatabase(const FunctionsDatabase&) = delete;
    FunctionsDatabase& operator=(const FunctionsDatabase&) = delete;

    // Why the database is not there; empty when it is.
    const QString& error() const { return error_; }

    // Runs statements that return no rows; the error's text, or empty.
    QString run(const QString& sql)
    {
        PgResult result(PQexec(conn_, sql.toUtf8().constData()));
        // Rows are accepted and dropped, so a string of statements may end in a SELECT. PQexec
        // reports a single result for the whole string: the last one, or the first error.
        const ExecStatusType status = PQresultStatus(result.get());
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
            return {};
        // The primary message comes without the "ERROR:" prefix and without detail or context
        // lines. That is what lets a server error compare equal to the short Access messages, such
        // as "Overflow".
        return QString::fromUtf8(PQresultErrorField(result.get(), PG_DIAG_MESSAGE_PRIMARY));
    }

    // The first column of every row of a query, normalised; an error as
    // its only row.
    QStringList column(const QString& sql)
    {
        PgResult result(PQexec(conn_, sql.toUtf8().constData()));
        // An error becomes an ordinary row, so that a case can expect a failure in the same way as
        // a value: a division by zero arrives as the one row "error: Division by zero" and is
        // compared as text.
        if (PQresultStatus(result.get()) != PGRES_TUPLES_OK)
            return {u"error: "_s + QString::fromUtf8(PQresultErrorField(result.get(), PG_DIAG_MESSAGE_PRIMARY))};
        QStringList values;
        for (int row = 0; row < PQntuples(result.get()); ++row)
            values << normalised(result.get(), row);
        return values;
    }

    // The value of a query that must give exactly one row. Any other count gives a text such as "0
    // rows" or "2 rows", which fails the comparison and shows why. An error counts as one row in
    // column() and so comes through unchanged.
    QString value(const QString& sql)
    {
        const QStringList values = column(sql);
        return values.size() == 1 ? values.front() : u"%1 rows"_s.arg(values.size());
    }

    // Each amount, as numeric in place of $n, gives in sql what it gives in reference.
    void expectAlikeForAmounts(std::initializer_list<const char*> amounts, const QString& sql, const QString& reference)
    {
        // The expected side is computed by the server too, so the amounts are listed without their
        // results. The trace names the amount whose two sides differ.
        for (const char* amount : amounts) {
            SCOPED_TRACE(amount);
            // The text is pasted in as SQL, not bound: 12.34567 becomes 12.34567::numeric and NULL
            // becomes NULL::numeric. A special value has to bring its own quotes, as 'NaN' does.
            const QString n = QString::fromUtf8(amount) + u"::numeric"_s;
            // replace() changes the string it is called on, hence the copies; they keep $n in
            // place for the next amount. Each occurrence is filled in, so a reference may name $n
            // several times, as a CASE with a test and two branches does.
            EXPECT_EQ(value(QString(sql).replace(u"$n"_s, n)), value(QString(reference).replace(u"$n"_s, n)));
        }
    }

private:
    // Writes the first column of a row in the form the header describes, choosing by the type the
    // server reports for that column and not by what the text looks like. So a function that
    // returns the text 4 where a number is expected gives '4' with quotes and fails against 4.
    static QString normalised(PGresult* result, int row)
    {
        // Tested first, because PQgetvalue gives an empty string for Null as well; without this a
        // Null text would read as '' and could not be told from an empty one.
        if (PQgetisnull(result, row, 0))
            return u"NULL"_s;
        const QString text = QString::fromUtf8(PQgetvalue(result, row, 0));
        switch (PQftype(result, 0)) {
        // The server writes a boolean as t or f, while Access expects -1 or 0. The case '12' > 5
        // ends in a plain PostgreSQL comparison, comes back as t and so matches the expected -1.
        case BoolOid: return text == u"t"_s ? u"-1"_s : u"0"_s;
        case Int2Oid:
        case Int4Oid:
        case Int8Oid: return text;
        case Float4Oid:
        // The server may print up to 17 digits of a double. Passing it through numberText, the
        // same function accessValue uses for a Double, leaves both engines with the same 15
        // significant digits and the same exponent form.
        case Float8Oid: return text::numberText(text.toDouble());
        case NumericOid: {
            // A numeric is read digit by digit and not through a double, so no binary rounding
            // comes in before the text is cut to its standard form. The row for
            // '123456789012.345678' shows that form: fifteen significant digits, 123456789012.346.
            // A text that parse() does not take is left as the server wrote it, so the comparison
            // shows it.
            const auto digits = text::DecimalDigits::parse(text.toStdString());
            return digits ? QString::fromStdString(digits->standardText()) : text;
        }
        // The first 19 characters are exactly yyyy-MM-dd HH:mm:ss; a fraction of a second after
        // them is cut off. dateTimeText then writes midnight as the bare date, as in '2024-03-05',
        // and another time in full, as in '2024-03-15 12:00:00'.
        case TimestampOid:
            return u"'"_s + text::dateTimeText(QDateTime::fromString(text.left(19), u"yyyy-MM-dd HH:mm:ss"_s)) + u"'"_s;
        // Text ends here, and so does a type not named above: its text is quoted as the server
        // prints it.
        default: return u"'"_s + text + u"'"_s;
        }
    }

    // Members are destroyed after the destructor's body has run, so the connection closed there is
    // gone by the time this member drops its database.
    test::PgTestDatabase database_;
    QString error_;
    // Null until the constructor gets as far as connecting, which is why the destructor tests it.
    PGconn* conn_ = nullptr;
};

// An Access expression's value through the layer on SQLite, normalised.
QString accessValue(Connection& connection, const QString& expression)
{
    ForwardReader rows;
    // The expression is simply put after SELECT, so it may carry clauses of its own: the money
    // tests pass "Sum(金额) FROM 费 WHERE 号 = 0". An expression the layer refuses fails here, before
    // a row is asked for, and gives its Jet message in the same form as a server error.
    if (DbError error =
            rows.open(wy::db::Sql::asWritten(u"SELECT "_s + expression, wy::db::Sql::Written::TestPlant{}), connection);
        error.isError())
        return u"error: "_s + error.jetText;
    // next() returns false both at the end of the rows and on an error met while computing the
    // first row, so the error has to be looked at to tell the two apart.
    if (!rows.next())
        return rows.error().isError() ? u"error: "_s + rows.error().jetText : u"no row"_s;
    const text::Value value = rows.storedValue(0);
    // No kind is needed for dates, since they arrive as text: quoted, they match what normalised()
    // makes of a timestamp. A kind that is not listed gives a text with its number, which equals
    // no expected value and so shows up in the failure.
    switch (value.kind()) {
    case text::Value::Kind::Null: return u"NULL"_s;
    case text::Value::Kind::Integer: return QString::number(value.asInteger());
    case text::Value::Kind::Double: return text::numberText(value.asDouble());
    case text::Value::Kind::Text: return u"'"_s + value.toText() + u"'"_s;
    default: return u"kind %1"_s.arg(int(value.kind()));
    }
}

// One row of the table: the same computation written for both engines, with the result both must
// give. The last two fields are left out where the engines agree and are then null.
struct FunctionCase {
    const char* access;              // the expression as the dialect accepts it
    const char* postgres;            // the call with typed arguments
    const char* expected;            // normalised
    // Serves as the switch too: when it is set, the PostgreSQL side is compared with pgExpected,
    // while the SQLite side is still held to expected.
    const char* pgDiffers = nullptr; // why PostgreSQL gives pgExpected instead
    // Has to be given whenever pgDiffers is; a null here would turn into an empty expected text.
    const char* pgExpected = nullptr;
};

// Every function and operator at least once, with its Null and edge cases.
const std::vector<FunctionCase>& functionCases()
{
    static const std::vector<FunctionCase> cases{
        // Format: the patterns the program writes (amounts by decimals, dates
        // of report columns) and what an operator may type.
        {"Format(1234.5, '#,##0.00')", "acc_format(1234.5::float8, '#,##0.00')", "'1,234.50'"},
        {"Format(CCur(1234.5), '0.00')", "acc_format(1234.5::numeric(19,4), '0.00')", "'1234.50'"},
        {"Format(0.125, '0.00')", "acc_format(0.125::float8, '0.00')", "'0.13'"},
        {"Format('1E+400', '0.00')", "acc_format('1E+400'::text, '0.00')", "'1E+400'"}, // beyond a Double: no number
        {"Format(2.5, '0')", "acc_format(2.5::float8, '0')", "'3'"},
        {"Format(-0.004, '0.00')", "acc_format(-0.004::float8, '0.00')", "'0.00'"},
        {"Format(12.6, '0.')", "acc_format(12.6::float8, '0.')", "'13'"},
        {"Format(1, '0.##')", "acc_format(1::integer, '0.##')", "'1'"},
        {"Format(-5, '0;(0)')", "acc_format((-5)::bigint, '0;(0)')", "'(5)'"},
        {"Format(0, '0;-0;\"零\"')", "acc_format(0::integer, '0;-0;\"零\"')", "'零'"},
        {"Format(0.256, '0.0%')", "acc_format(0.256::float8, '0.0%')", "'25.6%'"},
        {"Format(1234567, '#,##0')", "acc_format(1234567::integer, '#,##0')", "'1,234,567'"},
        {"Format(5, '￥0.00元')", "acc_format(5::smallint, '￥0.00元')", "'￥5.00元'"},
        {"Format(0.5, '0.0#')", "acc_format(0.5::float8, '0.0#')", "'0.5'"},
        {"Format(0.05, '#,##0.00')", "acc_format(0.05::numeric(19,4), '#,##0.00')", "'0.05'"},
        {"Format(0.5, '.00')", "acc_format(0.5::float8, '.00')", "'.50'"},
        {"Format(12345, '00')", "acc_format(12345::integer, '00')", "'12345'"},
        {"Format(-1234.5, 'Currency')", "acc_format(-1234.5::numeric(19,4), 'Currency')", "'-￥1,234.50'"},
        {"Format(1, 'Yes/No')", "acc_format(1::integer, 'Yes/No')", "'Yes'"},
        {"Format(3)", "acc_format(3::integer)", "'3'"},
        {"Format(0.1 + 0.2, '')", "acc_format(0.1::float8 + 0.2::float8, '')", "'0.3'"},
        {"Format('12.345', '0.00')", "acc_format('12.345'::text, '0.00')", "'12.35'"},
        {"Format('abc', '0.00')", "acc_format('abc'::text, '0.00')", "'abc'"},
        {"Format(Null, '0.00')", "acc_format(NULL::numeric, '0.00')", "NULL"},
        {"Format(#2024-03-05 14:07:09#, 'yyyy-mm-dd hh:mm')",
         "acc_format('2024-03-05 14:07:09'::timestamp, 'yyyy-mm-dd hh:mm')", "'2024-03-05 14:07'"},
        {"Format(#2024-03-05#, 'yyyy-mm-dd')", "acc_format('2024-03-05'::timestamp, 'yyyy-mm-dd')", "'2024-03-05'"},
        {"Format(#2024-03-05 14:07:09#, 'hh:mm')", "acc_format('2024-03-05 14:07:09'::timestamp, 'hh:mm')", "'14:07'"},
        {"Format(#2024-03-05#, 'yyyy年m月d日 dddd ddd mmm mmmm q y ww w')",
         "acc_format('2024-03-05'::timestamp, 'yyyy年m月d日 dddd ddd mmm mmmm q y ww w')",
         "'2024年3月5日 星期二 周二 3月 三月 1 65 10 3'"},
        {"Format(#2020-05-24 20:26:33#, 'yy/m/d h:m:s')",
         "acc_format('2020-05-24 20:26:33'::timestamp, 'yy/m/d h:m:s')", "'20/5/24 20:26:33'"},
        {"Format(#2005-09-29#, 'dddddd')", "acc_format('2005-09-29'::timestamp, 'dddddd')", "'2005年9月29日'"},
        {"Format('2024-3-5', 'Long Date')", "acc_format('2024-3-5'::text, 'Long Date')", "'2024年3月5日'"},
        {"Format(#2024-03-05#, 'w', 2)", "acc_format('2024-03-05'::timestamp, 'w', 2)", "'2'"},
        {"Format(1, '0', 8)", "acc_format(1::integer, '0', 8)", "error: Invalid procedure call or argument"},
        // Text functions.
        {"Str(12)", "acc_str(12::integer)", "' 12'"},
        {"Str(-1.5)", "acc_str(-1.5::float8)", "'-1.5'"},
        {"Trim('  a b  ')", "acc_trim('  a b  '::text)", "'a b'"},
        {"LTrim('  a  ') & '|'", "acc_ltrim('  a  '::text) || '|'", "'a  |'"},
        {"RTrim('  a  ') & '|'", "acc_rtrim('  a  '::text) || '|'", "'  a|'"},
        {"Len('汉字ab')", "acc_len('汉字ab'::text)", "4"},
        {"Len(12.5)", "acc_len(12.5::float8)", "4"},
        {"Len(Null)", "acc_len(NULL::text)", "NULL"},
        {"Mid('abcdef', 2, 3)", "acc_mid('abcdef'::text, 2, 3)", "'bcd'"},
        {"Mid(12345, 2)", "acc_mid(12345::integer, 2)", "'2345'"},
        {"Mid('abc', 5)", "acc_mid('abc'::text, 5)", "''"},
        {"Mid(Null, 1, 2)", "acc_mid(NULL::text, 1, 2)", "NULL"},
        {"Mid('abc', 0)", "acc_mid('abc'::text, 0)", "error: Invalid procedure call or argument"},
        {"Mid('abc', 1.5, 1)", "acc_mid('abc'::text, 1.5, 1)", "'b'"},
        {"Left('汉字ab', 3)", "acc_left('汉字ab'::text, 3)", "'汉字a'"},
        {"Right('abc', 5)", "acc_right('abc'::text, 5)", "'abc'"},
        {"Left('abc', -1)", "acc_left('abc'::text, -1)", "error: Invalid procedure call or argument"},
        {"Asc('啊')", "acc_asc('啊'::text)", "-20319"},
        {"Asc('A')", "acc_asc('A'::text)", "65"},
        {"Asc('')", "acc_asc(''::text)", "error: Invalid procedure call or argument"},
        {"Chr(-20319)", "acc_chr(-20319)", "'啊'"},
        {"Chr(65)", "acc_chr(65)", "'A'"},
        {"Chr(200)", "acc_chr(200)", "error: Invalid procedure call or argument"},
        {"Chr(128)", "acc_chr(128)", "'€'"},
        {"Asc('€')", "acc_asc('€'::text)", "128"},
        {"Asc('ｶ')", "acc_asc('ｶ'::text)", "63"},
        {"CStr(1.5)", "acc_cstr(1.5::numeric(19,4))", "'1.5'"},
        {"CStr(#2024-03-05#)", "acc_cstr('2024-03-05'::timestamp)", "'2024-03-05'"},
        {"CStr(1E+100)", "acc_cstr(1e100::float8)", "'1E+100'"},
        {"CStr(Null)", "acc_cstr(NULL::text)", "error: Invalid use of Null"},
        {"InStr('aBcabc', 'BC')", "acc_instr('aBcabc'::text, 'BC'::text)", "2"},
        {"InStr(3, 'aBcabc', 'BC')", "acc_instr(3, 'aBcabc'::text, 'BC'::text)", "5"},
        {"InStr(1, 'aBcabc', 'bc', 0)", "acc_instr(1, 'aBcabc'::text, 'bc'::text, 0)", "5"},
        {"InStr(1, 'abc', '')", "acc_instr(1, 'abc'::text, ''::text)", "1"},
        {"InStr('abc', Null)", "acc_instr('abc'::text, NULL::text)", "NULL"},
        {"InStr(0, 'abc', 'b')", "acc_instr(0, 'abc'::text, 'b'::text)", "error: Invalid procedure call or argument"},
        {"InStrRev('abcabc', 'BC')", "acc_instrrev('abcabc'::text, 'BC'::text)", "5"},
        {"InStrRev('abcabc', 'bc', 4)", "acc_instrrev('abcabc'::text, 'bc'::text, 4)", "2"},
        {"InStrRev('abcabc', 'BC', -1, 0)", "acc_instrrev('abcabc'::text, 'BC'::text, -1, 0)", "0"},
        {"UCase('abc汉')", "acc_ucase('abc汉'::text)", "'ABC汉'"},
        {"LCase('ÄBC')", "acc_lcase('ÄBC'::text)", "'äbc'"},
        {"Space(3) & '|'", "acc_space(3) || '|'", "'   |'"},
        {"Space(65536)", "acc_space(65536)", "error: Invalid procedure call or argument"},
        {"String(3, 'xy')", "acc_string(3, 'xy'::text)", "'xxx'"},
        {"String(3, 65)", "acc_string(3, 65::integer)", "'AAA'"},
        {"String(Null, 'x')", "acc_string(NULL, 'x'::text)", "NULL"},
        {"StrComp('abc', 'ABD')", "acc_strcomp('abc'::text, 'ABD'::text)", "-1"},
        {"StrComp('abc', 'ABC')", "acc_strcomp('abc'::text, 'ABC'::text)", "0"},
        {"StrComp('abc', 'ABC', 0)", "acc_strcomp('abc'::text, 'ABC'::text, 0)", "1"},
        {"StrComp('啊', 'b')", "acc_strcomp('啊'::text, 'b'::text)", "1"},
        {"Replace('aXbxc', 'x', '-')", "acc_replace('aXbxc'::text, 'x'::text, '-')", "'aXb-c'"},
        {"Replace('aXbxc', 'x', '-', 2, -1, 1)", "acc_replace('aXbxc'::text, 'x'::text, '-', 2, -1, 1)", "'-b-c'"},
        {"Replace('aaaa', 'a', 'b', 1, 2)", "acc_replace('aaaa'::text, 'a'::text, 'b', 1, 2)", "'bbaa'"},
        {"Replace(Null, 'a', 'b')", "acc_replace(NULL::text, 'a'::text, 'b')", "error: Invalid use of Null"},
        // Number functions.
        {"Val(' -1.5e2x')", "acc_val(' -1.5e2x'::text)", "-150"},
        {"Val('1 2 3')", "acc_val('1 2 3'::text)", "123"},
        {"Val('&HFF')", "acc_val('&HFF'::text)", "255"},
        {"Val('abc')", "acc_val('abc'::text)", "0"},
        {"Val(Null)", "acc_val(NULL::text)", "NULL"},
        {"Int(-2.5)", "acc_int(-2.5::float8)", "-3"},
        {"Fix(-2.5)", "acc_fix(-2.5::numeric(19,4))", "-2"},
        {"Int('7.9')", "acc_int('7.9'::text)", "7"},
        {"Abs(-3)", "acc_abs((-3)::integer)", "3"},
        {"Sgn(-0.5)", "acc_sgn(-0.5::float8)", "-1"},
        {"Sqr(16)", "acc_sqr(16::integer)", "4"},
        {"Sqr(-1)", "acc_sqr((-1)::integer)", "error: Invalid procedure call or argument"},
        {"Exp(1)", "acc_exp(1::integer)", "2.71828182845905"},
        {"Exp(1000)", "acc_exp(1000::integer)", "error: Overflow"},
        {"Log(Exp(2))", "acc_log(acc_exp(2::integer))", "2"},
        {"Log(0)", "acc_log(0::integer)", "error: Invalid procedure call or argument"},
        {"Round(2.5)", "acc_round(2.5::float8)", "2"},
        {"Round(3.5)", "acc_round(3.5::float8)", "4"},
        {"Round(-2.5)", "acc_round(-2.5::float8)", "-2"},
        {"Round(2.675, 2)", "acc_round(2.675::float8, 2)", "2.68"},
        {"Round(0.125, 2)", "acc_round(0.125::numeric(19,4), 2)", "0.12"},
        {"Round(7)", "acc_round(7::integer)", "7"},
        {"Round('12.345', 2)", "acc_round('12.345'::text, 2)", "12.34"},
        {"Round(Null)", "acc_round(NULL::float8)", "NULL"},
        {"Round(1.5, -1)", "acc_round(1.5::float8, -1)", "error: Invalid procedure call or argument"},
        {"Round('x')", "acc_round('x'::text)", "error: Data type mismatch in criteria expression."},
        {"Hex(255)", "acc_hex(255::integer)", "'FF'"},
        {"Hex(-1)", "acc_hex((-1)::integer)", "'FFFF'"},
        {"Hex(-32769)", "acc_hex((-32769)::integer)", "'FFFF7FFF'"},
        {"Hex(2.5)", "acc_hex(2.5::float8)", "'2'"},
        {"Hex(2147483648)", "acc_hex(2147483648::bigint)", "error: Overflow"},
        {"Oct(8)", "acc_oct(8::integer)", "'10'"},
        {"Oct(Null)", "acc_oct(NULL::integer)", "NULL"},
        // Conversion functions.
        {"CDate('2024/3/5 14:20')", "acc_cdate('2024/3/5 14:20'::text)", "'2024-03-05 14:20:00'"},
        {"CDate(45366.5)", "acc_cdate(45366.5::float8)", "'2024-03-15 12:00:00'"},
        {"CDate('x')", "acc_cdate('x'::text)", "error: Data type mismatch in criteria expression."},
        {"CDate(2958465)", "acc_cdate(2958465::integer)", "'9999-12-31'"},
        {"CDate(2958466)", "acc_cdate(2958466::integer)", "error: Overflow"},
        {"CDate(-769944)", "acc_cdate((-769944)::integer)", "error: Overflow"},
        // A serial beyond the years 100 … 9999 is no date.
        {"Year(-2500000)", "acc_year((-2500000)::integer)", "error: Overflow"},
        {"Month(-1572828)", "acc_month((-1572828)::integer)", "error: Overflow"},
        {"Year(1E+20)", "acc_year(1e20::float8)", "error: Overflow"},
        {"CDbl('1.5')", "acc_cdbl('1.5'::text)", "1.5"},
        {"CDbl(Null)", "acc_cdbl(NULL::text)", "error: Invalid use of Null"},
        {"CSng(0.1)", "acc_csng(0.1::float8)", "0.100000001490116"},
        {"CInt(2.5)", "acc_cint(2.5::float8)", "2"},
        {"CInt(3.5)", "acc_cint(3.5::numeric(19,4))", "4"},
        {"CInt(32768)", "acc_cint(32768::integer)", "error: Overflow"},
        {"CLng('-7.5')", "acc_clng('-7.5'::text)", "-8"},
        {"CByte(-1)", "acc_cbyte((-1)::integer)", "error: Overflow"},
        {"CCur(1.23455)", "acc_ccur(1.23455::float8)", "1.2346"},
        {"CCur(1.23445)", "acc_ccur(1.23445::numeric)", "1.2344"},
        {"CCur(Null)", "acc_ccur(NULL::numeric)", "error: Invalid use of Null"},
        // Money's range: a text's own digits, a Double's fifteen.
        {"CCur('922337203685477.5808')", "acc_ccur('922337203685477.5808'::text)", "error: Overflow"},
        {"CCur(922337203685477.5)", "acc_ccur(922337203685477.5::float8)", "error: Overflow"},
        {"CBool(' Yes ')", "acc_cbool(' Yes '::text)", "-1"},
        {"CBool(0.0)", "acc_cbool(0.0::float8)", "0"},
        {"CBool('x')", "acc_cbool('x'::text)", "error: Data type mismatch in criteria expression."},
        {"IsNumeric('1e5')", "acc_isnumeric('1e5'::text)", "-1"},
        {"IsNumeric('1e')", "acc_isnumeric('1e'::text)", "0"},
        {"IsNumeric(Null)", "acc_isnumeric(NULL::text)", "0"},
        {"IsNumeric(#2024-03-05#)", "acc_isnumeric('2024-03-05'::timestamp)", "0"},
        {"IsDate('2024-02-30')", "acc_isdate('2024-02-30'::text)", "0"},
        {"IsDate(' 2024.2.29 ')", "acc_isdate(' 2024.2.29 '::text)", "-1"},
        {"IsDate(#2024-03-05#)", "acc_isdate('2024-03-05'::timestamp)", "-1"},
        {"IsDate(5)", "acc_isdate(5::integer)", "0"},
        {"Switch(0, 1, -1, 2)", "acc_switch(0, 1, -1, 2)", "2"},
        {"Switch(0, 1)", "acc_switch(0, 1)", "NULL"},
        {"Switch(Null, 'a', '1', 'b')", "acc_switch(NULL, 'a'::text, '1'::text, 'b'::text)", "'b'"},
        {"Switch(1 > 2, 'a', 3 > 2, 'b')", "acc_switch((1 > 2)::int::text, 'a', (3 > 2)::int::text, 'b')", "'b'"},
        {"Choose(2, 'a', 'b', 'c')", "acc_choose(2, 'a'::text, 'b', 'c')", "'b'"},
        {"Choose(1.5, 'a', 'b')", "acc_choose(1.5, 'a'::text, 'b')", "'b'"},
        {"Choose(4, 'a', 'b')", "acc_choose(4, 'a'::text, 'b')", "NULL"},
        // Date functions.
        {"Date()", "acc_date()", "'2024-03-15'"},
        {"DateValue('2024-03-15 10:00')", "acc_datevalue('2024-03-15 10:00'::text)", "'2024-03-15'"},
        {"Year(#2024-03-15#)", "acc_year('2024-03-15'::timestamp)", "2024"},
        {"Month('2024-03-15')", "acc_month('2024-03-15'::text)", "3"},
        {"Day(45366)", "acc_day(45366::integer)", "15"},
        {"Hour(#2024-03-15 10:11:12#)", "acc_hour('2024-03-15 10:11:12'::timestamp)", "10"},
        {"Minute(#2024-03-15 10:11:12#)", "acc_minute('2024-03-15 10:11:12'::timestamp)", "11"},
        {"Second(#2024-03-15 10:11:12#)", "acc_second('2024-03-15 10:11:12'::timestamp)", "12"},
        {"Year(Null)", "acc_year(NULL::timestamp)", "NULL"},
        {"Year('x')", "acc_year('x'::text)", "error: Data type mismatch in criteria expression."},
        {"Weekday(#2024-03-15#)", "acc_weekday('2024-03-15'::timestamp)", "6"},
        {"Weekday(#2024-03-15#, 2)", "acc_weekday('2024-03-15'::timestamp, 2)", "5"},
        {"Weekday(#2024-03-15#, 9)", "acc_weekday('2024-03-15'::timestamp, 9)",
         "error: Invalid procedure call or argument"},
        {"DatePart('ww', #2024-01-01#, 1, 2)", "acc_datepart('ww', '2024-01-01'::timestamp, 1, 2)", "1"},
        {"DatePart('ww', #2021-01-01#, 2, 2)", "acc_datepart('ww', '2021-01-01'::timestamp, 2, 2)", "53"},
        {"DatePart('q', #2024-05-01#)", "acc_datepart('q', '2024-05-01'::timestamp)", "2"},
        {"DatePart('y', #2024-03-15#)", "acc_datepart('y', '2024-03-15'::timestamp)", "75"},
        {"DatePart('x', #2024-03-15#)", "acc_datepart('x', '2024-03-15'::timestamp)",
         "error: Invalid procedure call or argument"},
        {"DateAdd('m', 1, #2024-01-31#)", "acc_dateadd('m', 1, '2024-01-31'::timestamp)", "'2024-02-29'"},
        {"DateAdd('yyyy', 1, #2024-02-29#)", "acc_dateadd('yyyy', 1, '2024-02-29'::timestamp)", "'2025-02-28'"},
        {"DateAdd('h', -1, '2024-03-01')", "acc_dateadd('h', -1, '2024-03-01'::text)", "'2024-02-29 23:00:00'"},
        {"DateAdd('d', 1.9, #2024-03-01#)", "acc_dateadd('d', 1.9::float8, '2024-03-01'::timestamp)", "'2024-03-02'"},
        {"DateAdd('yyyy', 8000, #2024-03-01#)", "acc_dateadd('yyyy', 8000, '2024-03-01'::timestamp)",
         "error: Invalid procedure call or argument"},
        {"DateAdd('d', Null, #2024-03-01#)", "acc_dateadd('d', NULL::integer, '2024-03-01'::timestamp)", "NULL"},
        {"DateDiff('m', #2024-01-31#, #2024-03-01#)",
         "acc_datediff('m', '2024-01-31'::timestamp, '2024-03-01'::timestamp)", "2"},
        {"DateDiff('ww', #2024-03-01#, #2024-03-15#)",
         "acc_datediff('ww', '2024-03-01'::timestamp, '2024-03-15'::timestamp)", "2"},
        {"DateDiff('h', #2024-03-01 10:59#, #2024-03-01 11:00#)",
         "acc_datediff('h', '2024-03-01 10:59'::timestamp, '2024-03-01 11:00'::timestamp)", "1"},
        {"DateDiff('d', '2024-03-15', '2024-03-01')", "acc_datediff('d', '2024-03-15'::text, '2024-03-01'::text)",
         "-14"},
        {"DateDiff('yyyy', #2023-12-31#, #2024-01-01#)",
         "acc_datediff('yyyy', '2023-12-31'::timestamp, '2024-01-01'::timestamp)", "1"},
        {"DateSerial(24, 14, 0)", "acc_dateserial(24, 14, 0)", "'2025-01-31'"},
        {"DateSerial(2024, 1, Null)", "acc_dateserial(2024, 1, NULL)", "NULL"},
        {"DateSerial(10000, 1, 1)", "acc_dateserial(10000, 1, 1)", "error: Invalid procedure call or argument"},
        {"TimeSerial(14, 20, 0)", "acc_timeserial(14, 20, 0)", "'1899-12-30 14:20:00'"},
        // Operators.
        {"-'12'", "-acc_num('12'::text)", "-12"},
        {"'12' > 5", "acc_num('12'::text) > 5", "-1"},
        {"-'x'", "-acc_num('x'::text)", "error: Data type mismatch in criteria expression."},
        {"'3' + 4", "acc_add('3'::text, 4::integer)", "7"},
        {"'a' + CStr(1)", "acc_add('a'::text, acc_cstr(1))", "'a1'"},
        {"'a' + 4", "acc_add('a'::text, 4::integer)", "error: Data type mismatch in criteria expression."},
        {"'12' / 4", "acc_div('12'::text, 4::integer)", "3"},
        {"1 / 3", "acc_div(1::integer, 3::integer)", "0.333333333333333"},
        {"1 / 0", "acc_div(1::integer, 0::integer)", "error: Division by zero"},
        {"Null / 0", "acc_div(NULL::integer, 0::integer)", "NULL"},
        {"7.5 \\ 2", "acc_idiv(7.5::float8, 2::integer)", "4"},
        {"-7 \\ 2", "acc_idiv((-7)::integer, 2::integer)", "-3"},
        {"-7 Mod 3", "acc_mod((-7)::integer, 3::integer)", "-1"},
        {"7 Mod 0", "acc_mod(7::integer, 0::integer)", "error: Division by zero"},
        {"2 ^ 10", "acc_pow(2::integer, 10::integer)", "1024"},
        {"(-8) ^ 0.5", "acc_pow((-8)::integer, 0.5::float8)", "error: Invalid procedure call or argument"},
        {"12 And 3", "acc_and(12::integer, 3::integer)", "0"},
        {"Null And 0", "acc_and(NULL::integer, 0::integer)", "0"},
        {"Null And 1", "acc_and(NULL::integer, 1::integer)", "NULL"},
        {"12 Or 3", "acc_or(12::integer, 3::integer)", "15"},
        {"Null Or -1", "acc_or(NULL::integer, -1::integer)", "-1"},
        {"12 Xor 10", "acc_xor(12::integer, 10::integer)", "6"},
        {"12 Eqv 10", "acc_eqv(12::integer, 10::integer)", "-7"},
        {"0 Imp Null", "acc_imp(0::integer, NULL::integer)", "-1"},
        {"Null Imp 0", "acc_imp(NULL::integer, 0::integer)", "NULL"},
        {"5 Imp 3", "acc_imp(5::integer, 3::integer)", "-5"},
        {"Not 0", "acc_not(0::integer)", "-1"},
        {"Not 2.5", "acc_not(2.5::float8)", "-3"},
        {"'a' & Null & 'b'", "acc_cat('a', NULL, 'b')", "'ab'"},
        {"Null & Null", "acc_cat(NULL, NULL)", "NULL"},
        {"'n' & 1.5 & #2024-03-05#",
         "acc_cat('n', acc_text_of(1.5::numeric(19,4)), acc_text_of('2024-03-05'::timestamp))", "'n1.52024-03-05'"},
        {"Len(String(65535, 'x') & '汉')", "length(acc_cat(acc_string(65535, 'x'::text), '汉'))",
         "error: Invalid procedure call or argument"},
        {"'Hello' Like 'h%O'", "acc_like('Hello'::text, 'h%O'::text)", "-1"},
        {"'a]b' Like 'a[]]b'", "acc_like('a]b'::text, 'a[]]b'::text)", "-1"},
        {"'abc' Like 'a[!x-z]c'", "acc_like('abc'::text, 'a[!x-z]c'::text)", "-1"},
        {"'abc' Like 'a.c'", "acc_like('abc'::text, 'a.c'::text)", "0"},
        {"'a*c' Like 'a*c'", "acc_like('a*c'::text, 'a*c'::text)", "-1"},
        {"'汉字' Like '汉_'", "acc_like('汉字'::text, '汉_'::text)", "-1"},
        {"'Ä' Like 'ä'", "acc_like('Ä'::text, 'ä'::text)", "-1"},
        {"Null Like 'a'", "acc_like(NULL::text, 'a'::text)", "NULL"},
        {"'' Like ''", "acc_like(''::text, ''::text)", "-1"},
        {"Str(65535 - 1E+20)", "acc_str(65535 - 1e20::float8)", "'-9.99999999999999E+19'"},
        {"Val('1E-0520')", "acc_val('1E-0520'::text)", "0"},
        {"Null \\ 0", "acc_idiv(NULL::text, 0)", "NULL"},
        {"Null Mod 'abc'", "acc_mod(NULL::text, 'abc'::text)", "NULL"},
        {"'a' Xor Null", "acc_xor('a'::text, NULL::text)", "NULL"},
        {"CStr('2024-3-5') = #2024-03-05#", "acc_cv(7, acc_cstr('2024-3-5'::text), NULL::timestamp) = '2024-03-05'",
         "-1"},
        {"CStr('x') = #2024-03-05#", "acc_cv(7, acc_cstr('x'::text), NULL::timestamp) = '2024-03-05'",
         "error: Data type mismatch in criteria expression."},
        {"CCur(0.12345)", "acc_cv(6, 0.12345::float8, NULL::numeric)", "0.1234"},
        {"CCur(1E+300)", "acc_cv(6, 1e300::float8, NULL::numeric)", "error: Overflow"},
        {"CCur(922337203685478)", "acc_cv(6, 922337203685478::numeric, NULL::numeric)", "error: Overflow"},
        {"CBool('yes')", "acc_cv(11, 'yes'::text, NULL::integer)", "-1"},
        {"CLng(70000.5)", "acc_cv(3, 70000.5::numeric, NULL::integer)", "70000"},
        {"CInt(70000)", "acc_cv(2, 70000::integer, NULL::smallint)", "error: Overflow"},
        {"CStr(1.5)", "acc_cv(202, 1.5::float8, NULL::text)", "'1.5'"},
        // Texts of the forms the program binds are read at once; at the edges
        // of each form they take the general way, with the same results.
        {"CLng('2147483647')", "acc_cv(3, '2147483647'::text, NULL::integer)", "2147483647"},
        {"CLng('-2147483649')", "acc_cv(3, '-2147483649'::text, NULL::integer)", "error: Overflow"},
        {"CInt('-32769')", "acc_cv(2, '-32769'::text, NULL::smallint)", "error: Overflow"},
        {"CCur('-12.34565')", "acc_cv(6, '-12.34565'::text, NULL::numeric)", "-12.3456"},
        {"CCur('0.00015')", "acc_cv(6, '0.00015'::text, NULL::numeric)", "0.0002"},
        {"CCur('123456789012.345678')", "acc_cv(6, '123456789012.345678'::text, NULL::numeric)", "123456789012.346"},
        {"CCur('922337203685477')", "acc_cv(6, '922337203685477'::text, NULL::numeric)", "922337203685477"},
        {"CCur('999999999999999')", "acc_cv(6, '999999999999999'::text, NULL::numeric)", "error: Overflow"},
        {"CDate('2024-02-29 10:30:00')", "acc_cv(7, '2024-02-29 10:30:00'::text, NULL::timestamp)",
         "'2024-02-29 10:30:00'"},
        {"CStr('2023-02-29') = #2024-03-05#", "acc_cv(7, '2023-02-29'::text, NULL::timestamp) = '2024-03-05'",
         "error: Data type mismatch in criteria expression."},
        {"Val(Format(0.125, '0.00'))", "acc_rounded_format(0.125::float8, '0.00', 1)", "0.13"},
        {"Val(Format(CCur(2.345), '0.00'))", "acc_rounded_format(2.345::numeric(19,4), '0.00', 1)", "2.35"},
        {"Val(Format('2.345', '0.00'))", "acc_rounded_format('2.345'::text, '0.00', 1)", "2.35"},
        {"Val(Format(7, '0.00'))", "acc_rounded_format(7::integer, '0.00', 1)", "7"},
        {"Val(Format(Null, '0'))", "acc_rounded_format(NULL::float8, '0', 1)", "NULL"},
        // Stored in a number column at once, a text takes the column's conversion.
        {"CCur(Format('2.345', '0.00'))", "acc_rounded_format('2.345'::text, '0.00', 0)", "2.35"},
        {"CCur(Format('abc', '0.00'))", "acc_rounded_format('abc'::text, '0.00', 0)",
         "error: Data type mismatch in criteria expression."},
        {"CCur(Format('', '0.00'))", "acc_rounded_format(''::text, '0.00', 0)",
         "error: Data type mismatch in criteria expression."},
        {"#2024-03-15# + 1.5", "acc_date_add('2024-03-15'::timestamp, 1.5::float8)", "'2024-03-16 12:00:00'"},
        {"#2024-03-15# - 15", "acc_date_add('2024-03-15'::timestamp, -15)", "'2024-02-29'"},
        {"#9999-12-31# + 1", "acc_date_add('9999-12-31'::timestamp, 1)", "error: Overflow"},
        {"#2024-03-15 12:00# - #2024-03-01#", "acc_date_diff('2024-03-15 12:00'::timestamp, '2024-03-01'::timestamp)",
         "14.5"},
        // Beyond the Basic Multilingual Plane SQLite counts UTF-16 units.
        {"Len('𠀀')", "acc_len('𠀀'::text)", "2", "PostgreSQL counts characters", "1"},
        // Chr(0) is a text of one NUL character on SQLite.
        {"Len(Chr(0))", "length(acc_chr(0))", "1", "a PostgreSQL text holds no NUL character",
         "error: Invalid procedure call or argument"},
    };
    // Two rows, the last ones, set pgDiffers. Some results above are easier to check step by step.
    // DateSerial(24, 14, 0) reads year 24 as 2024, takes month 14 as February 2025, and day 0 as
    // the day before its first, 2025-01-31. 12 Eqv 10 inverts 12 Xor 10, which is 6, and gives -7.
    // 5 Imp 3 is (Not 5) Or 3, that is -6 Or 3, and gives -5.
    return cases;
}

// The tests share one PostgreSQL database and one session, while each gets an in-memory SQLite
// connection of its own. So a table, a collation or a setting made on the server by one test is
// still there in the next, and each test has to choose names that no other one creates.
class PostgresFunctions : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, so the script is installed once and not for
    // each test. A failure is not reported here; it stays in error() for SetUp.
    static void SetUpTestSuite() { database = new FunctionsDatabase; }
    // Deleting the object closes its connection and drops the database while the test program
    // still runs. The pointer goes back to null, so a repeated run of the suite starts from a
    // clean state.
    static void TearDownTestSuite()
    {
        delete database;
        database = nullptr;
    }
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test's body from running, so the bodies may use
        // database without asking again, and each test reports the reason it could not run.
        ASSERT_TRUE(database->error().isEmpty()) << database->error().toStdString();
        ASSERT_OK(sqlite.openInMemory());
    }

    static FunctionsDatabase* database;
    // googletest builds a new fixture object for each test, so this connection starts out unopened
    // each time and SetUp has to open it.
    Connection sqlite;
};

// Null until SetUpTestSuite creates the object, so nothing may use it in the setup of static
// variables.
FunctionsDatabase* PostgresFunctions::database = nullptr;

TEST_F(PostgresFunctions, GiveWhatSqliteGives)
{
    // Date() has to give the same day on both engines whenever the test runs. The layer on SQLite
    // takes it from this clock; the time of 00:30 must not show in the result, which is expected
    // to be '2024-03-15' alone.
    text::Clock::setFixed(QDateTime(QDate(2024, 3, 15), QTime(0, 30)));
    // The server's half of the same day, as a setting of the session that acc_date() goes by. If
    // the two dates here ever differ, the Date() row fails on one of the sides.
    ASSERT_EQ(database->run(u"SET wy.today = '2024-03-15'"_s), QString());
    for (const FunctionCase& c : functionCases()) {
        // Added to the messages of both comparisons below, which would otherwise not say which row
        // of the table they belong to.
        SCOPED_TRACE(c.access);
        // The comparisons are EXPECT and not ASSERT, so a wrong row does not hide the ones after
        // it and a single run lists each mismatch.
        EXPECT_EQ(accessValue(sqlite, QString::fromUtf8(c.access)), QString::fromUtf8(c.expected)) << "on SQLite";
        // For Len(Chr(0)) the SQLite side above must give 1, while here pgDiffers is set and the
        // server must give "error: Invalid procedure call or argument". Rows without pgDiffers are
        // held to the same text on both sides.
        EXPECT_EQ(database->value(u"SELECT "_s + QString::fromUtf8(c.postgres)),
                  QString::fromUtf8(c.pgDiffers ? c.pgExpected : c.expected))
            << "on PostgreSQL: " << c.postgres;
    }
}

// Values drawn at random (a fixed seed) through the functions whose rules
// have the most corners: both engines give the same for every one.
TEST_F(PostgresFunctions, AgreeOnValuesDrawnAtRandom)
{
    // The seed is a constant, so a failure comes back on the next run with the same values. Each
    // draw moves the generator on, so adding, removing or reordering one changes the values that
    // follow it.
    std::mt19937 draw(7);
    // Takes one entry of the list by a drawn index. The remainder lies between 0 and the size less
    // one, so the list must not be empty.
    const auto pick = [&](std::initializer_list<const char*> list) {
        return QString::fromUtf8(*(list.begin() + draw() % list.size()));
    };
    // Strings together zero to five picks. The empty word is a wanted case, since an empty text
    // has rules of its own in InStr, Replace and Like. No list passed in has a single quote, so a
    // word can stand between quotes in both dialects without escaping.
    const auto word = [&](std::initializer_list<const char*> letters) {
        QString w;
        for (int n = int(draw() % 6); n > 0; --n)
            w += pick(letters);
        return w;
    };
    for (int i = 0; i < 400; ++i) {
        // A whole number from -100000 to 100000 times a power of two from 2^-30 to 2^9, so the
        // value is exact as a double and the halves that rounding turns on do occur: 5 times 2^-1
        // is 2.5. Written with 16 decimals after the first digit, 17 digits in all, it reads back
        // as the same double on both engines.
        const QString x = QString::number(std::ldexp(double(draw() % 200001) - 100000, int(draw() % 40) - 30), 'e', 16);
        const QString pattern =
            pick({"0.00", "#,##0.00", "0.0#", "0%", "#.###", "0.00;(0.00);\"零\"", "0.", "Standard"});
        // Made of pieces of numbers, so that Val and IsNumeric meet half-finished ones: an
        // exponent without digits, two signs, a blank in the middle, or the start of the &H and &O
        // forms.
        const QString number = word({"1", "0", "9", ".", "e", "d", "-", "+", " ", "&", "H", "O", "F", "x"});
        // The text for the searches, mixed with characters that mean something in a Like pattern,
        // and with é and É, whose case lies beyond ASCII.
        const QString a = word({"a", "B", "b", "汉", "%", "_", "[", "]", "!", "-", "?", "é", "É"});
        // Used as the Like pattern below. Brackets are left out, so random patterns have no
        // character groups; those are met by fixed rows in functionCases().
        const QString b = word({"a", "B", "汉", "%", "_", "?", "É"});
        // A day from 2000-01-01 on, within the next 19,999 days. The seconds are multiplied by 0
        // or 1, so about half the dates fall on midnight, where the text has no time part and both
        // readers must accept the short form.
        const QString date = text::dateTimeText(QDateTime(QDate(2000, 1, 1).addDays(int(draw() % 20000)),
                                                          QTime(0, 0).addSecs(int(draw() % 86400) * int(draw() % 2))));
        const QString interval = pick({"yyyy", "q", "m", "y", "d", "w", "ww", "h", "n", "s"});
        const QString datePattern = pick({"yyyy-mm-dd hh:nn:ss", "ddddd dddd ww w q y", "yy/m/d h:m:s", "mmmm mmm d"});
        // n runs from -100 to 99, day from 0 to 7 and rule from 0 to 3. Below, n & 7 turns n into
        // a count of decimals from 0 to 7, for negative n too, and day + 1 gives InStr a start
        // from 1 to 8, which is not the refused 0 but may lie beyond a word of at most five picks.
        const int n = int(draw() % 200) - 100, day = int(draw() % 8), rule = int(draw() % 4);
        // Each pair holds the same call in both dialects. The form arg(a, b) fills both places in
        // one pass, so a % inside a word or pattern is not taken for a marker. Where another arg()
        // follows, it does search the inserted text again; that works because the words a and b
        // hold no digits and so cannot form a marker such as %3.
        const std::pair<QString, QString> calls[] = {
            {u"Format(%1, '%2')"_s.arg(x, pattern), u"acc_format(%1::float8, '%2')"_s.arg(x, pattern)},
            {u"Round(%1, %2)"_s.arg(x).arg(n & 7), u"acc_round(%1::float8, %2)"_s.arg(x).arg(n & 7)},
            {u"CStr(CCur(%1))"_s.arg(x), u"acc_cstr(acc_ccur(%1::float8))"_s.arg(x)},
            {u"Val(Format(%1, '0.00'))"_s.arg(x), u"acc_rounded_format(%1::float8, '0.00', 1)"_s.arg(x)},
            {u"Val('%1')"_s.arg(number), u"acc_val('%1'::text)"_s.arg(number)},
            {u"IsNumeric('%1')"_s.arg(number), u"acc_isnumeric('%1'::text)"_s.arg(number)},
            {u"InStr(%3, '%1', '%2')"_s.arg(a, b).arg(day + 1),
             u"acc_instr(%3, '%1'::text, '%2'::text)"_s.arg(a, b).arg(day + 1)},
            {u"Replace('%1', '%2', 'Z', 1, -1, 1)"_s.arg(a, b),
             u"acc_replace('%1'::text, '%2'::text, 'Z', 1, -1, 1)"_s.arg(a, b)},
            {u"'%1' Like '%2%'"_s.arg(a, b), u"acc_like('%1'::text, '%2%'::text)"_s.arg(a, b)},
            {u"StrComp('%1', '%2')"_s.arg(a, b), u"acc_strcomp('%1'::text, '%2'::text)"_s.arg(a, b)},
            {u"DateAdd('%1', %2, #%3#)"_s.arg(interval).arg(n).arg(date),
             u"acc_dateadd('%1', %2, '%3'::timestamp)"_s.arg(interval).arg(n).arg(date)},
            {u"DateDiff('%1', #2024-03-15 10:30#, #%2#, %3)"_s.arg(interval, date).arg(day),
             u"acc_datediff('%1', '2024-03-15 10:30'::timestamp, '%2'::timestamp, %3)"_s.arg(interval, date).arg(day)},
            {u"DatePart('%1', #%2#, %3, %4)"_s.arg(interval, date).arg(day).arg(rule),
             u"acc_datepart('%1', '%2'::timestamp, %3, %4)"_s.arg(interval, date).arg(day).arg(rule)},
            {u"Format(#%1#, '%2', %3)"_s.arg(date, datePattern).arg(day),
             u"acc_format('%1'::timestamp, '%2', %3)"_s.arg(date, datePattern).arg(day)},
        };
        // There is no expected value here: the two engines are compared with each other, so an
        // error counts as agreement when both give the same message. ASSERT ends the test at the
        // first difference, and the message carries the Access expression with its drawn values.
        for (const auto& [access, postgres] : calls)
            ASSERT_EQ(accessValue(sqlite, access), database->value(u"SELECT "_s + postgres)) << access.toStdString();
    }
}

// How the translator writes arguments for PostgreSQL: the value a function
// works on may be an untyped literal or Null (taken as a text); a second
// operand must have a type ('x'::text, NULL::text); a whole number may be any
// number or an untyped literal, a text only through acc_num.
TEST_F(PostgresFunctions, TakeUntypedLiteralsFirstAndTypedOperandsSecond)
{
    // The SQL is sent as it stands, and result is in the form of normalised(). There is no Access
    // side here, as the question is how the server resolves the argument types.
    struct Call {
        const char* sql;
        const char* result;
    };
    // An untyped literal takes on a type from the function it is passed to: '2' becomes a number
    // for acc_mid, while '2'::text stays a text and finds no matching function. With acc_instr the
    // type comes from the arguments themselves, so one of them has to have one. The two errors are
    // the server's own wording and therefore need its messages to be in English.
    for (const Call& c : std::vector<Call>{
             {"acc_len('汉字ab')", "4"},
             {"acc_len(NULL)", "NULL"},
             {"acc_instr('abc', 'c'::text)", "3"},
             {"acc_instr('abc', 'c')", "error: could not determine polymorphic type because input has type unknown"},
             {"acc_mid('abc', '2', 1::smallint)", "'b'"},
             {"acc_mid('abc', 2::numeric(19,4))", "'bc'"},
             {"acc_mid('abc', acc_num('2'::text))", "'bc'"},
             {"acc_mid('abc', '2'::text)", "error: function acc_mid(unknown, text) does not exist"},
         }) {
        EXPECT_EQ(database->value(u"SELECT "_s + QString::fromUtf8(c.sql)), QString::fromUtf8(c.result)) << c.sql;
    }
}

// The texts of an office in the order ORDER BY gives: acc_text_key's bytes
// compare as compareJetText compares the texts, pair by pair, and equal keys
// are equal texts.
TEST_F(PostgresFunctions, TextKeysCompareAsJetTextOrder)
{
    const QStringList texts{
        u"b"_s,    u"A"_s,     u"a"_s,      u"abc"_s,   u"ABD"_s,   u"Ab"_s,    u"啊"_s, u"阿"_s, u"张三"_s, u"李四"_s,
        u"王五"_s, u"1号楼"_s, u"10号楼"_s, u"2号楼"_s, u"中文A"_s, u"中文b"_s, u""_s,   u"?"_s,  u"a?b"_s,  u"𠀀"_s,
        u"𠀁"_s,   u"Ａ"_s,    u"é"_s,      u"～"_s,    u"、"_s,    u"々"_s,    u"·"_s,  u"z"_s,  u"€"_s,    u"ｶ"_s};
    // Each text becomes a row of a VALUES list, as in ('b'), ('A'). The texts are quoted without
    // escaping, so one with a single quote cannot be added to the list as it is.
    QStringList values;
    for (const QString& t : texts)
        values << u"('"_s + t + u"')"_s;
    // Keys and texts are matched by position further down, so the query must keep the order of the
    // VALUES list and may not sort or drop rows.
    const QStringList keys =
        database->column(u"SELECT acc_text_key(t)::text FROM (VALUES "_s + values.join(u", "_s) + u") v(t)"_s);
    // Fatal, because an error in the query comes back as a single row and the loops below would
    // then index beyond the end of keys. The message prints that row.
    ASSERT_EQ(keys.size(), texts.size()) << keys.join(u" "_s).toStdString();
    // Goes through the 30 texts against themselves, 900 pairs. Each pair is met in both orders, so
    // a comparison that is not symmetrical fails, and each text meets itself, where both sides
    // have to say equal.
    for (qsizetype i = 0; i < texts.size(); ++i)
        for (qsizetype j = 0; j < texts.size(); ++j) {
            const int jet = dialect::compareJetText(texts[i].toStdString(), texts[j].toStdString());
            // The hex digits 0 to 9 and a to f sort by character code as their values do, so
            // comparing the texts compares the bytes. Where one key is the beginning of another,
            // the closing quote that normalised() adds meets a digit and sorts before it, so the
            // shorter key comes first, as it does between byte strings.
            const int pg = keys[i].compare(keys[j]); // '\\x…' texts of equal-length hex digits per byte
            // The two results are compared by sign, since their size means nothing. Less and equal
            // together settle greater as well.
            EXPECT_EQ(jet < 0, pg < 0) << texts[i].toStdString() << " / " << texts[j].toStdString();
            EXPECT_EQ(jet == 0, pg == 0) << texts[i].toStdString() << " / " << texts[j].toStdString();
        }
    // The two aggregates must follow the same order as the keys. 10号楼 is the smallest because the
    // character 0 sorts before 号, so it precedes 1号楼. The empty text is left out, as it would be
    // the minimum itself and would show nothing.
    EXPECT_EQ(database->value(u"SELECT acc_text_min(t) || acc_text_max(t) FROM (VALUES "_s + values.join(u", "_s)
                              + u") v(t) WHERE t <> ''"_s),
              u"'10号楼中文b'"_s);
}

// Jet's text equality, SQLite's NOCASE, is acc_fold's: ASCII letters without
// regard to case, every other character as it is. ICU's level-2 collation
// also folds what an office types apart (full-width letters, other cases,
// ignorable characters), so it is not the PostgreSQL form; its answers stand
// beside for the record.
TEST_F(PostgresFunctions, TextEqualityIsAsciiCaseBlind)
{
    // A deterministic collation breaks ties by the bytes, so 'abc' and 'ABC' would never be equal
    // under it; deterministic = false is what lets level 2 treat them as the same. The collation
    // needs a server built with ICU.
    ASSERT_EQ(database->run(u"CREATE COLLATION IF NOT EXISTS level2 (provider = icu, locale = 'und-u-ks-level2', "
                            "deterministic = false)"_s),
              QString());
    struct Pair {
        const char* a;
        const char* b;
        const char* equal; // SQLite's and acc_fold's
        const char* icuEqual;
    };
    // Both answers are written as normalised() writes a boolean, -1 for equal and 0 for not. The
    // rows where the two columns differ are those where ICU would join two texts that must stay
    // apart, such as Ａ座 and A座.
    for (const Pair& p : std::vector<Pair>{
             {"abc", "ABC", "-1", "-1"},
             {"张三", "张三", "-1", "-1"},
             {"张三", "张三 ", "0", "0"},
             {"1号楼", "1號楼", "0", "0"},
             {"é", "e", "0", "0"},
             {"Ａ座", "A座", "0", "-1"},    // full-width letter
             {"１", "1", "0", "-1"},        // full-width digit
             {"é", "É", "0", "-1"},         // a case beyond ASCII
             {"ア", "あ", "0", "-1"},       // katakana and hiragana
             {"a\u00ADb", "ab", "0", "-1"}, // an ignorable soft hyphen
             {"ß", "ss", "0", "0"},
         }) {
        SCOPED_TRACE(std::string(p.a) + " / " + p.b);
        const QString a = QString::fromUtf8(p.a), b = QString::fromUtf8(p.b);
        // Compared by the layer's plain = operator, without a function around the texts, so this
        // is the equality a condition in a query uses.
        EXPECT_EQ(accessValue(sqlite, u"'"_s + a + u"' = '"_s + b + u"'"_s), QString::fromUtf8(p.equal));
        // The fold is put on both sides; with one side left as it is, abc and ABC would no longer
        // meet.
        EXPECT_EQ(database->value(u"SELECT acc_fold('"_s + a + u"') = acc_fold('"_s + b + u"')"_s),
                  QString::fromUtf8(p.equal));
        // An explicit COLLATE on one operand decides for the whole comparison, so it is enough to
        // write it once.
        EXPECT_EQ(database->value(u"SELECT '"_s + a + u"' = '"_s + b + u"' COLLATE level2"_s),
                  QString::fromUtf8(p.icuEqual));
    }
}

// Sum and Avg of money over many rows are exact to the ten-thousandth on both
// engines, where a sum of doubles drifts.
TEST_F(PostgresFunctions, MoneySumsAreExact)
{
    // Declared before the connection to the file inside it: local objects are destroyed in reverse
    // order, so the file is closed before the folder is removed.
    QTemporaryDir dir;
    const QString path = dir.filePath(u"money.ZQ"_s);
    constexpr int Rows = 20000;
    // The recursive query counts from 1 to Rows, and each row gets an amount that is not exact in
    // binary: row 1 is 0.01 + 0.0001 + 0.1 = 0.1101. In ten-thousandths the three parts add up to
    // 5,999,800, 20,001 and 20,000,000, together 26,019,801.
    const QByteArray fill = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
        + QByteArray::number(Rows) + ") INSERT INTO 费 SELECT i, 0.01 * (i % 7) + 0.0001 * (i % 3) + 0.1 FROM n";
    // Row 0 has no amount. It lets the test ask for a sum over nothing but Null, and it must add
    // nothing to the other sums.
    ASSERT_OK(createFileWith(
        path, {"CREATE TABLE 费 (号 LONG, 金额 CURRENCY)", fill.constData(), "INSERT INTO 费 VALUES (0, NULL)"}));
    Connection file;
    ASSERT_OK(file.openFile(path));
    // 26,019,801 ten-thousandths over 20,000 rows: a mean of 1300.99005.
    const QString sum = u"2601.9801"_s;
    // The mean of 1300.99005 ten-thousandths is rounded to a whole one, 1301, since an average of
    // money is money again and keeps four decimals.
    const QString mean = u"0.1301"_s;
    EXPECT_EQ(accessValue(file, u"Sum(金额) FROM 费"_s), sum);
    EXPECT_EQ(accessValue(file, u"Avg(金额) FROM 费"_s), mean);
    EXPECT_EQ(accessValue(file, u"Sum(金额) FROM 费 WHERE 号 = 0"_s), u"NULL"_s);

    // The same formula over the same range, so both engines hold the same amounts; the column's
    // type rounds each to four decimals. arg() takes a % as a marker only when a digit follows at
    // once, so "% 7" and "% 3", written with a blank, stay as they are and just %1 is replaced.
    ASSERT_EQ(database->run(u"CREATE TABLE fee (n integer, amount numeric(19,4));"
                            "INSERT INTO fee SELECT i, 0.01 * (i % 7) + 0.0001 * (i % 3) + 0.1 "
                            "FROM generate_series(1, %1) i;"
                            "INSERT INTO fee VALUES (0, NULL)"_s.arg(Rows)),
              QString());
    EXPECT_EQ(database->value(u"SELECT acc_money_sum(amount) FROM fee"_s), sum);
    EXPECT_EQ(database->value(u"SELECT acc_money_avg(amount) FROM fee"_s), mean);
    // The amounts are turned back into doubles before they are added, and the sum must still come
    // out exact and not show the drift of adding them one by one.
    EXPECT_EQ(database->value(u"SELECT acc_money_sum(amount::float8) FROM fee"_s), sum) << "doubles as SQLite has them";
    EXPECT_EQ(database->value(u"SELECT acc_money_sum(amount) FROM fee WHERE n = 0"_s), u"NULL"_s);
    // Each of the two amounts is within the range of money, but their sum of 1,800,000,000,000,000
    // is beyond its upper limit of 922,337,203,685,477.5807, so the check has to be made on the
    // result.
    EXPECT_EQ(database->value(u"SELECT acc_money_sum(x) FROM (VALUES (900000000000000), (900000000000000)) v(x)"_s),
              u"error: Overflow"_s);
}

// A mean that falls on half a ten-thousandth goes to the even one, as Jet's
// Currency rounds, on both engines: away from zero would give the odd one in
// the first, third, fourth and fifth groups.
TEST_F(PostgresFunctions, MoneyMeansOnAHalfGoToTheEvenTenThousandth)
{
    // The amounts are kept as text, so both engines read the same decimal digits and no double of
    // the test's own comes between.
    struct Group {
        std::vector<const char*> values;
        const char* mean;
    };
    // The position in this array is the number of the group in both tables. In the first group 1
    // and 4 ten-thousandths add up to 5, and half of that is 2.5, which goes down to 2. The last
    // two groups do not fall on a half and must go to the nearest, so rounding that merely cuts
    // off fails on the last one.
    const Group groups[] = {
        {{"0.0001", "0.0004"}, "0.0002"},                     // 2.5
        {{"0.0003", "0.0004"}, "0.0004"},                     // 3.5
        {{"-0.0001", "-0.0004"}, "-0.0002"},                  // -2.5
        {{"0.0001", "0.0002", "0.0003", "0.0004"}, "0.0002"}, // 2.5
        {{"1", "1.0001"}, "1"},                               // 10000.5
        {{"0.0001", "0.0001", "0.0002"}, "0.0001"},           // 1.33…
        {{"0.0001", "0.0002", "0.0002"}, "0.0002"},           // 1.66…
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(u"means.ZQ"_s);
    ASSERT_OK(createFileWith(path, {"CREATE TABLE 费 (组 LONG, 金额 CURRENCY)"}));
    Connection file;
    ASSERT_OK(file.openFile(path));
    // A table of its own on the shared server, as the other money test's table is still there.
    ASSERT_EQ(database->run(u"CREATE TABLE mean_fee (g integer, amount numeric(19,4))"_s), QString());
    for (std::size_t g = 0; g < std::size(groups); ++g)
        for (const char* value : groups[g].values) {
            // One text of group number and amount, as in "0, 0.0001", goes into both INSERT
            // statements, so the two tables cannot come to differ. A failed insert ends the test,
            // since the means after it would be of other values.
            const QString row = QString::number(g) + u", "_s + QString::fromUtf8(value);
            ASSERT_OK(
                file.execute(Sql::asWritten(u"INSERT INTO 费 VALUES ("_s + row + u")"_s, Sql::Written::TestPlant{})));
            ASSERT_EQ(database->run(u"INSERT INTO mean_fee VALUES ("_s + row + u")"_s), QString());
        }
    // The means are read once the tables are filled, each by its group number. A trace with the
    // expected mean marks the group; the first and the fourth both expect 0.0002, so there the
    // query's result has to tell them apart.
    for (std::size_t g = 0; g < std::size(groups); ++g) {
        SCOPED_TRACE(groups[g].mean);
        const QString mean = QString::fromUtf8(groups[g].mean);
        EXPECT_EQ(accessValue(file, u"Avg(金额) FROM 费 WHERE 组 = "_s + QString::number(g)), mean) << "on SQLite";
        EXPECT_EQ(database->value(u"SELECT acc_money_avg(amount) FROM mean_fee WHERE g = "_s + QString::number(g)),
                  mean)
            << "on PostgreSQL";
    }
}

// An amount is stored through acc_money_stored as the conversion it stands
// for stores it: as it stands in range with four decimals or fewer, rounded
// beyond four, Null as Null, "Overflow" beyond the range.
TEST_F(PostgresFunctions, MoneyStoredAsTheConversionStoresIt)
{
    // The amounts sit at the edges of the rule: four decimals, five decimals, a half of a
    // ten-thousandth, Null, both ends of the range, one step above the upper end, and a fifth
    // decimal past the lower end. The reference is acc_cv with money's number 6, the conversion
    // that the rows of functionCases() hold against SQLite.
    database->expectAlikeForAmounts({"12.3456", "-0.0001", "12.34567", "0.00005", "NULL", "922337203685477.5807",
                                     "-922337203685477.5808", "922337203685477.5808", "-922337203685477.58081"},
                                    u"SELECT acc_money_stored($n)"_s, u"SELECT acc_cv(6, $n, NULL::numeric)"_s);
}

// Money from the server's arithmetic stands as it is within the range and is
// "Overflow" beyond it, Null as Null, as a test of the range in a CASE gave
// it; a sum of checked sums is one expression, with no call at each step.
TEST_F(PostgresFunctions, MoneyCheckedByItsRange)
{
    // For Null the BETWEEN is neither true nor false, so the CASE goes to its ELSE branch and
    // acc_money_beyond has to hand the Null back. PostgreSQL sorts the numeric NaN above every
    // other number, so it fails the upper limit and takes the same branch.
    database->expectAlikeForAmounts({"12.34567", "NULL", "922337203685477.5807", "-922337203685477.5808",
                                     "922337203685477.5808", "-922337203685477.58081", "'NaN'"},
                                    u"SELECT acc_money_checked($n)"_s,
                                    u"SELECT CASE WHEN $n BETWEEN -922337203685477.5808 AND 922337203685477.5807 "
                                    "THEN $n ELSE acc_money_beyond($n) END"_s);
    // The plan is asked for over columns and not constants: the planner may work out a call on
    // constants beforehand, and the name would then be missing from the plan without the function
    // having been expanded.
    ASSERT_EQ(database->run(u"CREATE TABLE money_steps (a numeric(19,4), b numeric(19,4), c numeric(19,4))"_s),
              QString());
    // VERBOSE makes the plan list the output expressions, which is where a call that was kept
    // would show. The check is nested three deep, one for each addition, as a sum of several
    // amounts is written. The plan comes as one row a line, joined here for the search.
    const QString plan =
        database
            ->column(u"EXPLAIN VERBOSE SELECT acc_money_checked(acc_money_checked(acc_money_checked(a + b) + c) + a) "
                     "FROM money_steps"_s)
            .join(u'\n');
    // The name is gone when the server has put the function's body in place of each call. A change
    // to the function that stops this still gives right results, so no other comparison here would
    // notice it.
    EXPECT_FALSE(plan.contains(u"acc_money_checked"_s)) << plan.toStdString();
}

// The script installs over an earlier install of itself, and a changed
// script comes with a new version, which makes the engine install it again.
TEST_F(PostgresFunctions, ScriptRunsAgainAndCarriesItsVersion)
{
    // SetUp has made sure that the script is already installed on this database, so this is the
    // second run, over functions that exist.
    EXPECT_EQ(database->run(postgres::accessFunctionsScript()), QString());
    // Calls one of the functions after the second run, to see that it was left in working order
    // and not just that no statement failed.
    EXPECT_EQ(database->value(u"SELECT acc_format(1.5::float8, '0.00')"_s), u"'1.50'"_s);
    // Taken over the UTF-8 bytes of the script, so a change in a comment or a blank counts as a
    // change too.
    const QByteArray digest =
        QCryptographicHash::hash(postgres::accessFunctionsScript().toUtf8(), QCryptographicHash::Sha256).toHex();
    // Version and digest stand in one text, so neither can change alone without failing here. The
    // first 16 hex digits of the SHA-256 are enough to notice an edit. When it fails, the message
    // shows the new digest to copy, but the version has to be raised by hand in the same change.
    EXPECT_EQ(u"%1 %2"_s.arg(postgres::AccessFunctionsVersion).arg(QString::fromLatin1(digest.left(16))),
              u"12 63490ea20587a569"_s)
        << "the script changed: raise AccessFunctionsVersion and write its new digest here";
}

} // namespace
} // namespace wy::db
