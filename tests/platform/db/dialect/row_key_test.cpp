// A list read by page names each row by a key the view's joins prove unique,
// or is read whole: either way it shows the rows a read in full shows. Every
// view of the set (the template's, the fee views, and one of each join shape)
// is read both ways, on rows that try the joins: orphans, keys in other letter
// case, Null keys, a text key joined to a number; with one period of fee rows
// and with several. On both engines.
#include "join_shapes.h"
#include "platform/db/connection.h"
#include "platform/db/db_test_support.h"
#include "platform/db/fixture_f.h"
#include "platform/db/recordset.h"
#include "platform/db/row_pass.h"
#include "support/sorted_rows.h"
#include "support/written_test_plant.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace Qt::StringLiterals;

namespace wy::db::test {
namespace {

const char* const JoinTryingRows[] = {
    "Insert Into MM用户 (用户编号, 用户名称, 区号, 楼号, FHouseTypeNo) Values ('a005', '小写', '01', '0102', 'a')",
    "Insert Into IC交费 (FPeriod, 用户编号, 本期金额) Values (202405, 'A005', 4)",
    "Insert Into IC交费 (FPeriod, 用户编号, 本期金额) Values (202405, '0009', 7)", // no such householder
    "Update MM楼座 Set 层数 = 1, 建筑面积 = 100",
    "Insert Into MM区域 (区号, 名称) Values ('03', '三区')", // areas without householders
    "Insert Into MM区域 (区号, 名称) Values ('04', '四区')",
};

// One view of each shape a join takes.
const char* const ShapeViews[] = {
    // LEFT on part of the fee rows' key: a householder once per fee row.
    "CREATE VIEW 用户交费 AS SELECT MM用户.用户编号, MM用户.用户名称, IC交费.FPeriod AS 期间, IC交费.本期金额 "
    "FROM MM用户 LEFT JOIN IC交费 ON IC交费.用户编号 = MM用户.用户编号",
    // INNER on part of the key, the householder's columns all shown.
    "CREATE VIEW 有交费用户 AS SELECT MM用户.*, IC交费.本期金额 FROM MM用户 INNER JOIN IC交费 ON "
    "IC交费.用户编号 = MM用户.用户编号",
    // INNER on the whole key: a fee row without its householder drops out.
    "CREATE VIEW 交费户 AS SELECT IC交费.FPeriod, IC交费.用户编号, MM用户.用户名称 FROM IC交费 INNER JOIN MM用户 ON "
    "IC交费.用户编号 = MM用户.用户编号",
    // LEFT on part of the key, every key column shown: the householders' rows,
    // but not each once.
    "CREATE VIEW 用户各期 AS SELECT MM用户.用户编号, MM用户.用户名称, IC交费.FPeriod AS 期间, IC交费.用户编号 AS "
    "交费用户 "
    "FROM MM用户 LEFT JOIN IC交费 ON IC交费.用户编号 = MM用户.用户编号",
    // INNER on a key that ignores letter case, the first table's key (which
    // keeps it) shown only through the column it equals.
    "CREATE VIEW 类别户型 AS SELECT T.FHouseTypeNo, T.FHouseType, 类别.名称 FROM 类别 INNER JOIN MMHouseType AS T ON "
    "T.FHouseTypeNo = 类别.代码",
    // A text key compared with a number: '1' and '01' both match 1.
    "CREATE VIEW 楼层 AS SELECT MM楼座.区号, MM楼座.楼号, MM楼座.建筑面积, T.名称 FROM MM楼座 LEFT JOIN 户型 AS T "
    "ON MM楼座.层数 = T.编号",
    // A key that keeps letter case, compared without: 'a' and 'A' both match.
    "CREATE VIEW 用户类别 AS SELECT MM用户.用户编号, 类别.名称 FROM MM用户 LEFT JOIN 类别 ON "
    "MM用户.FHouseTypeNo = 类别.代码",
    // A key with Nulls first; joined on, a Null key matches nothing.
    "CREATE VIEW 备注区域 AS SELECT 备注表.编号, 备注表.说明, MM区域.名称 FROM 备注表 LEFT JOIN MM区域 ON "
    "备注表.编号 = MM区域.区号",
    "CREATE VIEW 区域备注 AS SELECT MM区域.区号, MM区域.名称, 备注表.说明 FROM MM区域 LEFT JOIN 备注表 ON "
    "MM区域.区号 = 备注表.编号",
    // Through a view, joined on a key, and the key not shown at all.
    "CREATE VIEW 交费区域 AS SELECT 交费.期间, 交费.用户编号, 交费.本期金额, MM区域.名称 FROM 交费 LEFT JOIN MM区域 "
    "ON 交费.区域号 = MM区域.区号",
    "CREATE VIEW 户名 AS SELECT MM用户.用户名称, MM区域.名称 FROM MM用户 LEFT JOIN MM区域 ON MM用户.区号 = MM区域.区号",
    // A RIGHT join: every area, with or without householders.
    "CREATE VIEW 区域用户 AS SELECT MM用户.用户编号, MM区域.区号 FROM MM用户 RIGHT JOIN MM区域 ON "
    "MM用户.区号 = MM区域.区号",
};

// Statements a list opens over each view ({v}), and those of the lists and
// reports over the householders and fee rows.
const char* const OverEveryView[] = {
    "SELECT * FROM {v}",
    "SELECT * FROM {v} ORDER BY 1",
    "SELECT * FROM {v} ORDER BY 1 DESC",
};
const char* const ListStatements[] = {
    "SELECT 用户编号, 用户名称, 期间 FROM 用户 WHERE 期间 <= 202406 ORDER BY 用户编号",
    "SELECT * FROM 用户 WHERE 期间 > 0 ORDER BY 期间 DESC",
    "SELECT * FROM 用户 WHERE 期间 = 202405 ORDER BY 用户编号",
    "SELECT * FROM 交费 WHERE 期间 = 202405 ORDER BY 用户编号",
    "SELECT * FROM 交费 WHERE 用户编号 <> '' ORDER BY 期间 DESC, 用户编号",
    "SELECT 用户编号, 本期金额 FROM 交费区域 WHERE 期间 >= 202405 ORDER BY 用户编号",
    "SELECT * FROM 交费_分摊费用 ORDER BY 用户编号",
    "SELECT 用户编号, 用户名称, 期间 FROM 用户各期 WHERE 用户名称 <> '' ORDER BY 用户编号",
    "SELECT MM用户.用户编号, IC交费.FPeriod FROM MM用户 LEFT JOIN IC交费 ON IC交费.用户编号 = MM用户.用户编号",
    "SELECT MM楼座.楼号, T.名称 FROM MM楼座 LEFT JOIN 户型 AS T ON MM楼座.层数 = T.编号",
    "SELECT MM用户.用户编号, 类别.名称 FROM MM用户 LEFT JOIN 类别 ON MM用户.FHouseTypeNo = 类别.代码",
};

QString overView(QString text, const QString& view)
{
    return text.replace(u"{v}"_s, view);
}

const NotOnServer RowKeysNotYet = {
    {"EveryViewReadsTheSameRowsByPageAsInFull",
     "the view 类别户型 joins a key that keeps letter case to a case-blind one: the server cannot choose a "
     "collation to hash their folded texts by (42P22)"},
};

class RowKeys : public ::testing::TestWithParam<TestEngine> {
protected:
    void SetUp() override
    {
        if (const char* reason = notHolding(GetParam(), RowKeysNotYet))
            GTEST_SKIP() << reason;
        ASSERT_EQ(fixture_.failure(), "");
        ASSERT_OK(fixture_.database().createTables(joinShapeTables(GetParam() == TestEngine::Postgres)));
        for (const char* statement : JoinTryingRows)
            ASSERT_FALSE(
                connection().execute(Sql::asWritten(QString::fromUtf8(statement), Sql::Written::TestPlant{})).isError())
                << statement;
        for (const char* statement : ShapeViews)
            ASSERT_FALSE(
                connection().execute(Sql::asWritten(QString::fromUtf8(statement), Sql::Written::TestPlant{})).isError())
                << statement;
    }

