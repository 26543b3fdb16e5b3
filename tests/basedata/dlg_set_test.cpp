/*
 * Drives the base-data list window through its widgets and compares what it shows with the account
 * set, read over separate connections. A test puts a table word into the session's SetPara array,
 * builds and loads the window, then emits the signals or clicks the buttons a user would. Message
 * boxes and input prompts are answered from a script set up beforehand, because a click returns
 * only after the work behind it is done. Record editors come from the window registry, where tests
 * put either a stub that answers at once or the real editor run by queued scripts. The cases on
 * both engines cover adding and deleting records.
 */
#include "basedata/windows/dlg_set.h"
#include "basedata/windows/dlg_set_dlg.h"
#include "platform/db/recordset.h"
#include "support/written_test_plant.h"

#include "platform/db/connection.h"
#include "platform/registry/registry.h"
#include "platform/ui/scripted_dialogs.h"
#include "platform/ui/window_registry.h"
#include "schema/demo_account_set.h"
#include "session/ais_connection.h"
#include "session/ais_settings.h"
#include "session/ais_settings_cache.h"
#include "session/session.h"
#include "support/demo_session_fixture.h"
#include "widgets/grid_view.h"
#include "widgets/recordset_table_model.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>
#include <deque>
#include <functional>
#include <gtest/gtest.h>

using namespace wy::basedata;

namespace {

// Owns the window under test and the scripted dialogs. The engine defaults to SQLite, so the plain
// TEST_F cases run there, while a derived parameterised fixture can pass another one.
class DlgSetTest : public wy::test::DemoSessionOnEngineTest {
protected:
    explicit DlgSetTest(wy::db::test::TestEngine engine = wy::db::test::TestEngine::Sqlite)
        : DemoSessionOnEngineTest(engine)
    {
    }
    // The window goes first because it holds a reference on the session's connection until it is
    // destroyed, and the base class then takes the session down. The editor's registration is
    // removed too: a factory registered by ScriptedEditors points at a local of the test body,
    // which has ended by now, so a later test must not reach it.
    void TearDown() override
    {
        window.reset();
        DemoSessionTest::TearDown();
        wy::ui::unregisterWindow("dlgSet_Dlg");
    }

    // Runs a statement on the account set outside the window.
    void execute(const wy::db::Sql& sql)
    {
        // A connection of its own makes the change arrive from outside, so the window can show it
        // only by reading the set again.
        wy::db::Connection conn;
        // A failed ASSERT leaves just this helper. The calling test goes on, with the failure
        // recorded.
        ASSERT_FALSE(openSet(conn).isError());
        const wy::db::DbError error = conn.execute(sql);
        ASSERT_FALSE(error.isError()) << qPrintable(error.description);
    }

    // Builds the window for a table word and loads it without showing it. A refused load still
    // returns the window, so callers look at resultSlot() to tell "" from "ERROR". Settings a test
    // changes in MMAisSet must be written before this call.
    dlgSet* open(const QString& table)
    {
        (void)wy::session::loadAisSet();
        // Slot 1 is how the window learns its list, so it has to be filled before load(). The
        // window writes the slot as well: after opening with EMPLOYEE it reads MMEMPLOYEE.
        wy::session::argArray(u"SetPara")[1] = table;
        // On a second call the new window is constructed before the assignment destroys the old
        // one, so for a moment both exist. Pointers to the earlier window or its children are
        // dangling afterwards.
        window = std::make_unique<dlgSet>();
        window->load();
        return window.get();
    }

    // Finds the tab by its exact caption and emits the signal Qt sends for a mouse click. Emitting
    // it does not move the bar's current index by itself; the window's handler does the switch.
    void clickTab(const QString& caption)
    {
        QTabBar* tabs = window->findChild<QTabBar*>();
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i) == caption) {
                emit tabs->tabBarClicked(i);
                return;
            }
        FAIL() << "no tab " << qPrintable(caption);
    }

    // Returns the first push button at any depth whose text equals the caption exactly, or null.
    // Callers that click the result directly depend on the caption being present in the current
    // list.
    QPushButton* button(const QString& caption)
    {
        for (QPushButton* b : window->findChildren<QPushButton*>())
            if (b->text() == caption)
                return b;
        return nullptr;
    }

    // Collects the headers of visible columns in model order. Hidden columns are skipped, so the
    // first entry is the first column a user sees, which need not be column 0.
    QStringList captions() const
    {
        QStringList result;
        const auto* model = window->gridModel();
        for (int c = 0; c < model->columnCount(); ++c)
            if (!window->grid()->isColumnHidden(c))
                result << model->headerData(c, Qt::Horizontal).toString();
        return result;
    }

    // Declaration order matters here: members are destroyed in reverse, so the window goes before
    // the scope that routes its dialogs, and the scope before the script it refers to.
    wy::ui::ScriptedDialogs dialogs;
    wy::ui::ScopedDialogs scope{dialogs};
    std::unique_ptr<dlgSet> window;
};

