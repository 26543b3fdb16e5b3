#include "basedata/record_editor_layout.h"
#include "basedata/windows/dlg_set_dlg.h"
#include "support/written_test_plant.h"

#include "platform/db/connection.h"
#include "platform/registry/registry.h"
#include "platform/ui/scripted_dialogs.h"
#include "platform/ui/twips.h"
#include "schema/demo_account_set.h"
#include "session/ais_connection.h"
#include "session/ais_settings.h"
#include "session/ais_settings_cache.h"
#include "session/session.h"
#include "support/demo_session_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace wy::basedata;
using namespace Qt::StringLiterals;

namespace {

class DlgSetDlgTest : public wy::test::DemoSessionTest {
protected:
    void SetUp() override
    {
        DemoSessionTest::SetUp();
        ASSERT_EQ(wy::session::OpenAisConn(), "");
    }
    void TearDown() override
    {
        editor.reset();
        wy::session::CloseAisConn();
        DemoSessionTest::TearDown();
    }

    wy::session::ArgArray& para() { return wy::session::argArray(u"SetDlgPara"); }

    dlgSet_Dlg* open(const QString& action, const QString& table, const QStringList& values = {},
                     const QString& flag = u"N"_s)
    {
        editor.reset();
        for (int slot = 1; slot <= 30; ++slot)
            para()[slot].clear();
        para()[1] = action;
        para()[2] = table;
        para()[3] = u" 2500"_s;
        para()[4] = u"1500"_s;
        para()[5] = flag;
        for (int i = 0; i < values.size(); ++i)
            para()[6 + i] = values[i];
        editor = std::make_unique<dlgSet_Dlg>();
        editor->load();
        return editor.get();
    }

    // Shows the editor so that keys reach the focused control as they would.
    void show()
    {
        editor->show();
        editor->activateWindow();
        QApplication::processEvents();
    }

    static void press(int key, const QString& text = {})
    {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(QApplication::focusWidget(), &event);
    }

    static void type(const QString& text)
    {
        for (const QChar c : text)
            press(0, QString(c));
    }

