#include "main_window_fixture.h"
#include "mainwindow/dlg_options.h"
#include "mainwindow/options_rules.h"
#include "session/ais_settings.h"
#include "session/session.h"
#include "widgets/entry_text.h"
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace wy::mainwindow;
using namespace wy::mainwindow::testing;

namespace {

class OptionsDialog : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        createAccountSet(true, {QStringLiteral("UPDATE MMAisSet SET FCorpName = '旧公司', FLateFeeRule = '启用'")});
        ASSERT_TRUE(wy::session::LoadAisSet());
    }
    static QString text(const dlgOptions& dialog, int box) { return wy::widgets::entryText(dialog.field(box)); }
};

TEST_F(OptionsDialog, ShowsTheSettingsRowOnThePageAsked)
{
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
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("选项"));
    EXPECT_EQ(text(dialog, BoxDecimalSJ), QStringLiteral("2"));
    EXPECT_EQ(text(dialog, BoxCorpName), QStringLiteral("旧公司"));
    EXPECT_EQ(text(dialog, BoxJFBeginDay), QStringLiteral("16"));
    EXPECT_EQ(dialog.combo(0)->currentText(), QStringLiteral("启用"));
    EXPECT_EQ(dialog.combo(1)->currentText(), QStringLiteral("异步开单收费"));
}

TEST_F(OptionsDialog, RefusesAnOperatorWithoutTheRight)
{
    wy::session::current().op.rights = QStringLiteral("XTSZ=t");
    dialogs_.answerMessage(wy::ui::vbOK);
    dlgOptions dialog;
    dialog.load();
    EXPECT_EQ(wy::session::argArray(u"OptionsPara").value(2), QStringLiteral("ERROR"));
    ASSERT_EQ(dialogs_.messages().size(), 1u);
    EXPECT_EQ(dialogs_.messages()[0].text, QStringLiteral("您无“系统设置”权限！"));
    EXPECT_EQ(dialogs_.messages()[0].title, QStringLiteral("选项设置"));
}

TEST_F(OptionsDialog, AChangedFieldIsCheckedBeforeTheFocusMoves)
{
    dlgOptions dialog;
    dialog.load();
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    QWidget* decimals = dialog.field(BoxDecimalSJ);
    decimals->setFocus();
    static_cast<QLineEdit*>(decimals)->setText(QStringLiteral("5"));
    dialogs_.answerMessage(wy::ui::vbOK);
    QTest::keyClick(decimals, Qt::Key_Return);
    EXPECT_EQ(text(dialog, BoxDecimalSJ), QStringLiteral("2"));
    EXPECT_EQ(QApplication::focusWidget(), decimals);
    ASSERT_EQ(dialogs_.messages().size(), 1u);
    EXPECT_EQ(dialogs_.messages()[0].text, QStringLiteral("实缴金额最多可保留4位小数。"));
    EXPECT_EQ(dialogs_.messages()[0].title, QStringLiteral("选项"));

    static_cast<QLineEdit*>(decimals)->setText(QStringLiteral("4"));
    QTest::keyClick(decimals, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), dialog.field(BoxDecimalQty)) << "Enter goes on to 数值项";
}

TEST_F(OptionsDialog, ApplyStoresTheRowAndReloadsTheSettings)
{
    dlgOptions dialog;
    dialog.load();
    wy::widgets::setEntryText(dialog.field(BoxCorpName), QStringLiteral("  新公司 "));
    wy::widgets::setEntryText(dialog.field(BoxRefreshInterval), QStringLiteral("1500"));
    dialog.combo(1)->setCurrentIndex(0);
    emit dialog.combo(1)->activated(0);
    dialog.button(2)->click();

    EXPECT_EQ(text(dialog, BoxCorpName), QStringLiteral("新公司"));
    EXPECT_EQ(wy::session::GetAisSet(QStringLiteral("FCorpName")).toText(), QStringLiteral("新公司"));
    EXPECT_EQ(wy::session::GetAisSet(QStringLiteral("FRefreshInterval")).asInteger(), 1500);
    EXPECT_EQ(wy::session::GetAisSet(QStringLiteral("FSF_Option")).toText(), QStringLiteral("同步开单收费"));
    EXPECT_EQ(wy::session::GetAisSet(QStringLiteral("FLateFeeRule")).toText(), QStringLiteral("启用"));
    EXPECT_EQ(dialog.result(), 0) << "应用 keeps the dialog open";
}

