// The statement window offscreen on a copy of the demo set, on a file and on
// a server: a householder who owes two periods, his periods and arrears in
// the window's grids with no text cut short, his statement printed to a PDF
// file (its text read back) and exported to a workbook (its cells read back),
// and a date that is no date refused.
#include "payments/windows/frm_statement.h"

#include "payment_window_fixture.h"
#include "payments/payment_settings.h"
#include "platform/db/bound_statement.h"
#include "platform/print/print_job.h"
#include "platform/text/dates.h"
#include "support/throwaway_cups.h"
#include "support/wait_until.h"
#include "support/xlsx_cells.h"
#include "widgets/flex_grid_model.h"
#include "widgets/grid_view.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

using namespace wy;
using namespace wy::payments;

namespace {

const QString Owing = u"010110101"_s;

class FrmStatementTest : public test::PaymentWindowTest<FrmStatement> {
protected:
    using PaymentWindowTest::PaymentWindowTest;

    // The householder owes the current period and the one before, its
    // deadline 2026-12-10: 10 days late on the fixed date 2026-12-20; the
    // current period has no deadline.
    void owesTwoPeriods()
    {
        db::Connection& connection = session::AisConn();
        ASSERT_FALSE(db::executeBound(connection,
                                      u"INSERT INTO IC交费 (FPeriod, 用户编号, 期初结余, 本期金额, 应缴金额, 实缴金额, "
                                      "期末结余, 缴费期限, FCalculated) VALUES (?, ?, 0, 200, 200, 200, 0, ?, -1)",
                                      {period - 1, Owing, u"2026-12-10"_s})
                         .isError());
        ASSERT_FALSE(
            db::executeBound(connection,
                             u"UPDATE IC交费 SET 期初结余=0, 本期金额=100, 应缴金额=100, 实缴金额=100, 期末结余=0, "
                             "缴费期限=NULL, FCalculated=-1 WHERE 用户编号=? AND FPeriod=?",
                             {Owing, period})
                .isError());
        ASSERT_FALSE(
            db::executeBound(connection, u"UPDATE MMAisSet SET FLateFeeRule='启用', FLateFeeRate=0.001", {}).isError());
        ASSERT_EQ(session::loadAisSet(), "");
    }

    FrmStatement& openFor(const QString& code)
    {
        session::argArray(u"StatementPara"_s)[1] = code;
        return open();
    }

    // The texts a grid shows cut short: a column narrower than its heading
    // or one of its cells.
    static QStringList cutTexts(const widgets::GridView& grid)
    {
        QStringList cut;
        const QFontMetrics metrics(grid.font());
        for (int c = 0; c < grid.model()->columnCount(); ++c)
            for (int r = -1; r < grid.model()->rowCount(); ++r) {
                const QString text = r < 0 ? grid.model()->headerData(c, Qt::Horizontal).toString()
                                           : grid.model()->index(r, c).data().toString();
                if (metrics.horizontalAdvance(text) > grid.columnWidth(c))
                    cut << text;
            }
        return cut;
    }

