// Output of the page model: PDF files through the PDF pseudo-printer, and
// the preview's page navigation.
#include "platform/print/preview_dialog.h"
#include "platform/print/print_job.h"
#include "platform/print/report_printing.h"
#include "table_rows.h"

#include <QDir>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace wy::print {
namespace {

PageModel threePages()
{
    PageModel model{11906, 16838, {}};
    for (const char* text : {"第一页内容", "第二页内容", "第三页内容"}) {
        Page page;
        page.items.push_back(DrawnItem::textAt(1440, 1440, QString::fromUtf8(text), {u"宋体"_s, 12}));
        page.items.push_back(DrawnItem::line(1440, 2000, 8000, 2000));
        model.pages.push_back(page);
    }
    return model;
}

QString pdfText(const QString& file)
{
    QProcess process;
    process.start("pdftotext", {"-layout", file, "-"});
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

TEST(PrintJob, ThePdfPseudoPrinterIsAlwaysListed)
{
    EXPECT_TRUE(printerNames().contains(PdfPrinterName));
    EXPECT_FALSE(defaultPrinterName().isEmpty());
}

TEST(PrintJob, PrintsTheChosenPagesToAPdfFile)
{
    QTemporaryDir dir;
    JobSetup job;
    job.printer = PdfPrinterName;
    job.pdfFile = dir.filePath("pages.pdf");
    ASSERT_FALSE(printPages(threePages(), job, 2, 5));
    const QString text = pdfText(job.pdfFile);
    EXPECT_FALSE(text.contains("第一页内容"));
    EXPECT_TRUE(text.contains("第二页内容"));
    EXPECT_TRUE(text.contains("第三页内容"));
    EXPECT_EQ(text.count('\f'), 2);
}

TEST(PrintJob, EveryCopyPrintsTheChosenPagesAgain)
{
    QTemporaryDir dir;
    JobSetup job;
    job.printer = PdfPrinterName;
    job.pdfFile = dir.filePath("copies.pdf");
    job.copies = 2;
    ASSERT_FALSE(printPages(threePages(), job, 2, 3));
    const QString text = pdfText(job.pdfFile);
    EXPECT_EQ(text.count("第二页内容"), 2);
    EXPECT_EQ(text.count("第三页内容"), 2);
    EXPECT_FALSE(text.contains("第一页内容"));
    EXPECT_EQ(text.count('\f'), 4);
}

TEST(PrintJob, FailuresSayWhy)
{
    JobSetup job;
    job.printer = PdfPrinterName;
    EXPECT_TRUE(printPages(threePages(), job).message.contains("PDF"));
    job.printer = "没有这台打印机";
    EXPECT_TRUE(printPages(threePages(), job).message.contains("没有这台打印机"));
    job.printer = PdfPrinterName;
    job.pdfFile = "/nonexistent-folder/x.pdf";
    EXPECT_TRUE(printPages(threePages(), job).message.contains("x.pdf"));
}

QByteArray fileBytes(const QString& file)
{
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

// A print that is refused (a layout wider than the paper) or abandoned
// halfway leaves the file the operator already had at the chosen path as it
// was, and nothing beside it; a print that ends replaces the file.
TEST(PrintJob, OnlyAFinishedPrintReplacesTheChosenFile)
{
    QTemporaryDir dir;
    JobSetup job;
    job.printer = PdfPrinterName;
    job.pdfFile = dir.filePath("kept.pdf");
    const QByteArray earlier = "an earlier print the operator keeps";
    {
        QFile file(job.pdfFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(earlier);
    }
    ReportLayout layout;
    layout.sections = {{u"detail"_s, BandRole::Detail, 250, {}, {}}};

    const std::pair<const char*, std::function<void()>> failures[] = {
        {"refused",
         [&] {
             ReportLayout wide = layout;
             wide.width = 12000; // wider than A4's 11906 twips
             testing::TableRows rows({}, {{}});
             EXPECT_EQ(printReport(wide, rows, job).kind, PrintError::Kind::PaperTooNarrow);
         }},
        {"abandoned",
         [&] {
             PrinterSink sink(job);
             ASSERT_FALSE(sink.open());
             ASSERT_FALSE(sink.take(Page(threePages().pages[0])));
         }},
    };
    for (const auto& [name, print] : failures) {
        SCOPED_TRACE(name);
        print();
        EXPECT_EQ(fileBytes(job.pdfFile), earlier);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"kept.pdf"});
    }

    ASSERT_FALSE(printPages(threePages(), job, 1, 1));
    EXPECT_TRUE(pdfText(job.pdfFile).contains("第一页内容"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"kept.pdf"});

    // A new file is made where none was.
    job.pdfFile = dir.filePath("new.pdf");
    ASSERT_FALSE(printPages(threePages(), job, 2, 2));
    EXPECT_TRUE(pdfText(job.pdfFile).contains("第二页内容"));
    EXPECT_TRUE(QFileInfo(job.pdfFile).permissions().testFlag(QFileDevice::ReadOther));
}

TEST(PrintJob, LandscapeTurnsThePage)
{
    JobSetup job;
    job.paperWidthMM = 210;
    job.paperHeightMM = 297;
    EXPECT_EQ(std::make_pair(job.pageWidthTwips(), job.pageHeightTwips()), std::make_pair(11906, 16838));
    job.orientation = Orientation::Landscape;
    EXPECT_EQ(std::make_pair(job.pageWidthTwips(), job.pageHeightTwips()), std::make_pair(16838, 11906));
}

TEST(PreviewDialog, NavigatesThePagesAndZooms)
{
    PreviewDialog preview(threePages(), "报表预览");
    EXPECT_EQ(preview.windowTitle(), "报表预览");
    EXPECT_EQ(preview.pageCount(), 3);
    EXPECT_EQ(preview.currentPage(), 1);
    const auto button = [&](const char* caption) {
        for (QPushButton* b : preview.findChildren<QPushButton*>())
            if (b->text() == QString::fromUtf8(caption))
                return b;
        return static_cast<QPushButton*>(nullptr);
    };
    EXPECT_FALSE(button("上一页")->isEnabled());
    button("下一页")->click();
    EXPECT_EQ(preview.currentPage(), 2);
    button("末页")->click();
    EXPECT_EQ(preview.currentPage(), 3);
    EXPECT_FALSE(button("下一页")->isEnabled());
    button("首页")->click();
    EXPECT_EQ(preview.currentPage(), 1);
    preview.setZoom(2.0);
    EXPECT_DOUBLE_EQ(preview.zoom(), 2.0);
}

// A preview opens large and centred on the screen's free area, never below the
// layout's own client size, never beyond the screen.
TEST(PreviewDialog, OpensLargeAndCentredOnTheScreen)
{
    struct Case {
        QRect available;
        QSize least;
        QRect expected;
    };
    for (const Case& c : std::vector<Case>{
             {{0, 0, 1600, 1000}, {774, 421}, {80, 75, 1440, 850}},
             {{0, 30, 1600, 970}, {774, 421}, {80, 102, 1440, 826}},
             {{0, 0, 800, 600}, {774, 421}, {13, 45, 774, 510}},
             {{0, 0, 640, 400}, {774, 421}, {0, 0, 640, 400}},
         }) {
        const QRect placed = previewGeometry(c.available, c.least);
        EXPECT_EQ(placed, c.expected) << c.available.width() << "x" << c.available.height();
        EXPECT_TRUE(c.available.contains(placed));
    }
}

} // namespace
} // namespace wy::print