// A value its column cannot hold is named before anything is stored.
TEST_F(OptionsDialog, SavingRefusesAValueTheRowCannotHold)
{
    dlgOptions dialog;
    dialog.load();
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    dialog.tabs()->setCurrentIndex(1);
    wy::widgets::setEntryText(dialog.field(BoxCorpName), QStringLiteral("新公司"));
    wy::widgets::setEntryText(dialog.field(BoxRefreshInterval), QStringLiteral("99999999999"));
    dialogs_.answerMessage(wy::ui::vbOK);
    dialog.button(0)->click();
    ASSERT_EQ(dialogs_.messages().size(), 1u);
    EXPECT_EQ(dialogs_.messages()[0].text, QStringLiteral("刷新网格时间(ms)的值太大，最大为 2147483647。"));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.tabs()->currentIndex(), 0);
    EXPECT_EQ(QApplication::focusWidget(), dialog.field(BoxRefreshInterval));
    EXPECT_EQ(wy::session::GetAisSet(QStringLiteral("FCorpName")).toText(), QStringLiteral("旧公司"));

    wy::widgets::setEntryText(dialog.field(BoxRefreshInterval), QStringLiteral("2147483647"));
    dialog.button(0)->click();
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    EXPECT_EQ(wy::session::GetAisSet(QStringLiteral("FRefreshInterval")).asInteger(), 2147483647);
}

// A settings row gone meanwhile (the account set was reset elsewhere) is no success.
TEST_F(OptionsDialog, SavingWithoutTheSettingsRowIsRefused)
{
    dlgOptions dialog;
    dialog.load();
    wy::widgets::setEntryText(dialog.field(BoxCorpName), QStringLiteral("新公司"));
    execute(QStringLiteral("DELETE FROM MMAisSet"));
    dialogs_.answerMessage(wy::ui::vbOK);
    dialog.button(0)->click();
    ASSERT_EQ(dialogs_.messages().size(), 1u);
    EXPECT_EQ(dialogs_.messages()[0].text, QStringLiteral("程序存储帐套设置表失败。\r帐套设置表中没有记录。"));
    EXPECT_EQ(dialogs_.messages()[0].title, QStringLiteral("选项设置"));
    EXPECT_EQ(dialog.result(), int(QDialog::Rejected));
    EXPECT_EQ(wy::session::GetAisSet(QStringLiteral("FCorpName")).toText(), QStringLiteral("旧公司"));
}

TEST_F(OptionsDialog, APastYearIsShownReadOnly)
{
    execute(QStringLiteral("UPDATE MMAisSet SET FClosingFlag = -1"));
    ASSERT_TRUE(wy::session::LoadAisSet());
    dlgOptions dialog;
    dialog.load();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("选项（只读）"));
    EXPECT_TRUE(static_cast<QLineEdit*>(dialog.field(BoxCorpName))->isReadOnly());
    EXPECT_TRUE(static_cast<QPlainTextEdit*>(dialog.field(BoxNoRule))->isReadOnly());
    EXPECT_FALSE(dialog.combo(1)->isEnabled());
    dialog.button(0)->click();
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted)) << "确定 still stores the loaded values";
    EXPECT_EQ(wy::session::GetAisSet(QStringLiteral("FCorpName")).toText(), QStringLiteral("旧公司"));
}

TEST_F(OptionsDialog, CtrlTabTurnsToTheNextPageAndBackToTheFirst)
{
    dlgOptions dialog;
    dialog.load();
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    dialog.field(BoxCorpName)->setFocus();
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
        for (int page = 0; page < dialog.tabs()->count(); ++page)
            if (dialog.tabs()->widget(page)->isAncestorOf(field))
                dialog.tabs()->setCurrentIndex(page);
        field->setFocus();
        const QString before = text(dialog, box);
        QTest::keyClick(field, Qt::Key_Tab);
        EXPECT_NE(QApplication::focusWidget(), field) << box;
        EXPECT_EQ(text(dialog, box), before) << box;
    }
}

} // namespace