    static QString pdfText(const QString& file)
    {
        QProcess process;
        process.start(u"pdftotext"_s, {u"-layout"_s, file, u"-"_s});
        process.waitForFinished(60000);
        return QString::fromUtf8(process.readAllStandardOutput());
    }
};

using FrmStatementOnEngines = test::OnEngines<FrmStatementTest>;

TEST_P(FrmStatementOnEngines, ShowsPrintsAndExportsWhatTheHouseholderOwes)
{
    ASSERT_NO_FATAL_FAILURE(owesTwoPeriods());
    FrmStatement& w = openFor(Owing);
    EXPECT_EQ(w.windowTitle(), u"对账单 010110101"_s);
    EXPECT_EQ(w.dateBox()->text(), u"2026-12-20"_s);
    ASSERT_EQ(w.periodsGrid()->model()->rowCount(), 2);
    EXPECT_EQ(w.periodsModel()->text(1, 0), QString::number(period - 1)) << "oldest first";
    EXPECT_EQ(w.periodsModel()->text(2, 0), QString::number(period));
    // The arrears under their own headings, each with its late fee to the date.
    ASSERT_TRUE(w.arrearsGrid()->isVisibleTo(&w));
    ASSERT_EQ(w.arrearsGrid()->model()->rowCount(), 2);
    QStringList arrears;
    for (int c = 0; c < w.arrearsModel()->cols(); ++c)
        arrears << w.arrearsModel()->text(1, c);
    EXPECT_EQ(arrears.join(u'|'), u"%1|2026-12-10|200.00|2.00|202.00|202.00"_s.arg(period - 1));
    for (widgets::GridView* grid : {w.periodsGrid(), w.arrearsGrid()})
        EXPECT_EQ(cutTexts(*grid), QStringList());
    // 200 × 0.001 × 10 days late; the current period's deadline is not passed.
    EXPECT_TRUE(w.totalLabel()->text().startsWith(u"欠费合计：302.00（共 2 期"_s))
        << qPrintable(w.totalLabel()->text());

    const QString pdf = dir.filePath(u"statement.pdf"_s);
    w.printerBox()->setCurrentText(print::PdfPrinterName);
    dialogs.answerFile(pdf);
    dialogs.answerMessage(ui::vbOK);
    w.printOut();
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].text, u"已写入 PDF 文件“%1”。"_s.arg(pdf));
    const QString text = pdfText(pdf);
    for (const QString& expected : {u"对账单"_s, u"010110101"_s, u"赵红力"_s, u"202.00"_s, u"欠费合计：302.00"_s})
        EXPECT_TRUE(text.contains(expected)) << qPrintable(expected) << "\n" << qPrintable(text);
    // Each page's foot: whose, the date asked, the page's number of the whole.
    const QStringList pages = text.split(u'\f', Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), 1) << qPrintable(text);
    EXPECT_TRUE(pages[0].contains(QRegularExpression(
        u"对账单\\s+用户编号：010110101\\s+用户名称：赵红力\\s+截至日期：2026-12-20\\s+第\\s*1\\s*页\\s*共\\s*1\\s*页"_s)))
        << qPrintable(pages[0]);

    const QString workbook = dir.filePath(u"statement.xlsx"_s);
    dialogs.answerFile(workbook);
    dialogs.answerMessage(ui::vbOK);
    w.exportWorkbook();
    const std::map<QString, test::Cell> cells = test::readSheet(workbook);
    const auto at = [&](const QString& ref) { return cells.count(ref) ? cells.at(ref).value : u"<none>"_s; };
    EXPECT_EQ(at(u"B3"_s), u"010110101"_s);
    EXPECT_EQ(at(u"D3"_s), u"赵红力"_s);
    EXPECT_EQ(at(u"B4"_s), u"阳光花园"_s) << "the area";
    EXPECT_EQ(at(u"A5"_s), u"截至日期"_s);
    EXPECT_EQ(at(u"B5"_s), QString::number(QDate(1899, 12, 30).daysTo({2026, 12, 20}))) << "the date as a date";
    EXPECT_EQ(at(u"A7"_s), u"期间"_s);
    EXPECT_EQ(at(u"A8"_s), QString::number(period - 1));
    EXPECT_EQ(at(u"A9"_s), QString::number(period));
    EXPECT_EQ(at(u"A15"_s), w.totalLabel()->text()) << "the arrears' two rows, then the total";

    // A later date: ten more days of late fee on the earlier period.
    w.dateBox()->setText(u"2026-12-30"_s);
    ASSERT_TRUE(w.refresh());
    EXPECT_TRUE(w.totalLabel()->text().startsWith(u"欠费合计：304.00"_s)) << qPrintable(w.totalLabel()->text());
}

// On a queue of a scheduler of the test's own, the job named "对账单 <用户编号>".
TEST_F(FrmStatementTest, PrintsToAQueueAsAJobNamedByTheHouseholder)
{
    ASSERT_TRUE(QFile::exists(u"/usr/sbin/cupsd"_s)) << "scripts/setup.sh installs cups-daemon and cups-client";
    test::ThrowawayCups cups;
    ASSERT_TRUE(test::waitUntil([&] { return cups.answers(); })) << qPrintable(cups.log());
    ASSERT_NO_FATAL_FAILURE(owesTwoPeriods());
    FrmStatement& w = openFor(Owing);
    w.printerBox()->setCurrentText(u"ready"_s);
    ASSERT_EQ(w.printerBox()->currentText(), u"ready"_s);
    dialogs.answerMessage(ui::vbOK);
    w.printOut();
    ASSERT_FALSE(dialogs.messages().empty());
    EXPECT_EQ(dialogs.messages().back().text, u"已送到打印机“ready”。"_s);
    EXPECT_EQ(cups.jobNames(u"ready"_s), QStringList{u"对账单 010110101"_s});
}

// Opened with no other window holding the shared connection.
TEST_F(FrmStatementTest, OpensOnAHoldOfItsOwnOnTheSharedConnection)
{
    ASSERT_EQ(session::CloseAisConn(), QString());
    FrmStatement& w = openFor(Owing);
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_EQ(w.periodsGrid()->model()->rowCount(), 1);
    window.reset();
    ASSERT_EQ(session::OpenAisConn(), QString());
}

TEST_F(FrmStatementTest, ADateThatIsNoDateIsRefusedAndTheStatementStays)
{
    ASSERT_NO_FATAL_FAILURE(owesTwoPeriods());
    FrmStatement& w = openFor(Owing);
    const QString shown = w.totalLabel()->text();
    w.dateBox()->setText(u"2026-13-40"_s);
    dialogs.answerMessage(ui::vbOK);
    EXPECT_FALSE(w.refresh());
    ASSERT_FALSE(dialogs.messages().empty());
    EXPECT_EQ(dialogs.messages().back().text, u"截至日期“2026-13-40”不是有效的日期。"_s);
    EXPECT_EQ(w.totalLabel()->text(), shown);
}

INSTANTIATE_TEST_SUITE_P(Statement, FrmStatementOnEngines, ::testing::ValuesIn(test::BothEngines),
                         test::engineCaseName);

} // namespace