// The cases that read and write the set, on a file and on a server.
using DlgSetOnEngines = wy::test::OnEngines<DlgSetTest>;

// One way into a list and what must be seen there. The word goes into SetPara, the tab is clicked
// if it is not empty, and the other three are expected values.
struct Opening {
    const char* word;
    const char* tab; // empty: the list the window opens with
    const char* table;
    const char* caption;
    const char* firstShownColumn;
};

// The word and the resulting table may differ: MMHouseType must come out as MMHOUSETYPE, and the
// staff tabs end in GY_SYSTEM and GY_QT although all three are opened with EMPLOYEE.
const Opening openings[] = {
    {"MM区域", "", "MM区域", "区域管理", "编号"},
    {"MM楼座", "", "MM楼座", "楼座管理", "楼座号"},
    {"MM收费项目", "", "MM收费项目", "常规收费项目管理", "取费\n代码"},
    {"MM收费项目", "辅助收费项目", "MM辅助收费项目", "辅助收费项目管理", "取费代码"},
    {"MMHouseType", "", "MMHOUSETYPE", "用户类型及单价设置管理", "编号"},
    {"MMHouseType", "单价项目设置", "MM单价项目", "单价项目设置管理", "单价代码"},
    {"MM打印样式", "", "MM打印样式", "打印样式定义管理", "行号"},
    {"MM打印样式", "主体打印项目设置", "MM打印样式主体", "主体打印样式定义管理", "保留"},
    {"EMPLOYEE", "", "MMEMPLOYEE", "全部人员资料管理", "编号"},
    {"EMPLOYEE", "系统操作员", "GY_SYSTEM", "系统操作员管理", "编号"},
    {"EMPLOYEE", "其他人员", "GY_QT", "其他人员管理", "编号"},
};

TEST_F(DlgSetTest, EachListOpensWithItsCaptionsColumnsAndRows)
{
    for (const Opening& o : openings) {
        SCOPED_TRACE(std::string(o.word) + " " + o.tab);
        open(QString::fromUtf8(o.word));
        // Checked before any tab is clicked, since the remaining checks mean nothing on a window
        // that refused to load. A failure here ends the whole loop, not just this entry.
        ASSERT_EQ(window->resultSlot(), "");
        if (*o.tab)
            clickTab(QString::fromUtf8(o.tab));
        EXPECT_EQ(wy::session::argArray(u"SetPara").value(1), QString::fromUtf8(o.table));
        EXPECT_EQ(window->windowTitle(), QString::fromUtf8(o.caption));
        ASSERT_FALSE(captions().isEmpty());
        EXPECT_EQ(captions().first(), QString::fromUtf8(o.firstShownColumn));
        // The model counts hidden columns too, so it is compared with the full column list and not
        // with captions().
        EXPECT_EQ(window->gridModel()->columnCount(), int(window->list().columns.size()));
        // The grid may hold filler rows under the records, hence at least and not equal.
        EXPECT_GE(window->gridModel()->rowCount(), window->recCount());
        EXPECT_TRUE(dialogs.messages().empty());
    }
}

// 刷新 stands above the column of buttons and in line with them, as wide as they are, in every list and
// after a resize.
TEST_F(DlgSetTest, TheRefreshButtonIsInLineWithTheButtonColumn)
{
    for (const char* word : {"MM区域", "MM楼座", "MM收费项目", "EMPLOYEE"}) {
        SCOPED_TRACE(word);
        open(QString::fromUtf8(word));
        window->show();
        // The first pass adds nothing and checks the layout as opened; the second grows the window
        // by 120 by 80 and checks that the alignment follows.
        for (const QSize grow : {QSize(0, 0), QSize(120, 80)}) {
            window->resize(window->size() + grow);
            QPushButton* refresh = button("刷新");
            ASSERT_TRUE(refresh);
            const QRect above = refresh->geometry();
            for (const char* caption : {"关闭", "增加...", "打印"}) {
                QPushButton* b = button(QString::fromUtf8(caption));
                ASSERT_TRUE(b) << caption;
                // The column's buttons may sit inside a nested widget, so their position is mapped
                // to the window before it is compared with the refresh button's geometry.
                const QRect shown(b->mapTo(window.get(), QPoint(0, 0)), b->size());
                EXPECT_EQ(shown.left(), above.left()) << caption;
                EXPECT_EQ(shown.width(), above.width()) << caption;
                // QRect::bottom() is top + height - 1. A refresh button at top 10 with height 20
                // has bottom 29, so a button starting at 30 touches it without overlapping and
                // passes.
                EXPECT_GT(shown.top(), above.bottom()) << caption;
            }
        }
    }
}