    wy::ui::ScriptedDialogs dialogs;
    wy::ui::ScopedDialogs scope{dialogs};
    std::unique_ptr<dlgSet_Dlg> editor;
};

struct Section {
    const char* word;
    const char* caption;
    int fields;
    const char* firstLabel; // the caption of the first label shown
};

const Section sections[] = {
    {"MMEMPLOYEE", "员工资料 - 修改", 12, "编号："},
    {"GY_SYSTEM", "系统操作员设置 - 修改", 13, "编号："},
    {"GY_QT", "其他工作人员设置 - 修改", 12, "编号："},
    {"MM单价项目", "单价项目设置 - 修改", 3, "单价代码："},
    {"系统设置-FOtherHJItem", "辅助收费项目记入合计项目设置 - 修改", 2, "合计项目："},
    {"MM区域", "区域设置 - 修改", 5, "编号："},
    {"MM辅助收费项目", "辅助收费项目定义 - 修改", 4, "取费代码："},
    {"MM楼座", "楼座设置 - 修改", 10, "楼座编号："},
    {"MMHOUSETYPE", "用户类型及单价设置 - 修改", 11, "编号： "},
    {"MM收费项目", "收费项目定义 - 修改", 14, "取费代码："},
    {"MM打印样式", "打印样式定义 - 修改", 11, "行　　号：　"},
    {"MM打印样式主体", "主体打印项目设置 - 修改", 9, "行　　号：　"},
};

TEST_F(DlgSetDlgTest, EverySectionLoadsItsFieldsInsideItsWindow)
{
    for (const Section& s : sections) {
        SCOPED_TRACE(s.word);
        open(u"修改"_s, QString::fromUtf8(s.word), {u"01"_s, u"名"_s});
        ASSERT_EQ(editor->resultSlot(), QString::fromUtf8(s.word)) << "no failure";
        EXPECT_EQ(editor->windowTitle(), QString::fromUtf8(s.caption));
        EXPECT_EQ(editor->fieldCount(), s.fields);
        QString first;
        for (int k = 0; k < s.fields && first.isEmpty(); ++k)
            if (editor->fieldLabel(k)->isVisibleTo(editor.get()))
                first = editor->fieldLabel(k)->text();
        EXPECT_EQ(first, QString::fromUtf8(s.firstLabel));
        // Every field and button the section shows lies inside the window.
        for (QWidget* w : editor->findChildren<QWidget*>()) {
            if (w->isVisibleTo(editor.get()) && !qobject_cast<QFrame*>(w) && !qobject_cast<QLabel*>(w)) {
                const QRect inWindow(w->mapTo(editor.get(), QPoint(0, 0)), w->size());
                EXPECT_TRUE(editor->rect().contains(inWindow)) << qPrintable(w->metaObject()->className());
            }
        }
        EXPECT_TRUE(dialogs.messages().empty());
    }
    const wy::ui::TwipsScale scale = wy::ui::TwipsScale::of(editor.get());
    EXPECT_EQ(editor->y(), scale.toPixels(2500)) << "the top slot may start with a blank";
    EXPECT_EQ(editor->x(), scale.toPixels(1500));
}

// A box's width is counted in eighths of the template box, so that a box of
// eight units is as wide as the template's.
TEST_F(DlgSetDlgTest, BoxesAreAsWideAsTheirEighthsOfTheTemplateBox)
{
    const struct {
        const char* word;
        int field;
        int eighths;
    } boxes[] = {{"MM区域", 1, 20}, {"MM辅助收费项目", 2, 15}};
    for (const auto& b : boxes) {
        SCOPED_TRACE(b.word);
        open(u"修改"_s, QString::fromUtf8(b.word), {u"01"_s, u"名"_s});
        const wy::ui::TwipsScale scale = wy::ui::TwipsScale::of(editor.get());
        EXPECT_NEAR(editor->field(b.field)->width(), scale.toPixels(kBoxDesignWidth * b.eighths / 8.0), 1);
    }
}

TEST_F(DlgSetDlgTest, ATableWithoutALayoutFailsTheLoadWithItsMessage)
{
    dialogs.answerMessage(wy::ui::vbOK);
    open(u"修改"_s, u"报表定义-设置"_s);
    EXPECT_EQ(editor->resultSlot(), "ERROR");
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].icon, wy::ui::MsgIcon::Critical);
    EXPECT_EQ(dialogs.messages()[0].title, "基础资料设置");
    EXPECT_TRUE(dialogs.messages()[0].text.startsWith("\r\n"));
}

TEST_F(DlgSetDlgTest, TheActionDecidesTheButtonsAndAddingProposesTheNextCode)
{
    open(u"增加"_s, u"MM区域"_s, {u"A009"_s, u"一区"_s});
    EXPECT_EQ(editor->field(0)->text(), "A010");
    EXPECT_EQ(editor->button(0)->text(), "增加");
    EXPECT_FALSE(editor->field(0)->isReadOnly());

    open(u"修改"_s, u"MM区域"_s, {u"0001"_s, u"一区"_s}, u"Y"_s);
    EXPECT_EQ(editor->field(0)->text(), "0001");
    EXPECT_EQ(editor->button(0)->text(), "确定");
    EXPECT_EQ(editor->button(1)->text(), "取消");
    EXPECT_TRUE(editor->field(0)->isReadOnly()) << "a referenced area keeps its code";

    open(u"浏览"_s, u"MMEMPLOYEE"_s, {u"0001"_s, u"王丽"_s});
    EXPECT_FALSE(editor->button(0)->isVisibleTo(editor.get()));
    EXPECT_EQ(editor->button(1)->text(), "关闭");
    EXPECT_TRUE(editor->field(0)->isReadOnly());
    EXPECT_FALSE(editor->field(1)->isReadOnly());
    editor->field(1)->setText("改了");
    editor->button(1)->click();
    EXPECT_EQ(para().value(2), "CANCEL");
    EXPECT_EQ(para().value(7), "王丽") << "nothing comes back";
}

TEST_F(DlgSetDlgTest, OkReturnsTheTrimmedFieldsAndLeavesTheLaterSlots)
{
    open(u"修改"_s, u"MM区域"_s, {u"0001"_s, u"一区"_s, u"路"_s, u"概况"_s, u"备注"_s, u"slot 11"_s});
    editor->field(1)->setText(u"  新名  "_s);
    editor->button(0)->click();
    EXPECT_EQ(para().value(2), "OK");
    EXPECT_EQ(para().value(7), "新名");
    EXPECT_EQ(para().value(11), "slot 11") << "slots after the fields stay";

    open(u"修改"_s, u"MM区域"_s, {u"0001"_s, u"一区"_s});
    editor->field(1)->setText(u"改"_s);
    show();
    QCloseEvent close;
    QApplication::sendEvent(editor.get(), &close);
    EXPECT_EQ(para().value(2), "CANCEL") << "the close box cancels";
    EXPECT_EQ(para().value(7), "一区");
}

