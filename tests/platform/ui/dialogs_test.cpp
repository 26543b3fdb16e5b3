/*
 * Checks the program's dialogs at three levels: the pure text helpers for line feeds, path breaks
 * and file filters; the replaceable seam behind msgBox, inputBox and the file and font dialogs;
 * and the real Qt boxes. For the seam, answers are queued first, the calls then take them, and the
 * recorded requests are examined last. For the real boxes, a callback is set up first, because the
 * call that opens the box returns once the box is closed; the callback inspects the box and
 * presses a button.
 */
#include "platform/text/program_titles.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/qt_dialogs.h"
#include "platform/ui/scripted_dialogs.h"
#include "when_modal.h"
#include <QAbstractButton>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTextLayout>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace wy::ui;

TEST(LineFeeds, CrLfAndLoneCrBothBreakLines)
{
    // A CR LF pair is one break, so it has to be matched before a lone CR; the other way round
    // "\r\n" would give two line feeds.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"打开数据库失败。\r\n描述", "打开数据库失败。\n描述"},
        {"第一行\r第二行", "第一行\n第二行"},
        {"\r\n 请输入。\r\n\n（注意）", "\n 请输入。\n\n（注意）"},
        {"a\r\rb", "a\n\nb"},
        {"no break", "no break"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(withLineFeeds(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

// Han text may wrap between any two characters, so a break allowed after a separator is not
// enough: the breaks within a folder name must be forbidden too.
TEST(BreakablePaths, LongPathsWrapAtTheirSeparatorsOnly)
{
    // Zero width space: an invisible place where a line may break.
    const QString zw(QChar(0x200B));
    // Word joiner: an invisible mark that forbids a break at its place.
    const QString wj(QChar(0x2060));
    const struct {
        QString in;
        QString out;
    } cases[] = {
        {u"找不到数据库文件：\n/home/用户/帐套/DEMO.ZQ"_s,
         u"找不到数据库文件：\n/"_s + zw + u"home/"_s + zw + u"用"_s + wj + u"户/"_s + zw + u"帐"_s + wj + u"套/"_s + zw
             + u"DEMO.ZQ"_s},
        {u"C:\\数据\\WY.ZQ"_s, u"C:\\"_s + zw + u"数"_s + wj + u"据\\"_s + zw + u"WY.ZQ"_s},
        // The kept copy of a restore: its name does not break at 恢复前.
        {u"已保存为“/帐套/wy_恢复前_1.bk”。"_s,
         u"已保存为“/"_s + zw + u"帐"_s + wj + u"套/"_s + zw + u"wy_"_s + wj + u"恢"_s + wj + u"复"_s + wj + u"前"_s
             + wj + u"_1.bk”。"_s},
        {u"1/2 与 a/ b，//"_s, u"1/"_s + zw + u"2 与 a/ b，//"_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(withBreakablePaths(c.in), c.out) << c.in.toStdString();
}

TEST(FileFilter, RuntimeFiltersBecomeQtFilters)
{
    // The input alternates description and pattern, separated by "|". A description that already
    // shows its pattern is kept; otherwise the pattern is added in brackets with ";" turned into a
    // blank, so "文本|*.txt;*.csv" becomes "文本 (*.txt *.csv)". Qt separates filters by ";;".
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"数据库文件 (*.ZQ)|*.ZQ", "数据库文件 (*.ZQ)"},
        {"EXCEL文件 (*.XLS)|*.XLS", "EXCEL文件 (*.XLS)"},
        {"文本|*.txt;*.csv", "文本 (*.txt *.csv)"},
        {"备份 (*.BK)|*.BK|全部|*.*", "备份 (*.BK);;全部 (*.*)"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(qtFileFilter(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

// Each test gets a fresh fixture, so neither answers nor recorded requests carry over from one
// test to the next.
class ScriptedSeam : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The two titles differ so that a test can tell which one a box took.
        wy::text::setDefaultTitle(u"物业管理"_s);
        wy::text::setProgramTitle(u"物业管理系统"_s);
    }
    ScriptedDialogs dialogs_;
    // Declared after dialogs_, so it is destroyed first and the previous seam is back before the
    // scripted one goes.
    ScopedDialogs scope_{dialogs_};
};

TEST_F(ScriptedSeam, AnswersInOrderAndRecordsWhatWasShown)
{
    // The answers are queued in the order of the calls below, with an input between two messages.
    dialogs_.answerMessage(vbYes);
    dialogs_.answerInput(u"2024-01-31"_s);
    dialogs_.answerMessage(vbOK);

    EXPECT_EQ(msgBox(u"是否确认退出本系统？"_s, MsgButtons::YesNo, MsgIcon::Question, wy::text::programTitle()), vbYes);
    EXPECT_EQ(
        inputBox(u"\r\n 请在下面的输入框中输入注销日期。"_s, u"用户注销"_s, u"2024-01-01"_s, QPointF(1.0 / 3, 1.0 / 3)),
        u"2024-01-31"_s);
    EXPECT_EQ(msgBox(u"第一行\r第二行"_s), vbOK);

    // An answer left over would mean that an expected dialog did not open.
    EXPECT_EQ(dialogs_.unusedAnswers(), 0);
    // shown() holds the requests of every kind in order, here message, input, message; messages()
    // and inputs() pick out one kind.
    ASSERT_EQ(dialogs_.shown().size(), 3u);
    const auto messages = dialogs_.messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].text, u"是否确认退出本系统？"_s);
    EXPECT_EQ(messages[0].title, u"物业管理系统"_s);
    EXPECT_EQ(messages[0].icon, MsgIcon::Question);
    EXPECT_EQ(messages[0].buttons, MsgButtons::YesNo);
    // Recorded as passed; the line breaks are the real box's business.
    EXPECT_EQ(messages[1].text, u"第一行\r第二行"_s);
    EXPECT_EQ(messages[1].title, u"物业管理"_s) << "no title: the default title";
    EXPECT_EQ(messages[1].icon, MsgIcon::None);

    const auto inputs = dialogs_.inputs();
    ASSERT_EQ(inputs.size(), 1u);
    EXPECT_EQ(inputs[0].title, u"用户注销"_s);
    // The proposed text is recorded apart from the answer, which was 2024-01-31.
    EXPECT_EQ(inputs[0].defaultText, u"2024-01-01"_s);
    EXPECT_EQ(inputs[0].screenFraction, QPointF(1.0 / 3, 1.0 / 3));
}

TEST_F(ScriptedSeam, CommonDialogsAnswerOrCancel)
{
    dialogs_.answerFile(u"/tmp/a.BK"_s);
    // An empty optional plays the user cancelling, and the caller gets it back as it is.
    dialogs_.answerFile(std::nullopt);
    dialogs_.answerFont(QFont(u"黑体"_s, 12));
    dialogs_.answerFont(std::nullopt);

    EXPECT_EQ(openFileDialog(u"选择恢复文件"_s, u"数据库备份文件 (*.BK)|*.BK"_s, {}), u"/tmp/a.BK"_s);
    EXPECT_EQ(saveFileDialog(u"另存为"_s, u"EXCEL文件 (*.XLS)|*.XLS"_s, {}), std::nullopt);
    const auto font = fontDialog(u"字体设置"_s, QFont(u"宋体"_s, 9));
    ASSERT_TRUE(font);
    EXPECT_EQ(font->family(), u"黑体"_s);
    EXPECT_EQ(fontDialog(u"字体设置"_s, QFont()), std::nullopt);

    ASSERT_EQ(dialogs_.shown().size(), 4u);
    // std::get throws if the second request is not a file dialog, so the kind of request is
    // checked as well.
    const auto& save = std::get<FileDialogRequest>(dialogs_.shown()[1]);
    EXPECT_EQ(save.kind, FileDialogKind::Save);
    EXPECT_EQ(save.title, u"另存为"_s);
    EXPECT_EQ(save.filter, u"EXCEL文件 (*.XLS)|*.XLS"_s);
    // The font offered at the start, not the 黑体 that was answered.
    EXPECT_EQ(std::get<FontDialogRequest>(dialogs_.shown()[2]).initial.family(), u"宋体"_s);
}

TEST_F(ScriptedSeam, ScopeEndsGiveBackThePreviousSeam)
{
    ScriptedDialogs inner;
    {
        ScopedDialogs scope(inner);
        EXPECT_EQ(&dialogs(), &inner);
    }
    // What comes back is the seam in force before the inner scope, here the fixture's own, so
    // scopes can be nested.
    EXPECT_EQ(&dialogs(), &dialogs_);
}

TEST(ScriptedSeamDeathTest, AnUnscriptedDialogStopsTheTest)
{
    // This style runs the test program anew for the child process instead of going on from a fork,
    // which matters once other threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The pattern is matched against the child's error output, so the message that nobody answered
    // must be named there.
    EXPECT_DEATH(
        {
            ScriptedDialogs dialogs;
            ScopedDialogs scope(dialogs);
            msgBox(u"没有人回答"_s);
        },
        "没有人回答");
    // An answer is queued this time, but Yes is not a button of a box that has just OK, so it must
    // be refused.
    EXPECT_DEATH(
        {
            ScriptedDialogs dialogs;
            ScopedDialogs scope(dialogs);
            dialogs.answerMessage(vbYes);
            msgBox(u"只有确定"_s, MsgButtons::OK);
        },
        "只有确定");
}

// The real boxes, answered by pressing their buttons.
TEST(QtMessageBox, ShowsTheRequestAndAnswersByTheButtonPressed)
{
    const struct {
        MsgButtons buttons;
        // The caption as the button holds it, including the "&" that marks the shortcut key.
        const char* press;
        MsgResult expected;
        int buttonCount;
    } cases[] = {
        {MsgButtons::OK, "确定", vbOK, 1},
        {MsgButtons::OKCancel, "取消", vbCancel, 2},
        {MsgButtons::YesNo, "是(&Y)", vbYes, 2},
        {MsgButtons::YesNo, "否(&N)", vbNo, 2},
        {MsgButtons::YesNoCancel, "取消", vbCancel, 3},
    };
    for (const auto& c : cases) {
        QString seenText;
        QString seenTitle;
        QMessageBox::Icon seenIcon = QMessageBox::NoIcon;
        int seenButtons = 0;
        QString seenDefault;
        // Set up before message() is called, since that call blocks until a button is pressed. The
        // box is read here, while it is open, and checked afterwards.
        whenModalShown([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_TRUE(box);
            seenText = box->text();
            seenTitle = box->windowTitle();
            seenIcon = box->icon();
            seenButtons = int(box->buttons().size());
            // A box without a default button leaves this empty, which fails the last check of the
            // loop.
            seenDefault = box->defaultButton() ? box->defaultButton()->text() : QString();
            for (QAbstractButton* button : box->buttons()) {
                if (button->text() == QString::fromUtf8(c.press))
                    button->click();
            }
        });
        QtDialogs real;
        // The text has both a CR LF and a lone CR, to show that the real box turns both into line
        // feeds, while the scripted one records them untouched.
        const MsgResult answer = real.message({u"失败。\r\n描述\r末行"_s, u"标题"_s, MsgIcon::Critical, c.buttons});
        EXPECT_EQ(answer, c.expected) << c.press;
        EXPECT_EQ(seenText, u"失败。\n描述\n末行"_s);
        EXPECT_EQ(seenTitle, u"标题"_s);
        EXPECT_EQ(seenIcon, QMessageBox::Critical);
        EXPECT_EQ(seenButtons, c.buttonCount);
        EXPECT_TRUE(seenDefault == u"确定"_s || seenDefault == u"是(&Y)"_s) << "first is default";
    }
}

// A short message under a long title: the box widens to the whole title, with room left for the window's
// icon and its buttons, whatever its icon and buttons.
TEST(QtMessageBox, IsWideEnoughForItsWholeTitle)
{
    const struct {
        const char* text;
        const char* title;
        MsgIcon icon;
        MsgButtons buttons;
    } cases[] = {
        {"报表导出完成。", "物业管理", MsgIcon::None, MsgButtons::OK},
        {"完成。", "物业管理系统 V3.01 - 区域收费汇总", MsgIcon::Information, MsgButtons::OK},
        {"是否删除？", "删除用户费用数据确认", MsgIcon::Question, MsgButtons::YesNo},
    };
    for (const auto& c : cases) {
        // Stays 0 if no box appears, which fails the comparison below.
        int width = 0;
        QFont bold;
        whenModalShown([&](QWidget* modal) {
            width = modal->width();
            bold = modal->font();
            static_cast<QMessageBox*>(modal)->defaultButton()->click();
        });
        QtDialogs().message({QString::fromUtf8(c.text), QString::fromUtf8(c.title), c.icon, c.buttons});
        // A title bar may draw its title in bold, which is usually wider than the box's own font,
        // so the bold width is the one to allow for.
        bold.setBold(true);
        const QFontMetrics metrics(bold);
        // Room for the window's icon and buttons, scaled with the font: a line height of 20 asks
        // for 80 pixels beyond the title.
        const int iconAndButtons = 4 * metrics.height();
        EXPECT_GE(width, metrics.horizontalAdvance(QString::fromUtf8(c.title)) + iconAndButtons) << c.title;
    }
}

// A path too long for one line of the box (the closing's note of its year-end copy, deep in folders with Han
// names) wraps only at a folder separator, and every line shows whole.
TEST(QtMessageBox, ShowsALongPathWholeBreakingItAtSeparatorsOnly)
{
    const QString path =
        u"/home/收费员/阳光物业管理有限公司/收费管理系统数据/帐套文件存放目录/二〇二六年度/DEMO_2026.ZQ"_s;
    const QString lead = u"原帐套的副本已保存为："_s;
    // The line break puts the first sentence on a line of its own, so the lead and the path start
    // at index 1 of the collected lines.
    const QString text = u"结帐完成，当前会计期间为2027年1期。\r\n"_s + lead + path;
    QStringList lines;
    qreal textHeight = 0;
    int labelWidth = 0;
    int labelHeight = 0;
    bool linesFit = true;
    whenModalShown([&](QWidget* modal) {
        // The name Qt gives to the text label inside a QMessageBox. If it is not found, no lines
        // are collected and the count check below fails.
        const auto* label = modal->findChild<QLabel*>(u"qt_msgbox_label"_s);
        if (label) {
            // The label's text laid out at its own width, as it paints it.
            QString shown = label->text();
            // QTextLayout breaks at a line separator, not at "\n". One character replaces one, so
            // positions in the layout still match this string.
            shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
            QTextLayout layout(shown, label->font());
            QTextOption option;
            option.setWrapMode(QTextOption::WordWrap);
            layout.setTextOption(option);
            labelWidth = label->contentsRect().width();
            labelHeight = label->contentsRect().height();
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                // The width decides how much text the line takes, so it must be set before the
                // next line is created.
                line.setLineWidth(labelWidth);
                textHeight += line.height();
                // With word wrap, a piece that has no place to break runs past the width instead
                // of being split; this catches it.
                linesFit = linesFit && line.naturalTextWidth() <= labelWidth;
                QString piece = shown.mid(line.textStart(), line.textLength());
                // Takes out the invisible marks, so that the pieces can be compared with the
                // original path.
                piece.remove(QChar(0x200B)).remove(QChar(0x2060)).remove(QChar::LineSeparator);
                lines << piece;
            }
            layout.endLayout();
        }
        static_cast<QMessageBox*>(modal)->defaultButton()->click();
    });
    QtDialogs().message({text, u"本期结帐"_s, MsgIcon::Information, MsgButtons::OK});

    ASSERT_GE(lines.size(), 3) << "the path takes more than one line of the box";
    EXPECT_TRUE(linesFit) << labelWidth;
    // Lines taller in sum than the label would be cut off at its edge.
    EXPECT_LE(textHeight, labelHeight) << "every line within the label";
    // Joined without a separator: a character lost or added at a wrap would show up here.
    EXPECT_EQ(lines.mid(1).join(QString()), lead + path) << "nothing of the path left out";
    // The last line is left out, because it ends with the file name and not with a separator.
    for (qsizetype i = 1; i + 1 < lines.size(); ++i) {
        // Counts the text up to the end of line i. If that is longer than the lead, the line ends
        // within the path and must end in "/"; a wrap within or right after the lead is allowed.
        const bool insidePath = lines.mid(1, i).join(QString()).size() > lead.size();
        EXPECT_TRUE(!insidePath || lines[i].endsWith(QLatin1Char('/'))) << lines[i].toStdString();
    }
}

TEST(QtInputBox, GivesTheTypedTextOrEmptyWhenCancelled)
{
    QtDialogs real;
    QString seenPrompt;
    bool fixedSize = false;
    whenModalShown([&](QWidget* modal) {
        auto* box = qobject_cast<QInputDialog*>(modal);
        ASSERT_TRUE(box);
        seenPrompt = box->labelText();
        // Sized to its contents, as a message box is: a window manager gives a
        // box that can be resized a handle along its bottom edge.
        fixedSize = box->minimumSize() == box->maximumSize() && box->size() == box->minimumSize();
        // Replaces the proposed 李, so the answer below can come only from what was typed.
        box->setTextValue(u"张三"_s);
        box->accept();
    });
    EXPECT_EQ(real.input({u"\r\n 请输入用户名称。"_s, u"查找"_s, u"李"_s, QPointF(1.0 / 3, 1.0 / 3)}), u"张三"_s);
    EXPECT_EQ(seenPrompt, u"\n 请输入用户名称。"_s);
    EXPECT_TRUE(fixedSize);

    whenModalShown([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
    // Cancelling gives an empty text, not the proposed 默认. This request also names no screen
    // position.
    EXPECT_EQ(real.input({u"p"_s, u"t"_s, u"默认"_s, std::nullopt}), QString());
}

// A third button answers its own text, whatever was typed.
TEST(QtInputBox, ItsOtherButtonAnswersItsOwnText)
{
    QtDialogs real;
    InputBoxRequest request{u"请输入缴费期限。"_s, u"指定本期费用缴费期限"_s, u"2026-12-05"_s, std::nullopt};
    request.otherButton = u"不设期限"_s;
    // The answer differs from the caption 不设期限, which shows that the box returns this text and not
    // the button's label.
    request.otherAnswer = u"NULL"_s;
    QStringList captions;
    whenModalShown([&](QWidget* modal) {
        QPushButton* other = nullptr;
        // Finds the box's own buttons as well, so the captions also prove that the extra button
        // did not replace OK or Cancel.
        for (QPushButton* button : modal->findChildren<QPushButton*>()) {
            captions << button->text();
            if (button->text() == u"不设期限"_s)
                other = button;
        }
        ASSERT_TRUE(other);
        other->click();
    });
    // The proposed date was still in the field when the button was pressed, and it must not be
    // what comes back.
    EXPECT_EQ(real.input(request), u"NULL"_s);
    EXPECT_TRUE(captions.contains(u"确定"_s) && captions.contains(u"取消"_s)) << captions.join(u' ').toStdString();
}