TEST_F(DlgSetTest, ListsShowTheDemoRowsInTheirOrder)
{
    open("MM楼座");
    // With fewer than two records the loop below would compare nothing and the test would pass
    // without proving an order.
    ASSERT_GT(window->recCount(), 1);
    const auto* model = window->gridModel();
    for (int r = 1; r < window->recCount(); ++r) {
        // Area and number are joined into one text key, so the number decides only between equal
        // areas. The comparison is textual and lets equal keys stand next to each other.
        const QString before = model->text(r - 1, 3) + "|" + model->text(r - 1, 1);
        const QString now = model->text(r, 3) + "|" + model->text(r, 1);
        EXPECT_LE(before, now) << "buildings by area, then number";
    }
    EXPECT_GT(window->gridModel()->rowCount(), window->recCount()) << "filler rows below a short list";
}

TEST_F(DlgSetTest, UnitPriceNamesHeadTheHouseholderTypesAndChangesShowOnTheNextSwitch)
{
    execute("UPDATE MM单价项目 SET 单价名称 = '暖气费' WHERE 单价代码 = '单价1'");
    // A unit price without a name must leave the bare "[单价7]", with no line break after it.
    execute("UPDATE MM单价项目 SET 单价名称 = NULL WHERE 单价代码 = '单价7'");
    open("MMHOUSETYPE");
    // Unit price n stands in column n + 2 here: price 1 in column 3, price 7 in column 9.
    EXPECT_EQ(window->gridModel()->headerData(3, Qt::Horizontal).toString(), "[单价1]\n暖气费");
    EXPECT_EQ(window->gridModel()->headerData(9, Qt::Horizontal).toString(), "[单价7]");
    clickTab("单价项目设置");
    // Changed while the other tab is in front, so the new header can come only from the names
    // being read again when the tab is switched back.
    execute("UPDATE MM单价项目 SET 单价名称 = '热水' WHERE 单价代码 = '单价1'");
    clickTab("用户类型及单价设置");
    EXPECT_EQ(window->gridModel()->headerData(3, Qt::Horizontal).toString(), "[单价1]\n热水");
}

TEST_F(DlgSetTest, ARefusedRightIsShownAndTheWindowIsNotShown)
{
    // The first three words name lists whose right is missing from the rights string below; the
    // last is a word the window has no list for, which is refused with a different text.
    struct Case {
        const char* word;
        const char* text;
    } cases[] = {
        {"MM区域", "您无“区域资料维护”权限！\r\n"},
        {"MMHOUSETYPE", "您无“房间类型及单价设置”权限！\r\n"},
        {"EMPLOYEE", "您无“员工维护”权限！\r\n"},
        {"MM用户", "指定数据表不存在！\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        wy::session::current().op.rights = "LZ=T,SFXM=T";
        // The box appears during load(), so its answer must be waiting before open() is called.
        // Each pass needs one.
        dialogs.answerMessage(wy::ui::vbOK);
        open(QString::fromUtf8(c.word));
        EXPECT_EQ(window->resultSlot(), "ERROR");
        const auto shown = dialogs.messages();
        // The messages of earlier passes stay in the record, so the last one is the one this pass
        // produced.
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.back().text, QString::fromUtf8(c.text));
        EXPECT_EQ(shown.back().title, "基础资料管理");
        EXPECT_EQ(shown.back().icon, wy::ui::MsgIcon::Critical);
    }
}

