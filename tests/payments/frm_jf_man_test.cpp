// The payment list offscreen on a copy of the demo account set: refused
// without its right, the caption saying which rows are listed, a name filter
// holding an apostrophe that stays a pattern, paying and reopening the
// current row, selected rows and all listed rows, and the selection keys.
#include "payments/frm_jf_man.h"
#include "payments/row_state.h"

#include "payment_window_fixture.h"
#include "platform/db/recordset.h"
#include "platform/text/clock.h"
#include "platform/ui/scripted_dialogs.h"
#include "session/ais_connection.h"
#include "session/ais_settings.h"
#include "session/ais_settings_cache.h"
#include "session/session.h"
#include "widgets/grid_view.h"

#include <QItemSelectionModel>
#include <QLineEdit>
#include <QToolButton>

using namespace wy;
using namespace wy::payments;

namespace {

class FrmJFManTest : public test::PaymentWindowTest<FrmJFMan> {
protected:
    QString paidCount() { return scalar(QStringLiteral("SELECT Count(*) FROM IC交费 WHERE FFlag='Y'")); }
};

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
    FrmJFMan& w = open();
    dialogs.answerInput(QStringLiteral("x' OR 用户名称 LIKE '%"));
    w.menuCommand(QStringLiteral("NAME"));
    EXPECT_EQ(w.list().recordCount(), 0);
    w.toolCommand(QStringLiteral("修改"));
    w.menuCommand(QStringLiteral("JF-ALL"));
    w.menuCommand(QStringLiteral("JF-SLT"));
    w.menuCommand(QStringLiteral("JF-JZ"));
    EXPECT_EQ(paidCount(), QStringLiteral("0"));

    dialogs.answerInput(QStringLiteral("赵*"));
    w.menuCommand(QStringLiteral("NAME"));
    ASSERT_GT(w.list().recordCount(), 0);
    dialogs.answerInput(QStringLiteral("2026-12-05"));
    w.menuCommand(QStringLiteral("缴费期限设置"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Count(*) FROM 交费 WHERE 缴费期限='2026-12-05'")),
              QString::number(w.list().recordCount()));
    w.menuCommand(QStringLiteral("JF-ALL"));
    EXPECT_EQ(paidCount(), QString::number(w.list().recordCount())) << "only the listed rows";
}

TEST_F(FrmJFManTest, CurrentRowPaidWithTheBoxDateAndReopenedWithoutItsNumber)
{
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
    EXPECT_TRUE(dialogs.messages().back().text.endsWith(rowChangedError().description));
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

TEST_F(FrmJFManTest, SelectionKeysAndPayingTheSelectedRows)
{
    FrmJFMan& w = open();
    const long long rows = w.list().recordCount();
    ASSERT_GE(rows, 5);
    for (long long r : {1, 3}) {
        w.list().setBookmark(w.list().bookmarkAt(r));
        w.menuCommand(QStringLiteral("SLT-CURR"));
    }
    EXPECT_EQ(w.selection().size(), 2u);
    EXPECT_EQ(w.grid()->selectionModel()->selectedRows().size(), 2) << "the marked rows show";
    w.grid()->selectRow(0); // the operator's own marking is refused
    EXPECT_EQ(w.selection().size(), 2u);
    EXPECT_EQ(w.grid()->selectionModel()->selectedRows().size(), 2);
    w.menuCommand(QStringLiteral("SLT-FX"));
    EXPECT_EQ(static_cast<long long>(w.selection().size()), rows - 2);
    w.menuCommand(QStringLiteral("SLT-FX"));
    ASSERT_EQ(w.selection().size(), 2u);
    w.toolCommand(QStringLiteral("修改"));
    w.menuCommand(QStringLiteral("JF-SLT"));
    EXPECT_EQ(paidCount(), QStringLiteral("2"));
    w.menuCommand(QStringLiteral("CANCEL-ALL"));
    EXPECT_TRUE(w.selection().empty());
    w.menuCommand(QStringLiteral("SLT-ALL-JF"));
    EXPECT_EQ(w.selection().size(), 2u);
    w.menuCommand(QStringLiteral("JF-NOSLT"));
    EXPECT_EQ(paidCount(), QStringLiteral("0"));
}

} // namespace
