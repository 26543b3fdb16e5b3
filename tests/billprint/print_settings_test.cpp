// Storage of print settings blocks, the paper table, the dialog's writing of
// its fields, and the job a block asks for.
#include "billprint/bill_account_set.h"
#include "billprint/job_settings.h"
#include "billprint/paper_table.h"
#include "billprint/print_settings.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "support/written_test_plant.h"

#include "support/fake_print_queues.h"
#include <gtest/gtest.h>

namespace wy::billprint {
namespace {

using PrintSettingsStore = testing::BillAccountSet;

// A failed open is only recorded, with the SQL text, and the count is still returned: gtest's
// ASSERT macros return without a value and cannot stand in a function that returns int.
int countRows(db::Connection& connection, const QString& sql)
{
    db::Recordset rows;
    EXPECT_FALSE(rows.open(wy::db::Sql::asWritten(sql, wy::db::Sql::Written::TestPlant{}), connection).isError())
        << qPrintable(sql);
    return int(rows.recordCount());
}

TEST_F(PrintSettingsStore, ABillBlockIsStoredAndReadBackWithItsQuotes)
{
    // The apostrophes would end an SQL text literal if they were written unescaped, and the line
    // break and the Chinese characters have to survive the column as well.
    const QString block = "PRN=Front 'Desk'\r\nDR=标准单据";
    ASSERT_EQ(saveBillSettings(connection(), PaymentBillType, block), QString());
    QString error;
    EXPECT_EQ(readBillSettings(connection(), PaymentBillType, error), block);
    // Nothing was saved for this type, so the result is an empty block. The empty error tells that
    // apart from a read that failed.
    EXPECT_EQ(readBillSettings(connection(), FeeBillType, error), QString());
    EXPECT_EQ(error, QString());
}

TEST_F(PrintSettingsStore, SavingABillTypeWithoutItsRowAddsTheRow)
{
    // With the row gone an UPDATE alone would match nothing and lose the block, so the save has to
    // add the row. The count of 1 at the end shows that it is added once.
    execute("DELETE FROM MMBillGroup WHERE FBillType='交费单'");
    ASSERT_EQ(saveBillSettings(connection(), FeeBillType, "DR=自定义单据"), QString());
    QString error;
    EXPECT_EQ(readBillSettings(connection(), FeeBillType, error), "DR=自定义单据");
    EXPECT_EQ(countRows(connection(), "SELECT * FROM MMBillGroup WHERE FBillType='交费单'"), 1);
}

TEST_F(PrintSettingsStore, AReportBlockReplacesTheEarlierPrintRow)
{
    ASSERT_EQ(saveReportSettings(connection(), 316, "DR=普通报表"), QString());
    // Saving under the same number, 316, must overwrite: a second '打印' row would make the count
    // below 2, and which block is read back would depend on the row order.
    ASSERT_EQ(saveReportSettings(connection(), 316, "DR=收费条"), QString());
    db::Recordset rows;
    ASSERT_FALSE(rows.open("SELECT * FROM OUTINI where Node = '打印' and ID = 316", connection()).isError());
    ASSERT_EQ(rows.recordCount(), 1);
    EXPECT_EQ(rows.value("Example").toText(), "DR=收费条");
}

TEST(PaperTable, FindsAPaperBySizeOrMakesTheSizeTheCustomPaper)
{
    // A size in the table gives its row and leaves the custom paper at 100 x 100. A size that is
    // not, such as 123.4 x 80, gives row 14 with code 256, and its width and height are written
    // into that row as text.
    struct Case {
        double width, height;
        int row, code;
        QString customWidth, customHeight;
    } cases[] = {
        {210, 297, 1, 9, "100", "100"},
        {98.6, 190.5, 10, 37, "100", "100"},
        {297, 210, 14, 256, "297", "210"}, // sizes are not tried turned
        {123.4, 80, 14, 256, "123.4", "80"},
    };
    for (const Case& c : cases) {
        // A fresh table per case, because a miss changes the custom row: after 297 x 210 a shared
        // table would no longer show 100 x 100 for a later match.
        PaperTable papers;
        const int row = papers.findPaperIndex(c.width, c.height);
        EXPECT_EQ(row, c.row) << c.width << " x " << c.height;
        EXPECT_EQ(papers.code(row), c.code);
        EXPECT_EQ(papers.width(PaperTable::CustomRow), c.customWidth);
        EXPECT_EQ(papers.height(PaperTable::CustomRow), c.customHeight);
    }
}

TEST(PrinterSetup, TheBlockChoosesPrinterPaperAndOrientationForTheJobOnly)
{
    // O=2 gives landscape, and W and H are millimetres that become the job's paper, 241 x 93.
    const print::JobSetup chosen = jobFromSettings("MRPRN=F\r\nPRN=pdf 文件\r\nO=2\r\nP=256\r\nW=241\r\nH=93", "收据");
    EXPECT_EQ(chosen.printer, print::PdfPrinterName);
    EXPECT_EQ(chosen.orientation, print::Orientation::Landscape);
    EXPECT_EQ(std::make_pair(chosen.paperWidthMM, chosen.paperHeightMM), std::make_pair(241.0, 93.0));

    // The expected width is asked of the system's default printer, so the test holds whatever
    // paper that printer is set to.
    const print::PrinterDefaults system = print::printerDefaults(print::defaultPrinterName());
    // Three ways to ask for the default printer: MRPRN=T, an empty MRPRN, and the default
    // printer's entry as PRN. The W=241 and O=2 beside them must have no effect, so the paper
    // stays the system's and the orientation portrait.
    for (const char* block : {"MRPRN=T\r\nW=241\r\nO=2", "MRPRN=\r\nW=241", "PRN=<系统默认打印机>"}) {
        const print::JobSetup job = jobFromSettings(QString::fromUtf8(block), "收据");
        EXPECT_EQ(job.printer, print::defaultPrinterName()) << block;
        EXPECT_EQ(job.paperWidthMM, system.paperWidthMM) << block;
        EXPECT_EQ(job.orientation, print::Orientation::Portrait) << block;
    }
    // A printer the system does not have (any more) stays the job's: the job is refused, never sent elsewhere.
    EXPECT_EQ(jobFromSettings(u"PRN=没有这台打印机"_s, u"收据"_s).printer, u"没有这台打印机"_s);
}

} // namespace
} // namespace wy::billprint