TEST_F(DlgSetTest, TheFilterListsOnlyTheChosenItemsAndAllAgain)
{
    open("MM收费项目");
    const int all = window->recCount();
    auto* combo = window->findChild<QComboBox*>();
    ASSERT_TRUE(combo);
    EXPECT_EQ(combo->currentText(), "< 全部项目 >");
    // Qt emits activated only for a user's choice, not for setCurrentIndex(), so the test emits it
    // itself.
    emit combo->activated(1); // 属缴费的项目
    const int charged = window->recCount();
    EXPECT_LT(charged, all);
    // Without at least one record left, the loop that checks column 8 would pass on an empty list.
    EXPECT_GT(charged, 0);
    for (int r = 0; r < charged; ++r)
        EXPECT_EQ(window->gridModel()->text(r, 8), "Yes");
    emit combo->activated(0);
    EXPECT_EQ(window->recCount(), all);
}

TEST_F(DlgSetTest, TheRefreshShowsNewRowsAndKeepsTheCurrentRowByKey)
{
    open("MM区域");
    const int before = window->recCount();
    window->grid()->setCurrentRow(1);
    // The key is noted before the set changes, because after the refresh the row number alone no
    // longer says which record is current.
    const QString code = window->gridModel()->text(1, 1);
    execute("INSERT INTO MM区域 (FFlag, 区号, 名称) VALUES ('N', '00', '新区')");
    // The grid still shows the old rows at this point, so row 0 supplies the key of a record that
    // was there before the refresh and is not the current one.
    execute(wy::db::Sql::asWritten("DELETE FROM MM区域 WHERE 区号 = '" + window->gridModel()->text(0, 1) + "'",
                                   wy::db::Sql::Written::TestPlant{}));
    execute("INSERT INTO MM区域 (FFlag, 区号, 名称) VALUES ('N', '99', '又一区')");
    ASSERT_FALSE(window->refreshList().isError());
    // Two inserts and one delete give a net gain of one record.
    EXPECT_EQ(window->recCount(), before + 1);
    ASSERT_GE(window->grid()->currentRow(), 0);
    EXPECT_EQ(window->gridModel()->text(window->grid()->currentRow(), 1), code);
    QString found = "99";
    QString area;
    // findGridRow returns a negative number when the key is not found.
    EXPECT_GE(window->findGridRow(found, area, 3), 0) << "the lookup reaches the new rows";
}

TEST_F(DlgSetTest, ANullChargeToItemShowsEmptyAndTheAuxiliaryListOpens)
{
    // Written before open(), which loads the settings again, so the window meets the null when the
    // auxiliary tab is filled.
    execute("UPDATE MMAisSet SET FOtherHJItem = NULL");
    open("MM收费项目");
    clickTab("辅助收费项目");
    EXPECT_EQ(window->resultSlot(), "");
    EXPECT_EQ(window->windowTitle(), "辅助收费项目管理");
    auto* box = window->findChild<QLineEdit*>();
    ASSERT_TRUE(box);
    // The window is never shown in this test, so isVisible() would be false for every child.
    // isVisibleTo() asks whether the box would appear once the window does.
    EXPECT_TRUE(box->isVisibleTo(window.get()));
    EXPECT_EQ(box->text(), "");
    EXPECT_TRUE(dialogs.messages().empty());
}

// A record editor that answers at once and notes whether the list's timer ran meanwhile.
class AnsweringEditor : public QWidget, public wy::ui::LoadableWindow {
public:
    // The registry creates the editor from its type alone, so the test has no instance to hand the
    // list to; statics carry the list in and the observation out.
    static inline dlgSet* list = nullptr;
    // Starts as true so that the test also fails if load() is never reached.
    static inline bool timerRan = true;
    void load() override
    {
        timerRan = list->refreshTimer().isActive();
        // Slot 2 reports that the choice was accepted and slot 7 carries the chosen item code,
        // which the list then stores as the setting.
        wy::session::argArray(u"SetDlgPara")[2] = "OK";
        wy::session::argArray(u"SetDlgPara")[7] = "03";
    }
    QString resultSlot() const override { return "ERROR"; } // never shown
};

TEST_F(DlgSetTest, TheChargeToCommandStopsTheTimerAndStoresTheChoice)
{
    // The interval has to be in the set before the window opens, or the timer would not be seen
    // running before the click.
    execute("UPDATE MMAisSet SET FRefreshInterval = 60000");
    open("MM收费项目");
    clickTab("辅助收费项目");
    ASSERT_TRUE(window->refreshTimer().isActive());
    // Registration must come before the click that opens the editor; TearDown removes it again.
    wy::ui::registerWindowClass<AnsweringEditor>("dlgSet_Dlg");
    AnsweringEditor::list = window.get();
    // The click returns after the editor has been loaded and its answer handled, so all the
    // results can be checked straight away.
    button("重新设置")->click();
    EXPECT_FALSE(AnsweringEditor::timerRan) << "no refresh while the editor is open";
    EXPECT_TRUE(window->refreshTimer().isActive()) << "the timer runs again afterwards";
    // Both places are checked: the stored setting and the box in the window that shows it.
    EXPECT_EQ(wy::session::GetAisSet("FOtherHJItem").toText(), "03");
    EXPECT_EQ(window->findChild<QLineEdit*>()->text(), "03");
    EXPECT_EQ(wy::session::argArray(u"SetDlgPara").value(1), "修改");
    EXPECT_EQ(wy::session::argArray(u"SetDlgPara").value(2), "OK");
}

