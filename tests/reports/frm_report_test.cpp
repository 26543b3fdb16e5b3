// The report window's wiring on the demo set: opening protocol, grid with its
// totals row, refresh, the working copy of a confirmed designer, refusals and
// the release of everything it holds.
#include "reports/windows/frm_report.h"
#include "support/written_test_plant.h"

#include "billprint/print_settings.h"
#include "billprint/windows/dlg_prn_setup.h"
#include "demo_main_window.h"
#include "platform/db/recordset.h"
#include "platform/print/windows/preview_dialog.h"
#include "platform/text/currency.h"
#include "platform/ui/scripted_dialogs.h"
#include "platform/ui/when_modal.h"
#include "platform/ui/window_registry.h"
#include "reports/report_slots.h"
#include "reports/windows/reports_windows.h"
#include "session/ais_connection.h"
#include "session/ais_settings.h"
#include "session/report_definitions.h"
#include "startup/windows/window_availability.h"
#include "support/command_keys.h"
#include "support/demo_session_fixture.h"
#include "support/fake_print_system.h"
#include "support/first_value.h"
#include "widgets/grid_view.h"
#include "widgets/recordset_table_model.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QToolBar>

using namespace Qt::StringLiterals;

namespace wy::reports {
namespace {

// The designer as the window sees it: confirms by writing the base
// definition with one more condition under the working ID, or cancels.
class FakeDesigner : public QDialog, public ui::LoadableWindow {
public:
    // The statics are how a test steers the dialog: it is created by the window registry, so the
    // test never holds an instance to set. Any answer other than OK leaves the definitions
    // untouched.
    static inline QString answer;
    static inline QString householder;
    // Reaches the stored definition only through the rows load() writes, so it has no effect while
    // the answer is a cancel.
    static inline QString groupRule; // written on every output row when not empty
    void load() override
    {
        // SqlPara is the exchange with the opener: slot 1 names the definition to read, slot 2 the
        // working ID to write, and slot 5 carries the answer back.
        session::ArgArray& sql = session::argArray(u"SqlPara");
        // Set before the early return, so that a cancel is reported to the opener as well.
        sql[5] = answer;
        if (answer != u"OK"_s)
            return;
        session::ReportRows rows;
        EXPECT_FALSE(session::readReportDefinition(session::AisConn(), sql.value(1).toInt(), rows).isError());
        session::ReportRow own;
        // The extra condition reads 用户编号 = householder, which narrows a report with one row per
        // householder to a single row.
        own.node = u"条件"_s;
        own.fieldName = u"用户编号"_s;
        own.symbol = u"="_s;
        own.example = householder;
        rows.push_back(own);
        // Only 输出 rows take the rule, so the conditions, the new one included, keep their own
        // symbols.
        for (session::ReportRow& row : rows)
            if (!groupRule.isEmpty() && row.node == u"输出"_s) {
                row.symbol = u"GROUP"_s;
                row.groupRule = groupRule;
            }
        // Written under the working ID, so the base definition read above stays as it was for the
        // next opening.
        EXPECT_FALSE(session::writeReportDefinition(session::AisConn(), sql.value(2).toInt(), rows).isError());
    }
    QString resultSlot() const override { return {}; }
    // Queued so that accept runs from the event loop once the show is over. A direct call would
    // hide the dialog inside its own show, before a modal loop exists that it could end.
    void showEvent(QShowEvent*) override { QMetaObject::invokeMethod(this, &QDialog::accept, Qt::QueuedConnection); }
};

// Fixture for the report window: it puts the fake designer in place, scripts the message and file
// dialogs, and remembers the windows that open() showed so that TearDown can close those a test
// left open.
class ReportWindow : public test::DemoSessionOnEngineTest {
protected:
    // The default engine lets the plain TEST_F cases run on SQLite without naming one.
    explicit ReportWindow(db::test::TestEngine engine = db::test::TestEngine::Sqlite) : DemoSessionOnEngineTest(engine)
    {
    }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DemoSessionOnEngineTest::SetUp());
        // The connection is opened only to read the settings and is closed again, so that a test
        // starts with nothing held and the checks on connRefCount count its own windows alone.
        ASSERT_EQ(session::OpenAisConn(), "");
        ASSERT_EQ(session::loadAisSet(), "");
        session::CloseAisConn();
        // Registered under the name the report window asks for, so a CONDITION opening or the 设置
        // command gets the fake.
        ui::registerWindowClass<FakeDesigner>(u"dlgCtSQL"_s);
        // The statics outlive a test. A cancel is the default, and a test that wants a working
        // copy has to set OK itself.
        FakeDesigner::answer = u"CANCEL"_s;
        FakeDesigner::groupRule.clear();
    }
    void TearDown() override
    {
        // Entries whose window a test has already closed and deleted are null by now and are
        // skipped.
        for (QPointer<FrmReport>& window : windows)
            if (window)
                window->close();
        // No event loop runs between here and the end of the test, so the deferred deletions are
        // delivered by hand; the windows are then gone before the session is taken down.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ui::unregisterWindow(u"dlgCtSQL"_s);
        // An answer left over means that a message or file dialog the test expected never
        // appeared.
        EXPECT_EQ(dialogs.unusedAnswers(), 0);
        DemoSessionTest::TearDown();
    }

