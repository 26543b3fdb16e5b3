// A forward pass over a server's rows reads them the same whichever way the
// engine takes them: streamed on a reading connection (no bound value), a
// cursor there (a bound value), or the transaction's own cursor; every value
// type at its ends. A pass inside one moment of the database sees that moment
// while others write, and a reading connection lost in the middle of a pass
// ends it with an error.
#include "db_test_support.h"
#include "support/pg_test_database.h"
#include "support/written_test_plant.h"

#include "platform/db/postgres/postgres_values.h"
#include "platform/db/set_transfer.h"

#include <limits>
#include <optional>

using namespace Qt::StringLiterals;

namespace wy::db {
namespace {

ConnectionOptions passThroughOptions()
{
    return ConnectionOptions{&makePassThroughDialect};
}

using PassRows = std::vector<std::vector<text::Value>>;

// Every row's values in the forms of fields, then as stored.
DbError readPassRows(Connection& connection, const QString& sql, const std::vector<text::Value>& values, PassRows& rows)
{
    rows.clear();
    ForwardReader reader;
    if (DbError error = reader.open(wy::db::Sql::asWritten(sql, wy::db::Sql::Written::TestPlant{}), connection, values);
        error.isError())
        return error;
    while (reader.next()) {
        rows.emplace_back();
        for (int i = 0; i < reader.fieldCount(); ++i)
            rows.back().push_back(reader.value(i));
        for (int i = 0; i < reader.fieldCount(); ++i)
            rows.back().push_back(reader.storedValue(i));
    }
    return reader.error();
}

class ServerPasses : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(server_.connectionString().isEmpty());
        ASSERT_OK(conn.openServer(server_.connectionString())); // installs the dialect's functions and domains
        ASSERT_OK(other.openServer(server_.connectionString()));
    }

    void run(Connection& connection, const char* sql)
    {
        SCOPED_TRACE(sql);
        ASSERT_OK(executeNative(connection, Sql::asWritten(QString::fromUtf8(sql), Sql::Written::TestPlant{})));
    }

    ::wy::test::PgTestDatabase server_;
    Connection conn;
    Connection other{passThroughOptions()};
};

// Null and the empty text apart; texts with the characters COPY's text form
// escapes, and its Null mark as a text; money, whole numbers and reals at
// their ends (subnormal doubles and floats); dates at years 100 and 9999, and
// at midnight; bytes with NULs and backslashes; Yes and No.
TEST_F(ServerPasses, EveryValueComesTheSameWhicheverWayThePassReads)
{
    run(conn,
        "CREATE TABLE v (id integer PRIMARY KEY, s smallint, l integer, d double precision, f real, "
        "m numeric(19,4), n numeric(18,6), dt timestamp(0) without time zone, t varchar(50), memo text, "
        "b bytea, yn acc_yesno)");
    run(conn,
        "INSERT INTO v VALUES "
        "(1, -32768, -2147483648, 4.9e-324, 1.4e-45, 922337203685477.5807, 123456789012.345678, "
        "'0100-01-01 12:34:56', E'a\\tb\\nc\\rd\\\\e\\x01', '\\N', '\\x00ff005c4e0a'::bytea, -1), "
        "(2, 32767, 2147483647, -2.2250738585072009e-308, -3.4028235e38, -922337203685477.5808, -0.000001, "
        "'9999-12-31 23:59:59', '', E'中文 账套\\\\N\\b\\f\\x0b', ''::bytea, 0), "
        "(3, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL), "
        "(4, 0, 0, -0.0, 0, 0.0001, 0, '2024-02-29 00:00:00', E'\\\\N', E'\\\\\\\\N\\t', '\\x5c4e'::bytea, 0)");
    const QString all = u"SELECT id, s, l, d, f, m, n, dt, t, memo, b, yn FROM v ORDER BY id"_s;
    PassRows streamed;
    ASSERT_OK(readPassRows(conn, all, {}, streamed));
    ASSERT_EQ(streamed.size(), 4U);
    const auto field = [&](int row, int column) { return streamed[std::size_t(row - 1)][std::size_t(column)]; };
    const auto stored = [&](int row, int column) { return field(row, column + 12); };
    EXPECT_EQ(field(1, 1), text::Value(-32768));
    EXPECT_EQ(field(2, 2), text::Value(2147483647));
    EXPECT_EQ(field(1, 3).asDouble(), std::numeric_limits<double>::denorm_min());
    EXPECT_EQ(field(2, 3).asDouble(), -2.2250738585072009e-308);
    EXPECT_EQ(field(1, 4).asDouble(), double(std::numeric_limits<float>::denorm_min()));
    EXPECT_EQ(field(2, 4).asDouble(), double(-3.4028235e38F));
    EXPECT_EQ(field(1, 5), text::Value(text::Currency::fromTicks(std::numeric_limits<std::int64_t>::max())));
    EXPECT_EQ(field(2, 5), text::Value(text::Currency::fromTicks(std::numeric_limits<std::int64_t>::min())));
    EXPECT_EQ(field(4, 5), text::Value(text::Currency::fromTicks(1)));
    EXPECT_EQ(field(1, 6).asDouble(), 123456789012.345678);
    EXPECT_EQ(stored(1, 7).toText(), u"0100-01-01 12:34:56"_s);
    EXPECT_EQ(stored(2, 7).toText(), u"9999-12-31 23:59:59"_s);
    EXPECT_EQ(stored(4, 7).toText(), u"2024-02-29"_s);
    EXPECT_EQ(field(1, 8).toText(), u"a\tb\nc\rd\\e\x01"_s);
    EXPECT_EQ(field(1, 9).toText(), u"\\N"_s);
    EXPECT_EQ(field(2, 8).kind(), text::Value::Kind::Text) << "empty, not Null";
    EXPECT_EQ(field(2, 9).toText(), u"中文 账套\\N\b\f\v"_s);
    EXPECT_EQ(field(4, 8).toText(), u"\\N"_s);
    EXPECT_EQ(field(4, 9).toText(), u"\\\\N\t"_s);
    EXPECT_EQ(field(1, 10).asBytes(), QByteArray("\x00\xff\x00\\N\n", 6));
    EXPECT_EQ(field(2, 10).asBytes(), QByteArray());
    EXPECT_EQ(field(2, 10).kind(), text::Value::Kind::Bytes) << "empty, not Null";
    EXPECT_EQ(field(4, 10).asBytes(), QByteArray("\\N"));
    EXPECT_EQ(field(1, 11), text::Value(true));
    EXPECT_EQ(field(2, 11), text::Value(false));
    for (int column = 1; column < 12; ++column)
        EXPECT_TRUE(field(3, column).isNull()) << column;

    PassRows again;
    ASSERT_OK(readPassRows(conn, u"SELECT id, s, l, d, f, m, n, dt, t, memo, b, yn FROM v WHERE id > ? ORDER BY id"_s,
                           {text::Value(0)}, again));
    EXPECT_EQ(again, streamed) << "a cursor on a reading connection";
    {
        const OneMomentRead moment(conn);
        ASSERT_OK(moment.error());
        ASSERT_OK(readPassRows(conn, all, {}, again));
        EXPECT_EQ(again, streamed) << "streamed in one moment";
    }
    ASSERT_OK(conn.beginTrans());
    ASSERT_OK(readPassRows(conn, all, {}, again));
    EXPECT_EQ(again, streamed) << "the transaction's own cursor";
    ASSERT_OK(conn.rollbackTrans());
}

