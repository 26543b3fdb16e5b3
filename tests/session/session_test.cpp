#include "platform/ui/program_hooks.h"
#include "services/program_info.h"
#include "session/ais_connection.h"
#include "session/session.h"
#include <QMainWindow>
#include <gtest/gtest.h>

using wy::session::current;

namespace {

void resetProgram()
{
    wy::session::resetSession();
    wy::services::resetProgramLook();
}

} // namespace

TEST(Session, ResetPutsBackValuesArraysAndTitlesButKeepsTheConnection)
{
    const wy::db::Connection* connection = &wy::session::AisConn();
    wy::services::setAppTitle(QStringLiteral("别的"));
    current().connRefCount = 3;
    current().transState = QStringLiteral("BEGIN");
    current().op.name = QStringLiteral("王丽");
    current().aisFile = QStringLiteral("wy.ZQ");
    wy::session::argArray(u"RepPara")[2] = QStringLiteral("316");
    wy::session::argArray(u"AisState")[1] = QStringLiteral("Init");
    current().menuRepNames[29] = QStringLiteral("未定义");
    current().navRepNames[9][9] = QStringLiteral("月报");

    resetProgram();

    EXPECT_EQ(wy::services::AppTitle(), QStringLiteral("物业管理系统"));
    EXPECT_EQ(current().connRefCount, 0);
    EXPECT_TRUE(current().transState.isEmpty());
    EXPECT_TRUE(wy::session::OperatorName().isEmpty());
    EXPECT_TRUE(current().aisFile.isEmpty());
    EXPECT_EQ(wy::session::argArray(u"RepPara").size(), 0);
    EXPECT_EQ(wy::session::argArray(u"AisState").value(1), QString());
    EXPECT_TRUE(current().menuRepNames[29].isEmpty());
    EXPECT_TRUE(current().navRepNames[9][9].isEmpty());
    EXPECT_EQ(&wy::session::AisConn(), connection) << "references to the shared connection stay good";
}

TEST(Session, ArgumentArraysAreOwnedByNameAndKeepTheirSlots)
{
    wy::session::argArray(u"JFPara")[3] = QStringLiteral("三");
    EXPECT_EQ(wy::session::argArray(QStringLiteral("JFPara")).value(3), QStringLiteral("三"));
    EXPECT_EQ(wy::session::argArray(u"JFPara").value(1), QString());
    EXPECT_EQ(wy::session::argArray(u"JFManPara").size(), 0) << "another name is another array";
}

TEST(Session, TheMainWindowHookEmptiesItselfWhenTheWindowGoes)
{
    {
        QMainWindow main;
        wy::ui::setMainWindow(&main);
        EXPECT_EQ(wy::ui::mainWindow(), &main);
    }
    EXPECT_EQ(wy::ui::mainWindow(), nullptr);
}