    // Opens a window as the openers do; the window when it was shown.
    FrmReport* open(const QString& mode, const QString& id, const QString& table = {})
    {
        // The window takes its arguments from the RepPara slots, so they are filled before it is
        // opened: 1 the mode, 2 the report ID, 3 the table.
        session::ArgArray& para = session::argArray(u"RepPara");
        para[1] = mode;
        para[2] = id;
        para[3] = table;
        auto* window = new FrmReport;
        // A refused window may be deleted by the posted events below, so the raw pointer is
        // returned only when the guard still holds.
        QPointer<FrmReport> guard(window);
        const bool shown = ui::openWindow(window, ui::ShowAs::Modeless);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!shown || !guard)
            return nullptr;
        windows.push_back(guard);
        return window;
    }
    static QString cell(FrmReport* window, int row, int column) { return window->gridModel()->text(row, column); }
    // Lets the window paint and make its totals; false when they never came.
    static bool totalsShown(FrmReport* window)
    {
        // Each round handles events for at most about 20 ms and then looks again, giving up after
        // 60 seconds. A window with no totals pending returns true at once.
        for (QDeadlineTimer limit(60000); window->state().totalsPending() && !limit.hasExpired();)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return !window->state().totalsPending();
    }

    // Declared before scope, which is built on it, and therefore destroyed after it.
    ui::ScriptedDialogs dialogs;
    ui::ScopedDialogs scope{dialogs};
    // In the order of opening and holding only windows that were shown: windows[1] is the second
    // successful open(), whatever was refused in between.
    std::vector<QPointer<FrmReport>> windows;
};

// The report and list print windows on a file and on a server, where the
// totals pass reads on a connection of its own.
using ReportWindowOnEngines = test::OnEngines<ReportWindow>;

// The totals row of a report read by page, empty until the window has painted
// its first page and then made by a pass over every row.
TEST_P(ReportWindowOnEngines, ShowsTheRowsWithASeparatorAndATotalsRowThatRefreshKeeps)
{
    // The blanks and the lower case are deliberate: the mode must come back as BROWSER in its
    // slot, and the ID must still find report 400.
    FrmReport* window = open(u" browser "_s, u" 400 "_s, u"交费"_s);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(session::argArray(u"RepPara").value(1), "BROWSER");
    EXPECT_EQ(window->windowTitle(), "本期收费明细表");
    EXPECT_EQ(window->lblBT()->text(), "本期收费明细表");
    widgets::RecordsetTableModel* model = window->gridModel();
    const int rows = window->state().dataRows();
    ASSERT_GT(rows, 0);
    // The totals sit at index rows + 1, because the separator takes index rows.
    const auto totalsRowIsEmpty = [&] {
        for (int column = 0; column < model->columnCount(); ++column)
            if (!cell(window, rows + 1, column).isEmpty())
                return false;
        return true;
    };
    // Data rows, separator and totals: 150 data rows would take indexes 0 to 149, the separator
    // 150 and the totals 151, which makes 152.
    ASSERT_EQ(model->rowCount(), rows + 2);
    // Checked before any events are processed: open() delivers deferred deletions only, and the
    // totals need a paint first.
    EXPECT_TRUE(window->state().totalsPending());
    EXPECT_TRUE(totalsRowIsEmpty()) << "nothing shows before the totals are exact";
    ASSERT_TRUE(totalsShown(window));
    ASSERT_EQ(model->rowCount(), rows + 2);
    EXPECT_EQ(cell(window, rows, 0), "");
    EXPECT_EQ(cell(window, rows + 1, 0), "合计");
    const QString total = cell(window, rows + 1, 4);
    EXPECT_FALSE(total.isEmpty());
    EXPECT_EQ(model->headerData(4, Qt::Horizontal).toString(), "本期金额");
    // Guards the sum below: with fewer rows, a total made from the first page alone would pass as
    // well.
    ASSERT_GT(rows, 100) << "more rows than the grid reads in one page";
    text::Currency shown;
    // Added up as Currency and not as floating point, so the comparison is exact. A cell that does
    // not parse, such as an empty one, counts as zero.
    for (int row = 0; row < rows; ++row)
        shown = shown.plus(text::Currency::parse(cell(window, row, 4)).value_or(text::Currency())).value();
    EXPECT_EQ(text::Currency::parse(total), shown) << "the totals row sums every row, unread pages included";

    // The old totals must be gone as soon as the command returns, while the separator and the
    // totals row keep their places.
    window->runCommand(u"刷新"_s);
    ASSERT_EQ(model->rowCount(), rows + 2);
    EXPECT_TRUE(totalsRowIsEmpty()) << "a refresh shows no totals of the rows read before";
    ASSERT_TRUE(totalsShown(window));
    EXPECT_EQ(cell(window, rows + 1, 4), total) << "a refresh totals the same columns again";
}

