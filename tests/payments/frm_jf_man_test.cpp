// The payment list offscreen on a copy of the demo account set: refused
// without its right, the caption saying which rows are listed, a name filter
// holding an apostrophe that stays a pattern, paying and reopening the
// current row, selected rows and all listed rows, and the selection keys, also
// over rows another workstation added while the list was read from its end.
#include "payments/frm_jf_man.h"
#include "payments/row_state.h"

#include "accountsets/fee_calculation.h"

#include "payment_window_fixture.h"
#include "platform/db/recordset.h"
#include "platform/text/clock.h"
#include "platform/ui/program_hooks.h"
#include "platform/ui/scripted_dialogs.h"
#include "session/ais_connection.h"
#include "session/ais_settings.h"
#include "session/ais_settings_cache.h"
#include "session/session.h"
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

using namespace wy;
using namespace wy::payments;

namespace {

class FrmJFManTest : public test::PaymentWindowTest<FrmJFMan> {
protected:
    QString paidCount() { return scalar(QStringLiteral("SELECT Count(*) FROM IC交费 WHERE FFlag='Y'")); }
    // The demo set is made with its current period not calculated yet; its rows may be paid once it is.
    void calculate() { ASSERT_EQ(accountsets::calculateFeesOnFile(demoFile()), QString()); }
};

// The main window's status text panel, noting each text as it is painted.
class StatusTexts : public QLabel {
public:
    explicit StatusTexts(QWidget* parent) : QLabel(parent) { setObjectName(QStringLiteral("StatusText")); }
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
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner)); // the panel paints as it is written
    ui::setMainWindow(&owner);
    window = std::make_unique<FrmJFMan>();
    window->setParent(&owner, window->windowFlags() | Qt::Window);
    window->load();
    window->show();
    const QPoint off = window->frameGeometry().center() - owner.frameGeometry().center();
    EXPECT_LE(off.manhattanLength(), 2) << "not at the top left over the menus";
    EXPECT_EQ(status->text(), QStringLiteral("就绪"));

    FrmJFMan& w = *window;
    w.toolCommand(QStringLiteral("修改"));
    w.menuCommand(QStringLiteral("期间") + QString::number(period));
    const long long listed = w.list().recordCount();
    ASSERT_GT(listed, 1);
    // Every row in the grid, as once it is painted, before the marks are counted.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.grid()->model()->rowCount() == listed; }));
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
        if (key == QStringLiteral("JF-SLT")) {
            w.list().setBookmark(w.list().bookmarkAt(0));
            w.menuCommand(QStringLiteral("SLT-CURR"));
        }
        if (key == QStringLiteral("JF-NOSLT"))
            w.menuCommand(QStringLiteral("SLT-ALL-JF")); // the list read again after paying holds no marks
        if (key == QStringLiteral("缴费期限设置"))
            dialogs.answerInput(QStringLiteral("2026-12-28"));
        if (!key.startsWith(QStringLiteral("SLT-")) && key != QStringLiteral("CANCEL-ALL"))
            dialogs.answerMessage(ui::vbOK); // what the command changed

        status->shown.clear();
        w.menuCommand(key);
        EXPECT_TRUE(status->shown.contains(QString::fromUtf8(c.busy))) << qPrintable(status->shown.join(u'/'));
        EXPECT_EQ(status->shown.value(status->shown.size() - 1), QStringLiteral("就绪"));
        EXPECT_EQ(w.markedRows(), rowsOf(c.marked));
        EXPECT_EQ(paidCount(), QString::number(rowsOf(c.paid)));
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT Count(*) FROM 交费 WHERE 缴费期限='2026-12-28'")), QString::number(listed));
    window.reset(); // before its owner
}

TEST_F(FrmJFManTest, OperatorWithoutTheRightIsRefused)
{
    session::current().op.rights = QStringLiteral("JFD-SET=T");
    dialogs.answerMessage(ui::vbOK);
    FrmJFMan w;
    w.load();
    EXPECT_EQ(w.resultSlot(), QStringLiteral("ERROR"));
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].text, QStringLiteral("您无“缴纳管理”权限！"));
}

