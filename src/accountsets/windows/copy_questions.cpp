#include "accountsets/windows/copy_questions.h"

#include "platform/ui/dialogs.h"

#include <QApplication>

namespace wy::accountsets {
namespace {

class Hourglass {
public:
    Hourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Hourglass() { QApplication::restoreOverrideCursor(); }
    Hourglass(const Hourglass&) = delete;
    Hourglass& operator=(const Hourglass&) = delete;
};

} // namespace

std::optional<CopyOutcome> runAsking(const std::function<CopyOutcome(const CopyAnswers&)>& copy, const QString& title)
{
    CopyAnswers answers;
    for (;;) {
        CopyOutcome outcome;
        {
            Hourglass hourglass;
            outcome = copy(answers);
        }
        if (outcome.done())
            return outcome;
        if (outcome.failed()) {
            ui::msgBox(outcome.text, ui::MsgButtons::OK, ui::iconOf(ui::MsgKind::Failure), title);
            return std::nullopt;
        }
        if (ui::msgBox(outcome.text, ui::MsgButtons::YesNo, ui::MsgIcon::Question, outcome.questionTitle) != ui::vbYes)
            return std::nullopt;
        answers.agree(outcome.question);
    }
}

} // namespace wy::accountsets
