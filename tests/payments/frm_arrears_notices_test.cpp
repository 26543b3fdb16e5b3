// The arrears notices window offscreen on a copy of the demo set, on a file
// and on a server: the notices of the householders in arrears printed to one
// PDF file (its text read back) with the closing line; the office's line
// changed by ADMIN alone and kept in the set's settings.
#include "payments/windows/frm_arrears_notices.h"

#include "billprint/print_settings.h"
#include "payment_window_fixture.h"
#include "platform/db/bound_statement.h"
#include "platform/print/print_job.h"
#include "services/settings_text.h"
#include "support/throwaway_cups.h"
#include "support/wait_until.h"

#include <QComboBox>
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
        ASSERT_FALSE(
            db::executeBound(connection, u"UPDATE IC交费 SET FFlag='Y' WHERE FPeriod=?"_s, {period}).isError());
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
                                 "期末结余=0, 缴费期限=NULL, FCalculated=-1 WHERE 用户编号=? AND FPeriod=?"_s,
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

TEST_P(FrmArrearsNoticesOnEngines, PrintsEveryNoticeIntoOnePdfAndSaysHowMany)
{
    ASSERT_NO_FATAL_FAILURE(fourOwe());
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
    EXPECT_FALSE(text.contains(owing[0])) << "owes less than the least amount";
    for (int i = 1; i < 4; ++i)
        EXPECT_TRUE(text.contains(owing[i])) << qPrintable(owing[i]) << "\n" << qPrintable(text);
    EXPECT_TRUE(text.indexOf(owing[1]) < text.indexOf(owing[2]) && text.indexOf(owing[2]) < text.indexOf(owing[3]))
        << "in the order of area, building and householder";
}

// On a queue of a scheduler of the test's own: one job for all the notices,
// named by their count and the date.
TEST_F(FrmArrearsNoticesTest, PrintsToAQueueAsOneJobNamedByTheCountAndTheDate)
{
    ASSERT_TRUE(QFile::exists(u"/usr/sbin/cupsd"_s)) << "scripts/setup.sh installs cups-daemon and cups-client";
    test::ThrowawayCups cups;
    ASSERT_TRUE(test::waitUntil([&] { return cups.answers(); })) << qPrintable(cups.log());
    ASSERT_NO_FATAL_FAILURE(fourOwe());
    FrmArrearsNotices& w = open();
    w.printerBox()->setCurrentText(u"ready"_s);
    ASSERT_EQ(w.printerBox()->currentText(), u"ready"_s);
    dialogs.answerMessage(ui::vbOK);
    ASSERT_TRUE(w.printOut());
    ASSERT_FALSE(dialogs.messages().empty());
    EXPECT_EQ(dialogs.messages().back().text, u"已送到打印机“ready”。"_s);
    EXPECT_EQ(w.doneLabel()->text(), u"已生成 4 张催缴通知单，欠费合计 1000.00。"_s);
    EXPECT_EQ(cups.jobNames(u"ready"_s), QStringList{u"催缴通知单 4 张 2026-12-20"_s});
}

TEST_F(FrmArrearsNoticesTest, OnlyAdminChangesTheOfficesLineWhichTheSetKeeps)
{
    session::current().op.name = u"王丽"_s;
    FrmArrearsNotices& clerk = open();
    EXPECT_TRUE(clerk.ownTextBox()->isReadOnly());
    EXPECT_FALSE(clerk.saveTextButton()->isEnabled());
    EXPECT_FALSE(clerk.saveOwnText());

    session::current().op.name = u"ADMIN"_s;
    FrmArrearsNotices& admin = open();
    EXPECT_FALSE(admin.ownTextBox()->isReadOnly());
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
