/*
 * Checks the process-wide session values: what a reset clears, what outlives it, and how the named
 * argument arrays keep their slots. The state is shared by the whole process, so a test that
 * writes to it leaves its values behind unless something resets them.
 */
#include "services/program_info.h"
#include "session/ais_connection.h"
#include "session/session.h"
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using wy::session::current;

namespace {

// The program look, which includes the title, is reset by a call of its own; resetSession is
// paired with it here.
void resetProgram()
{
    wy::session::resetSession();
    wy::services::resetProgramLook();
}

} // namespace

TEST(Session, ResetPutsBackValuesArraysAndTitlesButKeepsTheConnection)
{
    // The address is taken before the reset, so the last check can tell a kept connection from a
    // newly made one.
    const wy::db::Connection* connection = &wy::session::AisConn();
    wy::services::setAppTitle(u"别的"_s);
    current().connRefCount = 3;
    current().op.name = u"王丽"_s;
    current().aisFile = u"wy.ZQ"_s;
    wy::session::argArray(u"RepPara")[2] = u"316"_s;
    wy::session::argArray(u"AisState")[1] = u"Init"_s;
    current().menuRepNames[29] = u"未定义"_s;
    current().navRepNames[9][9] = u"月报"_s;

    resetProgram();

    EXPECT_EQ(wy::services::AppTitle(), u"物业管理系统"_s);
    EXPECT_EQ(current().connRefCount, 0);
    EXPECT_TRUE(wy::session::OperatorName().isEmpty());
    EXPECT_TRUE(current().aisFile.isEmpty());
    EXPECT_EQ(wy::session::argArray(u"RepPara").size(), 0);
    EXPECT_EQ(wy::session::argArray(u"AisState").value(1), QString());
    EXPECT_TRUE(current().menuRepNames[29].isEmpty());
    EXPECT_TRUE(current().navRepNames[9][9].isEmpty());
    EXPECT_EQ(&wy::session::AisConn(), connection) << "references to the shared connection stay good";
}

// Slots are independent: writing slot 3 leaves slot 1 reading as empty. A plain literal and a
// QString of the same characters reach the same array.
TEST(Session, ArgumentArraysAreOwnedByNameAndKeepTheirSlots)
{
    wy::session::argArray(u"JFPara")[3] = u"三"_s;
    EXPECT_EQ(wy::session::argArray(u"JFPara"_s).value(3), u"三"_s);
    EXPECT_EQ(wy::session::argArray(u"JFPara").value(1), QString());
    EXPECT_EQ(wy::session::argArray(u"JFManPara").size(), 0) << "another name is another array";
}
