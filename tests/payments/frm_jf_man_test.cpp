// The payment list offscreen on a copy of the demo account set: each button
// and menu item with its command, refused without its right, the caption
// saying which rows are listed, a name filter holding an apostrophe that stays
// a pattern, paying and reopening the current row, selected rows and all
// listed rows, and the selection keys, also over rows another workstation
// added while the list was read from its end.
#include "payments/row_state.h"
#include "payments/windows/frm_jf_man.h"
#include "support/written_test_plant.h"

#include "payment_window_fixture.h"
#include "platform/db/recordset.h"
#include "platform/db/row_pass.h"
#include "platform/text/clock.h"
#include "platform/ui/program_hooks.h"
#include "platform/ui/scripted_dialogs.h"
#include "session/ais_connection.h"
#include "session/ais_settings.h"
#include "session/ais_settings_cache.h"
#include "session/session.h"
#include "support/command_keys.h"
#include "support/qstring_printer.h"
#include "widgets/grid_view.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>

#include <algorithm>

using namespace Qt::StringLiterals;

using namespace wy;
using namespace wy::payments;

namespace {

// Runs a menu item as the operator does; a mark by condition reads the list
// again apart, and its marks come in the event loop.
void menu(FrmJFMan& w, const QString& key)
{
    w.menuCommand(key);
    while (w.list().requeryingApart())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

class FrmJFManTest : public test::PaymentWindowTest<FrmJFMan> {
protected:
    QString paidCount() { return scalar(u"SELECT Count(*) FROM IC交费 WHERE FFlag='Y'"_s); }
};

// The main window's status text panel, noting each text as it is painted.
class StatusTexts : public QLabel {
public:
    explicit StatusTexts(QWidget* parent) : QLabel(parent) { setObjectName(u"StatusText"_s); }
    QStringList shown;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        if (shown.isEmpty() || shown.back() != text())
            shown << text();
        QLabel::paintEvent(event);
    }
};

TEST_F(FrmJFManTest, OpensCentredOnItsOwnerAndEachLongCommandTellsTheStatusBarAndDoesItsWork)
{
    calculate();
    QMainWindow owner;
    auto* status = new StatusTexts(&owner);
    owner.statusBar()->addWidget(status, 1);
    owner.setGeometry(0, 0, 800, 600);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner, 60000)); // the panel paints as it is written
    ui::setMainWindow(&owner);
    window = std::make_unique<FrmJFMan>();
    window->setParent(&owner, window->windowFlags() | Qt::Window);
    window->load();
    window->show();
    const QPoint off = window->frameGeometry().center() - owner.frameGeometry().center();
    EXPECT_LE(off.manhattanLength(), 2) << "not at the top left over the menus";
    EXPECT_EQ(status->text(), u"就绪"_s);

    FrmJFMan& w = *window;
    w.toolCommand(u"修改"_s);
    menu(w, u"期间"_s + QString::number(period));
    const long long listed = w.list().recordCount();
    ASSERT_GT(listed, 1);
    // Every row in the grid, as once it is painted, before the marks are counted.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.grid()->model()->rowCount() == listed; }, 60000));
    // What each command leaves: the rows marked and the rows paid, All for every listed row.
    constexpr long long All = -1;
    const struct {
        const char* key;
        const char* busy;
        long long marked, paid;
    } commands[] = {
        {"SLT-ALL-NOJF", "正在进行选择全部未缴费记录，请等候.....", All, 0},
        {"SLT-FX", "正在进行反向选择全部记录，请等候.....", 0, 0},
        {"SLT-ALL-JF", "正在进行选择全部缴费记录，请等候.....", 0, 0},
        {"CANCEL-ALL", "正在进行取消选择选择全部记录，请等候.....", 0, 0},
        {"JF-SLT", "正在进行缴纳选择记录，请等候.....", 0, 1},
        {"JF-NOSLT", "正在进行取消缴纳选择记录，请等候.....", 0, 0},
        {"JF-ALL", "正在进行用户费用缴纳处理，请等候.....", 0, All},
        {"JF-NOALL", "正在进行用户费用缴纳处理，请等候.....", 0, 0},
        {"JF-JZ", "正在对用户收费数据进行处理，请等候.....", 0, All},
        {"JF-NOJZ", "正在对用户收费数据进行处理，请等候.....", 0, 0},
        {"缴费期限设置", "正在进行用户费用缴纳期限设置，请等候.....", 0, 0},
    };
    const auto rowsOf = [listed](long long n) { return n == All ? listed : n; };
    for (const auto& c : commands) {
        const QString key = QString::fromUtf8(c.key);
        SCOPED_TRACE(qPrintable(key));
        if (key == u"JF-SLT"_s) {
            EXPECT_FALSE(w.list().setBookmark(w.list().bookmarkAt(0)).isError());
            menu(w, u"SLT-CURR"_s);
        }
        if (key == u"JF-NOSLT"_s)
            menu(w, u"SLT-ALL-JF"_s); // the list read again after paying holds no marks
        if (key == u"缴费期限设置"_s)
            dialogs.answerInput(u"2026-12-28"_s);
        if (!key.startsWith(u"SLT-"_s) && key != u"CANCEL-ALL"_s)
            dialogs.answerMessage(ui::vbOK); // what the command changed

        status->shown.clear();
        menu(w, key);
        EXPECT_TRUE(status->shown.contains(QString::fromUtf8(c.busy))) << qPrintable(status->shown.join(u'/'));
        EXPECT_EQ(status->shown.value(status->shown.size() - 1), u"就绪"_s);
        EXPECT_EQ(w.markedRows(), rowsOf(c.marked));
        EXPECT_EQ(paidCount(), QString::number(rowsOf(c.paid)));
    }
    EXPECT_EQ(scalar(u"SELECT Count(*) FROM 交费 WHERE 缴费期限='2026-12-28'"_s), QString::number(listed));
    window.reset(); // before its owner
}

