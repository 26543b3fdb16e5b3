// The arrears notices window offscreen on a copy of the demo set, on a file
// and on a server: the notices of the householders in arrears printed to one
// PDF file (its text read back) with the closing line, or to a queue as one
// job; a run cancelled in either of its waits prints nothing and says so; the
// office's line changed by ADMIN alone, kept in the set's settings and printed
// on every notice.
#include "payments/windows/frm_arrears_notices.h"

#include "billprint/print_settings.h"
#include "payment_window_fixture.h"
#include "platform/db/bound_statement.h"
#include "platform/print/print_job.h"
#include "services/settings_text.h"
#include "support/throwaway_cups.h"
#include "support/wait_until.h"
#include "support/wait_window_watch.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>

using namespace Qt::StringLiterals;

using namespace wy;
using namespace wy::payments;

namespace {

class FrmArrearsNoticesTest : public test::PaymentWindowTest<FrmArrearsNotices> {
protected:
    using PaymentWindowTest::PaymentWindowTest;

    // Four householders owe the current period: 100, 200, 300 and 400; the
    // others have paid.
    void fourOwe()
    {
        db::Connection& connection = session::AisConn();
        ASSERT_FALSE(db::executeBound(connection, u"UPDATE IC交费 SET FFlag='Y' WHERE FPeriod=?", {period}).isError());
        db::Recordset first;
        ASSERT_FALSE(first.open(u"SELECT 用户编号 FROM IC交费 ORDER BY 用户编号", connection).isError());
        for (int i = 1; i <= 4 && !first.eof(); ++i) {
            owing << first.value(0).toText();
            ASSERT_FALSE(first.moveNext().isError());
        }
        first.close();
        ASSERT_EQ(owing.size(), 4);
        for (int i = 0; i < int(owing.size()); ++i)
            ASSERT_FALSE(
                db::executeBound(connection,
                                 u"UPDATE IC交费 SET FFlag='', 期初结余=0, 本期金额=?, 应缴金额=?, 实缴金额=?, "
                                 "期末结余=0, 缴费期限=NULL, FCalculated=-1 WHERE 用户编号=? AND FPeriod=?",
                                 {100 * (i + 1), 100 * (i + 1), 100 * (i + 1), owing[i], period})
                    .isError());
    }

