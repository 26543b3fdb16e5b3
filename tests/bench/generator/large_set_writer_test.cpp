/*
 * Writes a small set to a temporary folder, opens it through the program's own openDatabase and
 * checks the stored rows with SQL. The fixture's write() builds the model from smallSpec and
 * returns the file's path, so a test can rebuild an equal model from the same spec to know what to
 * expect. The clock is fixed for the length of a test, which keeps the current time from making
 * two runs differ.
 */
#include "generator/large_set_writer.h"

#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/row_pass.h"
#include "platform/text/clock.h"
#include "schema/statement_runner.h"

#include "platform/db/db_test_support.h"
#include "support/first_value.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace wy::bench {
namespace {

using namespace Qt::StringLiterals;

// The expected counts follow from these numbers: 230 householders times 3 periods are 690 fee
// rows, and three periods ending in 202501 begin with 202411.
LargeSetSpec smallSpec()
{
    LargeSetSpec spec;
    spec.householders = 230; // three buildings, the last one part-filled
    spec.feeItems = 20;
    spec.periods = 3;
    spec.currentPeriod = 202501;
    spec.seed = 42;
    return spec;
}

// Every row of the fee table, as text, in key order.
QByteArray contentDigest(db::Connection& connection)
{
    db::Recordset rs;
    // The ORDER BY makes the digest independent of the order in which rows are stored. EXPECT is
    // used because a fatal assertion cannot stand in a function that returns a value.
    EXPECT_FALSE(rs.open(u"SELECT * FROM IC交费 ORDER BY FPeriod, 用户编号", connection).isError());
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (; !rs.eof(); wy::db::nextRow(rs))
        for (int i = 0; i < rs.fieldCount(); ++i)
            hash.addData((rs.value(i).toText() + u'|').toUtf8());
    return hash.result();
}

class LargeSetWriter : public testing::Test {
protected:
    // The fixed day lies in the spec's current period, 202501. The clock is shared by the process,
    // so TearDown has to release it for later tests.
    void SetUp() override { text::Clock::setFixed(QDateTime(QDate(2025, 1, 10), QTime(8, 0))); }
    void TearDown() override { text::Clock::reset(); }

    QString write(const QString& name)
    {
        const QString path = folder_.filePath(name);
        const LargeSetModel model(smallSpec());
        const QString failure = writeLargeSet(model, path);
        // A failure is recorded but does not stop the test; the path is returned regardless and
        // the caller's openDatabase assertion reports next.
        EXPECT_EQ(failure, QString());
        return path;
    }

    QTemporaryDir folder_;
};

TEST_F(LargeSetWriter, WritesAnEnabledSetTheProgramCanRead)
{
    db::Connection connection;
    ASSERT_EQ(schema::openDatabase(connection, write(u"BIG.ZQ"_s)), QString());
    const LargeSetModel model(smallSpec());
    // Builds one sum such as 0+IIF(ISNULL([01]),0,[01])+... over the payable items. The leading 0
    // keeps it valid with no items. Without ISNULL one empty amount would turn the sum into Null,
    // and the comparison would then silently skip the row.
    QString payable = u"0"_s;
    for (const FeeItemDef& item : model.items())
        if (item.payable)
            payable += u"+IIF(ISNULL([%1]),0,[%1])"_s.arg(item.code);
    // Pairs of a query and its expected value. The queries expecting 0 count the rows that break a
    // rule, so a failure tells how many there are. Amounts are compared within 0.001 because they
    // are computed as floating point.
    const std::pair<QString, QString> checks[] = {
        {u"SELECT count(*) FROM MM用户"_s, u"230"_s},
        {u"SELECT count(*) FROM MM楼座"_s, u"3"_s},
        {u"SELECT count(*) FROM MM收费项目"_s, u"20"_s},
        {u"SELECT count(*) FROM IC交费"_s, u"690"_s},
        {u"SELECT count(*) FROM IC分摊费用"_s, u"9"_s},
        {u"SELECT FStartPeriod & '|' & FCurrPeriod FROM MMAisSet WHERE FInitFlag=-1"_s, u"202411|202501"_s},
        {u"SELECT count(*) FROM 交费 WHERE 用户名称 Is Null OR 用户类型 Is Null OR 区域名称 Is Null"_s, u"0"_s},
        {u"SELECT count(*) FROM 交费 WHERE Abs(本期金额 - ("_s + payable + u")) > 0.001"_s, u"0"_s},
        {u"SELECT count(*) FROM 交费 WHERE Abs(应缴金额 - (期初结余 + 本期金额 + 滞纳金)) > 0.001"_s, u"0"_s},
        {u"SELECT count(*) FROM 交费 WHERE 缴纳否='Y' AND (单据编号 < 1 OR 缴纳期间 < 期间 OR 实收大写='')"_s, u"0"_s},
        {u"SELECT count(*) FROM 交费 WHERE (缴纳否<>'Y' OR 缴纳否 Is Null) AND 缴纳期间 <> -1"_s, u"0"_s},
        {u"SELECT FBillLastNo FROM MM单据编号"_s, u"SELECT count(*) FROM IC交费 WHERE 缴纳期间=202501"_s},
    };
    for (const auto& [sql, expected] : checks) {
        // An expected value that is itself a query is run first. The last pair uses this: the last
        // bill number must equal the number of bills paid in 202501, so numbering starts at 1 and
        // leaves no gaps.
        const QString want = expected.startsWith(u"SELECT") ? test::firstValue(connection, expected) : expected;
        EXPECT_EQ(test::firstValue(connection, sql), want) << sql.toStdString();
    }
}

// A run killed half-way leaves its file under the temporary name; the next run
// starts over instead of failing or building on it.
TEST_F(LargeSetWriter, AStalePartFileOfAKilledRunIsReplaced)
{
    const QString path = folder_.filePath(u"BIG.ZQ"_s);
    QFile stale(path + u".part"_s);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    // The stale file carries the SQLite signature followed by junk, so it looks like a database
    // but cannot be used as one. The terminating zero belongs to the signature and is appended
    // separately, because construction from the literal stops before it.
    stale.write(QByteArray("SQLite format 3").append('\0').append(QByteArray(4096, 'x')));
    // Closing flushes the bytes and releases the file before the writer has to replace it.
    stale.close();
    write(u"BIG.ZQ"_s);
    EXPECT_FALSE(QFileInfo::exists(path + u".part"_s));
    db::Connection connection;
    ASSERT_EQ(schema::openDatabase(connection, path), QString());
    EXPECT_EQ(wy::test::firstValue(connection, u"SELECT count(*) FROM MM用户"_s), "230");
}

TEST_F(LargeSetWriter, OneSeedGivesTheSameRows)
{
    const QString first = write(u"A.ZQ"_s), second = write(u"B.ZQ"_s);
    db::Connection a, b;
    ASSERT_EQ(schema::openDatabase(a, first), QString());
    ASSERT_EQ(schema::openDatabase(b, second), QString());
    // Contents are compared, not file bytes, and they cover the fee table alone.
    EXPECT_EQ(contentDigest(a), contentDigest(b));
}

} // namespace
} // namespace wy::bench
