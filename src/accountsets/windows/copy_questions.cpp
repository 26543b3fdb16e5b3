/*
 * Runs a copy again and again until it is done, stopped, failed or refused an answer. The answers
 * outlive the rounds, so a copy that asks two different questions, both agreed to, runs three
 * times.
 */
#include "accountsets/windows/copy_questions.h"

#include "platform/ui/dialogs.h"
#include "platform/ui/wait_apart.h"

namespace wy::accountsets {

std::optional<CopyOutcome> runAsking(const std::function<CopyOutcome(const CopyAnswers&, const CopyStop&)>& copy,
                                     const QString& title, const QString& waitText)
{
    CopyAnswers answers;
    for (;;) {
        CopyOutcome outcome;
        ui::waitApart(title, waitText, [&](const ui::StopAsked& stop) { outcome = copy(answers, stop); });
        if (outcome.done())
            return outcome;
        if (outcome.cancelled) {
            ui::msgBox(outcome.text, ui::MsgButtons::OK, ui::MsgIcon::Information, title);
            return std::nullopt;
        }
        if (outcome.failed()) {
            ui::msgBox(outcome.text, ui::MsgButtons::OK, ui::iconOf(ui::MsgKind::Failure), title);
            return std::nullopt;
        }
        // Neither done, cancelled nor failed means the copy ended with a question; anything but
        // Yes gives the copy up.
        if (ui::msgBox(outcome.text, ui::MsgButtons::YesNo, ui::MsgIcon::Question, outcome.questionTitle) != ui::vbYes)
            return std::nullopt;
        answers.agree(outcome.question);
    }
}

} // namespace wy::accountsets