// The receipt summary opened from its menu totals the money taken in the
// current period, arrears of an earlier period paid in it included.
TEST_F(ReportWindow, TheReceiptSummaryTotalsTheArrearsPaidInThePeriod)
{
    // SetUp left the connection closed, so the test opens its own to plant the payments.
    ASSERT_EQ(session::OpenAisConn(), "");
    db::Connection& connection = session::AisConn();
    const QString period = session::GetAisSet(u"FCurrPeriod"_s).toText();
    const QString code = test::firstValue(connection, u"SELECT MIN(用户编号) FROM IC交费"_s);
    // %1 is the current period and %2 the householder. The insert adds a charge of the period
    // before, paid in this one; the update marks the same householder's charge of this period as
    // paid. Both carry the current 缴纳期间, which is what the summary has to go by.
    for (const QString& sql :
         {u"INSERT INTO IC交费 (FPeriod, 用户编号, 本期金额, 应缴金额, 实缴金额, FFlag, 单据编号, 缴纳期间) "
          "VALUES (%1 - 1, '%2', 270.22, 270.22, 270.22, 'Y', 1, %1)"_s,
          u"UPDATE IC交费 SET 实缴金额 = 1515.93, FFlag = 'Y', 单据编号 = 2, 缴纳期间 = %1 "
          "WHERE FPeriod = %1 AND 用户编号 = '%2'"_s})
        ASSERT_FALSE(
            connection.execute(db::Sql::asWritten(sql.arg(period, code), db::Sql::Written::TestPlant{})).isError())
            << sql.toStdString();
    session::CloseAisConn();

    FrmReport* window = open(u"BROWSER"_s, u"402"_s);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "缴费收据汇总表");
    // One row for each planted payment; a summary that went by FPeriod would miss the arrears.
    ASSERT_EQ(window->state().dataRows(), 2);
    EXPECT_EQ(cell(window, 0, 3), QString::number(period.toInt() - 1)) << "the arrears' row";
    ASSERT_TRUE(totalsShown(window));
    // Two data rows at 0 and 1, the separator at 2, the totals at 3.
    EXPECT_EQ(cell(window, 3, 0), "合计");
    // 270.22 of arrears plus 1515.93 of this period gives 1786.15.
    EXPECT_EQ(text::Currency::parse(cell(window, 3, 5)), text::Currency::parse(u"1786.15"_s));
}

TEST_F(ReportWindow, EveryToolBarButtonHasItsCommand)
{
    // Constructed but never opened: the tool bar and the command table exist without a report.
    FrmReport window;
    EXPECT_EQ(window.ToolBar()->keys().size(), 10);
    // Compared with an empty list, so that a failure prints the keys that lack a command.
    EXPECT_EQ(test::keysWithoutCommand(*window.ToolBar(), FrmReport::commands()), QStringList());
}

