// The database tool asks the person each question a backup or a restore ends
// with, runs it again with the answer, and shows a failure in a box.
#include "accountsets/windows/copy_questions.h"

#include "platform/ui/scripted_dialogs.h"

#include <gtest/gtest.h>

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
        const std::optional<CopyOutcome> outcome =
            runAsking([&](const CopyAnswers& answers) { return copy(answers); }, u"备份数据库"_s);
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

} // namespace
} // namespace wy::accountsets
