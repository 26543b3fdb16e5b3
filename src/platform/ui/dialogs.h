#pragma once
// Every message box, input box and common dialog of the program goes through
// one seam, so that a test can answer them in advance and read what was shown.
// The real seam shows Qt dialogs; ScriptedDialogs answers from a queue.
#include <QFont>
#include <QPointF>
#include <QString>
#include <optional>

class QLineEdit;
class QPrinter;

namespace wy::ui {

enum class MsgIcon { None, Critical, Question, Exclamation, Information };
enum class MsgButtons { OK, OKCancel, YesNo, YesNoCancel };

// What a message tells the operator, which alone decides its icon (iconOf).
enum class MsgKind {
    Failure,     // a failure or a refusal: the error icon
    Warning,     // done, but with something to look after: the exclamation mark
    Information, // information or a success: the information icon
};
MsgIcon iconOf(MsgKind kind);

// Answers of a message box, with the numbers the windows test.
enum MsgResult { vbOK = 1, vbCancel = 2, vbYes = 6, vbNo = 7 };

struct MessageBoxRequest {
    QString text; // CR LF and a lone CR both break lines
    QString title;
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::OK;
};

struct InputBoxRequest {
    QString prompt; // CR LF and a lone CR both break lines
    QString title;
    QString defaultText;
    // Top-left corner as fractions of the screen's width and height; centred when absent.
    std::optional<QPointF> screenFraction;
    bool password = false; // the text shows as stars
    // A button beside 确定 and 取消 that answers otherAnswer whatever is
    // typed (a deadline's 不设期限); none when its caption is empty.
    QString otherButton{};
    QString otherAnswer{};
};

enum class FileDialogKind { Open, Save, Folder };

struct FileDialogRequest {
    FileDialogKind kind = FileDialogKind::Open;
    QString title;
    QString filter;      // "description|pattern|description|pattern…"
    QString initialPath; // a folder, or a file to start from
};

struct FontDialogRequest {
    QString title;
    QFont initial;
};

struct PrinterDialogRequest {
    QString title;
};

class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual MsgResult message(const MessageBoxRequest& request) = 0;
    // The typed text; empty when cancelled.
    virtual QString input(const InputBoxRequest& request) = 0;
    // Open asks for nothing more (no existence check); save asks before it
    // replaces an existing file. Neither adds an extension. Nothing when cancelled.
    virtual std::optional<QString> file(const FileDialogRequest& request) = 0;
    virtual std::optional<QFont> font(const FontDialogRequest& request) = 0;
    // True when the operator confirmed; the printer then holds the choice.
    virtual bool printer(const PrinterDialogRequest& request, QPrinter& printer) = 0;
};

// The seam in use: the Qt dialogs unless a ScopedDialogs put another in place.
Dialogs& dialogs();

// Puts the Qt dialogs back in place, whatever a test left (tests).
void resetDialogs();

class ScopedDialogs {
public:
    explicit ScopedDialogs(Dialogs& replacement);
    ~ScopedDialogs();
    ScopedDialogs(const ScopedDialogs&) = delete;
    ScopedDialogs& operator=(const ScopedDialogs&) = delete;

private:
    Dialogs* previous_;
};

// The calls windows make. An empty title means the default title
// (defaultTitle() of platform/text/program_titles.h).
MsgResult msgBox(const QString& text, MsgButtons buttons = MsgButtons::OK, MsgIcon icon = MsgIcon::None,
                 const QString& title = {});
// The program's error message: OK only, under the program's title (programTitle()).
void criticalMessage(const QString& text);
QString inputBox(const QString& prompt, const QString& title = {}, const QString& defaultText = {},
                 std::optional<QPointF> screenFraction = {});
// The same with a third button, which answers its own text (InputBoxRequest::otherButton).
QString inputBox(const InputBoxRequest& request);
// An input box for a password: the text typed shows as stars.
QString passwordBox(const QString& prompt, const QString& title);
std::optional<QString> openFileDialog(const QString& title, const QString& filter, const QString& initialPath);
std::optional<QString> saveFileDialog(const QString& title, const QString& filter, const QString& initialPath);
// A folder chosen, not a file.
std::optional<QString> folderDialog(const QString& title, const QString& initialPath);
std::optional<QFont> fontDialog(const QString& title, const QFont& initial);
bool printerDialog(const QString& title, QPrinter& printer);

// Makes the box a password box: a star for each character typed.
void maskAsPassword(QLineEdit* box);

} // namespace wy::ui