TEST_F(ReportWindow, AConfirmedDesignerRunsAWorkingCopyThatClosingDeletes)
{
    FakeDesigner::answer = u"OK"_s;
    ASSERT_EQ(session::OpenAisConn(), "");
    // Taken from the data, so the added condition is sure to match a householder.
    FakeDesigner::householder = test::firstValue(session::AisConn(), "SELECT MIN(用户编号) FROM 交费");
    session::CloseAisConn();

    FrmReport* window = open(u"CONDITION"_s, u"400"_s);
    ASSERT_NE(window, nullptr);
    const int workingId = window->state().repNo;
    // The window runs on the working ID, not on 400, once the designer has confirmed.
    EXPECT_EQ(window->state().repId, workingId);
    EXPECT_EQ(window->state().dataRows(), 1);
    EXPECT_EQ(cell(window, 0, 0), FakeDesigner::householder);
    EXPECT_EQ(session::hasWorkingCopy(workingId), true);

    // Closing has to give back three things, checked below: the stored working copy, the slot of
    // its number and the window's hold on the connection.
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(session::hasWorkingCopy(workingId), false);
    EXPECT_FALSE(reportSlots().inUse(workingId));
    EXPECT_EQ(session::current().connRefCount, 0);
}

TEST_F(ReportWindow, AFailedRebuildLeavesTheReportAsItWas)
{
    FrmReport* window = open(u"BROWSER"_s, u"400"_s);
    ASSERT_NE(window, nullptr);
    // Row count and first cell are kept from the good build, to show later that the failed one
    // replaced neither.
    const int rows = window->gridModel()->rowCount();
    const QString first = cell(window, 0, 0);

    FakeDesigner::answer = u"OK"_s;
    // A grouping rule the build refuses: the designer confirms and writes it, and the failure
    // comes only when the report is rebuilt from the working copy.
    FakeDesigner::groupRule = u"1=1 OR 1"_s;
    // Queued before the command, because the message is answered while runCommand is still
    // running.
    dialogs.answerMessage(ui::vbOK);
    window->runCommand(u"设置"_s);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].text.startsWith(u"分组条件"_s));
    EXPECT_EQ(dialogs.messages()[0].title, "查询导向");
    EXPECT_EQ(window->gridModel()->rowCount(), rows);
    EXPECT_EQ(cell(window, 0, 0), first);
    EXPECT_EQ(window->windowTitle(), "本期收费明细表");
    // The grid must go on painting after the failure path as well.
    EXPECT_TRUE(window->FlexGrid1()->updatesEnabled());
}

TEST_F(ReportWindow, RefusalsAndCancelsReleaseWhatTheLoadTook)
{
    // A cancelled designer closes the attempt silently.
    EXPECT_EQ(open(u"CONDITION"_s, u"400"_s), nullptr);
    // The mode slot tells the opener that nothing was opened.
    EXPECT_EQ(session::argArray(u"RepPara").value(1), "ERROR");

    // A right to report 401 alone, so opening 400 is refused.
    session::current().op.rights = u"RP401=T"_s;
    dialogs.answerMessage(ui::vbOK);
    EXPECT_EQ(open(u"BROWSER"_s, u"400"_s), nullptr);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].text, "您无“使用本报表”权限！");
    EXPECT_EQ(dialogs.messages()[0].title, "数据报表");

    session::current().op.rights = u"ALL=T"_s;
    // Ten report windows may be open at once, the same report included; the eleventh is refused
    // with a message.
    for (int n = 0; n < 10; ++n)
        ASSERT_NE(open(u"BROWSER"_s, u"414"_s), nullptr) << n;
    dialogs.answerMessage(ui::vbOK);
    EXPECT_EQ(open(u"BROWSER"_s, u"414"_s), nullptr);
    EXPECT_EQ(dialogs.messages().back().text, "没有足够的资源再运行报表程序。");
    // Frees the second window's number. The cancelled and the forbidden attempts above returned
    // null and were not stored, so index 1 is the second of the ten.
    windows[1]->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    FrmReport* again = open(u"BROWSER"_s, u"414"_s);
    ASSERT_NE(again, nullptr);
    // The freed number is taken again, which shows that the refused eleventh attempt did not hold
    // on to one.
    EXPECT_EQ(again->state().repNo, 1002);
    // One hold for each open window: ten, less the one closed, plus the one reopened. The refused
    // attempts left none behind.
    EXPECT_EQ(session::current().connRefCount, 10);
}

