// A view others read, dropped, leaves them until it is made again, on either
// engine. A server keeps them aside only where no row of a set reaches: a
// table of the set standing for the stash an earlier version held, its rows
// statements, is never run.
#include "fee_set_fixture.h"
#include "support/written_test_plant.h"

#include "platform/db/database_catalogue.h"

using namespace Qt::StringLiterals;

namespace wy::accountsets::testing {
namespace {

class ViewsSetAside : public FeeSetTest, public ::testing::WithParamInterface<db::test::TestEngine> {
protected:
    void SetUp() override
    {
        FeeSetTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(makeSmallSet());
        ASSERT_NO_FATAL_FAILURE(place(set));
        // The office's own view over a fee view that reads 交费, in the engine's own SQL.
        db::Connection native(db::nativeSqlite());
        ASSERT_FALSE(set.open(native).isError());
        for (
            const QString& sql :
            {u"CREATE VIEW 欠费 AS SELECT \"用户编号\", \"F1\" FROM \"交费_分摊费用\""_s,
             u"CREATE TABLE wy_view_stash (name TEXT PRIMARY KEY, definition TEXT NOT NULL, notes TEXT, made INTEGER)"_s,
             u"INSERT INTO wy_view_stash VALUES ('欠费', 'CREATE TABLE wy_marker (x integer)', NULL, 1)"_s})
            ASSERT_FALSE(native.execute(db::Sql::asWritten(sql, db::Sql::Written::TestPlant{})).isError())
                << sql.toStdString();
    }
    QStringList tables() const
    {
        db::Connection native(db::nativeSqlite());
        QStringList names;
        EXPECT_FALSE(set.open(native).isError() || db::readTableNames(native, names).isError());
        return names;
    }

    wy::test::EngineAccountSet set{GetParam()};
};

TEST_P(ViewsSetAside, ComeBackWhenTheViewTheyReadIsMadeAgainAndNoStoredTextRuns)
{
    const QString owing = u"SELECT Sum(F1) FROM 欠费"_s;
    ASSERT_EQ(value(owing), u"100"_s);
    execute(u"DROP VIEW 交费");
    EXPECT_TRUE(value(owing).startsWith(u"error"_s)) << value(owing).toStdString();
    EXPECT_TRUE(value(u"SELECT COUNT(*) FROM 交费_分摊费用"_s).startsWith(u"error"_s));

    ASSERT_EQ(createFeeViews(connection, u"交费"_s), QString());
    EXPECT_EQ(value(owing), u"100"_s);
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM 交费_分摊费用"_s), u"3"_s);
    EXPECT_FALSE(tables().contains(u"wy_marker"_s, Qt::CaseInsensitive)) << "a row of the set ran";
}

INSTANTIATE_TEST_SUITE_P(Engines, ViewsSetAside, ::testing::ValuesIn(wy::test::BothEngines), wy::test::engineCaseName);

} // namespace
} // namespace wy::accountsets::testing
