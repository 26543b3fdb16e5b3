/*
 * Drives the options dialog against an account set's settings row: load() fills the boxes,
 * simulated keys and clicks change and save them, and the session's settings show what was kept.
 * The argument array OptionsPara carries the wanted page in slot 3 and a refusal in slot 2.
 * Messages go to the fixture's dialogs_, where the answer is queued before the action that raises
 * the message. Most checks read the session rather than the dialog, so that a value only typed is
 * not taken for a stored one.
 */
#include "accountsets/windows/backup_settings_page.h"
#include "main_window_fixture.h"
#include "mainwindow/dlg_options.h"
#include "mainwindow/options_rules.h"
#include "session/ais_settings.h"
#include "session/session.h"
#include "widgets/entry_text.h"
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace Qt::StringLiterals;

using namespace wy::mainwindow;
using namespace wy::mainwindow::testing;

namespace {

// Each test starts with the company name 旧公司 and the late fee rule 启用 both in the row and in the
// session, so that a stored value can be told from a loaded one.
class OptionsDialog : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        createAccountSet(true, {u"UPDATE MMAisSet SET FCorpName = '旧公司', FLateFeeRule = '启用'"_s});
        // The row is loaded after the account set is created, because the session would otherwise
        // lack the values just written. An empty text means success.
        ASSERT_EQ(wy::session::loadAisSet(), "");
    }
    static QString text(const dlgOptions& dialog, int box) { return wy::widgets::entryText(dialog.field(box)); }
};

TEST_F(OptionsDialog, ShowsTheSettingsRowOnThePageAsked)
{
    // Only "2" asks for the second page; an empty slot, a word or a page out of range falls back
    // to the first. With "3", load() writes "1" back into slot 3 and the tab index is 0, since
    // slots count pages from 1 and tabs from 0.
    for (const char* slot : {"", "x", "3", "2"}) {
        wy::session::argArray(u"OptionsPara")[3] = QString::fromLatin1(slot);
        dlgOptions dialog;
        dialog.load();
        ASSERT_EQ(wy::session::argArray(u"OptionsPara").value(2), QString()) << slot;
        const int page = QString::fromLatin1(slot) == QLatin1String("2") ? 2 : 1;
        EXPECT_EQ(wy::session::argArray(u"OptionsPara").value(3), QString::number(page));
        EXPECT_EQ(dialog.tabs()->currentIndex(), page - 1);
    }
    dlgOptions dialog;
    dialog.load();
    EXPECT_EQ(dialog.windowTitle(), u"选项"_s);
    EXPECT_EQ(text(dialog, BoxDecimalSJ), u"2"_s);
    EXPECT_EQ(text(dialog, BoxCorpName), u"旧公司"_s);
    EXPECT_EQ(text(dialog, BoxJFBeginDay), u"16"_s);
    EXPECT_EQ(dialog.combo(0)->currentText(), u"启用"_s);
    EXPECT_EQ(dialog.combo(1)->currentText(), u"异步开单收费"_s);
}

TEST_F(OptionsDialog, RefusesAnOperatorWithoutTheRight)
{
    wy::session::current().op.rights = u"XTSZ=t"_s;
    // The message comes up inside load(), so its answer has to be waiting beforehand.
    dialogs_.answerMessage(wy::ui::vbOK);
    dlgOptions dialog;
    dialog.load();
    EXPECT_EQ(wy::session::argArray(u"OptionsPara").value(2), u"ERROR"_s);
    ASSERT_EQ(dialogs_.messages().size(), 1u);
    EXPECT_EQ(dialogs_.messages()[0].text, u"您无“系统设置”权限！"_s);
    EXPECT_EQ(dialogs_.messages()[0].title, u"选项设置"_s);
}

TEST_F(OptionsDialog, AChangedFieldIsCheckedBeforeTheFocusMoves)
{
    dlgOptions dialog;
    dialog.load();
    dialog.show();
    // Qt reports a focus widget only for the active window, so the focus checks below depend on
    // this call.
    QApplication::setActiveWindow(&dialog);
    QWidget* decimals = dialog.field(BoxDecimalSJ);
    decimals->setFocus();
    // 5 is above the limit of 4 decimals. Return then triggers the check, which puts the loaded 2
    // back and keeps the focus in the box.
    static_cast<QLineEdit*>(decimals)->setText(u"5"_s);
    dialogs_.answerMessage(wy::ui::vbOK);
    QTest::keyClick(decimals, Qt::Key_Return);
    EXPECT_EQ(text(dialog, BoxDecimalSJ), u"2"_s);
    EXPECT_EQ(QApplication::focusWidget(), decimals);
    ASSERT_EQ(dialogs_.messages().size(), 1u);
    EXPECT_EQ(dialogs_.messages()[0].text, u"实缴金额最多可保留4位小数。"_s);
    EXPECT_EQ(dialogs_.messages()[0].title, u"选项"_s);

    // The limit itself is accepted. No further answer is queued because no message is due.
    static_cast<QLineEdit*>(decimals)->setText(u"4"_s);
    QTest::keyClick(decimals, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), dialog.field(BoxDecimalQty)) << "Enter goes on to 数值项";
}

