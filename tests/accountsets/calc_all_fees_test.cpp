/*
 * Runs the CalcAllFees command on a small account set opened as the session's own and checks its
 * messages, the fee rows it leaves and the connection it gives back. SetUp builds the set and
 * registers the command; each test queues its dialog answers before running it, since the answers
 * are consumed while the command runs. TearDown then looks for what a run must not leave behind:
 * an unused answer, an open connection or a wait window. A second fixture reruns the successful
 * path with the same set kept on either database engine.
 */
#include "fee_set_fixture.h"

#include "accountsets/fee_calculation.h"
#include "accountsets/windows/calc_all_fees.h"
#include "platform/ui/scripted_dialogs.h"
#include "platform/ui/window_registry.h"
#include "session/ais_connection.h"
#include "session/ais_settings.h"
#include "session/session.h"
#include "startup/windows/frm_wait.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace wy::accountsets::testing {
namespace {

// The command on the small set as the program's open account set.
class CalcAllFeesCommand : public FeeSetTest {
protected:
    // The folder and file name go into the session before loadAisSet, because they tell it which
    // set to load.
    void SetUp() override
    {
        FeeSetTest::SetUp();
        makeSmallSet();
        wy::session::current().dataPath = folder.path();
        wy::session::current().aisFile = u"fee.ZQ"_s;
        ASSERT_EQ(session::loadAisSet(), "");
        registerCalcAllFees();
    }
    void TearDown() override
    {
        ui::unregisterProcedure(u"CalcAllFees"_s);
        // An answer left over means the command showed fewer messages than the test had scripted.
        EXPECT_EQ(dialogs.unusedAnswers(), 0);
        EXPECT_FALSE(session::AisConn().isOpen()); // every use given back
        EXPECT_EQ(startup::openFrmWait(), nullptr);
        // Reset comes last, after the check above has looked at the same shared connection.
        session::resetAisConn();
    }

    ui::MessageBoxRequest message(size_t index) const { return dialogs.messages().at(index); }

    // The scripted answers, noting for each message whether the wait window stood behind it.
    class WaitNoting : public ui::ScriptedDialogs {
    public:
        // The window's state is noted before the answer is handed back, so waitShown has one entry
        // per message, in message order.
        ui::MsgResult message(const ui::MessageBoxRequest& request) override
        {
            waitShown.push_back(startup::openFrmWait() != nullptr);
            return ScriptedDialogs::message(request);
        }
        std::vector<bool> waitShown;
    };

    WaitNoting dialogs;
    // Declared after dialogs, whose reference it holds: members are built in this order and
    // destroyed in reverse.
    ui::ScopedDialogs answering{dialogs};
};

TEST_F(CalcAllFeesCommand, NoChangesNothing)
{
    const QString before = feeRows();
    dialogs.answerMessage(ui::vbNo);
    ASSERT_TRUE(ui::runProcedure(u"CalcAllFees"_s));
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(message(0).text, u"运行本功能将进行本月未缴费用户费用的综合计算，继续吗？"_s);
    EXPECT_EQ(message(0).title, u"费用综合计算"_s);
    EXPECT_EQ(message(0).buttons, ui::MsgButtons::YesNo);
    EXPECT_EQ(feeRows(), before);
}

// The command on the set where the test's engine keeps it, as the program's
// open account set: the file, or a copy on the server reached over TCP.
class CalcAllFeesOnEngine : public CalcAllFeesCommand, public ::testing::WithParamInterface<db::test::TestEngine> {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CalcAllFeesCommand::SetUp());
        // A failed ASSERT returns only from the function it stands in, so both calls are wrapped
        // to stop this SetUp as well.
        ASSERT_NO_FATAL_FAILURE(place(set));
        // An empty server text means the file engine, for which the session's folder and file name
        // from the base SetUp still hold.
        if (!set.server().isEmpty()) {
            wy::session::current().server = wy::test::overTcp(wy::test::pgTestServer());
            wy::session::current().aisFile = set.databaseName();
        }
        // Loaded a second time, because the base SetUp loaded the set before it was placed on the
        // engine.
        ASSERT_EQ(session::loadAisSet(), "");
    }

    wy::test::EngineAccountSet set{GetParam()};
};

