// Output of the page model: PDF files through the PDF pseudo-printer, and
// the preview's page navigation.
#include "platform/print/print_job.h"
#include "platform/print/windows/preview_dialog.h"
#include "platform/print/windows/printer_sink.h"
#include "platform/print/windows/report_printing.h"
#include "table_rows.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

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
    process.waitForFinished(60000);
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

void writeFile(const QString& file, const QByteArray& bytes)
{
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
}

QStringList filesIn(const QTemporaryDir& dir)
{
    return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// A file the operator made read-only is refused with a message naming it, and
// stays as it was; nothing is left beside it.
TEST(PrintJob, ARefusedReadOnlyFileStaysAsItWas)
{
    QTemporaryDir dir;
    JobSetup job;
    job.printer = PdfPrinterName;
    job.pdfFile = dir.filePath("kept.pdf");
    writeFile(job.pdfFile, "kept");
    ASSERT_TRUE(
        QFile::setPermissions(job.pdfFile, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    const PrintError error = printPages(threePages(), job);
    EXPECT_EQ(error.message, u"文件“%1”是只读的，不能覆盖。请另选一个文件，或先去掉它的只读属性。"_s.arg(job.pdfFile));
    EXPECT_EQ(fileBytes(job.pdfFile), "kept");
    EXPECT_EQ(filesIn(dir), QStringList{"kept.pdf"});
}

// A print to a link writes the file the link names, through a chain of links
// too and where that file is not there yet; the links stay links.
TEST(PrintJob, ALinkStaysALinkAndItsFileIsPrinted)
{
    for (const bool fileThere : {true, false}) {
        SCOPED_TRACE(fileThere ? "file there" : "file not there yet");
        QTemporaryDir dir;
        QDir(dir.path()).mkdir("real");
        if (fileThere)
            writeFile(dir.filePath("real/named.pdf"), "earlier");
        ASSERT_TRUE(QFile::link("real/named.pdf", dir.filePath("first.pdf")));
        ASSERT_TRUE(QFile::link(dir.filePath("first.pdf"), dir.filePath("second.pdf")));
        JobSetup job;
        job.printer = PdfPrinterName;
        job.pdfFile = dir.filePath("second.pdf");
        ASSERT_FALSE(printPages(threePages(), job, 1, 1));
        EXPECT_TRUE(QFileInfo(dir.filePath("first.pdf")).isSymLink());
        EXPECT_TRUE(QFileInfo(dir.filePath("second.pdf")).isSymLink());
        EXPECT_TRUE(pdfText(dir.filePath("real/named.pdf")).contains("第一页内容"));
        EXPECT_EQ(filesIn(dir), (QStringList{"first.pdf", "second.pdf"}));
        EXPECT_EQ(QDir(dir.filePath("real")).entryList(QDir::Files | QDir::Hidden), QStringList{"named.pdf"});
    }
}

// Only a regular file is replaced, or a new name: a print aimed at anything
// else (directly or through a link) is refused with a message naming the
// chosen path, and leaves it as it was and nothing beside it.
TEST(PrintJob, ATargetThatIsNoRegularFileIsRefused)
{
    const auto fifo = [](const QByteArray& path) { return ::mkfifo(path.constData(), 0644) == 0; };
    const auto socketNode = [](const QByteArray& path) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.constData(), sizeof address.sun_path - 1);
        const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        ::close(fd);
        return bound;
    };
    const auto nullDevice = [](const QByteArray& path) {
        return ::mknod(path.constData(), S_IFCHR | 0666, makedev(1, 3)) == 0; // needs the right to make devices
    };
    const auto folder = [](const QByteArray& path) { return ::mkdir(path.constData(), 0755) == 0; };
    const auto linkTo = [](const char* to) {
        return [to](const QByteArray& path) { return ::symlink(to, path.constData()) == 0; };
    };
    const struct {
        const char* name;
        std::function<bool(const QByteArray&)> make;       // makes the node at the target's path
        std::function<bool(const QByteArray&)> makeBeside; // makes "other" beside it
        QString message;
    } cases[] = {
        {"FIFO", fifo, {}, u"“%1”不是普通文件，不能打印到它。请另选一个文件名。"_s},
        {"socket", socketNode, {}, u"“%1”不是普通文件，不能打印到它。请另选一个文件名。"_s},
        {"device", nullDevice, {}, u"“%1”不是普通文件，不能打印到它。请另选一个文件名。"_s},
        {"folder", folder, {}, u"“%1”不是普通文件，不能打印到它。请另选一个文件名。"_s},
        {"link to a FIFO", linkTo("other"), fifo, u"“%1”不是普通文件，不能打印到它。请另选一个文件名。"_s},
        {"link to itself", linkTo("target.pdf"), {}, u"“%1”是一串首尾相连的链接，不能打印到它。请另选一个文件名。"_s},
        {"links in a ring", linkTo("other"), linkTo("target.pdf"),
         u"“%1”是一串首尾相连的链接，不能打印到它。请另选一个文件名。"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString target = dir.filePath("target.pdf");
        if (!c.make(QFile::encodeName(target))) {
            ASSERT_STREQ(c.name, "device") << "only a device may need rights the test lacks";
            continue;
        }
        if (c.makeBeside) {
            ASSERT_TRUE(c.makeBeside(QFile::encodeName(dir.filePath("other"))));
        }
        struct stat before {};
        ASSERT_EQ(::lstat(QFile::encodeName(target).constData(), &before), 0);
        const QStringList entries = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System);

        JobSetup job;
        job.printer = PdfPrinterName;
        job.pdfFile = target;
        EXPECT_EQ(printPages(threePages(), job, 1, 1).message, c.message.arg(target));
        struct stat after {};
        ASSERT_EQ(::lstat(QFile::encodeName(target).constData(), &after), 0);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System), entries);
    }
}