TEST_F(OptionsDialog, ApplyStoresTheRowAndReloadsTheSettings)
{
    dlgOptions dialog;
    dialog.load();
    // The blanks around the name are there to be trimmed; both the box and the stored value are
    // expected without them.
    wy::widgets::setEntryText(dialog.field(BoxCorpName), u"  新公司 "_s);
    wy::widgets::setEntryText(dialog.field(BoxRefreshInterval), u"1500"_s);
    dialog.combo(1)->setCurrentIndex(0);
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex(), so the
    // signal is sent by hand to let the dialog react as it would to a user.
    emit dialog.combo(1)->activated(0);
    dialog.button(2)->click();

    EXPECT_EQ(text(dialog, BoxCorpName), u"新公司"_s);
    EXPECT_EQ(wy::session::GetAisSet(u"FCorpName"_s).toText(), u"新公司"_s);
    EXPECT_EQ(wy::session::GetAisSet(u"FRefreshInterval"_s).asInteger(), 1500);
    EXPECT_EQ(wy::session::GetAisSet(u"FSF_Option"_s).toText(), u"同步开单收费"_s);
    // A setting nobody touched has to come through the save unchanged, as the boxes are stored
    // together.
    EXPECT_EQ(wy::session::GetAisSet(u"FLateFeeRule"_s).toText(), u"启用"_s);
    EXPECT_EQ(dialog.result(), 0) << "应用 keeps the dialog open";
}

// A value its column cannot hold is named before anything is stored.
TEST_F(OptionsDialog, SavingRefusesAValueTheRowCannotHold)
{
    dlgOptions dialog;
    dialog.load();
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    // The box at fault is on the first page. Starting from the second shows that the refusal turns
    // to the right page before it sets the focus.
    dialog.tabs()->setCurrentIndex(1);
    wy::widgets::setEntryText(dialog.field(BoxCorpName), u"新公司"_s);
    // The value is above 2147483647, the largest signed 32-bit number.
    wy::widgets::setEntryText(dialog.field(BoxRefreshInterval), u"99999999999"_s);
    dialogs_.answerMessage(wy::ui::vbOK);
    dialog.button(0)->click();
    ASSERT_EQ(dialogs_.messages().size(), 1u);
    EXPECT_EQ(dialogs_.messages()[0].text, u"刷新网格时间(ms)的值太大，最大为 2147483647。"_s);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.tabs()->currentIndex(), 0);
    EXPECT_EQ(QApplication::focusWidget(), dialog.field(BoxRefreshInterval));
    // The new company name was valid in itself, yet it must not be stored while another box is
    // refused.
    EXPECT_EQ(wy::session::GetAisSet(u"FCorpName"_s).toText(), u"旧公司"_s);

    // The largest value that fits is accepted, and the same dialog can be saved after the
    // correction.
    wy::widgets::setEntryText(dialog.field(BoxRefreshInterval), u"2147483647"_s);
    dialog.button(0)->click();
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    EXPECT_EQ(wy::session::GetAisSet(u"FRefreshInterval"_s).asInteger(), 2147483647);
}

// A settings row gone meanwhile (the account set was reset elsewhere) is no success.
TEST_F(OptionsDialog, SavingWithoutTheSettingsRowIsRefused)
{
    dlgOptions dialog;
    dialog.load();
    wy::widgets::setEntryText(dialog.field(BoxCorpName), u"新公司"_s);
    // The row is deleted after load(), so the dialog holds valid values but the save finds no row
    // to put them in.
    execute(u"DELETE FROM MMAisSet");
    dialogs_.answerMessage(wy::ui::vbOK);
    dialog.button(0)->click();
    ASSERT_EQ(dialogs_.messages().size(), 1u);
    EXPECT_EQ(dialogs_.messages()[0].text, u"程序存储帐套设置表失败。\r帐套设置表中没有记录。"_s);
    EXPECT_EQ(dialogs_.messages()[0].title, u"选项设置"_s);
    EXPECT_EQ(dialog.result(), int(QDialog::Rejected));
    // With the row gone, the old name can only come from the session's own copy, which a failed
    // save has to leave alone.
    EXPECT_EQ(wy::session::GetAisSet(u"FCorpName"_s).toText(), u"旧公司"_s);
}

