// The report printers: the ordinary report and the fee slips laid out from a
// report as its window shows it, measured with a fixed text measure, and the
// demo set's reports printed to PDF and read back as text.
#include "billprint/windows/printer_setup.h"
#include "demo_reports_fixture.h"
#include "platform/db/recordset.h"
#include "platform/db/row_pass.h"
#include "platform/print/fixed_metrics.h"
#include "platform/print/layout_rows.h"
#include "platform/print/print_job.h"
#include "reports/report_build.h"
#include "reports/report_commands.h"
#include "reports/report_layouts.h"
#include "reports/report_print_layout.h"
#include "reports/report_state.h"
#include "reports/windows/report_output.h"
#include "services/settings_text.h"
#include "session/ais_connection.h"
#include "session/ais_settings.h"

#include <QProcess>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace wy::reports {
namespace {

using print::BandRole;
using print::ReportControl;
using print::TextAlign;

// The figures worked out below rest on this measure: a Chinese character is as wide as the font
// size, so 240 twips at 12 points, and the tests reckon 300 twips for the height of a heading's
// text.
const print::testing::FixedMetrics Fixed;

PrintedReport threeColumns()
{
    PrintedReport report;
    report.columns = {
        {"编号", "区域号", 202, 1000, false}, {"备注", "备注", 202, 0, false}, {"面积", "建筑面积", 131, 1300, true}};
    report.widthRatios = {100, 19.9, 150}; // 1200 and 1800 twips at the default head size of 12 points
    report.title = "区域列表";
    report.unitName = "阳光物业";
    report.operatorName = "ADMIN";
    report.printDate = QDate(2026, 12, 3);
    return report;
}

// Finds a control by name in one band. A function that returns a value cannot use a gtest ASSERT,
// so an unknown name is reported with EXPECT and a static blank control is returned, which lets
// the test go on without a null pointer. The role must name a section the layout has, as it is
// dereferenced at once. The result refers into the layout and is valid only as long as that lives.
const ReportControl& control(const print::ReportLayout& layout, BandRole role, const QString& name)
{
    const ReportControl* found = layout.section(role)->control(name);
    EXPECT_NE(found, nullptr) << qPrintable(name);
    static const ReportControl none;
    return found ? *found : none;
}

// Columns count from 1 here, while report.columns counts from 0, so slot 3 belongs to columns[2].
const ReportControl& slot(const print::ReportLayout& layout, BandRole role, SlotRole slotRole, int column)
{
    return control(layout, role, slotName(slotRole, column));
}

int rightEdge(const ReportControl& c)
{
    return c.left + c.width;
}

TEST(ReportPrintLayout, ColumnsTakeTheirShareOfTheHeadFontAndNarrowOnesNoRoom)
{
    const print::ReportLayout layout = layOutOrdinaryReport(threeColumns(), {}, Fixed);
    EXPECT_EQ(layout.width, 3000);
    const ReportControl& first = slot(layout, BandRole::PageHeader, SlotRole::HeadBox, 1);
    const ReportControl& third = slot(layout, BandRole::PageHeader, SlotRole::HeadBox, 3);
    EXPECT_EQ(first.left, 0);
    EXPECT_EQ(first.width, 1200);
    EXPECT_EQ(third.left, 1200) << "the narrow column takes no room";
    EXPECT_EQ(third.width, 1800);
    // A dropped column still has its controls, only hidden; without them the lookup itself would
    // report a failure.
    for (SlotRole role : {SlotRole::HeadBox, SlotRole::HeadLabel})
        EXPECT_FALSE(slot(layout, BandRole::PageHeader, role, 2).visible);
    for (SlotRole role : {SlotRole::Field, SlotRole::BodyBox})
        EXPECT_FALSE(slot(layout, BandRole::Detail, role, 2).visible);
    // The field is bound to the column's field name, not to its caption 面积.
    EXPECT_EQ(slot(layout, BandRole::Detail, SlotRole::Field, 3).dataField, "建筑面积");
    EXPECT_EQ(slot(layout, BandRole::Detail, SlotRole::Field, 3).align, TextAlign::Right);
    EXPECT_EQ(slot(layout, BandRole::Detail, SlotRole::Field, 1).align, TextAlign::Left);

    // The title centred over the table, the page-number line ending at its right edge.
    const ReportControl& title = control(layout, BandRole::PageHeader, "txtBT");
    EXPECT_EQ(title.left, (3000 - title.width) / 2);
    EXPECT_EQ(rightEdge(control(layout, BandRole::PageHeader, "Label37")), 3000);
    // The page-number line is chained from right to left: each label must end where the one before
    // it in this list begins, starting at the table's right edge. The order of the names is
    // therefore part of what is checked.
    int left = 3000;
    for (const char* name : {"Label37", "Label35", "Label36", "Label33", "lblPage"}) {
        const ReportControl& label = control(layout, BandRole::PageHeader, name);
        EXPECT_TRUE(label.visible) << name;
        EXPECT_EQ(rightEdge(label), left) << name;
        left = label.left;
    }
    const ReportControl& unit = control(layout, BandRole::PageHeader, "Label31");
    EXPECT_EQ(unit.caption, "编制单位：阳光物业");
    EXPECT_EQ(first.top, unit.top + unit.height + 113) << "the heads sit 2 mm below the unit line";
}

TEST(ReportPrintLayout, HeadsFitCentredOrSpanTheirColumn)
{
    PrintedReport report = threeColumns();
    report.columns[0].caption = "一个比列宽得多的标题"; // 10 Chinese characters: 2400 twips at 12 points
    const print::ReportLayout layout = layOutOrdinaryReport(report, {}, Fixed);
    const int boxTop = slot(layout, BandRole::PageHeader, SlotRole::HeadBox, 1).top;
    // The 2400 twips of text do not fit the column's 1200, so the label starts 57 twips in, takes
    // the full column width and is 170 twips lower than the 397 of the head row, which leaves 227.
    const ReportControl& wide = slot(layout, BandRole::PageHeader, SlotRole::HeadLabel, 1);
    EXPECT_EQ(wide.left, 57);
    EXPECT_EQ(wide.width, 1200);
    EXPECT_EQ(wide.top, boxTop + 57);
    EXPECT_EQ(wide.height, 397 - 170);
    // Here 480 twips fit into 1800, so the label is centred: it starts at 1200 + 660 = 1860 and is
    // 57 twips wider than its text. Integer division puts it 97 / 2 = 48 twips below the top of
    // its box.
    const ReportControl& fits = slot(layout, BandRole::PageHeader, SlotRole::HeadLabel, 3); // 面积: 480 twips
    EXPECT_EQ(fits.width, 480 + 57);
    EXPECT_EQ(fits.left, 1200 + (1800 - 480) / 2);
    EXPECT_EQ(fits.top, boxTop + (397 - 300) / 2);

    // A title wider than the table starts 5 mm in from the margin.
    report.title = QString(40, u'长');
    // The layout is a temporary, so the control must be read within this one statement; a
    // reference kept for later would dangle.
    EXPECT_EQ(control(layOutOrdinaryReport(report, {}, Fixed), BandRole::PageHeader, "txtBT").left, 283);
}

TEST(ReportPrintLayout, TotalsRowsFollowTheGridsTotalsRow)
{
    struct Case {
        const char* what;
        bool totalsRow;
        std::vector<QString> totals;
        const char* firstCaption;
        TextAlign firstAlign;
    };
    // A word in the first column's total is centred like a label, while a figure there is aligned
    // right like the other totals. The last case leaves totals empty, so a layout must not index
    // it when totalsRow is off.
    const Case cases[] = {
        {"labelled", true, {"合计", "", "123.50"}, "合计", TextAlign::Centre},
        {"first column totalled", true, {"7", "", "123.50"}, "7", TextAlign::Right},
        {"no totals row", false, {}, "", TextAlign::Centre},
    };
    for (const Case& c : cases) {
        PrintedReport report = threeColumns();
        report.totalsRow = c.totalsRow;
        report.totals = c.totals;
        // Both kinds of layout must treat the totals alike, so the same checks run over both.
        for (const auto& layout : {layOutOrdinaryReport(report, {}, Fixed), layOutFeeSlips(report, {}, true, Fixed)}) {
            const ReportControl& first = slot(layout, BandRole::ReportFooter, SlotRole::TotalLabel, 1);
            const ReportControl& third = slot(layout, BandRole::ReportFooter, SlotRole::TotalLabel, 3);
            EXPECT_EQ(first.visible, c.totalsRow) << c.what;
            EXPECT_EQ(slot(layout, BandRole::ReportFooter, SlotRole::TotalBox, 3).visible, c.totalsRow) << c.what;
            if (!c.totalsRow)
                continue;
            EXPECT_EQ(first.caption, c.firstCaption) << c.what;
            EXPECT_EQ(first.align, c.firstAlign) << c.what;
            EXPECT_EQ(third.caption, "123.50") << c.what;
            EXPECT_EQ(third.align, TextAlign::Right) << c.what;
            // A row is 567 twips high and the text 300, so the label sits at 567 + 133 = 700.
            EXPECT_EQ(third.top, 567 + (567 - 300) / 2) << c.what << ": in the second of the two rows";
        }
        const print::ReportLayout ordinary = layOutOrdinaryReport(report, {}, Fixed);
        // The line under the totals moves down by both rows: 170 + 1134 = 1304 with totals, 170
        // without.
        EXPECT_EQ(control(ordinary, BandRole::ReportFooter, "Label32").top, 170 + (c.totalsRow ? 2 * 567 : 0))
            << c.what;
    }
}

TEST(ReportPrintLayout, SwitchesTurnOffTheirParts)
{
    // Settings are key=value lines parted by CRLF. YBT3=9 replaces the default head size of 12, so
    // the first column becomes 100 * 9 = 900 twips wide although its box is not drawn: hiding the
    // lines must not change the widths.
    const print::ReportLayout plain = layOutOrdinaryReport(
        threeColumns(), "BGX=不打印\r\nYM=不打印\r\nBZDW=不打印\r\nCZY=不打印\r\nDYSJ=打印\r\nYBT3=9", Fixed);
    EXPECT_EQ(slot(plain, BandRole::PageHeader, SlotRole::HeadBox, 1).width, 900) << "widths follow YBT3";
    EXPECT_FALSE(slot(plain, BandRole::PageHeader, SlotRole::HeadBox, 1).visible);
    EXPECT_FALSE(slot(plain, BandRole::Detail, SlotRole::BodyBox, 1).visible);
    EXPECT_TRUE(slot(plain, BandRole::Detail, SlotRole::Field, 1).visible) << "texts print without lines";
    EXPECT_TRUE(slot(plain, BandRole::PageHeader, SlotRole::HeadLabel, 1).visible);
    for (const char* name : {"lblPage", "Label36", "Label37", "Label33", "Label35", "Label31"})
        EXPECT_FALSE(control(plain, BandRole::PageHeader, name).visible) << name;
    EXPECT_FALSE(control(plain, BandRole::ReportFooter, "Label32").visible);
    const ReportControl& date = control(plain, BandRole::ReportFooter, "Label34");
    EXPECT_TRUE(date.visible);
    // The date comes from the report's printDate, not from the clock, and the day has no leading
    // zero.
    EXPECT_EQ(date.caption, "打印日期：2026年12月3日");
    const ReportControl& unit = control(plain, BandRole::PageHeader, "Label31");
    // A height of 0 would make the next check pass without proving that the hidden line keeps its
    // room.
    EXPECT_GT(unit.height, 0);
    EXPECT_EQ(slot(plain, BandRole::PageHeader, SlotRole::HeadBox, 1).top, unit.top + unit.height + 113)
        << "a hidden unit line still keeps its room";
}

TEST(ReportPrintLayout, FeeSlipsRepeatTheirHeadsPerRecord)
{
    const PrintedReport report = threeColumns();
    // The flag tells the two windows apart: false is the list print window, true the report
    // window. A negative left margin is raised to 0, and margins are given in millimetres, so 20
    // becomes 1134 twips.
    const print::ReportLayout list = layOutFeeSlips(report, "L=-5\r\nT=20", false, Fixed);
    const print::ReportLayout window = layOutFeeSlips(report, {}, true, Fixed);
    EXPECT_EQ(list.leftMargin, 0);
    EXPECT_EQ(list.topMargin, 1134);
    // The list print window keeps the placeholders' designed widths, the report window measures them.
    EXPECT_EQ(control(list, BandRole::PageHeader, "Label33").width, 615);
    EXPECT_EQ(control(list, BandRole::PageHeader, "Label35").width, 630);
    // The text measured is the placeholder %p itself, at 11 points, not a page number that
    // replaces it.
    EXPECT_EQ(control(window, BandRole::PageHeader, "Label33").width, Fixed.width("%p", {"宋体", 11}));
    EXPECT_FALSE(control(list, BandRole::PageHeader, "txtBT").visible);
    EXPECT_EQ(rightEdge(control(list, BandRole::PageHeader, "Label37")), 3000);

    // The heads lie in the Detail band, which is what repeats them with each record. The values
    // start at 397, directly under the head row.
    const ReportControl& headBox = slot(list, BandRole::Detail, SlotRole::HeadBox, 3);
    const ReportControl& valueBox = slot(list, BandRole::Detail, SlotRole::BodyBox, 3);
    EXPECT_EQ(headBox.top, 0);
    EXPECT_EQ(valueBox.top, 397);
    // The ordinary report aligns this same column of type 131 to the right, so the two layouts
    // must not share one alignment rule.
    EXPECT_EQ(slot(list, BandRole::Detail, SlotRole::Field, 3).align, TextAlign::Left)
        << "numeric types beyond 2 to 6 print left in slips";
    const ReportControl& field = slot(list, BandRole::Detail, SlotRole::Field, 3);
    EXPECT_EQ(list.section(BandRole::Detail)->height, field.top + field.height + 170)
        << "3 mm after the lowest control of a slip";
    // Slips have this label in the page footer, whereas the ordinary report has it in the report
    // footer.
    EXPECT_FALSE(control(list, BandRole::PageFooter, "Label32").visible);
}

TEST(ReportPrintLayout, ColumnsBeyondTheDesignedThirtyGetSlotsOfTheirOwn)
{
    PrintedReport report;
    for (int c = 1; c <= 32; ++c)
        report.columns.push_back({u"列%1"_s.arg(c), u"F%1"_s.arg(c), 3, 500, false});
    // A ratio of 25 gives 25 * 12 = 300 twips, so all 32 columns keep their room and the table is
    // 9600 twips wide.
    report.widthRatios.assign(32, 25);
    for (const auto& layout : {layOutOrdinaryReport(report, {}, Fixed), layOutFeeSlips(report, {}, false, Fixed)}) {
        const ReportControl& last = slot(layout, BandRole::Detail, SlotRole::Field, 32);
        EXPECT_TRUE(last.visible);
        EXPECT_EQ(last.dataField, "F32");
        EXPECT_EQ(layout.width, 32 * 300);
    }
    // Controls are looked up by name, so a head box past the thirtieth must not share its name
    // with the first slot of another role, or a lookup could return the wrong control.
    EXPECT_NE(slotName(SlotRole::HeadBox, 31), slotName(SlotRole::BlankBox, 1));
}

TEST(ReportCommands, ExportNamesDropWhatAFileNameCannotHold)
{
    // A slash or a bar becomes an underscore and a backslash a hyphen, while colons, asterisks,
    // question marks and angle brackets are dropped; a\b|c*d? thus turns into a-b_cd. An empty
    // title stays empty.
    const std::pair<const char*, const char*> cases[] = {
        {"月报/2007:1", "月报_20071"}, {"a\\b|c*d?", "a-b_cd"}, {"<收费>\"明细\"", "收费\"明细\""}, {"", ""}};
    for (const auto& [title, expected] : cases)
        EXPECT_EQ(exportFileName(QString::fromUtf8(title)), QString::fromUtf8(expected)) << title;
}

// SCOPE=ROW survives only when there is a data row and its columns include both 用户编号 and 期间; the
// two values are then added to the settings. Failing either, the scope widens to ALL and no value
// is added. Other scopes pass through unchanged, even with a usable row.
TEST(ReportCommands, CustomBillsStartAtTheCurrentRowWhenItCanBeNamed)
{
    const std::vector<ReportColumn> both = {{"户号", "用户编号", 202, 1000, false}, {"期", "期间", 3, 800, false}};
    const std::vector<ReportColumn> codeOnly = {both[0]};
    const std::vector<QString> row = {"010110101", "202612"};
    struct Case {
        const char* what;
        QString settings;
        std::vector<ReportColumn> columns;
        // An empty optional stands for a heading or totals row. Otherwise the values match the
        // columns by position.
        std::optional<std::vector<QString>> row;
        QString scope, householder, period;
    };
    const Case cases[] = {
        {"data row", "SCOPE=ROW", both, row, "ROW", "010110101", "202612"},
        {"heading or totals row", "SCOPE=ROW", both, std::nullopt, "ALL", "", ""},
        {"no period column", "SCOPE=ROW", codeOnly, row, "ALL", "", ""},
        {"not asked", "SCOPE=PAGE", both, row, "PAGE", "", ""},
    };
    for (const Case& c : cases) {
        const QString narrowed = narrowToRow(c.settings, c.columns, c.row);
        // The default of ? shows up a SCOPE that got lost, which an empty default would hide.
        EXPECT_EQ(services::GetItemValue(narrowed, "SCOPE", "?"), c.scope) << c.what;
        EXPECT_EQ(services::GetItemValue(narrowed, "用户编号", ""), c.householder) << c.what;
        EXPECT_EQ(services::GetItemValue(narrowed, "期间", ""), c.period) << c.what;
    }
}

TEST(ReportCommands, PagesPrintedFollowTheScope)
{
    // No scope counts as ALL, which ignores FROM and TO. The scope is compared with its case, so
    // the lower-case all is not ALL and its FROM=2 and TO=4 are used. For the other scopes FROM
    // defaults to 1 and TO to 999, and a FROM that is no number reads as 0.
    const std::tuple<const char*, int, int> cases[] = {{"", 1, 999999},
                                                       {"SCOPE=ALL\r\nFROM=3", 1, 999999},
                                                       {"SCOPE=PAGE", 1, 999},
                                                       {"SCOPE=all\r\nFROM=2\r\nTO=4", 2, 4},
                                                       {"SCOPE=ROW\r\nFROM=x", 0, 999}};
    for (const auto& [settings, first, last] : cases) {
        const billprint::PageRange range = billprint::pageRange(QString::fromUtf8(settings));
        EXPECT_EQ(range.first, first) << settings;
        EXPECT_EQ(range.last, last) << settings;
    }
}

// The demo set's reports as their windows would print them.
class DemoReportPrint : public testing::DemoReportsTest {
protected:
    // Runs a demo report and commits it to the state before anything is read back: the columns,
    // the title and the rows used later all come from the committed query, so a test must call
    // this before printed().
    PrintedReport build(int id)
    {
        ReportBuild built = run(id, ListPrintVariant);
        EXPECT_EQ(built.result, QueryBuild::Result::Built) << built.message.toStdString();
        state.commit(std::move(built));
        std::vector<double> ratios;
        // Ratios are per point of head size, so at the default 12 points a column prints at 4/3 of
        // its query width: 900 twips give a ratio of 100 and print as 1200.
        for (const ReportColumn& column : state.query().columns)
            ratios.push_back(column.widthTwips / 9.0);
        return printedReport(state, ratios, state.query().title);
    }