TEST_F(FrmJFManTest, OperatorWithoutTheRightIsRefused)
{
    session::current().op.rights = u"JFD-SET=T"_s;
    dialogs.answerMessage(ui::vbOK);
    FrmJFMan w;
    w.load();
    EXPECT_EQ(w.resultSlot(), u"ERROR"_s);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].text, u"您无“缴纳管理”权限！"_s);
}

TEST_F(FrmJFManTest, EveryButtonAndMenuItemHasItsCommand)
{
    FrmJFMan& w = open();
    EXPECT_GT(w.toolBar()->itemKeys(u"期间"_s).size(), 1) << "the set's periods beside 全部期间";
    EXPECT_EQ(test::keysWithoutCommand(*w.toolBar(), FrmJFMan::commands()), QStringList());
}

TEST_F(FrmJFManTest, CaptionSaysWhichRowsAreListed)
{
    FrmJFMan& w = open();
    const QString rows = scalar(u"SELECT Count(*) FROM IC交费"_s);
    EXPECT_EQ(w.windowTitle(),
              u"费用缴纳管理 - <全部期间 未缴及本期已缴> |记录数："_s + rows
                  + u" |状态：浏览 |排序：用户编号 |筛选："_s);
    w.toolCommand(u"全部"_s);
    EXPECT_TRUE(w.windowTitle().startsWith(u"费用缴纳管理 - < 第"_s + QString::number(period) + u"期 全部记录>"_s))
        << qPrintable(w.windowTitle());
}

