#include "platform/db/recordset.h"
#include "platform/ui/scripted_dialogs.h"
#include "services/program_info.h"
#include "session/account_set_file.h"
#include "session/ais_connection.h"
#include "session/ais_settings.h"
#include "session/session.h"

#include <gtest/gtest.h>

using namespace wy::session;
using wy::text::Value;

namespace {

class Settings : public fixtures::AccountSetTest {
protected:
    // The column as the table holds it, read on a connection of its own.
    Value stored(const QString& column)
    {
        wy::db::Connection connection;
        EXPECT_FALSE(connection.openFile(dir.filePath(wy::session::current().aisFile)).isError());
        wy::db::Recordset row;
        EXPECT_FALSE(row.open("SELECT " + column + " FROM MMAisSet", connection).isError());
        return row.value(0);
    }

    wy::ui::ScriptedDialogs dialogs;
    wy::ui::ScopedDialogs scope{dialogs};
};

TEST_F(Settings, LoadedColumnsAreFoundWithoutRegardToCase)
{
    EXPECT_TRUE(GetAisSet("FCurrPeriod").isNull()); // nothing loaded yet
    ASSERT_TRUE(LoadAisSet());
    EXPECT_EQ(GetAisSet("fcurrperiod").asInteger(), 200702);
    EXPECT_EQ(GetAisSet("FPRJNAME").toText(), "甲");
    EXPECT_TRUE(GetAisSet("FNoSuchColumn").isNull());
    EXPECT_TRUE(GetAisSet("FCtDate").isNull());
    EXPECT_FALSE(AisConn().isOpen());
    EXPECT_EQ(wy::session::current().connRefCount, 0);
}

TEST_F(Settings, LoadKeepsTheHoldsOfOthers)
{
    OpenAisConn(false);
    ASSERT_TRUE(LoadAisSet());
    EXPECT_TRUE(AisConn().isOpen());
    EXPECT_EQ(wy::session::current().connRefCount, 1);
}

TEST_F(Settings, LoadWithoutRowOrTableKeepsThePreviousCache)
{
    ASSERT_TRUE(LoadAisSet());
    fixtures::createAccountSet(dir.filePath("Empty.ZQ"));
    wy::session::current().aisFile = "Empty.ZQ";
    dialogs.answerMessage(wy::ui::vbOK);
    EXPECT_FALSE(LoadAisSet());
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].text, "访问帐套信息设置表记录失败！");
    EXPECT_EQ(dialogs.messages()[0].title, wy::services::AppTitle());
    EXPECT_EQ(GetAisSet("FPrjName").toText(), "甲");

    ASSERT_FALSE(wy::db::Connection::createFile(dir.filePath("Bare.ZQ")).isError());
    {
        wy::db::Connection bare(wy::db::nativeSqlite());
        ASSERT_FALSE(bare.openFile(dir.filePath("Bare.ZQ")).isError());
        ASSERT_FALSE(bare.execute("CREATE TABLE other (x LONG)").isError());
    }
    wy::session::current().aisFile = "Bare.ZQ";
    dialogs.answerMessage(wy::ui::vbOK);
    EXPECT_FALSE(LoadAisSet());
    EXPECT_EQ(dialogs.messages()[1].text, "打开帐套信息设置表失败！");
    EXPECT_EQ(wy::session::current().connRefCount, 0);
}

TEST_F(Settings, WrittenValueReachesTableAndCache)
{
    ASSERT_TRUE(LoadAisSet());
    EXPECT_TRUE(SetAisSet("FInitFlag", wy::services::DBTrue));
    EXPECT_EQ(stored("FInitFlag").asInteger(), -1);
    EXPECT_EQ(GetAisSet("FInitFlag"), Value(-1));
    EXPECT_TRUE(SetAisSet("fprjname", "A'B"));
    EXPECT_EQ(stored("FPrjName").toText(), "A'B");
    EXPECT_TRUE(SetAisSet("FLateJFDate", Value::null()));
    EXPECT_TRUE(stored("FLateJFDate").isNull());
    EXPECT_TRUE(GetAisSet("FLateJFDate").isNull());
    EXPECT_EQ(wy::session::current().connRefCount, 0);
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(Settings, SetInsideARolledBackTransaction)
{
    ASSERT_TRUE(LoadAisSet());
    ASSERT_EQ(OpenAisConn(false), "");
    ASSERT_FALSE(AisConn().beginTrans().isError());
    EXPECT_TRUE(SetAisSet("FPrjName", "新名"));
    EXPECT_TRUE(AisConn().isOpen());
    ASSERT_FALSE(AisConn().rollbackTrans().isError());
    CloseAisConn(false);

    EXPECT_EQ(GetAisSet("FPrjName").toText(), "新名");
    EXPECT_EQ(stored("FPrjName").toText(), "甲");
    ASSERT_TRUE(LoadAisSet());
    EXPECT_EQ(GetAisSet("FPrjName").toText(), "甲");
}

TEST_F(Settings, UnknownColumnOrFailingStatementChangesNothing)
{
    ASSERT_TRUE(LoadAisSet());
    dialogs.answerMessage(wy::ui::vbOK);
    EXPECT_FALSE(SetAisSet("FNoSuchColumn", 1));
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].text, "帐套信息字段'FNoSuchColumn'不存在！\r\n");
    EXPECT_EQ(dialogs.messages()[0].icon, wy::ui::MsgIcon::Critical);

    dialogs.answerMessage(wy::ui::vbOK);
    EXPECT_FALSE(SetAisSet("FCurrPeriod", "二月")); // not a number
    ASSERT_EQ(dialogs.messages().size(), 2u);
    EXPECT_TRUE(dialogs.messages()[1].text.startsWith("更新帐套设置表失败！\r\n"));
    EXPECT_EQ(GetAisSet("FCurrPeriod").asInteger(), 200702);
    EXPECT_EQ(stored("FCurrPeriod").asInteger(), 200702);
    EXPECT_EQ(wy::session::current().connRefCount, 0);
    EXPECT_FALSE(AisConn().isOpen());
}