TEST_F(FrmJFManTest, CaptionSaysWhichRowsAreListed)
{
    FrmJFMan& w = open();
    const QString rows = scalar(QStringLiteral("SELECT Count(*) FROM IC交费"));
    EXPECT_EQ(w.windowTitle(),
              QStringLiteral("费用缴纳管理 - <全部期间 未缴及本期已缴> |记录数：") + rows
                  + QStringLiteral(" |状态：浏览 |排序：用户编号 |筛选："));
    w.toolCommand(QStringLiteral("全部"));
    EXPECT_TRUE(w.windowTitle().startsWith(QStringLiteral("费用缴纳管理 - < 第") + QString::number(period)
                                           + QStringLiteral("期 全部记录>")))
        << qPrintable(w.windowTitle());
}

TEST_F(FrmJFManTest, NameFilterWithAnApostropheStaysAPattern)
{
    calculate();
    FrmJFMan& w = open();
    dialogs.answerInput(QStringLiteral("x' OR 用户名称 LIKE '%"));
    w.menuCommand(QStringLiteral("NAME"));
    EXPECT_EQ(w.list().recordCount(), 0);
    w.toolCommand(QStringLiteral("修改"));
    w.menuCommand(QStringLiteral("JF-ALL"));
    w.menuCommand(QStringLiteral("JF-SLT"));
    w.menuCommand(QStringLiteral("JF-JZ"));
    EXPECT_EQ(paidCount(), QStringLiteral("0"));
    EXPECT_TRUE(dialogs.messages().empty()) << "an empty list: nothing to say";

    dialogs.answerInput(QStringLiteral("赵*"));
    w.menuCommand(QStringLiteral("NAME"));
    ASSERT_GT(w.list().recordCount(), 0);
    dialogs.answerInput(QStringLiteral("2026-12-05"));
    dialogs.answerMessage(ui::vbOK);
    w.menuCommand(QStringLiteral("缴费期限设置"));
    EXPECT_EQ(dialogs.messages().back().text,
              QStringLiteral("缴费期限已设置为 2026-12-05：全部期间中列出的未缴费记录，共 ")
                  + QString::number(w.list().recordCount()) + QStringLiteral(" 条。"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Count(*) FROM 交费 WHERE 缴费期限='2026-12-05'")),
              QString::number(w.list().recordCount()));
    dialogs.answerMessage(ui::vbOK);
    w.menuCommand(QStringLiteral("JF-ALL"));
    EXPECT_EQ(paidCount(), QString::number(w.list().recordCount())) << "only the listed rows";
    EXPECT_EQ(dialogs.messages().back().text,
              QStringLiteral("共处理 ") + QString::number(w.list().recordCount()) + QStringLiteral(" 条记录。"));
}

// With one period shown, the deadline reaches every unpaid row of it, those
// the filter leaves out and those of an empty list too, and says so.
TEST_F(FrmJFManTest, DeadlineReachesEveryUnpaidRowOfTheShownPeriodWhateverTheFilter)
{
    calculate();
    FrmJFMan& w = open();
    w.menuCommand(QStringLiteral("期间") + QString::number(period));
    const QString inPeriod = QStringLiteral(" FROM IC交费 WHERE FPeriod=") + QString::number(period);
    const QString unpaidRows = inPeriod + QStringLiteral(" AND (FFlag<>'Y' OR FFlag IS NULL)");
    const QString unpaid = scalar(QStringLiteral("SELECT Count(*)") + unpaidRows);
    ASSERT_GT(unpaid.toInt(), 1);
    const QString note = QStringLiteral("：第") + QString::number(period) + QStringLiteral("期的全部未缴费记录，共 ")
        + unpaid + QStringLiteral(" 条。");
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
        w.menuCommand(QStringLiteral("NAME"));
        ASSERT_LT(w.list().recordCount(), unpaid.toInt());
        dialogs.answerInput(QString::fromUtf8(c.answer));
        dialogs.answerMessage(ui::vbOK);
        w.menuCommand(QStringLiteral("缴费期限设置"));
        EXPECT_EQ(dialogs.messages().back().text, QString::fromUtf8(c.said) + note);
        EXPECT_EQ(scalar(QStringLiteral("SELECT Min(IIf(缴费期限 IS NULL,'none',缴费期限)) & '|' & "
                                        "Max(IIf(缴费期限 IS NULL,'none',缴费期限))")
                         + unpaidRows),
                  QString::fromUtf8(c.stored) + u'|' + QString::fromUtf8(c.stored));
    }
    EXPECT_EQ(dialogs.unusedAnswers(), 0);
}

