// A table's tally: the same number held by any kind counts the same (an
// engine gives money, Yes/No or a whole number in a kind of its own), rows in
// any order count the same, and one tick, one bit of a real, one character
// or byte, a second of a date, or a Null for an empty text tells. A table
// read back on either engine tallies as the values its reader gives do.
#include "accountsets/set_tally.h"

#include "accountsets/copied_value.h"
#include "platform/db/connection.h"
#include "platform/db/forward_reader.h"
#include "platform/db/kept_cells.h"
#include "platform/db/set_transfer.h"
#include "platform/db/test_database.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace wy::accountsets {
namespace {

using text::Value;

std::uint64_t checksumOf(const std::vector<std::vector<Value>>& rows)
{
    TableTally tally;
    for (const std::vector<Value>& row : rows)
        tally.addRow(row);
    return tally.checksum;
}

TEST(SetTally, OneNumberInAnyKindCountsTheSame)
{
    const std::vector<Value> kinds[] = {
        {Value(5), Value(5.0), Value(text::Currency::fromInteger(5))},
        {Value(true), Value(-1), Value(-1.0), Value(text::Currency::fromInteger(-1))},
        {Value(12.34), Value(text::Currency::fromTicks(123400))},
    };
    for (const std::vector<Value>& same : kinds)
        for (const Value& value : same)
            EXPECT_EQ(checksumOf({{value}}), checksumOf({{same.front()}})) << value.toText().toStdString();
}

TEST(SetTally, RowsInAnyOrderCountTheSame)
{
    const std::vector<Value> a{Value(1), Value(u"甲"_s)};
    const std::vector<Value> b{Value(2), Value::null()};
    EXPECT_EQ(checksumOf({a, b}), checksumOf({b, a}));
    EXPECT_NE(checksumOf({a, b}), checksumOf({a, a}));
}

TEST(SetTally, OneSmallChangeTells)
{
    const QDateTime noon(QDate(2026, 12, 16), QTime(12, 0, 0));
    const std::pair<Value, Value> changes[] = {
        {Value(text::Currency::fromTicks(922337203685477580)), Value(text::Currency::fromTicks(922337203685477579))},
        {Value(2.7), Value(std::nextafter(2.7, 3.0))},
        {Value(double(2.7f)), Value(double(std::nextafter(2.7f, 3.0f)))},
        {Value(u"户号0001"_s), Value(u"户号0002"_s)},
        {Value(u""_s), Value::null()},
        {Value(QByteArray("\x00\x01", 2)), Value(QByteArray("\x00\x02", 2))},
        {Value(noon), Value(noon.addSecs(1))},
        {Value(1), Value(u"1"_s)},
    };
    for (const auto& [before, after] : changes)
        EXPECT_NE(checksumOf({{Value(7), before}}), checksumOf({{Value(7), after}})) << before.toText().toStdString();
    // A value moved to another column is another row.
    EXPECT_NE(checksumOf({{Value(1), Value::null()}}), checksumOf({{Value::null(), Value(1)}}));
}

class TableReadBack : public ::testing::TestWithParam<db::test::TestEngine> {};

TEST_P(TableReadBack, TalliesAsTheValuesItsReaderGives)
{
    using db::test::TestEngine;
    db::test::TestDatabase database(GetParam());
    ASSERT_EQ(database.failure(), u""_s);
    const QStringList columns{u"n"_s,    u"金额"_s, u"日期"_s, u"名"_s,   u"图"_s,
                              u"实数"_s, u"单"_s,   u"是否"_s, u"备注"_s, u"小"_s};
    ASSERT_FALSE(database
                     .createTables({u"CREATE TABLE 表 (n LONG NOT NULL PRIMARY KEY, 金额 CURRENCY REAL, "
                                    "日期 DATETIME, 名 TEXT(40), 图 LONGBINARY, 实数 DOUBLE, 单 SINGLE, 是否 YESNO, "
                                    "备注 MEMO TEXT, 小 SHORT)"_s})
                     .isError());
    db::Connection connection;
    ASSERT_FALSE(database.open(connection).isError());
    const bool server = GetParam() == TestEngine::Postgres;
    const std::int64_t mostTicks =
        server ? std::numeric_limits<std::int64_t>::max() : text::Currency::fromInteger(99999999999).ticks();
    const Value money[] = {Value(text::Currency::fromTicks(mostTicks)), Value(text::Currency::fromTicks(-mostTicks)),
                           Value(text::Currency::fromTicks(1)), Value(text::Currency::fromTicks(-123456789)),
                           Value::null()};
    const Value texts[] = {Value(u"0010110101"_s), Value(u"王丽"_s),        Value(u"\uFEFF开头"_s), Value(u"\uFEFF"_s),
                           Value(u""_s),           Value(u"tab\tline\n"_s), Value(u"𠀀 ok"_s),      Value::null()};
    const Value reals[] = {
        Value(0.1 + 0.2), Value(4.9406564584124654e-324), Value(-1.7976931348623157e308), Value(12.34), Value(-0.0),
        Value::null()};
    const QDateTime noon(QDate(2026, 12, 16), QTime(12, 0, 1));
    ASSERT_FALSE(connection.beginTrans().isError());
    {
        db::RowBatchWriter writer(connection, u"表"_s, columns);
        for (int n = 0; n < 60; ++n) {
            std::vector<Value> row{Value(n),
                                   money[n % std::size(money)],
                                   n % 4 == 0 ? Value::null() : Value(noon.addDays(n * 400 - 9000)),
                                   texts[n % std::size(texts)],
                                   n % 3 == 0 ? Value::null()
                                              : Value(QByteArray("\0\xff\x01", 3) + QByteArray::number(n)),
                                   reals[n % std::size(reals)],
                                   Value(double(float(n) / 3)),
                                   n % 5 == 0 ? Value::null() : Value(n % 2 == 0),
                                   texts[(n + 3) % std::size(texts)],
                                   Value(n - 30)};
            ASSERT_FALSE(writer.add(row).isError());
        }
        ASSERT_FALSE(writer.flush().isError());
    }
    ASSERT_FALSE(connection.commitTrans().isError());
    // What a file may hold beside its declared types: a text where a number goes, a Yes/No of 2, bytes in a text,
    // a text that is no UTF-8.
    if (!server) {
        ASSERT_FALSE(
            database
                .run({u"INSERT INTO 表 (n, 金额, 名, 实数, 是否, 小, 备注) VALUES (100, '12.5', X'00ff', 'abc', 2, "
                      "'x', CAST(X'ff41e4b8' AS TEXT))"_s})
                .isError());
    }

    TableTally plain{u"表"_s};
    db::ForwardReader rows;
    ASSERT_FALSE(rows.open(selectColumnsSql(u"表"_s, columns), connection).isError());
    std::vector<Value> values(std::size_t(columns.size()));
    while (rows.next()) {
        for (int i = 0; i < columns.size(); ++i)
            values[std::size_t(i)] = rows.value(i);
        plain.addRow(values);
    }
    ASSERT_FALSE(rows.error().isError());
    TableTally read;
    ASSERT_FALSE(tallyTable(connection, u"表"_s, columns, read).isError());
    EXPECT_EQ(read.rows, server ? 60 : 61);
    EXPECT_EQ(read, plain) << read.checksumText().toStdString() << " " << plain.checksumText().toStdString();
}

// The engine's one pass over a file's table (a copy as stored, and its check) digests every kept cell as the tally
// of the values its reader gives, over a row wider than one call too, NOT NULL columns marked in either call; a cell
// not kept, or Null where the column is NOT NULL, gives no digest.
TEST(KeptRows, TheEnginesDigestIsTheTallyOfTheValuesItsReaderGives)
{
    db::test::TestDatabase database(db::test::TestEngine::Sqlite);
    ASSERT_EQ(database.failure(), u""_s);
    QStringList columns{u"n"_s, u"金额"_s, u"日期"_s, u"名"_s, u"图"_s, u"实数"_s, u"单"_s, u"是否"_s, u"小"_s};
    QString create = u"CREATE TABLE 表 (n LONG NOT NULL PRIMARY KEY, 金额 CURRENCY, 日期 DATETIME, 名 TEXT(40), "
                     "图 LONGBINARY, 实数 DOUBLE, 单 SINGLE, 是否 YESNO, 小 SHORT"_s;
    for (int i = 0; i < 120; ++i) {
        columns << u"c%1"_s.arg(i);
        create += i == 110 ? u", c%1 LONG NOT NULL DEFAULT 0"_s.arg(i) : u", c%1 LONG"_s.arg(i);
    }
    ASSERT_FALSE(database.createTables({create + u")"_s}).isError());
    db::Connection connection;
    ASSERT_FALSE(database.open(connection).isError());
    const Value texts[] = {Value(u"0010110101"_s), Value(u"王丽"_s), Value(u"𠀀 ok"_s), Value(u""_s), Value::null()};
    const QDateTime noon(QDate(2026, 12, 16), QTime(12, 0, 1));
    ASSERT_FALSE(connection.beginTrans().isError());
    {
        db::RowBatchWriter writer(connection, u"表"_s, columns);
        for (int n = 0; n < 40; ++n) {
            std::vector<Value> row{Value(n),
                                   n % 5 == 0 ? Value::null() : Value(text::Currency::fromTicks(n * 123457 - 99999)),
                                   n % 4 == 0 ? Value::null() : Value(noon.addDays(n * 400 - 9000).addSecs(n * 3)),
                                   texts[n % std::size(texts)],
                                   n % 3 == 0 ? Value::null()
                                              : Value(QByteArray("\0\xff\x01", 3) + QByteArray::number(n)),
                                   Value(0.1 * n - 1.7),
                                   Value(double(float(n) / 3)),
                                   n % 5 == 0 ? Value::null() : Value(n % 2 == 0),
                                   Value(n - 30)};
            for (int i = 0; i < 120; ++i)
                row.emplace_back(n * i);
            ASSERT_FALSE(writer.add(row).isError());
        }
        ASSERT_FALSE(writer.flush().isError());
    }
    ASSERT_FALSE(connection.commitTrans().isError());
    // What a file holds as the program writes it beside its declared types: money as a whole number, a day
    // without its time, a whole number in a text.
    ASSERT_FALSE(database.run({u"INSERT INTO 表 (n, 金额, 日期, 名) VALUES (100, 7, '2026-02-28', 12)"_s}).isError());
    QList<db::ColumnDescription> described;
    ASSERT_FALSE(db::readColumnDescriptions(connection, u"表"_s, described).isError());
    const auto kindsOf = [&](const QString& alsoNotNull) {
        QString kinds;
        for (const db::ColumnDescription& column : described) {
            kinds += QChar(char(keptInFile(column.type)));
            if (!column.nullable || column.name == alsoNotNull)
                kinds += QChar(db::KeptCellRequired);
        }
        return kinds;
    };
    const QString kinds = kindsOf({});
    ASSERT_EQ(kinds.count(QChar(db::KeptCellRequired)), 2);
    TableTally read;
    ASSERT_FALSE(tallyTable(connection, u"表"_s, columns, read).isError());
    db::KeptRows kept;
    ASSERT_FALSE(db::readKeptRows(connection, u"表"_s, columns, kinds, kept).isError());
    EXPECT_EQ(kept.rows, 41);
    ASSERT_TRUE(kept.digest);
    EXPECT_EQ(*kept.digest, read.checksum);
    // 名 holds Nulls.
    ASSERT_FALSE(db::readKeptRows(connection, u"表"_s, columns, kindsOf(u"名"_s), kept).isError());
    EXPECT_FALSE(kept.digest);

    ASSERT_FALSE(database.run({u"UPDATE 表 SET c119 = c119 + 1 WHERE n = 39"_s}).isError());
    ASSERT_FALSE(db::readKeptRows(connection, u"表"_s, columns, kinds, kept).isError());
    ASSERT_TRUE(kept.digest);
    EXPECT_NE(*kept.digest, read.checksum);
    ASSERT_FALSE(database.run({u"UPDATE 表 SET 金额 = 0.00001 WHERE n = 1"_s}).isError());
    ASSERT_FALSE(db::readKeptRows(connection, u"表"_s, columns, kinds, kept).isError());
    EXPECT_EQ(kept.rows, 41);
    EXPECT_FALSE(kept.digest);
}

// A file's table read in parts on connections of their own (a restore's content and its copy) gives what one pass
// gives: its rows, their digest and the rows breaking a condition, however its rowids are spread; a cell not kept
// in any part leaves no digest; a table with too few rows to part, or none, is read once.
TEST(KeptRows, ReadInPartsGivesWhatOnePassGives)
{
    db::test::TestDatabase database(db::test::TestEngine::Sqlite);
    ASSERT_EQ(database.failure(), u""_s);
    ASSERT_FALSE(database
                     .createTables({u"CREATE TABLE 表 (n LONG NOT NULL, 名 TEXT(20), 金额 CURRENCY)"_s,
                                    u"CREATE TABLE 空 (n LONG)"_s})
                     .isError());
    db::Connection connection;
    ASSERT_FALSE(database.open(connection).isError());
    // Rowids with a gap in the middle and a far one at the end, so that the parts hold unequal shares.
    QStringList rows;
    for (int n = 1; n <= 97; ++n)
        rows << u"INSERT INTO 表 (rowid, n, 名, 金额) VALUES (%1, %2, '户%2', %3)"_s.arg(n < 60 ? n : n + 500)
                    .arg(n)
                    .arg(n * 1.25);
    rows << u"INSERT INTO 表 (rowid, n, 名) VALUES (100000, 98, NULL)"_s;
    ASSERT_FALSE(database.run(rows).isError());
    std::atomic<int> opened = 0; // the parts open their connections on threads of their own
    const db::SameFileOpener apart = [&](std::unique_ptr<db::Connection>& other) {
        ++opened;
        other = std::make_unique<db::Connection>();
        return database.open(*other);
    };
    const QStringList columns{u"n"_s, u"名"_s, u"金额"_s};
    const QString kinds = QString(QChar(char(db::KeptCell::Whole))) + QChar(db::KeptCellRequired)
        + QChar(char(db::KeptCell::Text)) + QChar(char(db::KeptCell::Money));
    const std::vector<db::Sql> conditions{db::Sql(u"n % 7 <> 3")};
    const auto same = [&](const QString& table, long long leastPartRows, int partsOpened) {
        db::KeptRows once;
        db::KeptRows parted;
        opened = 0;
        ASSERT_FALSE(db::readKeptRows(connection, table, columns.mid(0, table == u"空"_s ? 1 : 3),
                                      table == u"空"_s ? kinds.left(1) : kinds, once, conditions)
                         .isError());
        ASSERT_FALSE(db::readKeptRowsApart(connection, apart, table, columns.mid(0, table == u"空"_s ? 1 : 3),
                                           table == u"空"_s ? kinds.left(1) : kinds, parted, conditions, leastPartRows)
                         .isError());
        EXPECT_EQ(opened.load(), partsOpened) << leastPartRows;
        EXPECT_EQ(parted.rows, once.rows) << leastPartRows;
        EXPECT_EQ(parted.digest, once.digest) << leastPartRows;
        EXPECT_EQ(parted.breaking, once.breaking) << leastPartRows;
    };
    for (const auto& [leastPartRows, partsOpened] : {std::pair{10LL, 3}, {30LL, 2}, {49LL, 1}, {50LL, 0}})
        same(u"表"_s, leastPartRows, partsOpened);
    same(u"空"_s, 1, 0);
    db::KeptRows parted;
    ASSERT_FALSE(db::readKeptRowsApart(connection, apart, u"表"_s, columns, kinds, parted, conditions, 10).isError());
    EXPECT_EQ(parted.rows, 98);
    EXPECT_EQ(parted.breaking, 14);
    ASSERT_TRUE(parted.digest);
    // Money a file cannot keep, in the first part and in the last.
    for (const int rowid : {2, 100000}) {
        ASSERT_FALSE(database.run({u"UPDATE 表 SET 金额 = 0.00001 WHERE rowid = %1"_s.arg(rowid)}).isError());
        ASSERT_FALSE(
            db::readKeptRowsApart(connection, apart, u"表"_s, columns, kinds, parted, conditions, 10).isError());
        EXPECT_EQ(parted.rows, 98);
        EXPECT_FALSE(parted.digest) << rowid;
        ASSERT_FALSE(database.run({u"UPDATE 表 SET 金额 = 1 WHERE rowid = %1"_s.arg(rowid)}).isError());
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, TableReadBack,
                         ::testing::Values(db::test::TestEngine::Sqlite, db::test::TestEngine::Postgres),
                         [](const auto& info) { return db::test::engineName(info.param); });

} // namespace
} // namespace wy::accountsets
