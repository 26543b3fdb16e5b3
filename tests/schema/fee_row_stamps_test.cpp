// Every write that changes a fee row gives it a stamp higher than any given
// before, whatever the statement: so "unchanged since the counter read S" is
// FStamp <= S, across deletes and rows inserted again under the same key. A
// write that leaves the stamped values as they were gives none.
#include "platform/db/connection.h"
#include "schema/statement_runner.h"
#include "support/written_test_plant.h"

#include "support/fee_row_stamps.h"
#include "support/template_account_set.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace wy::schema {
namespace {

using namespace Qt::StringLiterals;

class FeeRowStamps : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(test::makeTemplateSet(path, native));
        ASSERT_EQ(test::stampCounter(native), 0);
    }

    // Runs the statement and gives the counter before it.
    long long run(const QString& sql)
    {
        const long long before = test::stampCounter(native);
        EXPECT_EQ(runStatement(native, db::Sql::asWritten(sql, db::Sql::Written::TestPlant{})), QString());
        return before;
    }

    QTemporaryDir folder;
    const QString path = folder.filePath(u"SET.ZQ"_s);
    db::Connection native{db::nativeSqlite()};
};

TEST_F(FeeRowStamps, EveryWriteGivesAHigherStampThanAnyBefore)
{
    struct Write {
        const char* name;
        QString sql;
        QString code; // the row whose stamp must rise
        int period = 202401;
        bool stamps = true; // false: the row keeps its stamp, the counter its value
    };
    const std::vector<Write> writes = {
        {"insert", u"INSERT INTO IC交费 (FPeriod, 用户编号) VALUES (202401, 'A'), (202401, 'B')"_s, u"B"_s},
        {"update", u"UPDATE IC交费 SET 本期金额 = 5 WHERE 用户编号 = 'A'"_s, u"A"_s},
        {"updateToTheSameValues",
         u"UPDATE IC交费 SET 本期金额 = 本期金额, FFlag = FFlag, FCalculated = FCalculated WHERE 用户编号 = 'A'"_s,
         u"A"_s, 202401, false},
        {"updateOfAnUnstampedColumn", u"UPDATE IC交费 SET FAuditing = 'Y' WHERE 用户编号 = 'A'"_s, u"A"_s, 202401,
         false},
        // A write that puts back a stamp it read earlier is stamped all the same.
        {"staleStampWrittenBack", u"UPDATE IC交费 SET FStamp = 1, FFlag = 'Y' WHERE 用户编号 = 'A'"_s, u"A"_s},
        {"deleted", u"DELETE FROM IC交费 WHERE 用户编号 = 'A'"_s, QString()}, // the counter keeps its value
        {"insertedAgainUnderTheKey", u"INSERT INTO IC交费 (FPeriod, 用户编号, FStamp) VALUES (202401, 'A', 0)"_s,
         u"A"_s},
        {"replaced", u"INSERT OR REPLACE INTO IC交费 (FPeriod, 用户编号) VALUES (202401, 'B')"_s, u"B"_s},
        {"keyChanged", u"UPDATE IC交费 SET FPeriod = 202402 WHERE 用户编号 = 'B'"_s, u"B"_s, 202402},
    };
    long long highest = 0;
    for (const Write& write : writes) {
        SCOPED_TRACE(write.name);
        const long long stampBefore = write.code.isEmpty() ? -1 : test::rowStamp(native, write.period, write.code);
        const long long before = run(write.sql);
        const long long after = test::stampCounter(native);
        if (!write.stamps) {
            EXPECT_EQ(after, before);
            EXPECT_EQ(test::rowStamp(native, write.period, write.code), stampBefore);
        } else if (!write.code.isEmpty()) {
            EXPECT_GT(after, before);
            EXPECT_GT(test::rowStamp(native, write.period, write.code), before);
            EXPECT_LE(test::rowStamp(native, write.period, write.code), after);
        }
        EXPECT_GE(after, highest);
        highest = after;
    }
}

// One statement over many rows gives each row a stamp of its own, and rows it
// does not write keep theirs.
TEST_F(FeeRowStamps, AStatementOverManyRowsStampsEachRowItWrites)
{
    run(u"INSERT INTO IC交费 (FPeriod, 用户编号) VALUES (202401, 'A'), (202401, 'B'), (202401, 'C')"_s);
    const long long untouched = test::rowStamp(native, 202401, u"C"_s);
    const long long before = run(u"UPDATE IC交费 SET FFlag = 'Y' WHERE 用户编号 <> 'C'"_s);
    EXPECT_EQ(test::stampCounter(native), before + 2);
    EXPECT_EQ(test::firstValue(
                  native, u"SELECT count(DISTINCT FStamp) FROM IC交费 WHERE FStamp > "_s + QString::number(before)),
              u"2"_s);
    EXPECT_EQ(test::rowStamp(native, 202401, u"C"_s), untouched);
}

// The triggers need the counter's row: without it a write fails instead of
// going unstamped.
TEST_F(FeeRowStamps, AWriteWithoutTheCounterRowFails)
{
    ASSERT_EQ(runStatement(native, u"DELETE FROM IC交费变更"), QString());
    EXPECT_NE(runStatement(native, u"INSERT INTO IC交费 (FPeriod, 用户编号) VALUES (202401, 'A')"), QString());
    EXPECT_EQ(test::firstValue(native, u"SELECT count(*) FROM IC交费"_s), u"0"_s);
}

} // namespace
} // namespace wy::schema