TEST_F(FrmJFManTest, CurrentRowPaidWithTheBoxDateAndReopenedWithoutItsNumber)
{
    calculate();
    FrmJFMan& w = open();
    w.payDateBox()->setText(QStringLiteral("2026-12-3"));
    w.toolCommand(QStringLiteral("修改"));
    ASSERT_TRUE(w.toolButton(QStringLiteral("缴纳"))->isEnabled());
    const QString code = w.list().value(QStringLiteral("用户编号")).toText();
    const QString key = QStringLiteral(" WHERE 用户编号='") + code + QStringLiteral("' AND FPeriod=")
        + w.list().value(QStringLiteral("期间")).toText();
    const QString where = QStringLiteral(" FROM IC交费") + key;
    w.toolCommand(QStringLiteral("缴纳"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT FFlag & '|' & 缴费日期 & '|' & 收费操作人") + where),
              QStringLiteral("Y|2026-12-03|王丽"));
    // A row changed elsewhere since the list read it is refused; read again, it is reopened.
    ASSERT_FALSE(session::AisConn().execute(QStringLiteral("UPDATE IC交费 SET 单据编号=12") + key).isError());
    dialogs.answerMessage(ui::vbOK);
    w.toolCommand(QStringLiteral("缴纳"));
    EXPECT_TRUE(dialogs.messages().back().text.endsWith(db::rowChangedError().description));
    EXPECT_EQ(scalar(QStringLiteral("SELECT FFlag & '|' & 单据编号") + where), QStringLiteral("Y|12"));
    w.toolCommand(QStringLiteral("刷新"));
    w.toolCommand(QStringLiteral("缴纳"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT FFlag & '|' & 单据编号 & '|' & 缴纳期间") + where),
              QStringLiteral("|0|-1"));

    w.payDateBox()->setText(QStringLiteral("2026-2-30"));
    dialogs.answerMessage(ui::vbOK);
    w.toolCommand(QStringLiteral("缴纳"));
    EXPECT_EQ(dialogs.messages().back().text, QStringLiteral("输入日期无效。"));
    EXPECT_EQ(paidCount(), QStringLiteral("0"));
}

// Carrying forward works on the current period: with all periods listed (as
// the list opens) it says so and changes nothing.
TEST_F(FrmJFManTest, CarryForwardNeedsTheCurrentPeriodShown)
{
    FrmJFMan& w = open();
    w.toolCommand(QStringLiteral("修改"));
    for (const char* key : {"JF-JZ", "JF-NOJZ"}) {
        dialogs.answerMessage(ui::vbOK);
        w.menuCommand(QString::fromUtf8(key));
        ASSERT_FALSE(dialogs.messages().empty()) << key;
        EXPECT_TRUE(
            dialogs.messages().back().text.endsWith(QStringLiteral("只处理本期的记录，请先在“期间”中选择本期。")))
            << key;
        EXPECT_EQ(dialogs.messages().back().title, QStringLiteral("费用缴纳管理"));
        EXPECT_EQ(paidCount(), QStringLiteral("0")) << key;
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
    w.toolCommand(QStringLiteral("修改"));
    w.menuCommand(QStringLiteral("期间") + QString::number(period));
    const QString rows = scalar(QStringLiteral("SELECT Count(*) FROM IC交费 WHERE FPeriod=") + QString::number(period));
    const auto passedOver = [](const QString& count) {
        return QStringLiteral("共处理 0 条记录。\r\n") + count
            + QStringLiteral(" 条记录的费用尚未计算，未处理，请先进行费用综合计算。");
    };
    const struct {
        const char* key;
        QString said;
    } uncalculated[] = {
        {"JF-JZ", passedOver(rows)},
        {"JF-ALL", passedOver(rows)},
        {"JF-SLT", passedOver(QStringLiteral("1"))},
        {"JF-CURR",
         QStringLiteral("程序更新用户交费表失败！\n\r第") + QString::number(period)
             + QStringLiteral("期的费用尚未计算，不能缴纳。\r\n请先进行费用综合计算，再收取本期费用。")},
    };
    for (const auto& c : uncalculated) {
        if (QString::fromUtf8(c.key) == QStringLiteral("JF-SLT"))
            w.menuCommand(QStringLiteral("SLT-CURR"));
        dialogs.answerMessage(ui::vbOK);
        w.menuCommand(QString::fromUtf8(c.key));
        ASSERT_FALSE(dialogs.messages().empty()) << c.key;
        EXPECT_EQ(dialogs.messages().back().text, c.said) << c.key;
        EXPECT_EQ(paidCount(), QStringLiteral("0")) << c.key;
    }

    calculate();
    w.toolCommand(QStringLiteral("刷新"));
    dialogs.answerMessage(ui::vbOK);
    w.menuCommand(QStringLiteral("JF-JZ"));
    EXPECT_EQ(dialogs.messages().back().text, QStringLiteral("共处理 ") + rows + QStringLiteral(" 条记录。"));
    EXPECT_EQ(paidCount(), rows);
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT Count(*) FROM IC交费 WHERE 实缴金额=0 AND 期末结余=应缴金额 AND 应缴金额>0")),
        rows);
    dialogs.answerMessage(ui::vbOK);
    w.menuCommand(QStringLiteral("JF-NOJZ"));
    EXPECT_EQ(dialogs.messages().back().text, QStringLiteral("共处理 ") + rows + QStringLiteral(" 条记录。"));
    EXPECT_EQ(paidCount(), QStringLiteral("0"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Count(*) FROM IC交费 WHERE 缴纳期间=-1 AND Abs(期末结余)<0.1")), rows);

    dialogs.answerMessage(ui::vbOK);
    w.menuCommand(QStringLiteral("JF-NOJZ"));
    EXPECT_EQ(dialogs.messages().back().text, QStringLiteral("共处理 0 条记录。")) << "nothing left to take back";
    EXPECT_EQ(dialogs.unusedAnswers(), 0);
}

TEST_F(FrmJFManTest, SelectionKeysAndPayingTheSelectedRows)
{
    calculate();
    FrmJFMan& w = open();
    const long long rows = w.list().recordCount();
    ASSERT_GE(rows, 5);
    for (long long r : {1, 3}) {
        w.list().setBookmark(w.list().bookmarkAt(r));
        w.menuCommand(QStringLiteral("SLT-CURR"));
    }
    EXPECT_EQ(w.markedRows(), 2);
    EXPECT_EQ(w.grid()->selectionModel()->selectedRows().size(), 2) << "the marked rows show";
    w.grid()->selectRow(0); // the operator's own marking is refused
    EXPECT_EQ(w.markedRows(), 2);
    EXPECT_EQ(w.grid()->selectionModel()->selectedRows().size(), 2);
    w.menuCommand(QStringLiteral("SLT-FX"));
    EXPECT_EQ(w.markedRows(), rows - 2);
    w.menuCommand(QStringLiteral("SLT-FX"));
    ASSERT_EQ(w.markedRows(), 2);
    w.toolCommand(QStringLiteral("修改"));
    dialogs.answerMessage(ui::vbOK);
    w.menuCommand(QStringLiteral("JF-SLT"));
    EXPECT_EQ(paidCount(), QStringLiteral("2"));
    EXPECT_EQ(dialogs.messages().back().text, QStringLiteral("共处理 2 条记录。"));
    w.menuCommand(QStringLiteral("CANCEL-ALL"));
    EXPECT_TRUE(w.marks().empty());
    w.menuCommand(QStringLiteral("SLT-ALL-NOJF"));
    EXPECT_EQ(w.markedRows(), w.list().recordCount() - 2);
    w.menuCommand(QStringLiteral("CANCEL-ALL"));
    w.menuCommand(QStringLiteral("SLT-ALL-JF"));
    EXPECT_EQ(w.markedRows(), 2);
    dialogs.answerMessage(ui::vbOK);
    w.menuCommand(QStringLiteral("JF-NOSLT"));
    EXPECT_EQ(paidCount(), QStringLiteral("0"));
    EXPECT_EQ(dialogs.messages().back().text, QStringLiteral("共处理 2 条记录。"));
}

// Marked rows another workstation paid or changed after the list read them
// are left and reported; the others are written, all in one transaction.
TEST_F(FrmJFManTest, MarkedRowsChangedMeanwhileAreLeftAndReported)
{
    calculate();
    FrmJFMan& w = open();
    w.toolCommand(QStringLiteral("修改"));
    const long long rows = w.list().recordCount();
    ASSERT_GE(rows, 5);
    const auto codeAt = [&](long long position) {
        return w.list().valueAt(position, w.list().fieldIndex(QStringLiteral("用户编号"))).toText();
    };
    const auto periodAt = [&](long long position) {
        return w.list().valueAt(position, w.list().fieldIndex(QStringLiteral("期间"))).toText();
    };
    const auto where = [&](long long position) {
        return QStringLiteral(" WHERE 用户编号='") + codeAt(position) + QStringLiteral("' AND FPeriod=")
            + periodAt(position);
    };
    db::Connection other; // another workstation
    ASSERT_FALSE(other.open(session::AisConn().connectionString()).isError());
    const auto exec = [&](const QString& sql) { ASSERT_FALSE(other.execute(sql).isError()) << sql.toStdString(); };
    w.menuCommand(QStringLiteral("SLT-FX")); // none marked: every row
    ASSERT_EQ(w.markedRows(), rows);
    exec(QStringLiteral("UPDATE IC交费 SET FFlag='Y', 缴纳期间=") + QString::number(period)
         + QStringLiteral(", 收费操作人='收银'") + where(1));
    exec(QStringLiteral("UPDATE IC交费 SET 期初结余=期初结余+1") + where(3));
    const int said = int(dialogs.messages().size());
    dialogs.answerMessage(ui::vbOK);
    w.menuCommand(QStringLiteral("JF-SLT"));
    ASSERT_EQ(dialogs.messages().size(), std::size_t(said + 1));
    EXPECT_EQ(dialogs.messages().back().text,
              QStringLiteral("共处理 ") + QString::number(rows - 2)
                  + QStringLiteral(" 条记录。\r\n2 条记录已被其他用户修改，未处理，请刷新后再试。"));
    EXPECT_EQ(paidCount(), QString::number(rows - 1));
    EXPECT_EQ(scalar(QStringLiteral("SELECT 收费操作人 FROM IC交费") + where(1)), QStringLiteral("收银"))
        << "not paid twice";

    // Reopening the marked rows states each row as the list read it again.
    const QString changed = where(0);
    w.menuCommand(QStringLiteral("SLT-FX"));
    exec(QStringLiteral("UPDATE IC交费 SET 期末结余=期末结余+1") + changed);
    dialogs.answerMessage(ui::vbOK);
    w.menuCommand(QStringLiteral("JF-NOSLT"));
    EXPECT_TRUE(
        dialogs.messages().back().text.endsWith(QStringLiteral("1 条记录已被其他用户修改，未处理，请刷新后再试。")));
    EXPECT_EQ(paidCount(), QStringLiteral("1"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT FFlag FROM IC交费") + changed), QStringLiteral("Y"));
}

// A list counted and read from its end (Ctrl+End) shows rows another
// workstation adds among those it has not read yet where they sort, out of
// the order their bookmarks were given in: marking every row, inverting,
// counting and paying the marked rows reach every row shown marked once and
// no row shown unmarked.
TEST_F(FrmJFManTest, RowsAddedAmongThoseNotReadAreMarkedCountedAndPaidOnce)
{
    calculate();
    db::Connection other{db::nativeSqlite()}; // another workstation
    ASSERT_FALSE(other.openFile(demoFile()).isError());
    // Rows of the current period for codes Z0010 to Z9990, copied from one calculated row.
    const auto addRows = [&](const QString& codes) {
        db::Recordset columns;
        ASSERT_FALSE(columns.open(QStringLiteral("SELECT * FROM IC交费 WHERE 1=0"), other).isError());
        QStringList names;
        QStringList values;
        for (int i = 0; i < columns.fieldCount(); ++i) {
            const QString name = columns.field(i).name();
            names << u'"' + name + u'"';
            values << (name == QStringLiteral("用户编号") ? QStringLiteral("code")
                                                          : QStringLiteral("one.\"") + name + u'"');
        }
        const QString sql = QStringLiteral("WITH codes(code) AS (%1) INSERT INTO IC交费 (%2) SELECT %3 FROM codes, "
                                           "(SELECT * FROM IC交费 WHERE FPeriod=%4 LIMIT 1) AS one")
                                .arg(codes, names.join(u','), values.join(u','), QString::number(period));
        ASSERT_FALSE(other.execute(sql).isError()) << sql.toStdString();
    };
    addRows(QStringLiteral("WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 999) "
                           "SELECT printf('Z%04d', 10 * i) FROM c"));

    FrmJFMan& w = open();
    db::Recordset& list = w.list();
    const int code = list.fieldIndex(QStringLiteral("用户编号"));
    const long long counted = list.recordCount();
    ASSERT_GE(counted, 999);
    QTest::keyClick(w.grid(), Qt::Key_End, Qt::ControlModifier);
    QApplication::processEvents();
    ASSERT_EQ(list.valueAt(counted - 1, code).toText(), QStringLiteral("Z9990"));
    addRows(QStringLiteral("VALUES ('Z5005'), ('Z5015'), ('Z6005')"));
    QStringList shown; // reading the list finds the rows added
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

    w.menuCommand(QStringLiteral("SLT-FX")); // none marked: every row
    EXPECT_EQ(w.markedRows(), rows);
    EXPECT_EQ(shownMarked(), shown);
    const long long added = shown.indexOf(QStringLiteral("Z5005"));
    for (const long long p : {0LL, added}) {
        ASSERT_FALSE(list.setBookmark(list.bookmarkAt(p)).isError());
        w.menuCommand(QStringLiteral("CANCEL-CURR"));
    }
    EXPECT_EQ(w.markedRows(), rows - 2);
    w.menuCommand(QStringLiteral("SLT-FX"));
    EXPECT_EQ(w.markedRows(), 2);
    EXPECT_EQ(shownMarked(), (QStringList{shown[0], QStringLiteral("Z5005")}));
    w.menuCommand(QStringLiteral("SLT-FX"));
    ASSERT_EQ(w.markedRows(), rows - 2);
    const QStringList marked = shownMarked();

    w.toolCommand(QStringLiteral("修改"));
    dialogs.answerMessage(ui::vbOK);
    w.menuCommand(QStringLiteral("JF-SLT"));
    EXPECT_EQ(dialogs.messages().back().text, QStringLiteral("共处理 %1 条记录。").arg(rows - 2));
    QStringList paid;
    db::Recordset read;
    ASSERT_FALSE(read.open(QStringLiteral("SELECT 用户编号 FROM IC交费 WHERE FFlag='Y' ORDER BY 用户编号"), other,
                           db::CursorType::ForwardOnly)
                     .isError());
    for (; !read.eof(); read.moveNext())
        paid << read.value(0).toText();
    EXPECT_EQ(paid, marked) << "every row shown marked paid once, no other";
}

} // namespace