TEST_F(DlgSetTest, PrintingIsNotYetInTheProgramAndOtherListsDoNotPrint)
{
    open("MM区域");
    dialogs.answerMessage(wy::ui::vbOK);
    button("打印")->click();
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].text, "“打印”功能尚未提供。");

    open("MM打印样式");
    // No further answer is queued and the message count stays at 1, so in this list the button
    // must do nothing visible.
    button("打印")->click();
    EXPECT_EQ(dialogs.messages().size(), 1u) << "only areas, buildings and fee items print";
}

// The real record editor, driven by one script per opening once it shows;
// an opening without a script cancels.
class ScriptedEditors {
public:
    using Script = std::function<void(dlgSet_Dlg&)>;
    // Registers a factory under the name the list window opens its editor by. The factory captures
    // this object, so it must live until the last editor has been opened.
    ScriptedEditors()
    {
        wy::ui::registerWindow("dlgSet_Dlg", [this] {
            auto* editor = new dlgSet_Dlg;
            // With the queue empty the script clicks button 1, the cancel button. That ends the
            // add command, which otherwise keeps opening editors, and keeps a test from hanging.
            Script script = scripts_.empty() ? Script([](dlgSet_Dlg& e) { e.button(1)->click(); }) : scripts_.front();
            if (!scripts_.empty())
                scripts_.pop_front();
            ++openings_;
            // The script is deferred to the event loop because the editor is not yet loaded or
            // shown here. With the editor as context, the call is dropped if the editor is
            // destroyed first.
            QTimer::singleShot(0, editor, [editor, script] { script(*editor); });
            return wy::ui::CreatedWindow{editor, editor};
        });
    }
    // Scripts are used in the order they are added, one per opening.
    void then(Script script) { scripts_.push_back(std::move(script)); }
    int openings() const { return openings_; }

private:
    std::deque<Script> scripts_;
    int openings_ = 0;
};

TEST_P(DlgSetOnEngines, AFeeItemAddedThroughTheEditorBecomesAColumnOfTheFeeView)
{
    ScriptedEditors editors;
    QString proposed;
    editors.then([](dlgSet_Dlg& e) {
        // Typed without the leading zero; the item is then found in the set as 09, and the next
        // proposal counts on to 10.
        e.field(0)->setText("9");
        // The apostrophe would break a statement that pasted the name in unquoted, so it must come
        // back unchanged in the list.
        e.field(1)->setText("O'热水费");
        e.field(4)->setText("[02]*2");
        e.check(0)->setChecked(true);
        e.check(2)->setChecked(true); // payable: money
        e.check(3)->setChecked(true);
        e.button(0)->click();
    });
    editors.then([&proposed](dlgSet_Dlg& e) {
        // Read before cancelling, while the second editor still shows what it proposes.
        proposed = e.field(0)->text();
        e.button(1)->click();
    });
    open("MM收费项目");
    const int before = window->recCount();
    button("增加...")->click();
    EXPECT_EQ(editors.openings(), 2) << "adding goes on until cancelled";
    EXPECT_EQ(proposed, "10") << "the next code is proposed";
    EXPECT_EQ(window->recCount(), before + 1);
    EXPECT_EQ(window->gridModel()->text(window->grid()->currentRow(), 2), "O'热水费");

    wy::db::Connection conn;
    ASSERT_FALSE(openSet(conn).isError());
    wy::db::Recordset rs;
    // The column name is resolved when the statement is opened, so this fails if the view was not
    // rebuilt with a 09 column. Its values do not matter.
    ASSERT_FALSE(rs.open("SELECT count([09]) FROM 交费", conn).isError()) << "the view lists the new column";
    wy::db::Recordset item;
    ASSERT_FALSE(item.open("SELECT 数据类型, 缴费否 FROM MM收费项目 WHERE 取费代码='09'", conn).isError());
    EXPECT_EQ(item.value(0).toText(), "货币");
    EXPECT_TRUE(item.value(1).asBool());
    EXPECT_TRUE(dialogs.messages().empty());
}

