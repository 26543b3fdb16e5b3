// Recordsets over the Access dialect: writes of fields through views and
// tables, with Jet's conversions, and the types of expression columns.
#include "platform/db/connection.h"
#include "platform/db/db_test_support.h"
#include "platform/db/fixture_f.h"
#include "platform/db/recordset.h"
#include "platform/db/row_pass.h"
#include "support/written_test_plant.h"
#include <gtest/gtest.h>

#include <QStringList>

using namespace Qt::StringLiterals;

namespace wy::db::test {
namespace {

using text::Value;

const NotOnServer RecordsetRowsNotYet = {};

class AccessRecordsets : public ::testing::TestWithParam<TestEngine> {
protected:
    void SetUp() override
    {
        if (const char* reason = notHolding(GetParam(), RecordsetRowsNotYet))
            GTEST_SKIP() << reason;
        ASSERT_EQ(fixture_.failure(), "");
    }

    // The first column of the first row, read on the Access connection.
    Value scalar(const QString& sql)
    {
        Recordset rs;
        const DbError error = rs.open(wy::db::Sql::asWritten(sql, wy::db::Sql::Written::TestPlant{}), access_);
        EXPECT_FALSE(error.isError()) << error.description.toStdString();
        return error.isError() || rs.eof() ? Value() : rs.value(0);
    }

    FixtureF fixture_{GetParam()};
    Connection& plain_ = fixture_.plain();
    Connection& access_ = fixture_.connection();
};

TEST_P(AccessRecordsets, ExpressionColumnsOfAViewHaveJetTypes)
{
    Recordset rs;
    ASSERT_OK(rs.open(u"SELECT * FROM 交费 WHERE 1=0", access_));
    EXPECT_EQ(rs.field(u"年度"_s).type(), AdoType::Double);
    EXPECT_EQ(rs.field(u"季度"_s).type(), AdoType::Double);
    EXPECT_EQ(rs.field(u"缴纳否"_s).type(), AdoType::VarWChar);
    EXPECT_EQ(rs.field(u"缴纳否"_s).definedSize(), 1);
    EXPECT_EQ(rs.field(u"期间"_s).type(), AdoType::Integer);
    EXPECT_EQ(rs.field(u"本期金额"_s).type(), AdoType::Currency);
    EXPECT_EQ(rs.field(u"缴费日期"_s).type(), AdoType::Date);
    EXPECT_EQ(rs.field(u"01"_s).type(), AdoType::Currency);
    EXPECT_GT(rs.field(u"备注信息"_s).definedSize(), 65535);
}

// A list read by page shows the rows and the order a snapshot shows, whether
// its keys come from the fee table alone or through the view, and whether its
// rows are counted through the base table, without the order or through the
// whole statement.
TEST_P(AccessRecordsets, AFeeListByPageShowsWhatASnapshotShows)
{
    const auto dump = [](Recordset& rs) {
        QStringList rows;
        for (wy::db::firstRow(rs); !rs.eof(); wy::db::nextRow(rs))
            rows << rs.value(u"期间"_s).toText() + u'|' + rs.value(u"用户编号"_s).toText() + u'|'
                    + rs.value(u"用户名称"_s).toText();
        return rows;
    };
    const struct {
        const char* select;
        std::vector<Value> values;
    } lists[] = {
        {"SELECT * FROM 交费 WHERE 期间 = 202405 ORDER BY 用户编号 DESC", {}},
        {"SELECT * FROM 交费 WHERE 期间 = ? ORDER BY 用户编号", {Value(202405)}},
        {"SELECT * FROM 交费 ORDER BY 期间, 用户编号", {}},
        {"SELECT * FROM 交费 WHERE 用户名称 <> '' ORDER BY 用户编号, 期间", {}},
        {"SELECT [用户编号], [期间], [用户名称] FROM 交费 WHERE 1=1  AND ( (缴纳否<>'Y' OR 缴纳否 Is Null) OR "
         "缴纳期间=202405) ORDER BY 用户编号",
         {}},
        {"SELECT * FROM 用户 WHERE 期间 = ? ORDER BY 用户编号 DESC", {Value(202405)}},
        {"SELECT MM用户.用户编号, 期间, MM用户.用户名称 FROM MM用户 LEFT JOIN 交费 ON 交费.用户编号 = MM用户.用户编号 "
         "ORDER BY MM用户.用户编号",
         {}},
        // A value bound in the items: the count, which leaves them out, cannot take the same values.
        {"SELECT ? AS 期间, 用户编号, 用户名称 FROM 交费 WHERE 期间 = ? ORDER BY 用户编号", {Value(7), Value(202405)}},
    };
    for (const auto& list : lists) {
        SCOPED_TRACE(list.select);
        Recordset byPage;
        Recordset snapshot;
        ASSERT_OK(byPage.open(wy::db::Sql::asWritten(QString::fromUtf8(list.select), wy::db::Sql::Written::TestPlant{}),
                              access_, CursorType::Keyset, LockType::Optimistic, list.values));
        ASSERT_OK(
            snapshot.open(wy::db::Sql::asWritten(QString::fromUtf8(list.select), wy::db::Sql::Written::TestPlant{}),
                          access_, CursorType::Static, LockType::ReadOnly, list.values));
        EXPECT_GE(byPage.recordCount(), 3);
        EXPECT_EQ(dump(byPage), dump(snapshot));
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, AccessRecordsets, ::testing::Values(TestEngine::Sqlite, TestEngine::Postgres),
                         [](const auto& info) { return engineName(info.param); });

} // namespace
} // namespace wy::db::test
