#include "householder_window_fixture.h"
#include "householders/frm_house_holder.h"
#include "householders/householder_panel.h"
#include "support/shown_window.h"
#include "widgets/grid_view.h"
#include "widgets/recordset_table_model.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace wy::householders;
using wy::householders::testing::HouseholderWindowTest;

namespace {

class RegisterTest : public HouseholderWindowTest {
protected:
    std::unique_ptr<FrmHouseHolder> open(const QString& screen = {})
    {
        wy::session::argArray(u"HouseHolderPara")[1] = QString();
        wy::session::argArray(u"HouseHolderPara")[2] = screen;
        auto window = std::make_unique<FrmHouseHolder>();
        window->load();
        if (window->resultSlot() != QLatin1String("ERROR"))
            wy::showAndPaint(*window);
        return window;
    }
    QString current(FrmHouseHolder& window) { return window.panel()->text(BoxNumber); }
    QString feeRows(const QString& number, const QString& period = {})
    {
        return scalar(QStringLiteral("SELECT Count(*) FROM IC交费 WHERE 用户编号='%1'%2")
                          .arg(number, period.isEmpty() ? QString() : QStringLiteral(" AND FPeriod=") + period));
    }
};

TEST_F(RegisterTest, ListsThePeriodAndShowsTheCurrentHouseholder)
{
    auto window = open();
    ASSERT_EQ(window->resultSlot(), QString());
    const QString period = QString::number(currentPeriod());
    const QString count = scalar(QStringLiteral("SELECT Count(*) FROM 用户 WHERE 期间=") + period);
    EXPECT_EQ(
        window->windowTitle(),
        QStringLiteral("用户基本信息 — < 第%1期 > | 记录数： %2 | 筛选：全部 | 排序：用户编号").arg(period, count));
    const QString first =
        scalar(QStringLiteral("SELECT 用户编号 FROM 用户 WHERE 期间=%1 ORDER BY 用户编号").arg(period));
    EXPECT_EQ(current(*window), first);
    EXPECT_EQ(window->gridModel()->headerData(5, Qt::Horizontal).toString(), QStringLiteral("区域"));

    // A name pattern with the operator's wildcards narrows the list.
    dialogs.answerInput(QStringLiteral("王*"));
    window->menuCommand(QStringLiteral("NAME"));
    EXPECT_EQ(
        window->gridModel()->recordCount(),
        scalar(QStringLiteral("SELECT Count(*) FROM 用户 WHERE 期间=%1 AND 用户名称 Like '王%'").arg(period)).toInt());
    window->toolCommand(QStringLiteral("刷新"));
    EXPECT_TRUE(window->windowTitle().contains(QStringLiteral("| 筛选：王* |")));
}

TEST_F(RegisterTest, CancellationIsWrittenAndUndoneThroughTheToolBar)
{
    auto window = open(QStringLiteral("注销"));
    ASSERT_EQ(window->resultSlot(), QString());
    EXPECT_FALSE(window->toolButton(QStringLiteral("修改"))->isVisibleTo(window.get()));
    const QString number = current(*window);
    ASSERT_FALSE(number.isEmpty());

    dialogs.answerMessage(wy::ui::vbYes);
    dialogs.answerInput(QStringLiteral("2024/5/10"));
    window->toolCommand(QStringLiteral("注销"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT 注销日期 FROM MM用户 WHERE 用户编号='%1'").arg(number)),
              QStringLiteral("2024-05-10"));
    EXPECT_EQ(current(*window), number);
    EXPECT_EQ(window->panel()->text(BoxCancelledOrMaker), QStringLiteral("2024-05-10"));

    dialogs.answerMessage(wy::ui::vbYes);
    window->toolCommand(QStringLiteral("注销"));
    EXPECT_EQ(dialogs.messages().back().title, QStringLiteral("撤消注销"));
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT Count(*) FROM MM用户 WHERE 用户编号='%1' AND 注销日期 Is Null").arg(number)),
        QStringLiteral("1"));

    // A date that is no date writes nothing.
    dialogs.answerMessage(wy::ui::vbYes);
    dialogs.answerInput(QStringLiteral("abc"));
    dialogs.answerMessage(wy::ui::vbOK);
    window->toolCommand(QStringLiteral("注销"));
    EXPECT_EQ(dialogs.messages().back().text, QStringLiteral("无效日期！"));
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT Count(*) FROM MM用户 WHERE 用户编号='%1' AND 注销日期 Is Null").arg(number)),
        QStringLiteral("1"));
}