TEST_F(FrmJFManTest, NameFilterWithAnApostropheStaysAPattern)
{
    calculate();
    FrmJFMan& w = open();
    dialogs.answerInput(u"x' OR 用户名称 LIKE '%"_s);
    menu(w, u"NAME"_s);
    EXPECT_EQ(w.list().recordCount(), 0);
    w.toolCommand(u"修改"_s);
    menu(w, u"JF-ALL"_s);
    menu(w, u"JF-SLT"_s);
    menu(w, u"JF-JZ"_s);
    EXPECT_EQ(paidCount(), u"0"_s);
    EXPECT_TRUE(dialogs.messages().empty()) << "an empty list: nothing to say";

    dialogs.answerInput(u"赵*"_s);
    menu(w, u"NAME"_s);
    ASSERT_GT(w.list().recordCount(), 0);
    dialogs.answerInput(u"2026-12-05"_s);
    dialogs.answerMessage(ui::vbOK);
    menu(w, u"缴费期限设置"_s);
    EXPECT_EQ(dialogs.messages().back().text,
              u"缴费期限已设置为 2026-12-05：全部期间中列出的未缴费记录，共 "_s
                  + QString::number(w.list().recordCount()) + u" 条。"_s);
    EXPECT_EQ(scalar(u"SELECT Count(*) FROM 交费 WHERE 缴费期限='2026-12-05'"_s),
              QString::number(w.list().recordCount()));
    dialogs.answerMessage(ui::vbOK);
    menu(w, u"JF-ALL"_s);
    EXPECT_EQ(paidCount(), QString::number(w.list().recordCount())) << "only the listed rows";
    EXPECT_EQ(dialogs.messages().back().text, u"共处理 "_s + QString::number(w.list().recordCount()) + u" 条记录。"_s);
}