// A save that would stop the period's calculation is refused, told, and the
// editor opens again on what was typed: 09 of half the money the set keeps
// fits alone; 10 reading it, with no calculation between, makes the charges
// overflow.
TEST_P(DlgSetOnEngines, AFeeItemThatStopsTheCalculationIsToldAndEditedAgain)
{
    ScriptedEditors editors;
    // Builds a script that fills in one fee item and saves. Everything is captured by value
    // because the script runs long after this call; the two char pointers stay valid as they point
    // to string literals.
    const auto typed = [](const char* code, const char* name, const QString& value) {
        return [=](dlgSet_Dlg& e) {
            e.field(0)->setText(code);
            e.field(1)->setText(name);
            e.field(4)->setText(value);
            e.check(0)->setChecked(true);
            e.check(2)->setChecked(true);
            e.check(3)->setChecked(true);
            e.button(0)->click();
        };
    };
    editors.then(typed("9", "大额费", wy::test::moneyNearTop(GetParam()).half));
    editors.then(typed("10", "附加费", "[09]"));
    QString reopened;
    // The third opening follows the refused save. Cancelling it ends the add command.
    editors.then([&reopened](dlgSet_Dlg& e) {
        reopened = e.field(4)->text();
        e.button(1)->click();
    });
    dialogs.answerMessage(wy::ui::vbOK);
    open("MM收费项目");
    const int before = window->recCount();
    button("增加...")->click();
    EXPECT_EQ(editors.openings(), 3);
    EXPECT_EQ(reopened, "[09]");
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].text.startsWith("保存收费项目“10 附加费”后，本期的费用综合计算将无法进行"))
        << qPrintable(dialogs.messages()[0].text);
    EXPECT_TRUE(dialogs.messages()[0].text.contains("数值溢出")) << qPrintable(dialogs.messages()[0].text);
    // Just 09 was added. The refused 10 adds neither a row here nor a column to the view below.
    EXPECT_EQ(window->recCount(), before + 1);
    wy::db::Connection conn;
    ASSERT_FALSE(openSet(conn).isError());
    wy::db::Recordset rs;
    EXPECT_TRUE(rs.open("SELECT count([10]) FROM 交费", conn).isError()) << "no column for the refused item";
}

// A fee item's save waits on the period's calculation tried: it shows a
// progress window whose 取消 stops it. Nothing of the stopped save stays, no
// box tells of it, and the editor opens again on what was typed.
TEST_P(DlgSetOnEngines, CancellingAFeeItemsSaveWritesNothingAndTheEditorOpensAgain)
{
    ScriptedEditors editors;
    bool progressShown = false;
    editors.then([this, &progressShown](dlgSet_Dlg& e) {
        e.field(0)->setText("9");
        e.field(1)->setText("热水费");
        e.field(4)->setText("[02]*2");
        e.check(0)->setChecked(true);
        e.check(2)->setChecked(true);
        e.check(3)->setChecked(true);
        // 取消 is pressed as soon as the save's wait hands on its first events.
        QTimer::singleShot(0, window.get(), [this, &progressShown] {
            // Looked up among the list window's children, since that is where the save hangs its
            // progress dialog. The ASSERT leaves only this lambda.
            auto* wait = window->findChild<QProgressDialog*>();
            ASSERT_NE(wait, nullptr);
            // Kept in a flag that the test checks at the end, so a timer that never ran is noticed
            // as well.
            progressShown = wait->isVisible();
            for (QPushButton* b : wait->findChildren<QPushButton*>())
                if (b->text() == "取消")
                    b->click();
        });
        // Clicked last because the save runs inside this call; the timer that presses 取消 has to be
        // queued beforehand.
        e.button(0)->click();
    });
    QString reopened;
    editors.then([&reopened](dlgSet_Dlg& e) {
        // The code comes back as 09 although 9 was typed, while the formula is unchanged.
        reopened = e.field(0)->text() + " " + e.field(4)->text();
        e.button(1)->click();
    });
    open("MM收费项目");
    const int before = window->recCount();
    button("增加...")->click();
    EXPECT_TRUE(progressShown);
    EXPECT_EQ(editors.openings(), 2);
    EXPECT_EQ(reopened, "09 [02]*2");
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_EQ(window->recCount(), before);
    wy::db::Connection conn;
    ASSERT_FALSE(openSet(conn).isError());
    wy::db::Recordset rs;
    EXPECT_TRUE(rs.open("SELECT count([09]) FROM 交费", conn).isError()) << "no column for the stopped item";
    // The item's own row and its entry in MMFieldInfo are checked separately, because the save
    // writes to more than one table and all of it must be undone.
    ASSERT_FALSE(rs.open("SELECT count(*) FROM MM收费项目 WHERE 取费代码='09'", conn).isError());
    EXPECT_EQ(rs.value(0).asInteger(), 0);
    ASSERT_FALSE(rs.open("SELECT count(*) FROM MMFieldInfo WHERE Field_Name='09'", conn).isError());
    EXPECT_EQ(rs.value(0).asInteger(), 0);
}

