/*
 * Builds a Qt dialog for each request, waits in it until the operator answers, and hands the
 * outcome back as a plain value. Before a dialog opens, the helpers here fit the request to Qt:
 * line ends, break points in paths, file filters and room for the title. Nothing is kept between
 * calls, and each dialog takes as its parent whatever window is active at that moment. Events go
 * on being handled while a dialog waits, so other code of the program can run before the call
 * returns.
 */
#include "platform/ui/qt_dialogs.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFontDialog>
#include <QGridLayout>
#include <QInputDialog>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace wy::ui {
namespace {

QMessageBox::Icon qtIcon(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::Critical: return QMessageBox::Critical;
    case MsgIcon::Question: return QMessageBox::Question;
    case MsgIcon::Exclamation: return QMessageBox::Warning;
    case MsgIcon::Information: return QMessageBox::Information;
    // Leaves the switch for the NoIcon at the end, as a value outside the list would.
    case MsgIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

struct ButtonSpec {
    MsgResult result;
    const char* caption;
    QMessageBox::ButtonRole role;
};

// The order matters to message(): the first button becomes the default and the last one answers
// Esc and the close box. For YesNo that is 是 by default and 否 on Esc. The list is never empty,
// which message() relies on when it takes the front and the back.
std::vector<ButtonSpec> buttonsOf(MsgButtons buttons)
{
    const ButtonSpec ok{vbOK, "确定", QMessageBox::AcceptRole};
    const ButtonSpec cancel{vbCancel, "取消", QMessageBox::RejectRole};
    const ButtonSpec yes{vbYes, "是(&Y)", QMessageBox::YesRole};
    const ButtonSpec no{vbNo, "否(&N)", QMessageBox::NoRole};
    switch (buttons) {
    case MsgButtons::OKCancel: return {ok, cancel};
    case MsgButtons::YesNo: return {yes, no};
    case MsgButtons::YesNoCancel: return {yes, no, cancel};
    case MsgButtons::OK: break;
    }
    return {ok};
}

} // namespace

QString withLineFeeds(const QString& text)
{
    QString result = text;
    // The pair has to go first: were lone CRs replaced before it, "a\r\nb" would become "a\n\nb"
    // and show a blank line.
    result.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    result.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return result;
}

namespace {

bool isSeparator(QChar c)
{
    return c == u'/' || c == u'\\';
}

// Where a path in a message ends: a blank, or the quotes and punctuation
// that stand around a path in the program's texts.
bool endsPath(QChar c)
{
    return c.isSpace() || QStringView(u"“”‘’\"'「」（），。：；！？、").contains(c);
}

} // namespace

// Cuts the text at blanks and punctuation and copies it piece by piece, adding invisible
// characters only inside pieces that hold a separator. In "D:\数据\a.txt" a break opportunity
// follows each backslash and a joiner goes between 数 and 据. The result is for display only: with
// these characters in it, it no longer names the file.
QString withBreakablePaths(const QString& text)
{
    constexpr QChar BreakOpportunity(0x200B);
    constexpr QChar WordJoiner(0x2060);
    QString result;
    result.reserve(text.size() + 16);
    for (qsizetype start = 0; start < text.size();) {
        qsizetype end = start;
        while (end < text.size() && !endsPath(text[end]))
            ++end;
        const QStringView token = QStringView(text).mid(start, end - start);
        const bool path = std::any_of(token.begin(), token.end(), isSeparator);
        for (qsizetype i = 0; i < token.size(); ++i) {
            result += token[i];
            // The last character has no neighbour to compare with, and reading token[i + 1] there
            // would run past the end.
            if (!path || i + 1 == token.size())
                continue;
            // Of several separators in a row only the last gets the break, so the "\\" that opens
            // a network path stays together.
            if (isSeparator(token[i]) && !isSeparator(token[i + 1]))
                result += BreakOpportunity;
            else if (!isSeparator(token[i]) && !isSeparator(token[i + 1])
                     && (token[i].unicode() > 0xff || token[i + 1].unicode() > 0xff))
                result += WordJoiner; // Han characters would let a name break between them
        }
        if (end < text.size())
            result += text[end];
        // Steps over the ending character copied just above; at the end of the text it goes one
        // past the size, which ends the loop.
        start = end + 1;
    }
    return result;
}

QString qtFileFilter(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString& description = parts[i];
        const QString patterns = QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' '));
        entries << (description.contains(QLatin1Char('(') + patterns + QLatin1Char(')'))
                        ? description
                        : description + QLatin1String(" (") + patterns + QLatin1Char(')'));
    }
    return entries.join(QLatin1String(";;"));
}

// Eight font heights stand for the icon and the buttons: a title 100 pixels wide in a font 20 high
// asks for 100 + 160 = 260.
int titleBarWidth(const QString& title, const QFont& font)
{
    QFont bold = font;
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    return metrics.horizontalAdvance(title) + 8 * metrics.height();
}