TEST_F(DlgSetDlgTest, ARefusedCheckKeepsTheEditorOpenWithTheFocusOnTheKey)
{
    open(u"增加"_s, u"MM区域"_s);
    show();
    editor->field(1)->setFocus();
    dialogs.answerMessage(wy::ui::vbOK);
    editor->button(0)->click();
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].text, "数据项不能为空。");
    EXPECT_EQ(dialogs.messages()[0].icon, wy::ui::MsgIcon::Information);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), editor->field(0));
    EXPECT_EQ(para().value(2), "MM区域");
}

// A fee item's 取值 naming what its view lacks is refused before the editor
// closes: the typed text stays, the unknown name selected in its box.
TEST_F(DlgSetDlgTest, AnUnknownNameInAFeeItemsExpressionKeepsTheEditorOpenOnIt)
{
    open(u"增加"_s, u"MM收费项目"_s);
    show();
    editor->field(0)->setText(u"09"_s);
    editor->field(1)->setText(u"新费"_s);
    editor->field(11)->setText(u"货币"_s);
    const QString typed = u"[01]*2+[99]"_s;
    editor->field(4)->setText(typed);
    dialogs.answerMessage(wy::ui::vbOK);
    editor->button(0)->click();
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].text.startsWith(u"取值表达式中的“[99]”找不到"_s))
        << dialogs.messages()[0].text.toStdString();
    EXPECT_EQ(dialogs.messages()[0].icon, wy::ui::iconOf(wy::ui::MsgKind::Warning)) << "a refusal";
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(para().value(2), "MM收费项目") << "not returned";
    EXPECT_EQ(editor->field(4)->text(), typed);
    EXPECT_EQ(QApplication::focusWidget(), editor->field(4));
    EXPECT_EQ(editor->field(4)->selectedText(), u"[99]"_s);

    // One the translator refuses is refused here too, as the save would say it.
    editor->field(4)->setText(u"[01]*(2"_s);
    dialogs.answerMessage(wy::ui::vbOK);
    editor->button(0)->click();
    ASSERT_EQ(dialogs.messages().size(), 2u);
    EXPECT_TRUE(dialogs.messages()[1].text.startsWith(u"取值表达式错误："_s))
        << dialogs.messages()[1].text.toStdString();
    EXPECT_EQ(dialogs.messages()[1].icon, wy::ui::iconOf(wy::ui::MsgKind::Warning));
    EXPECT_EQ(editor->field(4)->text(), u"[01]*(2"_s);
    EXPECT_EQ(para().value(2), "MM收费项目");

    editor->field(4)->setText(u"[01]*2+[单价1]"_s);
    editor->button(0)->click();
    EXPECT_EQ(para().value(2), "OK") << "known names pass";
    EXPECT_EQ(dialogs.messages().size(), 2u);
}

TEST_F(DlgSetDlgTest, TypingStopsAtTheFieldsByteLimitAndItsType)
{
    open(u"增加"_s, u"MM区域"_s);
    show();
    editor->focusField(0);
    type(u"12345"_s);
    EXPECT_EQ(editor->field(0)->text(), "1234");
    editor->field(0)->clear();
    type(u"一区三"_s);
    EXPECT_EQ(editor->field(0)->text(), "一区") << "two Chinese characters fill four bytes";

    open(u"增加"_s, u"MM辅助收费项目"_s);
    show();
    editor->field(3)->setFocus();
    type(u"1a2.34"_s);
    EXPECT_EQ(editor->field(3)->text(), "123") << "digits only, at most three";
    editor->field(2)->setFocus();
    type(u"-12.5.3"_s);
    EXPECT_EQ(editor->field(2)->text(), "-12.53");
}