// The reading connections take the moment's snapshot: a row another
// connection commits meanwhile is not seen until the moment ends.
TEST_F(ServerPasses, APassInsideOneMomentSeesThatMomentWhileOthersWrite)
{
    run(conn, "CREATE TABLE k (id integer PRIMARY KEY)");
    run(conn, "INSERT INTO k VALUES (1), (2)");
    const QString count = u"SELECT id FROM k"_s;
    const QString counted = u"SELECT id FROM k WHERE id > ?"_s;
    {
        const OneMomentRead moment(conn);
        ASSERT_OK(moment.error());
        EXPECT_EQ(rowsOf(conn, count), "1;2");
        ASSERT_OK(other.execute(u"INSERT INTO k VALUES (3)"));
        EXPECT_EQ(rowsOf(conn, count), "1;2") << "streamed";
        EXPECT_EQ(rowsOf(conn, counted, {text::Value(0)}), "1;2") << "through a cursor";
    }
    EXPECT_EQ(rowsOf(conn, count), "1;2;3");
}

// A statement as a tool may write it: its end a semicolon or a line's comment.
TEST_F(ServerPasses, AStatementEndingInASemicolonOrACommentIsStreamed)
{
    for (const char* sql : {"SELECT 7 AS n;", "SELECT 7 AS n -- seven", "SELECT 7 AS n; \n"})
        EXPECT_EQ(rowsOf(other, QString::fromUtf8(sql)), "7") << sql;
}

// The server drops the reading connection while it still has rows to send:
// the pass ends with an error, and the next pass reads on a new one.
TEST_F(ServerPasses, AReadingConnectionLostInThePassEndsItWithAnError)
{
    run(conn, "CREATE TABLE wide (n integer, t varchar(100))");
    run(conn, "INSERT INTO wide SELECT n, lpad(n::text, 100, '0') FROM generate_series(1, 200000) n");
    for (const bool inMoment : {false, true}) {
        SCOPED_TRACE(inMoment ? "in one moment" : "outside a transaction");
        std::optional<OneMomentRead> moment;
        if (inMoment)
            moment.emplace(conn);
        ForwardReader reader;
        ASSERT_OK(reader.open(u"SELECT n, t FROM wide", conn));
        ASSERT_TRUE(reader.next());
        EXPECT_EQ(rowsOf(other,
                         u"WITH copying AS MATERIALIZED (SELECT pid FROM pg_stat_activity "
                         "WHERE datname = current_database() AND pid <> pg_backend_pid() "
                         "AND state = 'active' AND query LIKE '%COPY (%') "
                         "SELECT count(pg_terminate_backend(pid)) FROM copying"_s),
                  "1");
        long long rows = 1;
        while (reader.next())
            ++rows;
        EXPECT_EQ(reader.error().description, u"与数据库服务器的连接已断开"_s);
        EXPECT_LT(rows, 200000);
        EXPECT_EQ(rowsOf(conn, u"SELECT count(*) FROM wide"_s), "200000");
    }
}

// What the server never sends: an escape it does not make, or a row of
// another count of fields.
TEST(CopyRowText, ALineNotOfTheServersFormIsRefused)
{
    std::string out;
    std::vector<CopyField> fields;
    ASSERT_TRUE(readCopyRow("a\\\\b\t\\N\t\n", 3, out, fields));
    ASSERT_EQ(fields.size(), 3U);
    EXPECT_EQ(std::string(out.data() + fields[0].at), "a\\b");
    EXPECT_TRUE(fields[1].isNull());
    EXPECT_EQ(fields[2].size, 0);
    for (const char* damaged : {"a\\x41\tb", "a\\", "a\tb\tc", "a"})
        EXPECT_FALSE(readCopyRow(damaged, 2, out, fields)) << damaged;
}

} // namespace
} // namespace wy::db