TEST_F(ReportWindow, AnotherAccountSetClosesTheReportWindowsFirst)
{
    FrmReport* window = open(u"BROWSER"_s, u"400"_s);
    ASSERT_NE(window, nullptr);
    QPointer<FrmReport> guard(window);
    // The other account set must exist as a file before the session is pointed at it.
    ASSERT_TRUE(QFile::copy(demoFile(), dir.filePath("OTHER.ZQ")));
    session::current().aisFile = u"OTHER.ZQ"_s;
    // Opening the connection is what notices the changed file and closes the windows that still
    // read the old one.
    ASSERT_EQ(session::OpenAisConn(), "");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
    // The one hold left is the test's own, from the opening just above.
    EXPECT_EQ(session::current().connRefCount, 1);
    session::CloseAisConn();
}

// Runs the command and closes the modal window it opens; the window's
// caption and page count, or nothing when none opened.
struct OpenedPreview {
    QString caption;
    int pages = 0;
};
// The command blocks while its modal window is up, so a timer started beforehand does the looking
// from inside that modal loop.
std::optional<OpenedPreview> previewOf(const std::function<void()>& command)
{
    std::optional<OpenedPreview> seen;
    // Looked for until the command returns: the preview shows once the
    // command's own events are over (the totals made first, a server's
    // reads); a command that opens none leaves nothing behind.
    QTimer poll;
    // With no modal window the cast gives null, and with another kind of dialog too, so the timer
    // simply tries again. It stops before the close, so that no later tick meets the same preview
    // twice.
    QObject::connect(&poll, &QTimer::timeout, &poll, [&seen, &poll] {
        if (auto* preview = qobject_cast<print::PreviewDialog*>(QApplication::activeModalWidget())) {
            poll.stop();
            // Caption and page count are copied while the dialog is still there.
            seen = OpenedPreview{preview->windowTitle(), preview->pageCount()};
            preview->close();
        }
    });
    poll.start(5);
    command();
    return seen;
}

TEST_F(ReportWindow, PreviewsInTheStoredStyleAndExportsTheRows)
{
    // The report is wider than a portrait A4.
    ASSERT_EQ(session::OpenAisConn(), "");
    ASSERT_EQ(billprint::saveReportSettings(session::AisConn(), 400, u"O=2"_s), "");
    session::CloseAisConn();
    FrmReport* window = open(u"BROWSER"_s, u"400"_s);
    ASSERT_NE(window, nullptr);
    const std::optional<OpenedPreview> ordinary = previewOf([window] { window->runCommand(u"预览"_s); });
    ASSERT_TRUE(ordinary);
    EXPECT_EQ(ordinary->caption, "报表打印");
    EXPECT_GT(ordinary->pages, 0);

    const QString file = dir.filePath(u"明细.xlsx"_s);
    dialogs.answerFile(file);
    dialogs.answerMessage(ui::vbOK);
    window->runCommand(u"导出"_s);
    // Exactly one message, from the export: the preview before it raised none.
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].text, "报表导出完成。");
    EXPECT_GT(QFile(file).size(), 0);
    // The file dialog must be the first one shown; std::get throws if it was of another kind.
    const auto& request = std::get<ui::FileDialogRequest>(dialogs.shown().front());
    EXPECT_EQ(request.kind, ui::FileDialogKind::Save);
    EXPECT_TRUE(request.filter.contains(u"*.xlsx"_s));
    // The proposed file name is the report's title.
    EXPECT_TRUE(request.initialPath.endsWith(u"/本期收费明细表.xlsx"_s)) << qPrintable(request.initialPath);

    // Stored styles are read at the next build.
    ASSERT_EQ(session::OpenAisConn(), "");
    ASSERT_EQ(billprint::saveReportSettings(session::AisConn(), 400, u"O=2\r\nDR=收费条"_s), "");
    // Saving alone does not reach a window already open; the refresh rebuilds the report and reads
    // the style anew.
    window->RepRefresh();
    const std::optional<OpenedPreview> slips = previewOf([window] { window->runCommand(u"预览"_s); });
    ASSERT_TRUE(slips);
    EXPECT_EQ(slips->caption, "报表预览");
    EXPECT_GT(slips->pages, ordinary->pages) << "a slip for every row";

    // A style name the program does not know: the refresh accepts it, and only the preview command
    // refuses, with a message and no dialog.
    ASSERT_EQ(billprint::saveReportSettings(session::AisConn(), 400, u"DR=图表"_s), "");
    session::CloseAisConn();
    window->RepRefresh();
    dialogs.answerMessage(ui::vbOK);
    EXPECT_FALSE(previewOf([window] { window->runCommand(u"预览"_s); }));
    // The list keeps growing through the test: the export's message first, this refusal second.
    ASSERT_EQ(dialogs.messages().size(), 2u);
    EXPECT_EQ(dialogs.messages()[1].text, "指定报表打印模式不存在！");
}