TEST_F(DlgSetDlgTest, EnterWalksTheFieldsAndTheOverlaysToTheOkButton)
{
    open(u"增加"_s, u"MM收费项目"_s);
    show();
    editor->focusField(0);
    std::vector<QWidget*> walked;
    for (int step = 0; step < 11; ++step) {
        walked.push_back(QApplication::focusWidget());
        press(Qt::Key_Return);
    }
    walked.push_back(QApplication::focusWidget());
    const std::vector<QWidget*> expected = {editor->field(0), editor->field(1), editor->check(0),  editor->field(3),
                                            editor->field(4), editor->field(5), editor->check(1),  editor->check(2),
                                            editor->check(3), editor->field(9), editor->field(10), editor->button(0)};
    EXPECT_EQ(walked, expected);
}

TEST_F(DlgSetDlgTest, TheFeeItemsDataTypesFollowThePayableFlag)
{
    open(u"增加"_s, u"MM收费项目"_s);
    QComboBox* types = editor->combo(1);
    EXPECT_EQ(types->count(), 0) << "a new item has no types until a role is ticked";
    editor->check(2)->setChecked(true); // 属应缴费否
    EXPECT_EQ(editor->field(7)->text(), "Yes");
    EXPECT_EQ(types->count(), 1);
    EXPECT_EQ(editor->field(11)->text(), "货币");
    editor->check(2)->setChecked(false);
    EXPECT_EQ(types->count(), 4);
    EXPECT_EQ(editor->field(11)->text(), "货币") << "the type stays until another is chosen";
    editor->chooseComboItem(types, types->findText("数量"));
    EXPECT_EQ(editor->field(11)->text(), "数量");

    editor->field(0)->setText("9");
    editor->field(1)->setText("热水");
    editor->field(10)->setText("本项");
    editor->check(0)->setChecked(true);
    editor->button(0)->click();
    EXPECT_EQ(para().value(2), "OK");
    EXPECT_EQ(para().value(6), "09");
    EXPECT_EQ(para().value(8), "使用");
    EXPECT_EQ(para().value(16), "09") << "本项 is the item's own code";
    EXPECT_EQ(para().value(17), "数量");

    // A payable item stored with another type shows it; flags arrive in any case.
    QStringList stored = {u"05"_s,  u"电费"_s, u"使用"_s, {}, {},        u"5"_s, {},
                          u"yes"_s, {},        {},        {}, u"数量"_s, {},     u"YES"_s};
    open(u"修改"_s, u"MM收费项目"_s, stored, u"Y"_s);
    EXPECT_TRUE(editor->field(0)->isReadOnly());
    EXPECT_FALSE(editor->field(1)->isReadOnly()) << "a reserved item is changed like any other";
    EXPECT_TRUE(editor->check(2)->isChecked());
    EXPECT_EQ(editor->combo(1)->currentText(), "数量");
    EXPECT_EQ(editor->field(13)->text(), "Yes");
}

TEST_F(DlgSetDlgTest, CombosArePickOnlyAndStepWithLeftAndRight)
{
    open(u"增加"_s, u"MM楼座"_s);
    QComboBox* areas = editor->combo(0);
    ASSERT_GT(areas->count(), 1);
    EXPECT_EQ(areas->currentIndex(), -1) << "a first building has no area yet";
    dialogs.answerMessage(wy::ui::vbOK);
    editor->field(0)->setText("09");
    editor->field(1)->setText("9号楼");
    editor->button(0)->click();
    EXPECT_EQ(dialogs.messages().back().text, "所属区域必须设置。");

    show();
    areas->setFocus();
    press(Qt::Key_Right);
    press(Qt::Key_Right);
    EXPECT_EQ(areas->currentIndex(), 1);
    press(0, u"x"_s);
    press(Qt::Key_Delete);
    EXPECT_EQ(areas->currentIndex(), 1);
    press(Qt::Key_Left);
    EXPECT_EQ(areas->currentIndex(), 0);
    EXPECT_EQ(editor->field(2)->text(), areas->itemText(0).left(4).trimmed());
    press(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), editor->field(3));
}