TEST_F(OptionsDialog, APastYearIsShownReadOnly)
{
    execute(u"UPDATE MMAisSet SET FClosingFlag = -1");
    // SetUp has already loaded the row, so the changed flag reaches the session only by loading it
    // again.
    ASSERT_EQ(wy::session::loadAisSet(), "");
    dlgOptions dialog;
    dialog.load();
    EXPECT_EQ(dialog.windowTitle(), u"选项（只读）"_s);
    EXPECT_TRUE(static_cast<QLineEdit*>(dialog.field(BoxCorpName))->isReadOnly());
    EXPECT_TRUE(static_cast<QPlainTextEdit*>(dialog.field(BoxNoRule))->isReadOnly());
    EXPECT_FALSE(dialog.combo(1)->isEnabled());
    dialog.button(0)->click();
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted)) << "确定 still stores the loaded values";
    EXPECT_EQ(wy::session::GetAisSet(u"FCorpName"_s).toText(), u"旧公司"_s);
}

TEST_F(OptionsDialog, CtrlTabTurnsToTheNextPageAndBackToTheFirst)
{
    dlgOptions dialog;
    dialog.load();
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    dialog.field(BoxCorpName)->setFocus();
    // The key goes to whichever widget has the focus at that moment, because turning the page
    // moves the focus away from the first box. With two pages the index runs 0, 1, 0.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(dialog.tabs()->currentIndex(), 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(dialog.tabs()->currentIndex(), 0);
}

TEST_F(OptionsDialog, TabLeavesAMultiLineBoxAsAnyOther)
{
    dlgOptions dialog;
    dialog.load();
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    for (const int box : {BoxPrintInfo, BoxNoRule}) {
        QWidget* field = dialog.field(box);
        // A widget on a hidden page cannot take the focus, so the page that contains the box is
        // looked up and turned to first.
        for (int page = 0; page < dialog.tabs()->count(); ++page)
            if (dialog.tabs()->widget(page)->isAncestorOf(field))
                dialog.tabs()->setCurrentIndex(page);
        field->setFocus();
        // A multi-line edit takes Tab as a character by default. Comparing the text before and
        // after shows that none was inserted, beyond the focus having moved.
        const QString before = text(dialog, box);
        QTest::keyClick(field, Qt::Key_Tab);
        EXPECT_NE(QApplication::focusWidget(), field) << box;
        EXPECT_EQ(text(dialog, box), before) << box;
    }
}

// Where the set's backups go is ADMIN's alone to say: a page of its own that
// no other operator sees, shown as the set keeps it, refusing counts out of
// range, kept in the set on 确定.
TEST_F(OptionsDialog, OnlyAdminSetsWhereTheBackupsGoAndHowManyAreKept)
{
    {
        // The inner block destroys this dialog before the operator changes, so the second dialog
        // is built afresh for the new kind.
        dlgOptions dialog;
        dialog.load();
        EXPECT_EQ(dialog.backupPage(), nullptr);
        EXPECT_EQ(dialog.tabs()->count(), 2);
    }
    wy::session::current().op.kind = u"A"_s;
    dlgOptions dialog;
    dialog.load();
    wy::accountsets::BackupSettingsPage* page = dialog.backupPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(dialog.tabs()->tabText(2), u"备份"_s);
    // An empty box stands for the default folder, which the label beside it names in the
    // platform's own path notation.
    EXPECT_EQ(page->folderBox()->text(), QString());
    EXPECT_TRUE(page->defaultFolder()->text().contains(QDir::toNativeSeparators(path(u"备份"_s))))
        << page->defaultFolder()->text().toStdString();
    EXPECT_EQ(page->countBox(0)->text(), u"7"_s);
    EXPECT_EQ(page->countBox(3)->text(), u"7"_s);

    page->folderBox()->setText(path(u"甲"_s));
    page->secondFolderBox()->setText(u"/media/stick"_s);
    // 0 lies just below the permitted range of 1 to 999. The save is refused and the dialog stays
    // on the backup page, where the count can be corrected.
    page->countBox(0)->setText(u"0"_s);
    dialogs_.answerMessage(wy::ui::vbOK);
    dialog.button(0)->click();
    ASSERT_EQ(dialogs_.messages().size(), 1u);
    EXPECT_EQ(dialogs_.messages()[0].text, u"保留每天的备份的天数应在 1 到 999 之间。"_s);
    EXPECT_EQ(dialog.tabs()->currentWidget(), page);
    page->countBox(0)->setText(u"10"_s);
    dialog.button(0)->click();
    // The settings are read back through a separate connection to the account set's file, which
    // shows that they reached the database and not just the page.
    wy::db::Connection connection;
    ASSERT_FALSE(connection.openFile(path(wy::session::current().aisFile)).isError());
    wy::accountsets::BackupSettings kept;
    ASSERT_FALSE(wy::accountsets::readBackupSettings(connection, kept).isError());
    EXPECT_EQ(kept.folder, path(u"甲"_s));
    EXPECT_EQ(kept.secondFolder, u"/media/stick"_s);
    EXPECT_EQ(kept.retained.days, 10);
}

} // namespace
