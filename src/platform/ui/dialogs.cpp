/*
 * Turns the free functions windows call into request structs and hands them to the Dialogs object
 * in use. One static pointer names that object: it starts at the Qt dialogs, and ScopedDialogs
 * swaps it for a while. Message and input boxes get the default title when theirs is empty; file,
 * font and printer requests pass their title on unchanged.
 */
#include "platform/ui/dialogs.h"

#include "platform/text/program_titles.h"
#include "platform/ui/qt_dialogs.h"

namespace wy::ui {
namespace {

QtDialogs& realDialogs()
{
    static QtDialogs real;
    return real;
}

// Returns the pointer itself by reference, so callers can redirect it as well as read it.
Dialogs*& current()
{
    static Dialogs* inUse = &realDialogs();
    return inUse;
}

QString titleOrDefault(const QString& title)
{
    return title.isEmpty() ? text::defaultTitle() : title;
}

} // namespace

Dialogs& dialogs()
{
    return *current();
}

void resetDialogs()
{
    current() = &realDialogs();
}

// Keeps only the address: the replacement must outlive this object, or the pointer dangles.
ScopedDialogs::ScopedDialogs(Dialogs& replacement) : previous_(current())
{
    current() = &replacement;
}

// Restores what was in use at construction, so nested scopes must end in reverse order.
ScopedDialogs::~ScopedDialogs()
{
    current() = previous_;
}

MsgIcon iconOf(MsgKind kind)
{
    switch (kind) {
    case MsgKind::Failure: return MsgIcon::Critical;
    case MsgKind::Warning: return MsgIcon::Exclamation;
    case MsgKind::Information: return MsgIcon::Information;
    }
    // Reached only by a value outside the enumerators.
    return MsgIcon::None;
}

MsgResult msgBox(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title)
{
    return dialogs().message({text, titleOrDefault(title), icon, buttons});
}

// An empty program title falls through to the default title, since msgBox fills it in.
void criticalMessage(const QString& text)
{
    msgBox(text, MsgButtons::OK, MsgIcon::Critical, text::programTitle());
}

QString inputBox(const QString& prompt, const QString& title, const QString& defaultText,
                 std::optional<QPointF> screenFraction)
{
    return dialogs().input({prompt, titleOrDefault(title), defaultText, screenFraction});
}

QString inputBox(const InputBoxRequest& request)
{
    // Copied because the request is const; the other fields, third button included, go on as
    // given.
    InputBoxRequest titled = request;
    titled.title = titleOrDefault(request.title);
    return dialogs().input(titled);
}

QString passwordBox(const QString& prompt, const QString& title)
{
    InputBoxRequest request{prompt, titleOrDefault(title), QString(), std::nullopt};
    request.password = true;
    return dialogs().input(request);
}

std::optional<QString> openFileDialog(const QString& title, const QString& filter, const QString& initialPath)
{
    return dialogs().file({FileDialogKind::Open, title, filter, initialPath});
}

std::optional<QString> saveFileDialog(const QString& title, const QString& filter, const QString& initialPath)
{
    return dialogs().file({FileDialogKind::Save, title, filter, initialPath});
}

std::optional<QString> folderDialog(const QString& title, const QString& initialPath)
{
    return dialogs().file({FileDialogKind::Folder, title, QString(), initialPath});
}

std::optional<QFont> fontDialog(const QString& title, const QFont& initial)
{
    return dialogs().font({title, initial});
}

bool printerDialog(const QString& title, QPrinter& printer)
{
    return dialogs().printer({title}, printer);
}

} // namespace wy::ui
