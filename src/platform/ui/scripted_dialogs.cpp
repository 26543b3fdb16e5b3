/*
 * Plays the operator from a queue: each dialog call records its request, takes the front answer
 * and returns at once without opening a window. Answers must be queued before the code that shows
 * the dialogs runs. Only the front of the queue is looked at, so an answer in the wrong place
 * stops the program even if a fitting one stands behind it.
 */
#include "platform/ui/scripted_dialogs.h"

#include <QtGlobal>

namespace wy::ui {
namespace {

// Holds a script to the buttons a real box would offer: vbCancel is refused for YesNo but accepted
// for YesNoCancel.
bool canAnswer(MsgButtons buttons, MsgResult answer)
{
    switch (buttons) {
    case MsgButtons::OK: return answer == vbOK;
    case MsgButtons::OKCancel: return answer == vbOK || answer == vbCancel;
    case MsgButtons::YesNo: return answer == vbYes || answer == vbNo;
    case MsgButtons::YesNoCancel: return answer == vbYes || answer == vbNo || answer == vbCancel;
    }
    return false;
}

// Copies the requests of one kind in the order shown and skips the others.
template <class T>
std::vector<T> requestsOf(const std::vector<ScriptedDialogs::Request>& shown)
{
    std::vector<T> result;
    for (const auto& request : shown) {
        if (const T* r = std::get_if<T>(&request))
            result.push_back(*r);
    }
    return result;
}

} // namespace

void ScriptedDialogs::answerMessage(MsgResult answer)
{
    answers_.emplace_back(answer);
}
void ScriptedDialogs::answerInput(const QString& text)
{
    // The wrapper gives each kind of answer a type of its own, by which next() tells an input text
    // from a file path.
    answers_.emplace_back(InputAnswer{text});
}
void ScriptedDialogs::answerFile(std::optional<QString> path)
{
    answers_.emplace_back(FileAnswer{std::move(path)});
}
void ScriptedDialogs::answerFont(std::optional<QFont> font)
{
    answers_.emplace_back(FontAnswer{std::move(font)});
}
void ScriptedDialogs::answerPrinter(bool confirmed)
{
    answers_.emplace_back(PrinterAnswer{confirmed});
}

// Since qFatal() ends the program, the code after the check can count on a front answer of type T.
template <class T>
T ScriptedDialogs::next(const QString& shownText)
{
    if (answers_.empty() || !std::holds_alternative<T>(answers_.front()))
        qFatal("ScriptedDialogs: no answer of the right kind queued for the dialog \"%s\"", qUtf8Printable(shownText));
    // Copied out before pop_front(), which destroys the queued element.
    T answer = std::get<T>(answers_.front());
    answers_.pop_front();
    return answer;
}

MsgResult ScriptedDialogs::message(const MessageBoxRequest& request)
{
    shown_.emplace_back(request);
    const auto answer = next<MsgResult>(request.text);
    if (!canAnswer(request.buttons, answer))
        qFatal("ScriptedDialogs: answer %d is not a button of the message \"%s\"", int(answer),
               qUtf8Printable(request.text));
    return answer;
}

QString ScriptedDialogs::input(const InputBoxRequest& request)
{
    shown_.emplace_back(request);
    return next<InputAnswer>(request.prompt).text;
}

std::optional<QString> ScriptedDialogs::file(const FileDialogRequest& request)
{
    shown_.emplace_back(request);
    return next<FileAnswer>(request.title).path;
}

std::optional<QFont> ScriptedDialogs::font(const FontDialogRequest& request)
{
    shown_.emplace_back(request);
    return next<FontAnswer>(request.title).font;
}

bool ScriptedDialogs::printer(const PrinterDialogRequest& request, QPrinter&)
{
    shown_.emplace_back(request);
    return next<PrinterAnswer>(request.title).confirmed;
}

std::vector<MessageBoxRequest> ScriptedDialogs::messages() const
{
    return requestsOf<MessageBoxRequest>(shown_);
}

std::vector<InputBoxRequest> ScriptedDialogs::inputs() const
{
    return requestsOf<InputBoxRequest>(shown_);
}

} // namespace wy::ui
