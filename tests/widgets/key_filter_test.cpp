/*
 * Follows text on its way into a box: first the bare decision of CheckKeyPress, then the installed
 * filter on real widgets, fed by typed keys, paste keys, input method commits and the context
 * menu. The box's tag chooses the characters it takes, and setMaxLength sets a limit counted in
 * bytes, two for a Chinese character. A paste is taken or refused whole, while input method text
 * is thinned character by character. The clipboard is shared by the whole process, so each test
 * that pastes sets it first.
 */
#include "widgets/control_properties.h"
#include "widgets/key_filter.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace wy::widgets;

namespace {

// One decision: a box's state and a key go in, the key to pass on and the box's text come out. key
// is a character code or a control code, an expectedKey of 0 means the key is swallowed, and a
// maxLength of 0 means no limit.
struct KeyCase {
    const char* name;
    const char* tag;
    int maxLength;
    const char* text;
    bool selectAll;
    int key;
    int expectedKey;
    const char* expectedText; // text after the decision
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the struct's
// raw bytes, so it must stay in KeyCase's namespace.
void PrintTo(const KeyCase& c, std::ostream* os)
{
    *os << c.name;
}

class CheckKeyPressTable : public ::testing::TestWithParam<KeyCase> {};

TEST_P(CheckKeyPressTable, DecidesKeyAndAdjustsText)
{
    const KeyCase& c = GetParam();
    QLineEdit box;
    setTag(&box, QString::fromUtf8(c.tag));
    setMaxLength(&box, c.maxLength);
    box.setText(QString::fromUtf8(c.text));
    if (c.selectAll)
        box.selectAll();
    // The call only decides and does not insert the key, so the text stays as it was even when the
    // key is accepted. It changes just for currency_plus_drops_sign, where '+' removes the sign
    // and is itself swallowed.
    EXPECT_EQ(CheckKeyPress(&box, c.key), c.expectedKey);
    EXPECT_EQ(box.text(), QString::fromUtf8(c.expectedText));
}

// Ctrl with a letter arrives as the letter's place in the alphabet: A is 1, C is 3.
constexpr int Ctrl_A = 1;
constexpr int Ctrl_C = 3;

// With a limit of 4, 中文 fills the box and 'a' is refused. 中A is 3 bytes: 'b' makes 4 and passes,
// while 0x6587 (文) would make 5. Text that is selected is about to be replaced and does not count,
// so 文 passes in a full box selected whole. Backspace, Enter and Ctrl+A add no text and pass at
// the limit.
INSTANTIATE_TEST_SUITE_P(
    Types, CheckKeyPressTable,
    ::testing::Values(KeyCase{"currency_second_point", "6", 0, "12.5", false, '.', 0, "12.5"},
                      KeyCase{"currency_first_point", "6", 0, "12", false, '.', '.', "12"},
                      KeyCase{"currency_sign", "6", 0, "12.5", false, '-', '-', "12.5"},
                      KeyCase{"currency_second_sign", "6", 0, "-12.5", false, '-', 0, "-12.5"},
                      KeyCase{"currency_plus_drops_sign", "6", 0, "-12.5", false, '+', 0, "12.5"},
                      KeyCase{"currency_plus_without_sign", "6", 0, "12.5", false, '+', 0, "12.5"},
                      KeyCase{"currency_letter", "6", 0, "12", false, 'a', 0, "12"},
                      KeyCase{"integer_point", "3", 0, "12", false, '.', 0, "12"},
                      KeyCase{"integer_digit", "3", 0, "12", false, '7', '7', "12"},
                      KeyCase{"small_int_copy_key", "2", 0, "12", false, Ctrl_C, Ctrl_C, "12"},
                      KeyCase{"full_box_select_all_key", "", 4, "中文", false, Ctrl_A, Ctrl_A, "中文"},
                      KeyCase{"single_point", "4", 0, "1", false, '.', '.', "1"},
                      KeyCase{"date_dash", "7", 0, "2007", false, '-', '-', "2007"},
                      KeyCase{"date_slash", "7", 0, "2007", false, '/', 0, "2007"},
                      KeyCase{"time_colon", "134", 0, "12", false, ':', ':', "12"},
                      KeyCase{"time_dash", "134", 0, "12", false, '-', 0, "12"},
                      KeyCase{"digits_letter", "-3", 0, "", false, 'x', 0, ""},
                      KeyCase{"digits_digit", "-3", 0, "", false, '5', '5', ""},
                      KeyCase{"boolean_is_free_text", "11", 0, "", false, 'x', 'x', ""},
                      KeyCase{"words_tag_is_free_text", "abc", 0, "", false, '.', '.', ""},
                      KeyCase{"full_chinese_box_ascii", "", 4, "中文", false, 'a', 0, "中文"},
                      KeyCase{"three_bytes_ascii_fits", "", 4, "中A", false, 'b', 'b', "中A"},
                      KeyCase{"three_bytes_chinese_too_long", "", 4, "中A", false, 0x6587, 0, "中A"},
                      KeyCase{"full_box_all_selected", "", 4, "中文", true, 0x6587, 0x6587, "中文"},
                      KeyCase{"full_box_backspace", "", 4, "中文", false, KeyBackspace, KeyBackspace, "中文"},
                      KeyCase{"full_number_box_enter", "6", 2, "12", false, KeyEnter, KeyEnter, "12"},
                      KeyCase{"full_number_box_digit", "6", 2, "12", false, '3', 0, "12"},
                      KeyCase{"no_limit", "", 0, "中文中文中文", false, 0x6587, 0x6587, "中文中文中文"}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST(CheckKeyPress, SignGoesInFrontOfTheText)
{
    QLineEdit box;
    setTag(&box, "6");
    box.setText("12.5");
    box.setCursorPosition(4);
    // The sign is returned for the caller to insert, so the caret has to move to 0 first; left at
    // 4 it would give 12.5-.
    ASSERT_EQ(CheckKeyPress(&box, '-'), '-');
    EXPECT_EQ(box.cursorPosition(), 0);
    EXPECT_FALSE(box.hasSelectedText());
}

TEST(CheckKeyPress, PasteCountsTheClipboardAgainstTheLimit)
{
    QLineEdit box;
    setMaxLength(&box, 10);
    QGuiApplication::clipboard()->setText("abcd中"); // 6 bytes
    box.setText("12345");
    // 5 bytes plus the clipboard's 6 make 11, over the limit of 10; with 4 they make exactly 10
    // and pass. An empty clipboard adds nothing, so even a full box lets the paste key through.
    EXPECT_EQ(CheckKeyPress(&box, KeyPaste), 0);
    box.setText("1234");
    EXPECT_EQ(CheckKeyPress(&box, KeyPaste), KeyPaste);
    QGuiApplication::clipboard()->clear();
    box.setText("1234567890");
    EXPECT_EQ(CheckKeyPress(&box, KeyPaste), KeyPaste);
}

TEST(CheckKeyPress, ComboBoxesGetTheCharacterRuleButNoByteLimit)
{
    QComboBox combo;
    combo.setEditable(true);
    setMaxLength(&combo, 2);
    combo.setEditText("abc");
    // Three characters stand in the box against a limit of 2, and 'd' still passes; once the tag
    // asks for an integer, the same key is refused.
    EXPECT_EQ(CheckKeyPress(&combo, 'd'), 'd');
    setTag(&combo, "3");
    EXPECT_EQ(CheckKeyPress(&combo, 'd'), 0);
    EXPECT_EQ(CheckKeyPress(&combo, '4'), '4');
}

// Widget tests: the installed filter on real boxes.

void typeKey(QWidget* target, int qtKey, const QString& text, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    // sendEvent runs the filter and the box before it returns, so tests can read the text on the
    // next line.
    QKeyEvent press(QEvent::KeyPress, qtKey, mods, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, qtKey, mods, text);
    QApplication::sendEvent(target, &release);
}

void typeText(QWidget* target, const QString& text)
{
    for (QChar c : text)
        typeKey(target, c.isDigit() ? Qt::Key_0 + c.digitValue() : Qt::Key_unknown, QString(c));
}

void commitInputMethod(QWidget* target, const QString& text)
{
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(target, &event);
}

TEST(KeyFilter, TypingIntoANumberBox)
{
    QLineEdit box;
    setTag(&box, "6");
    installKeyFilter(&box);
    typeText(&box, "12a.5.");
    EXPECT_EQ(box.text(), "12.5");
    typeText(&box, "-");
    EXPECT_EQ(box.text(), "-12.5");
    typeText(&box, "-");
    EXPECT_EQ(box.text(), "-12.5");
    typeText(&box, "+");
    EXPECT_EQ(box.text(), "12.5");
    // The 5 goes, so the caret is at the end again after '+' took the sign away.
    typeKey(&box, Qt::Key_Backspace, "\b");
    EXPECT_EQ(box.text(), "12.");
}

TEST(KeyFilter, TypingStopsAtTheByteLimit)
{
    QLineEdit box;
    setMaxLength(&box, 5);
    installKeyFilter(&box);
    typeText(&box, "中文字");
    EXPECT_EQ(box.text(), "中文");
    typeText(&box, "ab");
    EXPECT_EQ(box.text(), "中文a");
    // Typing over a selection never leaves more bytes than the limit.
    box.setSelection(2, 1);
    // 5 bytes less the selected a (1) plus 字 (2) make 6, so it is refused; over the selected 文 the
    // sum is 5 - 2 + 2 = 5 and it goes in.
    typeText(&box, "字");
    EXPECT_EQ(box.text(), "中文a");
    box.setSelection(1, 1);
    typeText(&box, "字");
    EXPECT_EQ(box.text(), "中字a");
}

TEST(KeyFilter, PasteKeysFollowTheByteLimitAndTheType)
{
    QGuiApplication::clipboard()->setText("中文");
    QLineEdit box;
    setMaxLength(&box, 6);
    installKeyFilter(&box);
    box.setText("abc");
    // \x16 is the text that Ctrl+V carries. abc takes 3 bytes and the clipboard 4, over the limit
    // of 6; ab leaves room for exactly 4.
    typeKey(&box, Qt::Key_V, "\x16", Qt::ControlModifier);
    EXPECT_EQ(box.text(), "abc");
    box.setText("ab");
    typeKey(&box, Qt::Key_V, "\x16", Qt::ControlModifier);
    EXPECT_EQ(box.text(), "ab中文");
    box.setText("abc");
    typeKey(&box, Qt::Key_Insert, QString(), Qt::ShiftModifier);
    EXPECT_EQ(box.text(), "abc");
    // Pasting over a selection counts what the paste leaves.
    box.setText("abcdef");
    box.setSelection(0, 2);
    // 6 - 2 + 4 = 8 is too long; with four characters selected, 6 - 4 + 4 = 6 fits.
    typeKey(&box, Qt::Key_Insert, QString(), Qt::ShiftModifier);
    EXPECT_EQ(box.text(), "abcdef");
    box.setSelection(0, 4);
    typeKey(&box, Qt::Key_V, "\x16", Qt::ControlModifier);
    EXPECT_EQ(box.text(), "中文ef");
}

// A paste puts in the characters of the field's type only, and leaves at
// most one sign (in front) and one decimal point.
TEST(KeyFilter, PasteIntoTypedBoxesChecksWhatItInserts)
{
    // A bad paste is refused whole, not thinned: 1a into a digits box leaves it empty, not holding
    // 1. Position counts as well: a sign pasted at caret 0 of 12 gives -12, but -5 at caret 2
    // would put the sign inside and is refused.
    const struct {
        const char* tag;
        const char* text;
        int caret;
        const char* clipboard;
        const char* expected;
    } cases[] = {
        {"-3", "", 0, "12", "12"},       {"-3", "", 0, "1a", ""},
        {"6", "12", 2, ".5", "12.5"},    {"6", "1.2", 3, ".5", "1.2"},
        {"6", "12", 0, "-", "-12"},      {"6", "12", 2, "-5", "12"},
        {"3", "12", 2, ".5", "12"},      {"7", "2007", 4, "-06-08", "2007-06-08"},
        {"7", "2007", 4, "/06", "2007"}, {"", "ab", 2, "x.-", "abx.-"},
    };
    for (const auto& c : cases) {
        QGuiApplication::clipboard()->setText(c.clipboard);
        QLineEdit box;
        setTag(&box, c.tag);
        installKeyFilter(&box);
        box.setText(c.text);
        box.setCursorPosition(c.caret);
        QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(box.text(), c.expected) << c.tag << " " << c.text << " + " << c.clipboard;
    }
}

// Shortcuts and moving keys insert nothing: they reach the box whatever its
// type or fill, so that select-all then typing replaces the value.
TEST(KeyFilter, ShortcutsAndMovingKeysPassInTypedAndFullBoxes)
{
    QLineEdit number;
    setTag(&number, "6");
    installKeyFilter(&number);
    number.setText("0");
    QTest::keyClick(&number, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(&number, "500");
    // Had Ctrl+A been swallowed, the digits would follow the old value and give 0500.
    EXPECT_EQ(number.text(), "500");

    QLineEdit full;
    setMaxLength(&full, 4);
    installKeyFilter(&full);
    full.setText("中文");
    QTest::keyClick(&full, Qt::Key_Home);
    EXPECT_EQ(full.cursorPosition(), 0);
    QTest::keyClick(&full, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(full.selectedText(), "中");
    QTest::keyClick(&full, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(full.selectedText(), "中文");
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(&full, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "中文");
    QTest::keyClick(&full, Qt::Key_End);
    QTest::keyClick(&full, Qt::Key_Left);
    QTest::keyClick(&full, Qt::Key_Delete);
    EXPECT_EQ(full.text(), "中");
    // setText on a line edit clears its undo history, so this works only if the filter left the
    // deletion to the box.
    QTest::keyClick(&full, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(full.text(), "中文");
}

TEST(KeyFilter, InputMethodTextCountsCharacterByCharacter)
{
    QLineEdit box;
    setMaxLength(&box, 5);
    installKeyFilter(&box);
    commitInputMethod(&box, "中文字");
    EXPECT_EQ(box.text(), "中文");
    // 4 bytes are in: 字 would make 6 and is dropped, but the a after it still fits. One refused
    // character does not end the commit.
    commitInputMethod(&box, "字a");
    EXPECT_EQ(box.text(), "中文a");

    QLineEdit number;
    setTag(&number, "3");
    installKeyFilter(&number);
    // The full-width ２ is a digit to Unicode but not to this box, which keeps 1 and 3.
    commitInputMethod(&number, "1２3元");
    EXPECT_EQ(number.text(), "13");
}

// Runs the box's context menu and picks its paste entry.
void pasteFromContextMenu(QWidget* receiver)
{
    // Queued before the event is sent: callers read the text as soon as this function returns, so
    // the entry has to be picked while the menu is open, from within its event loop.
    QTimer::singleShot(0, [] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        for (QAction* action : menu->actions()) {
            // The entry's text can also carry a mnemonic and a shortcut, hence contains. The match
            // needs Qt's untranslated English menu.
            if (action->text().contains("Paste"))
                action->trigger();
        }
        menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), receiver->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(receiver, &event);
}

TEST(KeyFilter, ContextMenuPasteIsTakenBackWhenTooLong)
{
    QGuiApplication::clipboard()->setText("中文");
    QLineEdit box;
    setMaxLength(&box, 6);
    installKeyFilter(&box);
    box.show();
    box.setText("abc");
    // The result would be 3 + 4 = 7 bytes against 6, so the old text returns; from ab it is 6 and
    // stays.
    pasteFromContextMenu(&box);
    EXPECT_EQ(box.text(), "abc");
    box.setText("ab");
    box.end(false);
    pasteFromContextMenu(&box);
    EXPECT_EQ(box.text(), "ab中文");
}

TEST(KeyFilter, MultiLineBoxesKeepTheLimitToo)
{
    QGuiApplication::clipboard()->setText("中文");
    QPlainTextEdit box;
    setMaxLength(&box, 6);
    installKeyFilter(&box);
    box.show();
    typeText(&box, "abcd");
    EXPECT_EQ(box.toPlainText(), "abcd");
    commitInputMethod(&box, "中文");
    EXPECT_EQ(box.toPlainText(), "abcd中");
    box.setPlainText("abc");
    box.moveCursor(QTextCursor::End);
    // A text edit gets its menu events at the viewport, the child that covers its text area.
    pasteFromContextMenu(box.viewport());
    EXPECT_EQ(box.toPlainText(), "abc");
    // Installing the filter turned drops off, which closes the way in for dragged text.
    EXPECT_FALSE(box.viewport()->acceptDrops());
}

} // namespace

namespace {

TEST(KeyFilter, EditableComboBoxTakesOnlyItsTypesCharacters)
{
    QComboBox combo;
    combo.setEditable(true);
    setTag(&combo, "3");
    installKeyFilter(&combo);
    combo.show();
    combo.activateWindow();
    // Focus arrives with the window's activation, which has to be processed before the check
    // below.
    QApplication::processEvents();
    // Keys go to the combo box itself, which hands them to its line edit.
    ASSERT_EQ(QApplication::focusWidget(), &combo);
    typeText(&combo, "1x2");
    EXPECT_EQ(combo.currentText(), "12");
}

} // namespace