    Connection& connection() { return fixture_.connection(); }

    // Read forward and by page, read-only and for writing, the statement
    // shows the same rows.
    void readBothWays(const QString& statement)
    {
        SCOPED_TRACE(statement.toStdString());
        const std::string forward = rows(statement, CursorType::ForwardOnly, LockType::ReadOnly);
        for (const LockType lock : {LockType::ReadOnly, LockType::Optimistic})
            EXPECT_EQ(rows(statement, CursorType::Keyset, lock), forward);
    }

    std::string rows(const QString& statement, CursorType cursor, LockType lock)
    {
        Recordset rs;
        const DbError error =
            rs.open(wy::db::Sql::asWritten(statement, wy::db::Sql::Written::TestPlant{}), connection(), cursor, lock);
        EXPECT_FALSE(error.isError()) << statement.toStdString() << ": " << error.description.toStdString();
        return error.isError() ? std::string() : wy::test::sortedRows(rs).toStdString();
    }

    void readEveryStatement()
    {
        QStringList views;
        Recordset names;
        ASSERT_OK(names.open(GetParam() == TestEngine::Sqlite
                                 ? Sql(u"SELECT name FROM sqlite_master WHERE type = 'view'")
                                 : Sql(u"SELECT table_name FROM information_schema.views WHERE table_schema = "
                                       "current_schema()"),
                             fixture_.plain(), CursorType::ForwardOnly));
        for (; !names.eof(); wy::db::nextRow(names))
            views << names.value(0).toText();
        ASSERT_GE(views.size(), qsizetype(std::size(ShapeViews)) + 6);
        for (const QString& view : views)
            for (const char* statement : OverEveryView)
                readBothWays(overView(QString::fromUtf8(statement), view));
        for (const char* statement : ListStatements)
            readBothWays(QString::fromUtf8(statement));
    }