TEST_F(DlgSetDlgTest, OperatorsKeepTheirKindAndNeverSeeAStoredPassword)
{
    open(u"增加"_s, u"GY_SYSTEM"_s);
    QComboBox* kind = editor->combo(0);
    EXPECT_EQ(kind->currentText(), "系统操作员");
    EXPECT_EQ(editor->field(8)->text(), "系统操作员");
    show();
    kind->setFocus();
    press(Qt::Key_Right);
    EXPECT_EQ(kind->currentText(), "系统操作员") << "the tab decides the kind";
    QLineEdit* password = editor->password(0);
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    EXPECT_EQ(password->text(), "");
    password->setText(" secret ");
    editor->field(0)->setText("0009");
    editor->field(1)->setText("李");
    editor->button(0)->click();
    EXPECT_EQ(para().value(2), "OK");
    EXPECT_EQ(para().value(18), "secret") << "the writer hashes it; it is never stored as typed";

    QStringList row = {
        u"0001"_s, u"王丽"_s, {}, {}, {}, {}, {}, {}, u"系统操作员"_s, u"1"_s, u"在职"_s, {}, u"$argon2id$v=19$m=…"_s};
    open(u"修改"_s, u"GY_SYSTEM"_s, row);
    EXPECT_EQ(editor->password(0)->text(), "");
    EXPECT_EQ(editor->password(0)->placeholderText(), "不修改");
    EXPECT_TRUE(editor->field(10)->isReadOnly()) << "the state is shown, not changed";

    open(u"增加"_s, u"GY_QT"_s);
    EXPECT_EQ(editor->combo(0)->currentText(), "其他人员");
    EXPECT_FALSE(editor->password(0)->isVisibleTo(editor.get()));
    EXPECT_EQ(editor->fieldLabel(2)->text(), "别名：");
}

TEST_F(DlgSetDlgTest, PrintStyleLineNumbersAreCheckedOnEnter)
{
    open(u"增加"_s, u"MM打印样式"_s, {u"999"_s});
    EXPECT_EQ(editor->field(0)->text(), "1000");
    EXPECT_TRUE(editor->check(0)->isChecked()) << "a new line is in use";
    show();
    editor->focusField(0);
    dialogs.answerMessage(wy::ui::vbOK);
    press(Qt::Key_Return);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].title, "提示");
    EXPECT_EQ(editor->field(0)->text(), "");
    EXPECT_EQ(QApplication::focusWidget(), editor->field(0));
    type("999");
    press(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), editor->field(1));

    open(u"修改"_s, u"MM打印样式主体"_s, {u"1"_s, u"单据标题"_s, u"'收费单'"_s, u"10"_s, u"20"_s, {}, u"停用"_s},
         u"Y"_s);
    EXPECT_TRUE(editor->field(1)->isReadOnly()) << "a reserved item keeps its place";
    EXPECT_FALSE(editor->field(2)->isReadOnly());
    EXPECT_FALSE(editor->check(0)->isChecked());
    EXPECT_EQ(editor->field(6)->text(), "");
}

TEST_F(DlgSetDlgTest, ChoicesComeFromTheAccountSet)
{
    for (const char* sql : {"UPDATE MM单价项目 SET 单价名称 = '暖气' WHERE 单价代码 = '单价2'",
                            // Only items charged and typed in take the auxiliary total.
                            "UPDATE MM收费项目 SET 缴费否 = True WHERE 取费代码 = '01' OR 取费代码 = '04'"}) {
        const wy::db::DbError error = wy::session::AisConn().execute(
            wy::db::Sql::asWritten(QString::fromUtf8(sql), wy::db::Sql::Written::TestPlant{}));
        ASSERT_FALSE(error.isError()) << qPrintable(error.description) << sql;
    }
    open(u"修改"_s, u"MMHOUSETYPE"_s, {u"01"_s, u"住宅"_s});
    EXPECT_EQ(editor->fieldLabel(3)->text(), "[单价2]：");
    EXPECT_EQ(editor->hint(12)->text(), "暖气");

    open(u"修改"_s, u"系统设置-FOtherHJItem"_s, {u"N"_s, u"01"_s});
    QComboBox* items = editor->combo(0);
    ASSERT_EQ(items->count(), 2);
    EXPECT_EQ(items->itemText(0), "(01)上月水表");
    EXPECT_EQ(items->itemText(1), "(04)用电度数");
    EXPECT_EQ(items->currentIndex(), 0);
    editor->chooseComboItem(items, items->count() - 1);
    editor->button(0)->click();
    EXPECT_EQ(para().value(7), "04");
    EXPECT_EQ(para().value(6), "N");
}

} // namespace
