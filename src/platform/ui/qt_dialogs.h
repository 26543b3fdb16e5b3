#pragma once
// The real seam: Qt message, input, file, font and printer dialogs, owned by
// the active window, with the buttons captioned in Chinese.
#include "platform/ui/dialogs.h"

namespace wy::ui {

class QtDialogs : public Dialogs {
public:
    MsgResult message(const MessageBoxRequest& request) override;
    QString input(const InputBoxRequest& request) override;
    std::optional<QString> file(const FileDialogRequest& request) override;
    std::optional<QFont> font(const FontDialogRequest& request) override;
    bool printer(const PrinterDialogRequest& request, QPrinter& printer) override;
};

// CR LF and a lone CR become "\n": Qt breaks lines only on LF.
QString withLineFeeds(const QString& text);

// A long path wraps at its folder separators, never inside a name: each
// separator followed by a name gets a zero-width break opportunity, and the
// characters of a name that could break between them (Han ones) are joined.
QString withBreakablePaths(const QString& text);

// How wide a window must be to show its whole title: the window manager draws
// it, in a font of its own (taken as the window's font in bold), beside the
// window's icon and its three buttons.
int titleBarWidth(const QString& title, const QFont& font);

// "数据库文件 (*.ZQ)|*.ZQ" as Qt's filter list "数据库文件 (*.ZQ)"; a description
// that does not show its patterns gets them appended in parentheses.
QString qtFileFilter(const QString& filter);

} // namespace wy::ui
