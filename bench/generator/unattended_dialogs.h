#pragma once
// The dialogs of a benchmark that runs a routine of the program's windows
// unattended (the database tool's backup and restore): a question is
// answered as the operator who goes on answers it, and any other box (a
// failure's, or one the benchmark did not foresee) ends the benchmark at once
// with its text, so that a failure is told instead of waiting on a box no one
// sees.
#include "platform/ui/dialogs.h"

#include <cstdio>
#include <cstdlib>

namespace wy::bench {

class UnattendedDialogs : public ui::Dialogs {
public:
    ui::MsgResult message(const ui::MessageBoxRequest& request) override
    {
        switch (request.buttons) {
        case ui::MsgButtons::YesNo:
        case ui::MsgButtons::YesNoCancel: return ui::vbYes;
        case ui::MsgButtons::OKCancel: return ui::vbOK;
        case ui::MsgButtons::OK: break;
        }
        stop("a message", request.title + QStringLiteral(": ") + request.text);
    }
    QString input(const ui::InputBoxRequest& request) override { stop("an input box", request.prompt); }
    std::optional<QString> file(const ui::FileDialogRequest& request) override { stop("a file dialog", request.title); }
    std::optional<QFont> font(const ui::FontDialogRequest& request) override { stop("a font dialog", request.title); }
    bool printer(const ui::PrinterDialogRequest& request, QPrinter&) override
    {
        stop("a printer dialog", request.title);
    }

private:
    [[noreturn]] static void stop(const char* kind, const QString& text)
    {
        std::fprintf(stderr, "%s was shown, which the benchmark cannot answer:\n%s\n", kind, qPrintable(text));
        std::exit(2);
    }
};

} // namespace wy::bench