TEST_F(DlgSetTest, AHouseholderTypeIsChangedThroughTheEditorAndTheListShowsIt)
{
    ScriptedEditors editors;
    editors.then([](dlgSet_Dlg& e) {
        // The surrounding blanks must be gone in the set and in the list.
        e.field(1)->setText("  商铺甲  ");
        e.field(2)->setText("12.50");
        e.button(0)->click();
    });
    open("MMHOUSETYPE");
    window->grid()->setCurrentRow(0);
    const QString code = window->gridModel()->text(0, 1);
    button("修改...")->click();
    EXPECT_EQ(editors.openings(), 1) << "an edit ends with its save";
    wy::db::Connection conn;
    ASSERT_FALSE(openSet(conn).isError());
    wy::db::Recordset rs;
    ASSERT_FALSE(
        rs.open(wy::db::Sql::asWritten("SELECT FHouseType, 原单价1 FROM MMHouseType WHERE FHouseTypeNo='" + code + "'",
                                       wy::db::Sql::Written::TestPlant{}),
                conn)
            .isError());
    EXPECT_EQ(rs.value(0).toText(), "商铺甲");
    // 12.5 has an exact binary form, so comparing the doubles for equality is reliable.
    EXPECT_EQ(rs.value(1).asDouble(), 12.5);
    // Asked again after the save, since the list has been read anew and the edited record must be
    // the current row.
    const int row = window->grid()->currentRow();
    EXPECT_EQ(window->gridModel()->text(row, 2), "商铺甲");
}

TEST_F(DlgSetTest, AnAreaKeyTheListHoldsIsRefusedAndTheNextOneProposed)
{
    ScriptedEditors editors;
    QString existing;
    QString proposed;
    // Opened before the scripts are queued, because the first one needs a key that the list
    // already holds.
    open("MM区域");
    existing = window->gridModel()->text(0, 1);
    editors.then([&existing](dlgSet_Dlg& e) {
        e.field(0)->setText(existing);
        e.field(1)->setText("重复区");
        e.button(0)->click();
    });
    editors.then([&proposed](dlgSet_Dlg& e) {
        proposed = e.field(0)->text();
        e.button(1)->click();
    });
    dialogs.answerMessage(wy::ui::vbOK);
    button("增加...")->click();
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].text, "区域已经存在!");
    // Unlike a refused fee item, the area editor does not return with the typed key but with a
    // fresh proposal.
    EXPECT_NE(proposed, existing);
}

TEST_P(DlgSetOnEngines, DeletingAUsedFeeItemIsRefusedWithItsUsersAndAnUnusedAreaGoesAfterYes)
{
    open("MM收费项目");
    // Stays at -1 if item 02 is not listed, which stops the test before a wrong row could be
    // deleted.
    int row = -1;
    for (int r = 0; r < window->recCount(); ++r)
        if (window->gridModel()->text(r, 1) == "02")
            row = r;
    ASSERT_GE(row, 0);
    window->grid()->setCurrentRow(row);
    dialogs.answerMessage(wy::ui::vbOK);
    const int items = window->recCount();
    button("删除")->click();
    ASSERT_EQ(dialogs.messages().size(), 1u);
    // The refusal names the items that use this one, and 03 must be among them.
    EXPECT_TRUE(dialogs.messages()[0].text.contains("03")) << qPrintable(dialogs.messages()[0].text);
    EXPECT_TRUE(dialogs.inputs().empty()) << "no confirmation is asked for a refused row";
    EXPECT_EQ(window->recCount(), items);

    execute("INSERT INTO MM区域 (FFlag, 区号, 名称) VALUES ('N', '0099', '待删区')");
    open("MM区域");
    QString code = "0099";
    QString area;
    row = window->findGridRow(code, area, 3);
    ASSERT_GE(row, 0);
    window->grid()->setCurrentRow(row);
    dialogs.answerInput("no");
    button("删除")->click();
    EXPECT_GE(window->findGridRow(code, area, 3), 0) << "only Yes deletes";
    // Blanks around the word and its case do not matter: " yes " counts as Yes.
    dialogs.answerInput(" yes ");
    button("删除")->click();
    EXPECT_LT(window->findGridRow(code, area, 3), 0);
    ASSERT_FALSE(dialogs.inputs().empty());
    EXPECT_TRUE(dialogs.inputs().back().prompt.endsWith("请在下面的输入框中输入“Yes”以确定您要删除此区域设置。"));
}