TEST_F(ReportWindow, PrintingBeforeTheTotalsArePaintedMakesThemFirst)
{
    FrmReport* window = open(u"BROWSER"_s, u"400"_s);
    ASSERT_NE(window, nullptr);
    // The precondition of the whole case: no paint has made the totals yet, so the preview command
    // has to.
    ASSERT_TRUE(window->state().totalsPending());
    const std::optional<OpenedPreview> preview = previewOf([window] { window->runCommand(u"预览"_s); });
    ASSERT_TRUE(preview);
    EXPECT_FALSE(window->state().totalsPending());
    const int rows = window->state().dataRows();
    EXPECT_EQ(cell(window, rows + 1, 0), "合计");
    EXPECT_FALSE(cell(window, rows + 1, 4).isEmpty());
}

// As shipped, every report of the demo set previews on its stored print settings.
TEST_F(ReportWindow, EveryDemoReportPreviewsOnItsStoredSettings)
{
    for (int id : {400, 401, 402, 403, 410, 411, 412, 413, 414, 415, 416, 417, 110, 120, 121}) {
        FrmReport* window = open(u"BROWSER"_s, QString::number(id));
        ASSERT_NE(window, nullptr) << id;
        const std::optional<OpenedPreview> preview = previewOf([window] { window->runCommand(u"预览"_s); });
        EXPECT_TRUE(preview && preview->pages > 0) << id << ": the report fits its paper";
        // Closed and deleted within the round, so that the windows do not pile up over the fifteen
        // reports.
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A report printed to a queue is a job named by the report's title, as the
// print system lists it beside others.
TEST_F(ReportWindow, APrintedReportsJobIsNamedByItsTitle)
{
    // Stands in for the print system for the rest of the test and records the name of each
    // document sent.
    test::FakePrintSystem cups;
    cups.listed = {u"前台"_s};
    cups.defaultName = u"前台"_s;
    FrmReport* window = open(u"BROWSER"_s, u"400"_s);
    ASSERT_NE(window, nullptr);
    // Trimmed, because the job name is compared with the title without surrounding blanks.
    const QString title = window->lblBT()->text().trimmed();
    ASSERT_FALSE(title.isEmpty());
    dialogs.answerMessage(ui::vbOK);
    // Arranged before the command, since 打印 opens the print settings as a modal dialog and returns
    // only after it closes. The click on button 0 confirms it.
    whenModalShown([](QWidget* settings) { static_cast<billprint::dlgPrnSetup*>(settings)->cmd(0)->click(); });
    window->runCommand(u"打印"_s);
    ASSERT_FALSE(dialogs.messages().empty());
    EXPECT_EQ(dialogs.messages().back().text, u"已送到打印机“前台”。"_s);
    EXPECT_EQ(cups.documents, QStringList{title});
}

TEST_F(ReportWindow, WithoutABuiltReportPrintingAndExportSaySo)
{
    // Never opened, so there is no report behind the commands.
    FrmReport window;
    // One answer for each refused command; a command that stayed silent would leave one over and
    // fail in TearDown.
    dialogs.answerMessage(ui::vbOK);
    dialogs.answerMessage(ui::vbOK);
    window.runCommand(u"预览"_s);
    window.runCommand(u"导出"_s);
    ASSERT_EQ(dialogs.messages().size(), 2u);
    EXPECT_EQ(dialogs.messages()[0].text, "报表没有打开！");
    EXPECT_EQ(dialogs.messages()[0].title, "报表打印");
    EXPECT_EQ(dialogs.messages()[1].text, "报表没有打开！\r\n");
    EXPECT_EQ(dialogs.messages()[1].title, "报表导出");
}

TEST_F(ReportWindow, OnlyTheActiveDocumentHidesTheMainToolBar)
{
    std::unique_ptr<mainwindow::frmMain> main = testing::openDemoMainWindow(dir);
    ASSERT_NE(main, nullptr);
    main->show();
    QApplication::setActiveWindow(main.get());
    main->subGNs(u"业务导航"_s);
    QMdiSubWindow* navigation = main->documentArea()->activeSubWindow();
    ASSERT_NE(navigation, nullptr);
    // Two documents, so that one report window is behind another when the navigation screen comes
    // back.
    for (const char* id : {"400", "401"}) {
        session::ArgArray& para = session::argArray(u"RepPara");
        para[1] = u"BROWSER"_s;
        para[2] = QString::fromUtf8(id);
        para[3] = u"交费"_s;
        ASSERT_TRUE(ui::openWindow(new FrmReport, ui::ShowAs::Document));
        EXPECT_FALSE(main->toolBar()->isVisibleTo(main.get())) << id;
    }
    // The report opened last, 401, is the active document here.
    QMdiSubWindow* report = main->documentArea()->activeSubWindow();

    // Back on the navigation screen, the main window comes back to the front
    // after another window: the report windows behind leave the bar alone.
    main->documentArea()->setActiveSubWindow(navigation);
    EXPECT_TRUE(main->toolBar()->isVisibleTo(main.get()));
    // Activating another window and then the main one again sends activation changes through the
    // main window, to which an inactive report must not react by hiding the bar.
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    QApplication::setActiveWindow(main.get());
    EXPECT_TRUE(main->toolBar()->isVisibleTo(main.get()));

    main->documentArea()->setActiveSubWindow(report);
    EXPECT_FALSE(main->toolBar()->isVisibleTo(main.get()));
    // The main window goes first, then the deletions it leaves pending, and the program folder is
    // cleared last so that it does not carry over into the next test.
    main.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    startup::setProgramFolder(QString());
}

// Ctrl+F4 closes the active document window, from the report's grid as well.
TEST_F(ReportWindow, CtrlF4ClosesTheActiveDocumentWindow)
{
    std::unique_ptr<mainwindow::frmMain> main = testing::openDemoMainWindow(dir);
    ASSERT_NE(main, nullptr);
    main->show();
    QApplication::setActiveWindow(main.get());
    session::ArgArray& para = session::argArray(u"RepPara");
    para[1] = u"BROWSER"_s;
    para[2] = u"400"_s;
    para[3] = u"交费"_s;
    auto* report = new FrmReport;
    ASSERT_TRUE(ui::openWindow(report, ui::ShowAs::Document));
    // Counted with the report open, so exactly one window less is expected afterwards.
    const int documents = int(main->documentArea()->subWindowList().size());
    QPointer<QWidget> shown(report);
    main->activateWindow();
    // Focus and key handling depend on an active window, which the platform may grant late.
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get(), 60000));
    // The key is sent to the grid itself, to show that the grid does not keep Ctrl+F4 for itself.
    report->FlexGrid1()->setFocus();
    QTest::keyClick(report->FlexGrid1(), Qt::Key_F4, Qt::ControlModifier);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(shown.isNull());
    EXPECT_EQ(main->documentArea()->subWindowList().size(), documents - 1);
    main.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    startup::setProgramFolder(QString());
}