    static QString pdfText(const QString& file)
    {
        QProcess process;
        process.start(u"pdftotext"_s, {u"-layout"_s, file, u"-"_s});
        process.waitForFinished(60000);
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    QStringList owing;
};

using FrmArrearsNoticesOnEngines = test::OnEngines<FrmArrearsNoticesTest>;

// Where a run is cancelled (the wait's text begins so), whether it has asked
// for the PDF's file by then, and the window's note.
struct CancelledRun {
    QString at;
    bool asksForTheFile;
    QString note;
};
const CancelledRun CancelledRuns[] = {
    {u"正在查找欠费用户"_s, false, u"已取消，未生成催缴通知单。"_s},
    {u"正在生成催缴通知单"_s, true, u"已取消，未打印催缴通知单。"_s},
};

TEST_P(FrmArrearsNoticesOnEngines, PrintsEveryNoticeIntoOnePdfAndSaysHowMany)
{
    ASSERT_NO_FATAL_FAILURE(fourOwe());
    ASSERT_EQ(billprint::saveBillSettings(session::AisConn(), NoticeBillType, u"TEXT=请于月底前缴清"_s), QString());
    FrmArrearsNotices& w = open();
    EXPECT_EQ(w.dateBox()->text(), u"2026-12-20"_s);
    w.leastBox()->setText(u"150"_s);
    w.printerBox()->setCurrentText(print::PdfPrinterName);
    const QString pdf = dir.filePath(u"notices.pdf"_s);
    dialogs.answerFile(pdf);
    dialogs.answerMessage(ui::vbOK);
    ASSERT_TRUE(w.printOut());
    ASSERT_FALSE(dialogs.messages().empty());
    EXPECT_EQ(dialogs.messages().back().text, u"已写入 PDF 文件“%1”。"_s.arg(pdf));
    EXPECT_EQ(w.doneLabel()->text(), u"已生成 3 张催缴通知单，欠费合计 900.00。"_s);
    const QString text = pdfText(pdf);
    EXPECT_EQ(text.count(u"催缴通知单"_s), 3) << qPrintable(text);
    EXPECT_EQ(text.count(u"请于月底前缴清"_s), 3) << "the office's line on every notice";
    EXPECT_FALSE(text.contains(owing[0])) << "owes less than the least amount";
    for (int i = 1; i < 4; ++i)
        EXPECT_TRUE(text.contains(owing[i])) << qPrintable(owing[i]) << "\n" << qPrintable(text);
    EXPECT_TRUE(text.indexOf(owing[1]) < text.indexOf(owing[2]) && text.indexOf(owing[2]) < text.indexOf(owing[3]))
        << "in the order of area, building and householder";
}

// The area and building lists read as names, each item holding its code;
// a result stands only while the criteria it was made with stand.
TEST_F(FrmArrearsNoticesTest, ListsNamesAndClearsTheResultWhenACriterionChanges)
{
    ASSERT_NO_FATAL_FAILURE(fourOwe());
    FrmArrearsNotices& w = open();
    ASSERT_GE(w.areaBox()->count(), 2);
    EXPECT_EQ(w.areaBox()->itemText(0), u"全部区域"_s);
    EXPECT_EQ(w.areaBox()->itemText(1), u"阳光花园"_s);
    EXPECT_EQ(w.areaBox()->itemData(1).toString(), u"01"_s);
    w.areaBox()->setCurrentIndex(1);
    ASSERT_GE(w.buildingBox()->count(), 2);
    EXPECT_EQ(w.buildingBox()->itemText(0), u"全部楼座"_s);
    EXPECT_EQ(w.buildingBox()->itemText(1), u"1号楼"_s);
    EXPECT_EQ(w.buildingBox()->itemData(1).toString(), u"01"_s);

    w.printerBox()->setCurrentText(print::PdfPrinterName);
    const auto run = [&] {
        dialogs.answerFile(dir.filePath(u"notices.pdf"_s));
        dialogs.answerMessage(ui::vbOK);
        ASSERT_TRUE(w.printOut());
        ASSERT_FALSE(w.doneLabel()->text().isEmpty());
    };
    const std::function<void()> changes[] = {
        [&] { w.buildingBox()->setCurrentIndex(1); },
        [&] { w.areaBox()->setCurrentIndex(0); },
        [&] { w.leastBox()->setText(u"1"_s); },
        [&] { w.dateBox()->setText(u"2026-12-21"_s); },
    };
    for (const auto& change : changes) {
        ASSERT_NO_FATAL_FAILURE(run());
        change();
        EXPECT_EQ(w.doneLabel()->text(), QString());
    }
}

// 取消 in the count's wait or in the notices' wait: no PDF file, no box, and
// the window says what came of it.
TEST_P(FrmArrearsNoticesOnEngines, ARunCancelledWritesNoPdfAndSaysSo)
{
    ASSERT_NO_FATAL_FAILURE(fourOwe());
    FrmArrearsNotices& w = open();
    w.printerBox()->setCurrentText(print::PdfPrinterName);
    for (const CancelledRun& c : CancelledRuns) {
        SCOPED_TRACE(c.at.toStdString());
        const QString pdf = dir.filePath(c.at + u".pdf"_s);
        if (c.asksForTheFile)
            dialogs.answerFile(pdf);
        const test::WaitWindowWatch watch(true, c.at);
        EXPECT_FALSE(w.printOut());
        EXPECT_EQ(watch.shown.size(), c.asksForTheFile ? 2 : 1);
        EXPECT_EQ(w.doneLabel()->text(), c.note);
        EXPECT_FALSE(QFile::exists(pdf));
        EXPECT_EQ(dialogs.unusedAnswers(), 0);
    }
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_TRUE(QDir(dir.path()).entryList({u"*.pdf*"_s}, QDir::Files).isEmpty()) << "no draft left either";
}

// On a queue of a scheduler of the test's own: a run cancelled in either wait
// hands the scheduler nothing, and one done is one job for all the notices,
// named by their count and the date.
TEST_F(FrmArrearsNoticesTest, PrintsToAQueueAsOneJobNamedByTheCountAndTheDateOrNothingWhenCancelled)
{
    ASSERT_TRUE(QFile::exists(u"/usr/sbin/cupsd"_s)) << "scripts/setup.sh installs cups-daemon and cups-client";
    test::ThrowawayCups cups;
    ASSERT_TRUE(test::waitUntil([&] { return cups.answers(); })) << qPrintable(cups.log());
    ASSERT_NO_FATAL_FAILURE(fourOwe());
    FrmArrearsNotices& w = open();
    w.printerBox()->setCurrentText(u"ready"_s);
    ASSERT_EQ(w.printerBox()->currentText(), u"ready"_s);
    for (const CancelledRun& c : CancelledRuns) {
        SCOPED_TRACE(c.at.toStdString());
        const test::WaitWindowWatch watch(true, c.at);
        EXPECT_FALSE(w.printOut());
        EXPECT_EQ(w.doneLabel()->text(), c.note);
    }
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_EQ(cups.jobNames(u"ready"_s), QStringList());
    dialogs.answerMessage(ui::vbOK);
    ASSERT_TRUE(w.printOut());
    ASSERT_FALSE(dialogs.messages().empty());
    EXPECT_EQ(dialogs.messages().back().text, u"已送到打印机“ready”。"_s);
    EXPECT_EQ(w.doneLabel()->text(), u"已生成 4 张催缴通知单，欠费合计 1000.00。"_s);
    EXPECT_EQ(cups.jobNames(u"ready"_s), QStringList{u"催缴通知单 4 张 2026-12-20"_s});
}

// Opened from the menu, with no other window holding the shared connection.
TEST_F(FrmArrearsNoticesTest, OpensOnAHoldOfItsOwnOnTheSharedConnection)
{
    ASSERT_EQ(session::CloseAisConn(), QString());
    FrmArrearsNotices& w = open();
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_GT(w.areaBox()->count(), 0);
    window.reset();
    ASSERT_EQ(session::OpenAisConn(), QString());
}

TEST_F(FrmArrearsNoticesTest, OnlyAdminChangesTheOfficesLineWhichTheSetKeeps)
{
    session::current().op.name = u"王丽"_s;
    FrmArrearsNotices& clerk = open();
    EXPECT_TRUE(clerk.ownTextBox()->isReadOnly());
    EXPECT_EQ(clerk.ownTextBox()->palette().color(QPalette::Base), QApplication::palette().color(QPalette::Window))
        << "and looks it";
    EXPECT_FALSE(clerk.saveTextButton()->isEnabled());
    EXPECT_FALSE(clerk.saveOwnText());

    session::current().op.name = u"ADMIN"_s;
    FrmArrearsNotices& admin = open();
    EXPECT_FALSE(admin.ownTextBox()->isReadOnly());
    EXPECT_EQ(admin.ownTextBox()->palette().color(QPalette::Base), QApplication::palette().color(QPalette::Base));
    admin.ownTextBox()->setText(u"请于月底前缴清。\r\nPRN=其他"_s);
    ASSERT_TRUE(admin.saveOwnText());
    QString error;
    const QString block = billprint::readBillSettings(session::AisConn(), NoticeBillType, error);
    EXPECT_EQ(error, QString());
    EXPECT_EQ(services::GetItemValue(block, u"TEXT"_s, {}), u"请于月底前缴清。 PRN=其他"_s);
    EXPECT_EQ(services::GetItemValue(block, u"PRN"_s, u"<none>"_s), u"<none>"_s) << "the line sets no other key";
    session::current().op.name = u"王丽"_s;
    EXPECT_EQ(open().ownTextBox()->text(), u"请于月底前缴清。 PRN=其他"_s);
}

INSTANTIATE_TEST_SUITE_P(Notices, FrmArrearsNoticesOnEngines, ::testing::ValuesIn(test::BothEngines),
                         test::engineCaseName);

} // namespace