TEST_F(DlgSetTest, TheStaffWindowCountsStaffPerJobAndHidesThePasswords)
{
    open("EMPLOYEE");
    EXPECT_EQ(window->resultSlot(), "");
    EXPECT_FALSE(button("增加...")->isEnabled());
    EXPECT_TRUE(button("查看...")->isEnabled());
    const auto grids = window->findChildren<wy::widgets::GridView*>();
    const QAbstractItemModel* stats = nullptr;
    // Picks the window's other grid, the one with the counts per job, by ruling out the record
    // list.
    for (auto* grid : grids)
        if (grid != window->grid())
            stats = grid->model();
    ASSERT_TRUE(stats);
    const int rows = stats->rowCount();
    // At least two jobs and the total row, which comes last.
    ASSERT_GE(rows, 3);
    EXPECT_EQ(stats->index(rows - 1, 0).data().toString(), "合计");
    EXPECT_EQ(stats->index(rows - 1, 1).data().toString(), "4");

    clickTab("系统操作员");
    // The password field must be absent from the recordset itself, not merely hidden as a column.
    EXPECT_EQ(window->listRs()->fieldIndex("登录密码"), -1);
    EXPECT_TRUE(button("增加...")->isEnabled());
    EXPECT_TRUE(button("修改..."));
}

// A check error brings the editor back with the password as typed: the
// operator is never saved without it.
TEST_F(DlgSetTest, ATypedPasswordSurvivesACheckError)
{
    ScriptedEditors editors;
    QString passwordShown;
    editors.then([](dlgSet_Dlg& e) {
        e.field(0)->setText("0095");
        e.field(1)->setText("王五");
        // February has no 30th, so the date check fails after the password has been typed.
        e.field(5)->setText("2007-02-30");
        e.password(0)->setText("9999");
        e.button(0)->click();
    });
    editors.then([&passwordShown](dlgSet_Dlg& e) {
        passwordShown = e.password(0)->text();
        // Only the date is corrected. The password is deliberately left alone, so the save must
        // use the one the editor was refilled with.
        e.field(5)->setText("2007-02-28");
        e.button(0)->click();
    });
    open("EMPLOYEE");
    clickTab("系统操作员");
    dialogs.answerMessage(wy::ui::vbOK);
    // Should adding go on after the successful save, that opening finds no script and cancels
    // itself.
    button("增加...")->click();
    EXPECT_EQ(passwordShown, "9999");
    ASSERT_FALSE(dialogs.messages().empty());
    EXPECT_EQ(dialogs.messages().front().text, "指定日期无效！");
    wy::db::Connection conn;
    ASSERT_FALSE(openSet(conn).isError());
    wy::db::Recordset rs;
    ASSERT_FALSE(rs.open("SELECT 登录密码 FROM MMEmployee WHERE FNo='0095'", conn).isError());
    ASSERT_FALSE(rs.eof());
    // The column holds an Argon2id hash in its encoded form, not the typed text.
    EXPECT_TRUE(rs.value(0).toText().startsWith("$argon2id$")) << rs.value(0).toText().toStdString();
}

TEST_F(DlgSetTest, ClosingGivesTheConnectionBack)
{
    open("MM区域");
    EXPECT_EQ(wy::session::current().connRefCount, 1);
    // Destroying the window must release its reference. The reset in TearDown then finds an empty
    // pointer and does nothing.
    window.reset();
    EXPECT_EQ(wy::session::current().connRefCount, 0);
}

// Runs each TEST_P case once per engine, with the engine in the case name. The TEST_F cases are
// not affected.
INSTANTIATE_TEST_SUITE_P(Engines, DlgSetOnEngines, ::testing::ValuesIn(wy::test::BothEngines),
                         wy::test::engineCaseName);

} // namespace
