// The database tool asks the person each question a backup or a restore ends
// with, runs it again with the answer, and shows a failure in a box; the copy
// runs apart under a wait whose 取消 stops it.
#include "accountsets/windows/copy_questions.h"

#include "platform/ui/scripted_dialogs.h"
#include "platform/ui/when_modal.h"

#include <QCloseEvent>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace wy::accountsets {
namespace {

CopyOutcome asking(CopyQuestion question, const QString& text)
{
    CopyOutcome outcome;
    outcome.question = question;
    outcome.text = text;
    outcome.questionTitle = u"询问"_s;
    return outcome;
}

// A copy that asks to replace the file, then to make the folder, then ends
// as it was told.
struct ScriptedCopy {
    CopyOutcome ending;
    std::vector<CopyAnswers> calls;

    CopyOutcome operator()(const CopyAnswers& answers)
    {
        calls.push_back(answers);
        if (!answers.replaceFile)
            return asking(CopyQuestion::ReplaceFile, u"覆盖？"_s);
        if (!answers.makeFolder)
            return asking(CopyQuestion::MakeFolder, u"建立？"_s);
        return ending;
    }
};

TEST(CopyQuestions, EachQuestionIsAskedAndTheCopyRunsAgainWithTheAnswer)
{
    CopyOutcome done;
    done.file = u"a.bk"_s;
    const struct {
        const char* name;
        std::vector<ui::MsgResult> answers;
        CopyOutcome ending;
        std::size_t calls;
        bool copied;
        QStringList shown; // the boxes' texts
    } cases[] = {
        {"both agreed", {ui::vbYes, ui::vbYes}, done, 3, true, {u"覆盖？"_s, u"建立？"_s}},
        {"first declined", {ui::vbNo}, done, 1, false, {u"覆盖？"_s}},
        {"second declined", {ui::vbYes, ui::vbNo}, done, 2, false, {u"覆盖？"_s, u"建立？"_s}},
        {"failed",
         {ui::vbYes, ui::vbYes, ui::vbOK},
         backup::failure(u"失败"_s),
         3,
         false,
         {u"覆盖？"_s, u"建立？"_s, u"失败"_s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui::ScriptedDialogs dialogs;
        ui::ScopedDialogs answering{dialogs};
        for (const ui::MsgResult answer : c.answers)
            dialogs.answerMessage(answer);
        ScriptedCopy copy{c.ending, {}};
        const std::optional<CopyOutcome> outcome = runAsking(
            [&](const CopyAnswers& answers, const CopyStop&) { return copy(answers); }, u"备份数据库"_s, u"正在备份"_s);
        EXPECT_EQ(outcome.has_value(), c.copied);
        if (outcome) {
            EXPECT_EQ(outcome->file, u"a.bk"_s);
        }
        EXPECT_EQ(copy.calls.size(), c.calls);
        QStringList shown;
        for (const ui::MessageBoxRequest& message : dialogs.messages())
            shown << message.text;
        EXPECT_EQ(shown, c.shown);
        if (!c.ending.done() && !dialogs.messages().empty()) {
            EXPECT_EQ(dialogs.messages().back().title, u"备份数据库"_s);
        }
    }
}

// 取消, Esc or the close box asks the copy to stop; the wait stands, saying it
// is stopping, until the copy has ended, and the stop is told in a box.
TEST(CopyQuestions, TheWaitStopsTheCopyAndStandsUntilItHasEnded)
{
    const struct {
        const char* name;
        std::function<void(QProgressDialog*)> ask;
    } cases[] = {
        {"取消", [](QProgressDialog* wait) { QTest::mouseClick(wait->findChild<QPushButton*>(), Qt::LeftButton); }},
        {"Esc", [](QProgressDialog* wait) { QTest::keyClick(wait, Qt::Key_Escape); }},
        {"close box",
         [](QProgressDialog* wait) {
             QCloseEvent close;
             QApplication::sendEvent(wait, &close);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui::ScriptedDialogs dialogs;
        ui::ScopedDialogs answering{dialogs};
        dialogs.answerMessage(ui::vbOK);
        whenModalShown<QProgressDialog>([&](QProgressDialog* wait) {
            EXPECT_EQ(wait->windowTitle(), u"恢复数据库"_s);
            EXPECT_EQ(wait->labelText(), u"正在恢复"_s);
            c.ask(wait);
            // The copy has not ended yet: its end is handed to the wait only after this.
            EXPECT_TRUE(wait->isVisible());
            EXPECT_EQ(wait->labelText(), u"正在取消，请稍等......"_s);
            EXPECT_FALSE(wait->findChild<QPushButton*>()->isEnabled());
        });
        bool stopped = false;
        const std::optional<CopyOutcome> outcome = runAsking(
            [&](const CopyAnswers&, const CopyStop& stop) {
                while (!stop())
                    std::this_thread::yield();
                stopped = true;
                return backup::cancelled(true);
            },
            u"恢复数据库"_s, u"正在恢复"_s);
        EXPECT_FALSE(outcome.has_value());
        EXPECT_TRUE(stopped);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        ASSERT_EQ(dialogs.messages().size(), 1u);
        EXPECT_EQ(dialogs.messages().front().text, u"恢复数据库已取消，帐套数据库没有改变。"_s);
        EXPECT_EQ(dialogs.messages().front().icon, ui::MsgIcon::Information);
        EXPECT_EQ(dialogs.messages().front().title, u"恢复数据库"_s);
    }
}

} // namespace
} // namespace wy::accountsets