    FixtureF fixture_{GetParam()};
};

TEST_P(RowKeys, EveryViewReadsTheSameRowsByPageAsInFull)
{
    // One period of fee rows, then three.
    ASSERT_FALSE(connection().execute(u"Delete From IC交费 Where FPeriod <> 202405").isError());
    readEveryStatement();
    for (const int period : {202404, 202406})
        ASSERT_FALSE(
            connection()
                .execute(Sql::asWritten(u"Insert Into IC交费 (FPeriod, 用户编号, 本期金额) Select %1, 用户编号, "
                                        "本期金额 + 1 From IC交费 Where FPeriod = 202405"_s.arg(period),
                                        Sql::Written::TestPlant{}))
                .isError());
    readEveryStatement();
}

// A list whose keys are sorted by the column an inner join of its view
// equates to the ordered one (a householder's number in the fee rows, here
// also in other letter case and without its householder) shows the rows in
// the order a read in full shows them, ascending and descending, in one
// period and across several.
TEST_P(RowKeys, KeysSortedByAnEqualColumnKeepTheOrder)
{
    for (const int period : {202404, 202406})
        ASSERT_FALSE(connection()
                         .execute(Sql::asWritten(
                             u"Insert Into IC交费 (FPeriod, 用户编号, 本期金额) Select %1, 用户编号, "
                             "本期金额 + 1 From IC交费 Where FPeriod = 202405 And 用户编号 <> '0001'"_s.arg(period),
                             Sql::Written::TestPlant{}))
                         .isError());
    const char* const ordered[] = {
        "SELECT * FROM 用户 WHERE 期间 = 202405 ORDER BY 用户编号",
        "SELECT 用户编号, 用户名称 FROM 用户 WHERE 期间 = 202404 ORDER BY 用户编号 DESC",
        "SELECT 用户编号, 期间 FROM 用户 ORDER BY 用户编号, 期间 DESC",
        "SELECT 用户编号, 期间, 用户名称 FROM 用户 WHERE 期间 >= 202405 ORDER BY 用户名称, 用户编号 DESC, 期间",
    };
    for (const char* select : ordered) {
        const QString statement = QString::fromUtf8(select);
        SCOPED_TRACE(select);
        Recordset forward;
        ASSERT_FALSE(forward
                         .open(wy::db::Sql::asWritten(statement, wy::db::Sql::Written::TestPlant{}), connection(),
                               CursorType::ForwardOnly)
                         .isError());
        const QStringList inOrder = wy::test::rowTexts(forward);
        ASSERT_GT(inOrder.size(), 3);
        for (const LockType lock : {LockType::ReadOnly, LockType::Optimistic}) {
            Recordset paged;
            ASSERT_FALSE(paged
                             .open(wy::db::Sql::asWritten(statement, wy::db::Sql::Written::TestPlant{}), connection(),
                                   CursorType::Keyset, lock)
                             .isError());
            EXPECT_EQ(wy::test::rowTexts(paged), inOrder);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, RowKeys, ::testing::Values(TestEngine::Sqlite, TestEngine::Postgres),
                         [](const auto& info) { return engineName(info.param); });

} // namespace
} // namespace wy::db::test