TEST_F(ReportWindow, TheListPrintWindowTakesTheOpenersConditionFromItsSlots)
{
    ASSERT_EQ(session::OpenAisConn(), "");
    const int all = test::firstValue(session::AisConn(), u"SELECT Count(*) FROM 楼座"_s).toInt();
    const int area = test::firstValue(session::AisConn(), u"SELECT Count(*) FROM 楼座 WHERE 区域号='01'"_s).toInt();
    session::CloseAisConn();
    // The two counts must differ, and the smaller must not be zero, or a filtered list could not
    // be told from a full or an empty one.
    ASSERT_LT(area, all);
    ASSERT_GT(area, 0);
    // A condition is written field|operator|value. Blanks around it are dropped and <全部> means no
    // restriction. A value with quotes is matched as plain text and finds nothing, while an
    // unknown field or free SQL is refused. The ordinary report window ignores the condition and
    // leaves the slots alone.
    const struct {
        const ReportVariant& variant;
        QString condition;
        int rows; // -1: refused
        bool slotsEmptied;
    } cases[] = {
        {ListPrintVariant, u" 区域号|=|01 "_s, area, true},       {ListPrintVariant, u"区域号|=|<全部>"_s, all, true},
        {ListPrintVariant, u"区域号|=|01' OR '1'='1"_s, 0, true}, {ListPrintVariant, u"没有的字段|=|01"_s, -1, true},
        {ListPrintVariant, u"区域号 = '01'"_s, -1, true},         {ReportWindowVariant, u"区域号|=|01"_s, all, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(qPrintable(c.condition));
        session::ArgArray& para = session::argArray(u"RepPara");
        para[1] = u"BROWSER"_s;
        para[2] = u"302"_s;
        para[3] = para[4] = u"楼座"_s;
        para[5] = c.condition;
        para[6] = u"楼座"_s;
        // Only a refusal shows a message, and an unused answer would fail the fixture's check.
        if (c.rows < 0)
            dialogs.answerMessage(ui::vbOK);
        auto* window = new FrmReport(c.variant);
        QPointer<FrmReport> guard(window);
        const bool shown = ui::openWindow(window, ui::ShowAs::Modeless);
        // Slot 5 is already empty when openWindow returns, even on a refusal, so a later opening
        // cannot pick up a stale condition.
        EXPECT_EQ(para.value(5), c.slotsEmptied ? QString() : c.condition) << "read once, then emptied";
        if (c.rows < 0) {
            EXPECT_FALSE(shown);
            EXPECT_TRUE(dialogs.messages().back().text.contains(u"附加条件"_s))
                << qPrintable(dialogs.messages().back().text);
        } else {
            ASSERT_TRUE(shown);
            EXPECT_EQ(window->state().dataRows(), c.rows);
            window->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Slot 6 is looked at only after the window has been closed and deleted, because it is
        // emptied later than slot 5.
        EXPECT_EQ(para.value(6), c.slotsEmptied ? QString() : u"楼座"_s) << "emptied as it closes";
        EXPECT_EQ(session::current().connRefCount, 0);
    }
}

TEST_P(ReportWindowOnEngines, EveryListPrintsAndPreviewsThroughTheModalListPrintWindow)
{
    // The modal list print is opened through the window registry, so its classes are registered
    // here and removed again at the end.
    registerReportWindows();
    const std::tuple<int, const char*, const char*> lists[] = {{301, "MM区域", "区域列表"},
                                                               {302, "楼座", "楼座列表"},
                                                               {303, "用户", "用户列表"},
                                                               {304, "MM收费项目", "收费项目列表"}};
    for (const auto& [id, table, title] : lists) {
        QString shownTitle;
        // The starting values would fail the checks below, so a callback that never ran cannot
        // pass unnoticed.
        int rows = -1;
        bool owned = true;
        std::optional<OpenedPreview> preview;
        // The window shows once its rows are read, which on a server takes events of their own.
        whenModalShown([&](QWidget* modal) {
            auto* window = qobject_cast<FrmReport*>(modal);
            if (!window) {
                // Closed after the failure is noted, as openListPrint would otherwise wait on the
                // unexpected modal window for ever.
                ADD_FAILURE() << "another window: " << qPrintable(modal->windowTitle());
                modal->close();
                return;
            }
            shownTitle = window->windowTitle();
            rows = window->state().dataRows();
            owned = window->parentWidget() != nullptr;
            // The preview is a second modal window on top of the list window, which is closed only
            // after the preview has gone.
            preview = previewOf([window] { window->runCommand(u"预览"_s); });
            window->close();
        });
        // Returns once the modal window has closed, so the captured values are complete from here
        // on.
        startup::openListPrint(id, QString::fromUtf8(table), u"打印"_s);
        EXPECT_EQ(shownTitle, QString::fromUtf8(title));
        EXPECT_GT(rows, 0) << id;
        EXPECT_FALSE(owned) << id;
        ASSERT_TRUE(preview) << id << ": the list fits its paper";
        EXPECT_GT(preview->pages, 0) << id;
        EXPECT_EQ(session::argArray(u"RepPara").value(4), QString::fromUtf8(table));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(session::current().connRefCount, 0) << id;
    }
    ui::unregisterWindow(u"FrmReportClone"_s);
    ui::unregisterWindow(u"FrmReport"_s);
}

// Runs each TEST_P case once for every engine in BothEngines, with the engine in the case name.
INSTANTIATE_TEST_SUITE_P(Engines, ReportWindowOnEngines, ::testing::ValuesIn(test::BothEngines), test::engineCaseName);

} // namespace
} // namespace wy::reports