// Remembers which result each added button stands for, runs the box, then looks up the clicked
// button. The width for the title comes from an empty spacer in an extra row across the whole
// grid, which stretches the box without changing its text.
MsgResult QtDialogs::message(const MessageBoxRequest& request)
{
    QMessageBox box(qtIcon(request.icon), request.title, withBreakablePaths(withLineFeeds(request.text)),
                    QMessageBox::NoButton, QApplication::activeWindow());
    std::vector<std::pair<QAbstractButton*, MsgResult>> answers;
    for (const ButtonSpec& spec : buttonsOf(request.buttons))
        answers.emplace_back(box.addButton(QString::fromUtf8(spec.caption), spec.role), spec.result);
    // The cast holds because addButton() with a caption and a role creates a QPushButton; the list
    // merely stores it as its base class.
    box.setDefaultButton(static_cast<QPushButton*>(answers.front().first));
    // Esc and the close box press the last button: OK, Cancel or No.
    box.setEscapeButton(answers.back().first);
    // The box sizes itself to its text; a short text would leave too little room for the title.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(titleBarWidth(request.title, box.font()), 0), grid->rowCount(), 0, 1,
                      grid->columnCount());
    box.exec();
    for (const auto& [button, result] : answers) {
        if (box.clickedButton() == button)
            return result;
    }
    // Reached when no button of the list was clicked; the answer is then the same as for Esc.
    return answers.back().second;
}

// Cancelling gives a null string, which isEmpty() cannot tell from an empty text that was
// accepted.
QString QtDialogs::input(const InputBoxRequest& request)
{
    QInputDialog box(QApplication::activeWindow());
    box.setWindowTitle(request.title);
    box.setLabelText(withLineFeeds(request.prompt));
    box.setTextValue(request.defaultText);
    if (request.password) {
        box.setTextEchoMode(QLineEdit::Password);
        if (auto* line = box.findChild<QLineEdit*>())
            maskAsPassword(line);
    }
    box.setOkButtonText(u"确定"_s);
    box.setCancelButtonText(u"取消"_s);
    if (!request.otherButton.isEmpty())
        if (auto* buttons = box.findChild<QDialogButtonBox*>()) {
            // A button with the action role does not close the box by itself, so its click puts
            // the prepared answer in the field and accepts, and the caller receives it like typed
            // text. Capturing by reference holds because box and request both outlive exec().
            QPushButton* other = buttons->addButton(request.otherButton, QDialogButtonBox::ActionRole);
            QObject::connect(other, &QPushButton::clicked, &box, [&box, &request] {
                box.setTextValue(request.otherAnswer);
                box.accept();
            });
        }
    // Sized to its prompt and not resizable, as a message box: a window
    // manager draws a resizable box's handle as a strip along its bottom edge.
    box.layout()->setSizeConstraint(QLayout::SetFixedSize);
    if (request.screenFraction) {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // The fractions place the top left corner, not the centre: 0.25 on a screen 1920 wide puts
        // it 480 pixels from the screen's left edge. The screen's own origin is added because it
        // need not be zero.
        box.move(screen.left() + int(screen.width() * request.screenFraction->x()),
                 screen.top() + int(screen.height() * request.screenFraction->y()));
    }
    return box.exec() == QDialog::Accepted ? box.textValue() : QString();
}

// Opening uses AnyFile just as saving does, so the returned path may name a file that does not
// exist, and the caller has to check. A cancelled dialog gives no value; otherwise the first
// selected path is returned.
std::optional<QString> QtDialogs::file(const FileDialogRequest& request)
{
    QFileDialog box(QApplication::activeWindow(), request.title, request.initialPath, qtFileFilter(request.filter));
    box.setAcceptMode(request.kind == FileDialogKind::Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    box.setFileMode(request.kind == FileDialogKind::Folder ? QFileDialog::Directory : QFileDialog::AnyFile);
    // A save asks before it replaces a file; an open asks nothing.
    box.setOption(QFileDialog::DontConfirmOverwrite, request.kind != FileDialogKind::Save);
    // Patterns match names as Windows does, without regard to case: "*.BK" shows x.bk too.
    box.setFilter(box.filter() & ~QDir::CaseSensitive);
    if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty())
        return std::nullopt;
    return box.selectedFiles().constFirst();
}

std::optional<QFont> QtDialogs::font(const FontDialogRequest& request)
{
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, request.initial, QApplication::activeWindow(), request.title);
    // On cancel getFont() returns the initial font, so only the flag tells a cancel from choosing
    // that same font again.
    return ok ? std::optional<QFont>(chosen) : std::nullopt;
}

// The dialog works on the caller's printer and stores the accepted choices in it; the return value
// only says whether to go on.
bool QtDialogs::printer(const PrinterDialogRequest& request, QPrinter& printer)
{
    QPrintDialog box(&printer, QApplication::activeWindow());
    box.setWindowTitle(request.title);
    return box.exec() == QDialog::Accepted;
}

void maskAsPassword(QLineEdit* box)
{
    box->setEchoMode(QLineEdit::Password);
    // 42 is the character code of the asterisk, shown in place of each character typed. Setting it
    // replaces any style sheet the field had of its own.
    box->setStyleSheet(u"lineedit-password-character: 42;"_s);
}

} // namespace wy::ui