TEST_F(RegisterTest, DeletionLeavesTheNeighbourCurrent)
{
    auto window = open();
    const QString period = QString::number(currentPeriod());
    const int listed = window->gridModel()->recordCount();
    ASSERT_GT(listed, 2);
    const QString first = current(*window);
    window->grid()->setCurrentRow(1);
    const QString second = current(*window);
    window->grid()->setCurrentRow(0);

    dialogs.answerMessage(wy::ui::vbNo);
    window->menuCommand(QStringLiteral("DEL_PERIOD"));
    EXPECT_EQ(feeRows(first, period), QStringLiteral("1"));

    dialogs.answerMessage(wy::ui::vbYes);
    window->menuCommand(QStringLiteral("DEL_PERIOD"));
    EXPECT_EQ(dialogs.messages().back().text,
              QStringLiteral("删除用户“%1”本期的所有数据吗？")
                  .arg(scalar(QStringLiteral("SELECT 用户名称 FROM MM用户 WHERE 用户编号='%1'").arg(first))));
    EXPECT_EQ(feeRows(first, period), QStringLiteral("0"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Count(*) FROM MM用户 WHERE 用户编号='%1'").arg(first)),
              QStringLiteral("1"));
    wy::showAndPaint(*window); // the list read again is counted once painted
    EXPECT_EQ(window->gridModel()->recordCount(), listed - 1);
    EXPECT_EQ(current(*window), second);
    EXPECT_EQ(window->mode(), QStringLiteral("浏览"));

    dialogs.answerMessage(wy::ui::vbYes);
    window->menuCommand(QStringLiteral("DEL_ALL"));
    EXPECT_EQ(feeRows(second), QStringLiteral("0"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Count(*) FROM MM用户 WHERE 用户编号='%1'").arg(second)),
              QStringLiteral("0"));
    wy::showAndPaint(*window);
    EXPECT_EQ(window->gridModel()->recordCount(), listed - 2);
}

// Another workstation closed the period the register was shown: the row is
// the closed period's now, and stays; the window offers to reopen the set.
TEST_F(RegisterTest, DeletingFromAPeriodClosedElsewhereIsRefusedAndOffersToReopen)
{
    auto window = open();
    const QString period = QString::number(currentPeriod());
    const QString first = current(*window);
    {
        wy::db::Connection other;
        ASSERT_FALSE(other.openFile(dir.filePath("DEMO.ZQ")).isError());
        ASSERT_FALSE(other.execute(QStringLiteral("UPDATE MMAisSet SET FCurrPeriod=FCurrPeriod+1")).isError());
    }
    dialogs.answerMessage(wy::ui::vbYes); // delete
    dialogs.answerMessage(wy::ui::vbOK);  // the refusal
    dialogs.answerMessage(wy::ui::vbNo);  // keep the window
    window->menuCommand(QStringLiteral("DEL_PERIOD"));
    EXPECT_EQ(feeRows(first, period), QStringLiteral("1"));
    ASSERT_GE(dialogs.messages().size(), 3u);
    const auto& refusal = dialogs.messages()[dialogs.messages().size() - 2];
    EXPECT_TRUE(refusal.text.endsWith(QStringLiteral("当前会计期间已被其他用户改变，请重新打开帐套。")))
        << refusal.text.toStdString();
    EXPECT_EQ(dialogs.messages().back().buttons, wy::ui::MsgButtons::YesNo);
    EXPECT_EQ(dialogs.unusedAnswers(), 0);
    EXPECT_EQ(window->mode(), QStringLiteral("浏览"));
}

TEST_F(RegisterTest, AnEditIsSavedAndTheEditedHouseholderStaysCurrent)
{
    auto window = open();
    window->grid()->setCurrentRow(2);
    const QString number = current(*window);
    window->toolCommand(QStringLiteral("修改"));
    ASSERT_EQ(window->mode(), QStringLiteral("修改"));
    EXPECT_EQ(window->toolButton(QStringLiteral("修改"))->text(), QStringLiteral("更新[＋]"));
    window->panel()->setText(BoxName, QStringLiteral("O'Neil"));
    window->toolCommand(QStringLiteral("修改"));
    EXPECT_EQ(window->mode(), QStringLiteral("浏览"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT 用户名称 FROM MM用户 WHERE 用户编号='%1'").arg(number)),
              QStringLiteral("O'Neil"));
    EXPECT_EQ(current(*window), number);
    EXPECT_EQ(window->panel()->text(BoxName), QStringLiteral("O'Neil"));
}

TEST_F(RegisterTest, RightsDecideWhatTheWindowOffers)
{
    wy::session::current().op.rights = QStringLiteral("CLIENT-SEE=T");
    auto window = open();
    ASSERT_EQ(window->resultSlot(), QString());
    for (const char* key : {"修改", "删除", "立户", "注销"})
        EXPECT_FALSE(window->toolButton(QString::fromUtf8(key))->isEnabled()) << key;
    EXPECT_FALSE(window->updateButton()->isEnabled());
    window.reset();

    wy::session::current().op.rights = QStringLiteral("CLIENT-ADD=T");
    dialogs.answerMessage(wy::ui::vbOK);
    window = open();
    EXPECT_EQ(window->resultSlot(), QStringLiteral("ERROR"));
    EXPECT_EQ(dialogs.messages().back().text, QStringLiteral("您无“用户基本信息查询”权限！"));
}

TEST_F(RegisterTest, ANumberStoredWithoutARowOfThePeriodIsAttachedAgain)
{
    auto window = open();
    QApplication::setActiveWindow(window.get());
    const QString period = QString::number(currentPeriod());
    const QString number = current(*window);
    const QString name = window->panel()->text(BoxName);
    dialogs.answerMessage(wy::ui::vbYes);
    window->menuCommand(QStringLiteral("DEL_PERIOD"));
    ASSERT_EQ(feeRows(number, period), QStringLiteral("0"));

    window->toolCommand(QStringLiteral("立户"));
    ASSERT_EQ(window->mode(), QStringLiteral("增加"));
    QLineEdit* box = window->panel()->box(BoxNumber);
    box->setFocus();
    box->setText(number);
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(window->panel()->text(BoxName), name); // the stored householder comes back into the panel
    window->toolCommand(QStringLiteral("立户"));
    EXPECT_EQ(feeRows(number, period), QStringLiteral("1"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Count(*) FROM MM用户 WHERE 用户编号='%1'").arg(number)),
              QStringLiteral("1"));

    // A number of the period is refused and the box emptied.
    dialogs.answerMessage(wy::ui::vbOK);
    box->setFocus();
    box->setText(number);
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(dialogs.messages().back().text, QStringLiteral("用户编号已经存在！"));
    EXPECT_EQ(window->panel()->text(BoxNumber), QString());
}

// Names that read like the move words are found by name.
TEST_F(RegisterTest, AHouseholderNamedLikeAMoveWordIsFoundByName)
{
    const QStringList names = {QStringLiteral("end"), QStringLiteral("top"), QStringLiteral("prev"),
                               QStringLiteral("next")};
    QStringList numbers;
    {
        wy::db::Connection conn;
        ASSERT_FALSE(conn.openFile(demoFile()).isError());
        wy::db::Recordset rs;
        ASSERT_FALSE(
            rs.open(QStringLiteral("SELECT 用户编号 FROM 用户 WHERE 期间=%1 ORDER BY 用户编号").arg(currentPeriod()),
                    conn)
                .isError());
        for (rs.moveNext(); !rs.eof() && numbers.size() < names.size(); rs.moveNext())
            numbers << rs.value(0).toText(); // the first householder stays as it is
        ASSERT_EQ(numbers.size(), names.size());
        for (int i = 0; i < names.size(); ++i)
            ASSERT_FALSE(
                conn.execute(
                        QStringLiteral("UPDATE MM用户 SET 用户名称='%1' WHERE 用户编号='%2'").arg(names[i], numbers[i]))
                    .isError());
    }
    auto window = open();
    for (int i = 0; i < names.size(); ++i) {
        dialogs.answerInput(names[i]);
        window->menuCommand(QStringLiteral("SEEK_NAME"));
        EXPECT_EQ(current(*window), numbers[i]) << names[i].toStdString();
    }
    EXPECT_TRUE(dialogs.messages().empty());
}

} // namespace