TEST_F(Settings, ColumnsWrittenTogetherOrNotAtAll)
{
    ASSERT_TRUE(LoadAisSet());
    ASSERT_EQ(OpenAisConn(true), "");
    EXPECT_FALSE(setAisSetColumns({{"fprjname", Value("A'B")}, {"FCurrPeriod", Value(200703)}}).isError());
    EXPECT_EQ(stored("FPrjName").toText(), "A'B");
    EXPECT_EQ(GetAisSet("FCurrPeriod").asInteger(), 200703);

    const struct {
        const char* column;
        Value value;
        wy::db::ErrorCategory error;
    } refused[] = {
        {"FNoSuchColumn", Value(1), wy::db::ErrorCategory::Parameter},
        {"FCurrPeriod", Value("二月"), wy::db::ErrorCategory::Type},
    };
    for (const auto& r : refused) {
        const wy::db::DbError error = setAisSetColumns({{"FPrjName", Value("新名")}, {r.column, r.value}});
        EXPECT_EQ(error.category, r.error) << r.column;
        EXPECT_EQ(stored("FPrjName").toText(), "A'B") << r.column;
        EXPECT_EQ(GetAisSet("FPrjName").toText(), "A'B") << r.column;
    }

    ASSERT_FALSE(AisConn().execute("DELETE FROM MMAisSet").isError());
    EXPECT_EQ(setAisSetColumns({{"FPrjName", Value("新名")}}).category, wy::db::ErrorCategory::RowChanged);
    EXPECT_EQ(GetAisSet("FPrjName").toText(), "A'B");
    CloseAisConn(true);
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(Settings, SetWithoutAConnectionShowsOnlyTheOpenFailure)
{
    ASSERT_TRUE(LoadAisSet());
    wy::session::current().aisFile = "missing.ZQ";
    dialogs.answerMessage(wy::ui::vbOK);
    EXPECT_FALSE(SetAisSet("FPrjName", "x"));
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].title, "打开帐套数据库");
}

struct StatementCase {
    const char* column;
    int type;
    Value value;
    const char* statement;
};

class SetAisSetStatements : public ::testing::TestWithParam<StatementCase> {};

TEST_P(SetAisSetStatements, FollowTheCachedType)
{
    const StatementCase& c = GetParam();
    EXPECT_EQ(setAisSetStatement(c.column, c.type, c.value), QString::fromUtf8(c.statement));
}

INSTANTIATE_TEST_SUITE_P(
    Types, SetAisSetStatements,
    ::testing::Values(StatementCase{"FInitFlag", 11, Value(-1), "UPDATE MMAisSet SET FInitFlag=-1"},
                      StatementCase{"FInitFlag", 11, Value(true), "UPDATE MMAisSet SET FInitFlag=-1"},
                      StatementCase{"FLateJFDate", 7, Value::null(), "UPDATE MMAisSet SET FLateJFDate= Null"},
                      StatementCase{"FNoRule", 202, Value("A'B"), "UPDATE MMAisSet SET FNoRule= 'A''B'"},
                      StatementCase{"FLateJFDate", 7, Value(QDateTime(QDate(2024, 5, 10), QTime(0, 0))),
                                    "UPDATE MMAisSet SET FLateJFDate= '2024-05-10'"},
                      StatementCase{"FLateFeeRate", 5, Value(0.5), "UPDATE MMAisSet SET FLateFeeRate=0.5"},
                      StatementCase{"FCurrPeriod", 3, Value(200702), "UPDATE MMAisSet SET FCurrPeriod=200702"},
                      // A text never becomes part of the statement, whatever the column's type.
                      StatementCase{"FCurrPeriod", 3, Value("1 OR 1=1"), "UPDATE MMAisSet SET FCurrPeriod= '1 OR 1=1'"},
                      StatementCase{"FLateJFDate", 7, Value("2024-05-10' --"),
                                    "UPDATE MMAisSet SET FLateJFDate= '2024-05-10'' --'"}));

} // namespace