    // The text of the PDF the layout prints over the report's rows.
    QString printed(const print::ReportLayout& layout, const QString& settings)
    {
        const QString file = dir.filePath(u"report.pdf"_s);
        print::JobSetup job;
        job.printer = print::PdfPrinterName;
        job.pdfFile = file;
        // A4 paper laid crosswise.
        job.paperWidthMM = 297;
        job.paperHeightMM = 210;
        // Printing walks a clone, so that it has a recordset of its own apart from the one in the
        // state. The clone must outlive layoutRows, which is built on it.
        const std::unique_ptr<db::Recordset> rows = state.rows()->clone();
        print::RecordsetRows layoutRows(*rows);
        const print::PrintError error = printLaidOut(layout, layoutRows, job, settings);
        EXPECT_FALSE(error) << error.message.toStdString();
        QProcess process;
        // With -layout the text keeps its place on the page, and the final hyphen sends it to
        // standard output. If the tool cannot be started the text is empty, and the callers'
        // checks for expected words fail.
        process.start(u"pdftotext"_s, {u"-layout"_s, file, u"-"_s});
        process.waitForFinished(60000);
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    // Placing text by position leaves spaces and line breaks inside phrases, so both sides of a
    // comparison are stripped of white space. The text is taken by value because remove() changes
    // it in place.
    static QString squeezed(QString text) { return text.remove(QRegularExpression(u"\\s"_s)); }
};

TEST_F(DemoReportPrint, OrdinaryReportPrintsHeadingsRowsTotalsAndPageNumbers)
{
    const PrintedReport report = build(400);
    // These must be ASSERTs, as totals is indexed next and is empty when there is no totals row.
    ASSERT_TRUE(report.totalsRow);
    ASSERT_EQ(report.totals[0], "合计");
    const int rows = int(state.rows()->recordCount());
    // At least five rows of 40 mm take 200 of the page's 210 mm, which leaves too little for the
    // headings, so the report must run to a second page.
    ASSERT_GT(rows, 4);
    // Rows 40 mm high: a few to a page.
    const QString settings = u"XJ1=40"_s;
    const QString text = printed(layOutOrdinaryReport(report, settings), settings);
    const QString flat = squeezed(text);
    for (const QString& expected : {report.title, u"编制单位："_s, u"用户编号"_s, u"期末结余"_s, u"合计"_s,
                                    report.totals[4], u"操作员："_s + report.operatorName})
        EXPECT_TRUE(flat.contains(squeezed(expected))) << qPrintable(expected) << "\n" << qPrintable(text);
    // The cursor may stand on any row, so it is moved to the first before its name is read.
    wy::db::firstRow(*state.rows());
    EXPECT_TRUE(flat.contains(state.rows()->value(1).toText())) << "the first householder's name";
    // The page total is read from the first page and then checked twice: against the number on the
    // last page and against the form feeds, of which pdftotext writes one per page.
    const QRegularExpressionMatch pages = QRegularExpression(u"第1页共(\\d+)页"_s).match(flat);
    ASSERT_TRUE(pages.hasMatch()) << qPrintable(text);
    const int count = pages.captured(1).toInt();
    EXPECT_GT(count, 1);
    EXPECT_TRUE(flat.contains(u"第%1页共%1页"_s.arg(count)));
    EXPECT_EQ(text.count(u'\f'), count);
}

TEST_F(DemoReportPrint, FeeSlipsRepeatTheHeadsForEveryRowAndEndWithTheTotals)
{
    const PrintedReport report = build(400);
    const int rows = int(state.rows()->recordCount());
    const QString text = printed(layOutFeeSlips(report, {}, false), {});
    // A slip holds this heading once, so its count must equal the number of records. Printed as
    // ordinary headings it would appear only once a page.
    EXPECT_EQ(text.count(u"期末结余"_s), rows) << qPrintable(text);
    const QString flat = squeezed(text);
    EXPECT_TRUE(flat.contains(u"合计"_s)) << qPrintable(text);
    EXPECT_TRUE(flat.contains(report.totals[8])) << qPrintable(report.totals[8]);
    EXPECT_TRUE(flat.contains(u"第1页共"_s)) << qPrintable(text);
    EXPECT_FALSE(flat.contains(u"操作员："_s)) << "slips carry no operator line";
}

TEST_F(DemoReportPrint, AReportWiderThanThePaperIsRefusedBeforeAnythingPrints)
{
    PrintedReport report = build(302);
    // Four times the ratios make the table four times as wide, more than the paper can take.
    for (double& ratio : report.widthRatios)
        ratio *= 4;
    print::JobSetup job;
    job.printer = print::PdfPrinterName;
    job.pdfFile = dir.filePath(u"wide.pdf"_s);
    const std::unique_ptr<db::Recordset> rows = state.rows()->clone();
    print::RecordsetRows layoutRows(*rows);
    // The refusal is recognised by its kind, so the test does not depend on the wording of the
    // message.
    EXPECT_EQ(printLaidOut(layOutOrdinaryReport(report, {}), layoutRows, job, {}).kind,
              print::PrintError::Kind::PaperTooNarrow);
}

} // namespace
} // namespace wy::reports