INSTANTIATE_TEST_SUITE_P(Engines, CalcAllFeesOnEngine, ::testing::ValuesIn(wy::test::BothEngines),
                         wy::test::engineCaseName);

TEST_P(CalcAllFeesOnEngine, YesCalculatesAndSaysSo)
{
    dialogs.answerMessage(ui::vbYes);
    dialogs.answerMessage(ui::vbOK);
    ASSERT_TRUE(ui::runProcedure(u"CalcAllFees"_s));
    EXPECT_EQ(message(1).text, u"费用数据综合计算完成！"_s);
    EXPECT_EQ(message(1).title, u"费用数据管理"_s);
    // One entry for the question and one for the closing message: the window may stand only
    // between the two.
    EXPECT_EQ(dialogs.waitShown, (std::vector<bool>{false, false})) << "the wait window is gone before the message";
    EXPECT_EQ(value(u"SELECT 实缴金额 FROM IC交费 WHERE FPeriod=202401 AND 用户编号='0001'"_s), u"123.5"_s);
}

TEST_F(CalcAllFeesCommand, FailureIsShownAndUndone)
{
    // Dividing by zero makes item 03 fail while it is calculated, so the comparison of the fee
    // rows below shows that the failed run kept nothing.
    execute(u"UPDATE MM收费项目 SET 取值='[F1]/0' WHERE 取费代码='03'");
    const QString before = feeRows();
    dialogs.answerMessage(ui::vbYes);
    dialogs.answerMessage(ui::vbOK);
    CalcAllFees();
    EXPECT_TRUE(message(1).text.startsWith(u"计算收费项目'公摊费'出错！\r\n"_s)) << message(1).text.toStdString();
    EXPECT_EQ(message(1).title, u"费用数据重新计算"_s);
    EXPECT_EQ(message(1).icon, ui::MsgIcon::Information);
    EXPECT_EQ(dialogs.waitShown, (std::vector<bool>{false, false}));
    EXPECT_EQ(feeRows(), before);
}

// A hold counted on a connection that was lost is given back when the file
// cannot be opened again.
TEST_F(CalcAllFeesCommand, AFileThatCannotBeOpenedIsReportedAndLeavesNoHold)
{
    ASSERT_EQ(session::OpenAisConn(), QString());
    // Closing the connection directly leaves the hold that OpenAisConn counted, as a lost
    // connection would. The command then meets a count above zero with nothing open, and the count
    // must still end at 0.
    EXPECT_FALSE(session::AisConn().close().isError());
    ASSERT_TRUE(QFile::rename(folder.filePath(u"fee.ZQ"_s), folder.filePath(u"gone.ZQ"_s)));
    dialogs.answerMessage(ui::vbYes);
    dialogs.answerMessage(ui::vbOK);
    CalcAllFees();
    ASSERT_EQ(dialogs.messages().size(), 2u);
    EXPECT_TRUE(message(1).text.startsWith(u"找不到数据库文件"_s)) << message(1).text.toStdString();
    EXPECT_EQ(message(1).title, u"费用数据重新计算"_s);
    EXPECT_EQ(wy::session::current().connRefCount, 0);
}

TEST_F(CalcAllFeesCommand, RefusesBeforeTheSetIsStarted)
{
    execute(u"UPDATE MMAisSet SET FInitFlag=0");
    // Loaded again so that the session sees the changed flag. One answer is enough, as the refusal
    // comes in place of the yes/no question.
    ASSERT_EQ(session::loadAisSet(), "");
    dialogs.answerMessage(ui::vbOK);
    CalcAllFees();
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(message(0).text, notStartedMessage());
}

} // namespace
} // namespace wy::accountsets::testing