// A print killed halfway leaves its hidden draft; the next print to the same
// file removes it, and every draft whose print is gone, but not the draft of
// a print still running, nor a file that only looks like a draft.
TEST(PrintJob, TheNextPrintRemovesTheDraftsOfKilledPrints)
{
    QTemporaryDir dir;
    JobSetup job;
    job.printer = PdfPrinterName;
    job.pdfFile = dir.filePath("kept.pdf");
    const QStringList lookAlikes = {".kept.pdf.Ab12C", ".kept.pdf.Ab12Cd.x", "kept.pdf.Ab12Cd", ".other.pdf.Ab12Cd"};
    for (const QString& name : lookAlikes)
        writeFile(dir.filePath(name), "left");

    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t killed = ::fork();
    ASSERT_GE(killed, 0);
    if (killed == 0) {
        // The child starts from the parent's random state: it draws other names.
        for (int drawn = 0; drawn < 64; ++drawn)
            QRandomGenerator::global()->generate();
        PrinterSink sink(job);
        const bool started = !sink.open() && !sink.take(Page(threePages().pages[0]));
        [[maybe_unused]] const auto written = ::write(ready[1], started ? "1" : "0", 1);
        ::pause();
        ::_exit(0);
    }
    char started = 0;
    ASSERT_EQ(::read(ready[0], &started, 1), 1);
    ::close(ready[0]);
    ::close(ready[1]);
    ASSERT_EQ(started, '1');
    writeFile(dir.filePath(".kept.pdf.Zz90Qq"), "left by another killed print");
    const QStringList before = filesIn(dir);
    ::kill(killed, SIGKILL);
    ::waitpid(killed, nullptr, 0);

    PrinterSink running(job);
    ASSERT_FALSE(running.open());
    QStringList drafts = filesIn(dir);
    for (const QString& name : before)
        drafts.removeAll(name);
    ASSERT_EQ(drafts.size(), 1);                     // the running print's
    EXPECT_EQ(before.size(), lookAlikes.size() + 2); // the killed print's draft was there

    ASSERT_FALSE(printPages(threePages(), job, 1, 1));
    QStringList expected = lookAlikes + drafts + QStringList{"kept.pdf"};
    expected.sort();
    EXPECT_EQ(filesIn(dir), expected);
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

// A preview over a spool a run is still laying pages into: empty until the
// first page, which it then shows, its count growing with the pages added.
TEST(PreviewDialog, FollowsASpoolAsPagesAreAdded)
{
    SpooledPages spool(11906, 16838);
    PreviewDialog preview(spool, "催缴通知单");
    const auto label = [&] {
        for (QLabel* l : preview.findChildren<QLabel*>())
            if (l->text().startsWith(u"第"_s))
                return l->text();
        return QString();
    };
    EXPECT_EQ(preview.pageCount(), 0);
    const PageModel pages = threePages();
    ASSERT_FALSE(spool.take(Page(pages.pages[0])));
    preview.pagesAdded();
    EXPECT_EQ(std::make_pair(preview.currentPage(), preview.pageCount()), std::make_pair(1, 1));
    EXPECT_EQ(label(), "第 1 页 / 共 1 页");
    for (int i : {1, 2})
        ASSERT_FALSE(spool.take(Page(pages.pages[std::size_t(i)])));
    preview.pagesAdded();
    EXPECT_EQ(std::make_pair(preview.currentPage(), preview.pageCount()), std::make_pair(1, 3));
    EXPECT_EQ(label(), "第 1 页 / 共 3 页");
    preview.showPage(3);
    EXPECT_EQ(preview.currentPage(), 3);
}

// The keys turn the pages wherever the focus is: on the page, on a button, on
// the zoom list, or wherever the button disabled on the last page handed it;
// the zoom list never takes them as steps of the zoom.
TEST(PreviewDialog, PageKeysTurnThePagesWhereverTheFocusIs)
{
    PreviewDialog preview(threePages(), "报表预览");
    preview.show();
    preview.activateWindow(); // focus moves only in the active window
    ASSERT_TRUE(QTest::qWaitForWindowActive(&preview, 60000));
    QScrollArea* page = preview.findChild<QScrollArea*>();
    QComboBox* zoom = preview.findChild<QComboBox*>();
    QPushButton* next = nullptr;
    for (QPushButton* b : preview.findChildren<QPushButton*>())
        if (b->text() == u"下一页"_s)
            next = b;
    ASSERT_NE(next, nullptr);
    QWidget* const focused = nullptr; // the key goes where the focus has gone
    const struct {
        QWidget* focus;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int page;
    } presses[] = {
        {page, Qt::Key_PageDown, Qt::NoModifier, 2},     {page, Qt::Key_PageDown, Qt::NoModifier, 3},
        {page, Qt::Key_PageDown, Qt::NoModifier, 3},     {next, Qt::Key_PageUp, Qt::NoModifier, 2},
        {page, Qt::Key_Home, Qt::ControlModifier, 1},    {zoom, Qt::Key_End, Qt::ControlModifier, 3},
        {zoom, Qt::Key_Home, Qt::ControlModifier, 1},    {zoom, Qt::Key_PageDown, Qt::NoModifier, 2},
        {zoom, Qt::Key_PageUp, Qt::NoModifier, 1},       {next, Qt::Key_End, Qt::ControlModifier, 3},
        {focused, Qt::Key_Home, Qt::ControlModifier, 1}, {focused, Qt::Key_PageDown, Qt::NoModifier, 2},
        {page, Qt::Key_Home, Qt::NoModifier, 2},
    };
    for (const auto& p : presses) {
        if (p.focus)
            p.focus->setFocus(Qt::OtherFocusReason);
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, p.key, p.modifiers);
        EXPECT_EQ(preview.currentPage(), p.page) << p.key << " on " << target->metaObject()->className();
        EXPECT_DOUBLE_EQ(preview.zoom(), 1.0);
    }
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
