#pragma once
// The seam for tests: answers queued in advance, in the order the dialogs
// appear, and a record of every dialog shown. A dialog without a queued answer
// of its kind, or an answer its buttons cannot give, stops the program with a
// message naming the dialog: a test must script every dialog it causes.
#include "platform/ui/dialogs.h"
#include <deque>
#include <variant>
#include <vector>

namespace wy::ui {

class ScriptedDialogs : public Dialogs {
public:
    using Request =
        std::variant<MessageBoxRequest, InputBoxRequest, FileDialogRequest, FontDialogRequest, PrinterDialogRequest>;

    void answerMessage(MsgResult answer);
    void answerInput(const QString& text); // empty: as if cancelled
    void answerFile(std::optional<QString> path);
    void answerFont(std::optional<QFont> font);
    void answerPrinter(bool confirmed);

    MsgResult message(const MessageBoxRequest& request) override;
    QString input(const InputBoxRequest& request) override;
    std::optional<QString> file(const FileDialogRequest& request) override;
    std::optional<QFont> font(const FontDialogRequest& request) override;
    bool printer(const PrinterDialogRequest& request, QPrinter& printer) override;

    const std::vector<Request>& shown() const { return shown_; }
    std::vector<MessageBoxRequest> messages() const;
    std::vector<InputBoxRequest> inputs() const;
    int unusedAnswers() const { return int(answers_.size()); }

private:
    struct InputAnswer {
        QString text;
    };
    struct FileAnswer {
        std::optional<QString> path;
    };
    struct FontAnswer {
        std::optional<QFont> font;
    };
    struct PrinterAnswer {
        bool confirmed;
    };
    using Answer = std::variant<MsgResult, InputAnswer, FileAnswer, FontAnswer, PrinterAnswer>;

    template <class T>
    T next(const QString& shownText);

    std::deque<Answer> answers_;
    std::vector<Request> shown_;
};

} // namespace wy::ui