// With one period shown, the deadline reaches every unpaid row of it, those
// the filter leaves out and those of an empty list too, and says so.
TEST_F(FrmJFManTest, DeadlineReachesEveryUnpaidRowOfTheShownPeriodWhateverTheFilter)
{
    calculate();
    FrmJFMan& w = open();
    menu(w, u"期间"_s + QString::number(period));
    const QString inPeriod = u" FROM IC交费 WHERE FPeriod="_s + QString::number(period);
    const QString unpaidRows = inPeriod + u" AND (FFlag<>'Y' OR FFlag IS NULL)"_s;
    const QString unpaid = scalar(u"SELECT Count(*)"_s + unpaidRows);
    ASSERT_GT(unpaid.toInt(), 1);
    const QString note = u"：第"_s + QString::number(period) + u"期的全部未缴费记录，共 "_s + unpaid + u" 条。"_s;
    const struct {
        const char* name;
        const char* filter; // the name pattern asked for
        const char* answer;
        const char* said;
        const char* stored; // the deadlines of the period's rows afterwards
    } cases[] = {
        {"some rows listed", "赵*", "2026-12-05", "缴费期限已设置为 2026-12-05", "2026-12-05"},
        {"no row listed", "无此人*", "2026-12-06", "缴费期限已设置为 2026-12-06", "2026-12-06"},
        {"cleared", "无此人*", "null", "缴费期限已取消", "none"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.answerInput(QString::fromUtf8(c.filter));
        menu(w, u"NAME"_s);
        ASSERT_LT(w.list().recordCount(), unpaid.toInt());
        dialogs.answerInput(QString::fromUtf8(c.answer));
        dialogs.answerMessage(ui::vbOK);
        menu(w, u"缴费期限设置"_s);
        EXPECT_EQ(dialogs.messages().back().text, QString::fromUtf8(c.said) + note);
        EXPECT_EQ(scalar(u"SELECT Min(IIf(缴费期限 IS NULL,'none',缴费期限)) & '|' & "
                         "Max(IIf(缴费期限 IS NULL,'none',缴费期限))"_s
                         + unpaidRows),
                  QString::fromUtf8(c.stored) + u'|' + QString::fromUtf8(c.stored));
    }
    EXPECT_EQ(dialogs.unusedAnswers(), 0);
}

TEST_F(FrmJFManTest, CurrentRowPaidWithTheBoxDateAndReopenedKeepingItsNumber)
{
    calculate();
    FrmJFMan& w = open();
    w.payDateBox()->setText(u"2026-12-3"_s);
    w.toolCommand(u"修改"_s);
    ASSERT_TRUE(w.toolButton(u"缴纳"_s)->isEnabled());
    const QString code = w.list().value(u"用户编号"_s).toText();
    const QString key = u" WHERE 用户编号='"_s + code + u"' AND FPeriod="_s + w.list().value(u"期间"_s).toText();
    const QString where = u" FROM IC交费"_s + key;
    w.toolCommand(u"缴纳"_s);
    EXPECT_EQ(scalar(u"SELECT FFlag & '|' & 缴费日期 & '|' & 收费操作人"_s + where), u"Y|2026-12-03|王丽"_s);
    // A row changed elsewhere since the list read it is refused; read again, it is reopened.
    ASSERT_FALSE(
        session::AisConn()
            .execute(db::Sql::asWritten(u"UPDATE IC交费 SET 单据编号=12"_s + key, db::Sql::Written::TestPlant{}))
            .isError());
    dialogs.answerMessage(ui::vbOK);
    w.toolCommand(u"缴纳"_s);
    EXPECT_TRUE(dialogs.messages().back().text.endsWith(db::rowChangedError().description));
    EXPECT_EQ(scalar(u"SELECT FFlag & '|' & 单据编号"_s + where), u"Y|12"_s);
    w.toolCommand(u"刷新"_s);
    w.toolCommand(u"缴纳"_s);
    EXPECT_EQ(scalar(u"SELECT FFlag & '|' & 单据编号 & '|' & 缴纳期间"_s + where), u"|12|-1"_s);

    w.payDateBox()->setText(u"2026-2-30"_s);
    dialogs.answerMessage(ui::vbOK);
    w.toolCommand(u"缴纳"_s);
    EXPECT_EQ(dialogs.messages().back().text, u"输入日期无效。"_s);
    EXPECT_EQ(paidCount(), u"0"_s);
}

// Carrying forward works on the current period: with all periods listed (as
// the list opens) it says so and changes nothing.
TEST_F(FrmJFManTest, CarryForwardNeedsTheCurrentPeriodShown)
{
    FrmJFMan& w = open();
    w.toolCommand(u"修改"_s);
    for (const char* key : {"JF-JZ", "JF-NOJZ"}) {
        dialogs.answerMessage(ui::vbOK);
        menu(w, QString::fromUtf8(key));
        ASSERT_FALSE(dialogs.messages().empty()) << key;
        EXPECT_TRUE(dialogs.messages().back().text.endsWith(u"只处理本期的记录，请先在“期间”中选择本期。"_s)) << key;
        EXPECT_EQ(dialogs.messages().back().title, u"费用缴纳管理"_s);
        EXPECT_EQ(paidCount(), u"0"_s) << key;
    }
}

// Before the period's fees are calculated every row of it stands at 本期金额
// and 应缴金额 0: carried forward then, it would keep a closing balance of 0
// and never count as carried again, and paid, the calculation would pass it
// over. The bulk commands pass over such rows and say how many and why; the
// current row alone is refused, as the cashier refuses it. Once calculated,
// every bulk command says how many rows it changed.
TEST_F(FrmJFManTest, UncalculatedRowsArePassedOverAndEveryBulkCommandSaysWhatItDid)
{
    FrmJFMan& w = open();
    w.toolCommand(u"修改"_s);
    menu(w, u"期间"_s + QString::number(period));
    const QString rows = scalar(u"SELECT Count(*) FROM IC交费 WHERE FPeriod="_s + QString::number(period));
    const auto passedOver = [](const QString& count) {
        return u"共处理 0 条记录。\r\n"_s + count + u" 条记录的费用尚未计算，未处理，请先进行费用综合计算。"_s;
    };
    const struct {
        const char* key;
        QString said;
    } uncalculated[] = {
        {"JF-JZ", passedOver(rows)},
        {"JF-ALL", passedOver(rows)},
        {"JF-SLT", passedOver(u"1"_s)},
        {"JF-CURR",
         u"程序更新用户交费表失败！\n\r第"_s + QString::number(period)
             + u"期的费用尚未计算，不能缴纳。\r\n请先进行费用综合计算，再收取本期费用。"_s},
    };
    for (const auto& c : uncalculated) {
        if (QString::fromUtf8(c.key) == u"JF-SLT"_s)
            menu(w, u"SLT-CURR"_s);
        dialogs.answerMessage(ui::vbOK);
        menu(w, QString::fromUtf8(c.key));
        ASSERT_FALSE(dialogs.messages().empty()) << c.key;
        EXPECT_EQ(dialogs.messages().back().text, c.said) << c.key;
        EXPECT_EQ(paidCount(), u"0"_s) << c.key;
    }

    calculate();
    w.toolCommand(u"刷新"_s);
    dialogs.answerMessage(ui::vbOK);
    menu(w, u"JF-JZ"_s);
    EXPECT_EQ(dialogs.messages().back().text, u"共处理 "_s + rows + u" 条记录。"_s);
    EXPECT_EQ(paidCount(), rows);
    EXPECT_EQ(scalar(u"SELECT Count(*) FROM IC交费 WHERE 实缴金额=0 AND 期末结余=应缴金额 AND 应缴金额>0"_s), rows);
    dialogs.answerMessage(ui::vbOK);
    menu(w, u"JF-NOJZ"_s);
    EXPECT_EQ(dialogs.messages().back().text, u"共处理 "_s + rows + u" 条记录。"_s);
    EXPECT_EQ(paidCount(), u"0"_s);
    EXPECT_EQ(scalar(u"SELECT Count(*) FROM IC交费 WHERE 缴纳期间=-1 AND Abs(期末结余)<0.1"_s), rows);

    dialogs.answerMessage(ui::vbOK);
    menu(w, u"JF-NOJZ"_s);
    EXPECT_EQ(dialogs.messages().back().text, u"共处理 0 条记录。"_s) << "nothing left to take back";
    EXPECT_EQ(dialogs.unusedAnswers(), 0);
}

TEST_F(FrmJFManTest, SelectionKeysAndPayingTheSelectedRows)
{
    calculate();
    FrmJFMan& w = open();
    const long long rows = w.list().recordCount();
    ASSERT_GE(rows, 5);
    for (long long r : {1, 3}) {
        EXPECT_FALSE(w.list().setBookmark(w.list().bookmarkAt(r)).isError());
        menu(w, u"SLT-CURR"_s);
    }
    EXPECT_EQ(w.markedRows(), 2);
    EXPECT_EQ(w.grid()->selectionModel()->selectedRows().size(), 2) << "the marked rows show";
    w.grid()->selectRow(0); // the operator's own marking is refused
    EXPECT_EQ(w.markedRows(), 2);
    EXPECT_EQ(w.grid()->selectionModel()->selectedRows().size(), 2);
    menu(w, u"SLT-FX"_s);
    EXPECT_EQ(w.markedRows(), rows - 2);
    menu(w, u"SLT-FX"_s);
    ASSERT_EQ(w.markedRows(), 2);
    w.toolCommand(u"修改"_s);
    dialogs.answerMessage(ui::vbOK);
    menu(w, u"JF-SLT"_s);
    EXPECT_EQ(paidCount(), u"2"_s);
    EXPECT_EQ(dialogs.messages().back().text, u"共处理 2 条记录。"_s);
    menu(w, u"CANCEL-ALL"_s);
    EXPECT_TRUE(w.marks().empty());
    menu(w, u"SLT-ALL-NOJF"_s);
    EXPECT_EQ(w.markedRows(), w.list().recordCount() - 2);
    // Rows marked before a marking by condition stay marked; a row marked while
    // its rows are read is the operator's last word, and the marking is dropped.
    menu(w, u"CANCEL-ALL"_s);
    const auto markUnpaidFrom = [&w](long long from) {
        for (long long position = from; position < w.list().recordCount(); ++position) {
            EXPECT_FALSE(w.list().setBookmark(w.list().bookmarkAt(position)).isError());
            if (w.list().value(u"缴纳否"_s).toText() != u"Y"_s) {
                w.menuCommand(u"SLT-CURR"_s);
                return position;
            }
        }
        return -1LL;
    };
    const long long before = markUnpaidFrom(0);
    w.menuCommand(u"SLT-ALL-JF"_s);
    ASSERT_TRUE(w.list().requeryingApart());
    markUnpaidFrom(before + 1);
    EXPECT_FALSE(w.list().requeryingApart());
    EXPECT_EQ(w.markedRows(), 2);
    menu(w, u"CANCEL-ALL"_s);
    menu(w, u"SLT-ALL-JF"_s);
    EXPECT_EQ(w.markedRows(), 2);
    menu(w, u"CANCEL-ALL"_s);
    menu(w, u"SLT-ALL-JF"_s);
    EXPECT_EQ(w.markedRows(), 2);
    dialogs.answerMessage(ui::vbOK);
    menu(w, u"JF-NOSLT"_s);
    EXPECT_EQ(paidCount(), u"0"_s);
    EXPECT_EQ(dialogs.messages().back().text, u"共处理 2 条记录。"_s);
}

// Marked rows another workstation paid or changed after the list read them
// are left and reported; the others are written, all in one transaction.
TEST_F(FrmJFManTest, MarkedRowsChangedMeanwhileAreLeftAndReported)
{
    calculate();
    FrmJFMan& w = open();
    w.toolCommand(u"修改"_s);
    const long long rows = w.list().recordCount();
    ASSERT_GE(rows, 5);
    const auto codeAt = [&](long long position) {
        return w.list().valueAt(position, w.list().fieldIndex(u"用户编号"_s)).toText();
    };
    const auto periodAt = [&](long long position) {
        return w.list().valueAt(position, w.list().fieldIndex(u"期间"_s)).toText();
    };
    const auto where = [&](long long position) {
        return u" WHERE 用户编号='"_s + codeAt(position) + u"' AND FPeriod="_s + periodAt(position);
    };
    db::Connection other; // another workstation
    ASSERT_FALSE(other.open(session::AisConn().connectionString()).isError());
    const auto exec = [&](const QString& sql) {
        ASSERT_FALSE(other.execute(db::Sql::asWritten(sql, db::Sql::Written::TestPlant{})).isError())
            << sql.toStdString();
    };
    menu(w, u"SLT-FX"_s); // none marked: every row
    ASSERT_EQ(w.markedRows(), rows);
    exec(u"UPDATE IC交费 SET FFlag='Y', 缴纳期间="_s + QString::number(period) + u", 收费操作人='收银'"_s + where(1));
    exec(u"UPDATE IC交费 SET 期初结余=期初结余+1"_s + where(3));
    const int said = int(dialogs.messages().size());
    dialogs.answerMessage(ui::vbOK);
    menu(w, u"JF-SLT"_s);
    ASSERT_EQ(dialogs.messages().size(), std::size_t(said + 1));
    EXPECT_EQ(dialogs.messages().back().text,
              u"共处理 "_s + QString::number(rows - 2)
                  + u" 条记录。\r\n1 条记录已被其他用户修改，未处理。"
                    "\r\n1 条记录在选择后已被其他用户修改，现已缴纳，未处理。"
                    "\r\n未处理的记录仍保持选择，其中：\r\n    "_s
                  + codeAt(1) + u'/' + periodAt(1) + u"  已被其他用户缴纳\r\n    "_s + codeAt(3) + u'/' + periodAt(3)
                  + u"  已被其他用户修改"_s);
    EXPECT_EQ(paidCount(), QString::number(rows - 1));
    EXPECT_EQ(scalar(u"SELECT 收费操作人 FROM IC交费"_s + where(1)), u"收银"_s) << "not paid twice";
    EXPECT_EQ(w.markedRows(), 2) << "the rows left stay marked";

    // Reopening the marked rows states each row as the list read it again.
    const QString changed = where(0);
    menu(w, u"CANCEL-ALL"_s);
    menu(w, u"SLT-FX"_s);
    exec(u"UPDATE IC交费 SET 期末结余=期末结余+1"_s + changed);
    dialogs.answerMessage(ui::vbOK);
    menu(w, u"JF-NOSLT"_s);
    EXPECT_TRUE(dialogs.messages().back().text.contains(u"\r\n1 条记录已被其他用户修改，未处理。"_s));
    EXPECT_EQ(paidCount(), u"1"_s);
    EXPECT_EQ(scalar(u"SELECT FFlag FROM IC交费"_s + changed), u"Y"_s);
}

// A list counted and read from its end (Ctrl+End) shows the rows of its read:
// rows another workstation adds join it when it is read again (刷新), where
// they sort; marking every row, inverting, counting and paying the marked rows
// then reach every row shown marked once and no row shown unmarked.
TEST_F(FrmJFManTest, RowsAddedAmongThoseNotReadAreMarkedCountedAndPaidOnce)
{
    calculate();
    db::Connection other{db::nativeSqlite()}; // another workstation
    ASSERT_FALSE(other.openFile(demoFile()).isError());
    // Rows of the current period for codes Z0010 to Z9990, copied from one calculated row.
    const auto addRows = [&](const QString& codes) {
        db::Recordset columns;
        ASSERT_FALSE(columns.open(u"SELECT * FROM IC交费 WHERE 1=0", other).isError());
        QStringList names;
        QStringList values;
        for (int i = 0; i < columns.fieldCount(); ++i) {
            const QString name = columns.field(i).name();
            names << u'"' + name + u'"';
            values << (name == u"用户编号"_s ? u"code"_s : u"one.\""_s + name + u'"');
        }
        const QString sql = u"WITH codes(code) AS (%1) INSERT INTO IC交费 (%2) SELECT %3 FROM codes, "
                            "(SELECT * FROM IC交费 WHERE FPeriod=%4 LIMIT 1) AS one"_s.arg(
                                codes, names.join(u','), values.join(u','), QString::number(period));
        ASSERT_FALSE(other.execute(db::Sql::asWritten(sql, db::Sql::Written::TestPlant{})).isError())
            << sql.toStdString();
    };
    addRows(u"WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 999) "
            "SELECT printf('Z%04d', 10 * i) FROM c"_s);

    FrmJFMan& w = open();
    db::Recordset& list = w.list();
    const int code = list.fieldIndex(u"用户编号"_s);
    const long long counted = list.recordCount();
    ASSERT_GE(counted, 999);
    QTest::keyClick(w.grid(), Qt::Key_End, Qt::ControlModifier);
    QApplication::processEvents();
    ASSERT_EQ(list.valueAt(counted - 1, code).toText(), u"Z9990"_s);
    addRows(u"VALUES ('Z5005'), ('Z5015'), ('Z6005')"_s);
    for (long long p = 0; p < counted; ++p)
        list.valueAt(p, code);
    ASSERT_EQ(list.recordCount(), counted) << "the list stays as read";
    w.toolCommand(u"刷新"_s);
    QStringList shown;
    for (long long p = 0; p < list.recordCount(); ++p)
        shown << list.valueAt(p, code).toText();
    const long long rows = list.recordCount();
    ASSERT_EQ(rows, counted + 3);
    ASSERT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    const auto shownMarked = [&] {
        QStringList marked;
        for (long long p = 0; p < rows; ++p)
            if (w.marks().contains(list.bookmarkAt(p)))
                marked << shown[p];
        return marked;
    };

    menu(w, u"SLT-FX"_s); // none marked: every row
    EXPECT_EQ(w.markedRows(), rows);
    EXPECT_EQ(shownMarked(), shown);
    const long long added = shown.indexOf(u"Z5005"_s);
    for (const long long p : {0LL, added}) {
        ASSERT_FALSE(list.setBookmark(list.bookmarkAt(p)).isError());
        menu(w, u"CANCEL-CURR"_s);
    }
    EXPECT_EQ(w.markedRows(), rows - 2);
    menu(w, u"SLT-FX"_s);
    EXPECT_EQ(w.markedRows(), 2);
    EXPECT_EQ(shownMarked(), (QStringList{shown[0], u"Z5005"_s}));
    menu(w, u"SLT-FX"_s);
    ASSERT_EQ(w.markedRows(), rows - 2);
    const QStringList marked = shownMarked();

    w.toolCommand(u"修改"_s);
    dialogs.answerMessage(ui::vbOK);
    menu(w, u"JF-SLT"_s);
    EXPECT_EQ(dialogs.messages().back().text, u"共处理 %1 条记录。"_s.arg(rows - 2));
    QStringList paid;
    db::Recordset read;
    ASSERT_FALSE(
        read.open(u"SELECT 用户编号 FROM IC交费 WHERE FFlag='Y' ORDER BY 用户编号", other, db::CursorType::ForwardOnly)
            .isError());
    for (; !read.eof(); wy::db::nextRow(read))
        paid << read.value(0).toText();
    EXPECT_EQ(paid, marked) << "every row shown marked paid once, no other";
}

} // namespace
