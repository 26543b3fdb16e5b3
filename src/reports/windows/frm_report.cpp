/*
 * Shows one report as a grid with a tool bar and runs it from opening to printing or export. The
 * opener leaves a start mode and a report ID in RepPara; load() acts on them, through the period
 * or designer dialog where the mode asks for one, and RepRefresh builds the rows into state_,
 * which the grid, printing and export share. Paged totals are made after the first paint by
 * totalsPass_, or on the spot when printing needs them. Designer changes go to a working copy
 * under repNo, so repId moves from the base report to that copy. releaseHolds undoes what the load
 * took, on close or destruction.
 */
#include "reports/windows/frm_report.h"

#include "billprint/windows/bill_style.h"
#include "billprint/windows/dlg_prn_setup.h"
#include "platform/db/recordset.h"
#include "platform/print/layout_rows.h"
#include "platform/text/numbers.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/screen_centre.h"
#include "platform/ui/twips.h"
#include "platform/ui/window_registry.h"
#include "reports/report_commands.h"
#include "reports/report_slots.h"
#include "reports/windows/report_grid.h"
#include "reports/windows/report_output.h"
#include "services/excel_export.h"
#include "services/settings_text.h"
#include "services/windows/status_text.h"
#include "session/ais_connection.h"
#include "session/ais_settings_cache.h"
#include "session/connection_holders.h"
#include "session/report_definitions.h"
#include "session/session.h"
#include "session/session_events.h"
#include "session/windows/connection_failures.h"
#include "startup/has_right.h"
#include "startup/windows/cancellable_wait.h"
#include "startup/windows/frm_wait.h"
#include "widgets/grid_view.h"
#include "widgets/keyed_tool_bar.h"
#include "widgets/recordset_table_model.h"
#include "widgets/tool_icons.h"
#include "widgets/window_commands.h"

#include <QCloseEvent>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QShortcut>
#include <QStandardPaths>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <cmath>

using namespace Qt::StringLiterals;

namespace wy::reports {

namespace {

const QString LoadTitle = u"数据报表"_s;
const QString BuildTitle = u"查询导向"_s;
const QString PrintTitle = u"报表打印"_s;
// Both the fallback when the settings have no DR entry and the default style handed to
// printByStyle, so the two agree.
const QString OrdinaryStyle = u"普通报表"_s;

// The argument array shared with the opener. Slot 1 brings the start mode and takes the result
// back, 2 is the report ID, 3 and 4 are table words passed on to the designer, and 5 is an extra
// condition read only by variants that have that slot. It is a reference, so a write here is seen
// by whoever reads the array next.
session::ArgArray& repPara()
{
    return session::argArray(u"RepPara");
}

// A twip is 1/1440 inch, so at 96 dots per inch 630 twips come to 42 pixels.
int px(int twips)
{
    return ui::TwipsScale::of().toPixels(twips);
}

} // namespace

// Only builds the empty window; the connection, the report slot and the rows are taken in load().
// The totals callback captures this, and releaseHolds cancels the pass before the window goes.
FrmReport::FrmReport(const ReportVariant& variant)
    : variant_(variant), totalsPass_([this](int generation, const db::DbError& error, const ReportTotals& totals) {
          totalsMade(generation, error, totals);
      })
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(variant_.caption);
    buildControls();
    if (!variant_.documentWindow) {
        // A window of its own, as designed, in the middle of the screen.
        resize(px(11880), px(9195));
        ui::centreOnScreen(this);
    }
    // The context limits Esc to when the focus is in this window or one of its children, so it
    // does not close a neighbouring document window.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
}

FrmReport::~FrmReport()
{
    releaseHolds();
}

void FrmReport::buildControls()
{
    // Without the fill a child widget would not paint the grey of its palette, which shows in the
    // margins round the grid.
    setAutoFillBackground(true);
    QPalette grey = palette();
    grey.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    setPalette(grey);

    toolBar_ = new widgets::KeyedToolBar(this);
    toolBar_->setFixedHeight(px(630));
    toolBar_->setIconSize(QSize(16, 16));
    commands().addTo(*toolBar_);
    connect(toolBar_, &widgets::KeyedToolBar::buttonPressed, this, &FrmReport::runCommand);

    auto* strip = new QWidget(this);
    strip->setFixedHeight(px(720));
    strip->setAutoFillBackground(true);
    QPalette light = strip->palette();
    light.setColor(QPalette::Window, QColor(0xF0, 0xF0, 0xF0));
    strip->setPalette(light);
    lblBT_ = new QLabel(u"综合报表"_s, strip);
    QFont titleFont(u"宋体"_s, 18, QFont::Bold);
    titleFont.setUnderline(true);
    lblBT_->setFont(titleFont);
    lblBT_->move(px(225), px(150));
    lblBT_->adjustSize();

    model_ = new widgets::RecordsetTableModel(this);
    grid_ = new widgets::GridView(this);
    grid_->setModel(model_);
    grid_->setSelectionKind(widgets::GridView::SelectionKind::ByRow);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar_);
    layout->addWidget(strip);
    auto* gridBox = new QHBoxLayout;
    gridBox->setContentsMargins(px(30), px(20), 0, px(400));
    gridBox->addWidget(grid_);
    layout->addLayout(gridBox, 1);
}

// After a successful load the slot still holds a mode word such as BROWSER or SETUP; only a
// failure puts ERROR there.
QString FrmReport::resultSlot() const
{
    return repPara().value(1);
}

void FrmReport::load()
{
    QString errorText;
    // A load that ends cancelled is released as a failed one: openers look for "ERROR" only.
    if (loadSteps(errorText) && repPara().value(1) != u"CANCEL"_s)
        return;
    if (!errorText.isEmpty())
        ui::msgBox(errorText, ui::MsgButtons::OK, ui::MsgIcon::Critical, LoadTitle);
    repPara()[1] = u"ERROR"_s;
}

// True when the window opens; false with the text of the box to show, or an
// empty text for a start the operator cancelled.
bool FrmReport::loadSteps(QString& errorText)
{
    // A failure here returns before holdsConnection_ is set, so releaseHolds will not close a
    // connection that was never opened.
    if (const QString failure = session::OpenAisConn(); !failure.isEmpty()) {
        errorText = u"打开帐套数据库失败！\r\n"_s + failure;
        return false;
    }
    holdsConnection_ = true;
    // Lets the session make this window give up the shared connection: the holds go first, then
    // the window closes. closeEvent runs releaseHolds again, which the cleared token and flags
    // allow for.
    holderToken_ = session::addConnectionHolder([this] {
        releaseHolds();
        close();
    });
    session::ArgArray& para = repPara();
    // Normalised in place, so " browser " matches BROWSER in the comparisons below and for later
    // readers of the slot.
    para[1] = para.value(1).trimmed().toUpper();
    para[2] = para.value(2).trimmed();
    // The condition is taken once and the slot emptied, so the next window opened does not inherit
    // it.
    if (variant_.extraConditionSlot) {
        state_.extraCondition = para.value(5).trimmed();
        para[5] = QString();
    }
    // Both IDs start at the stored report. baseRepId stays there for rights and print settings,
    // while repId moves to the working copy once the designer is confirmed.
    state_.baseRepId = state_.repId = int(std::llround(text::val(para.value(2))));
    // The right's name carries the report number, so report 8888 asks for RP8888. Other reports
    // are checked only when the variant demands it for each one.
    const bool asksRight = variant_.rightForEveryReport || state_.baseRepId == 8888 || state_.baseRepId == 9999;
    if (asksRight && !startup::HasRight(u"RP"_s + QString::number(state_.baseRepId))) {
        errorText = u"您无“使用本报表”权限！"_s;
        return false;
    }
    // The slot number doubles as the ID of this window's working copy, so two open windows do not
    // overwrite each other's definitions. It is taken after the rights check, so a refused
    // operator uses up no slot.
    state_.repNo = reportSlots().take();
    if (state_.repNo == -1) {
        errorText = u"没有足够的资源再运行报表程序。"_s;
        return false;
    }
    state_.period = int(session::GetAisSet(u"FCurrPeriod"_s).asInteger());
    state_.periodOp = u"等于"_s;

    // PERIOD and CONDITION only put a dialog in front: once confirmed, the mode becomes BROWSER
    // and the branch below builds the report. Refusing returns false with no error text, so load()
    // shows no box.
    if (para.value(1) == u"PERIOD"_s) {
        if (periodDialog() == DialogOutcome::Refused)
            return false;
        para[1] = u"BROWSER"_s;
    } else if (para.value(1) == u"CONDITION"_s) {
        if (designerDialog(state_.baseRepId, true) == DialogOutcome::Refused)
            return false;
        para[1] = u"BROWSER"_s;
    }
    if (para.value(1) == u"SETUP"_s) {
        // SETUP builds once after the designer, and the window opens even if that build gives no
        // report; print and export then refuse by themselves.
        if (designerDialog(state_.baseRepId, false) == DialogOutcome::Refused)
            return false;
        RepRefresh();
    } else if (para.value(1) == u"BROWSER"_s) {
        // Builds until there is a report, offering the designer after each build that gave none.
        // For report 12 the first build reads 12; if it fails the designer opens on 12, its 确定
        // stores under repNo, and the next build reads repNo. A further failure reopens the
        // designer on that copy, so earlier edits are kept. Refusing the designer is the way out.
        for (RepRefresh(); !state_.hasReport(); RepRefresh())
            if (designerDialog(state_.repId, false) == DialogOutcome::Refused)
                return false;
    }
    return true;
}

// Talks to the dialog through PeriodPara: slot 1 is the result, 2 the period, 3 the comparison.
// The result is emptied first, so an OK left from an earlier opening cannot count as an answer.
// state_ changes only on OK.
FrmReport::DialogOutcome FrmReport::periodDialog()
{
    session::ArgArray& period = session::argArray(u"PeriodPara");
    period[1] = QString();
    period[2] = QString::number(state_.period);
    period[3] = state_.periodOp;
    if (!ui::openWindowByName(u"dlgPeriodSelect"_s, ui::ShowAs::Modal) || period.value(1) != u"OK"_s)
        return DialogOutcome::Refused;
    state_.period = int(std::llround(text::val(period.value(2))));
    state_.periodOp = period.value(3);
    return DialogOutcome::Confirmed;
}

// sourceId is the definition to load, the working copy or the stored report; what 确定 stores always
// goes under repNo. The caller must rebuild after Confirmed, as nothing is refreshed here.
FrmReport::DialogOutcome FrmReport::designerDialog(int sourceId, bool conditionsOnly)
{
    session::ArgArray& sql = session::argArray(u"SqlPara");
    sql[1] = QString::number(sourceId);
    sql[2] = QString::number(state_.repNo);
    sql[3] = QString::number(state_.baseRepId);
    sql[4] = repPara().value(3);
    sql[5] = u"ERROR"_s; // stays so when no designer answers
    // Every opening writes the second table word, so that the designer never
    // meets one left by another window; it passes it on without reading it.
    sql[6] = repPara().value(4);
    // Written only for the short form; the designer empties this slot as it closes, so a full
    // opening finds it empty.
    if (conditionsOnly)
        sql[7] = u"Condition"_s;
    ui::openWindowByName(u"dlgCtSQL"_s, ui::ShowAs::Modal);
    const QString outcome = sql.value(5);
    if (outcome == u"CANCEL"_s || outcome == u"ERROR"_s)
        return DialogOutcome::Refused;
    // From here on builds read the working copy rather than the stored report.
    state_.repId = state_.repNo;
    return DialogOutcome::Confirmed;
}

QString FrmReport::moneyFormat() const
{
    const text::Value format = session::GetAisSet(u"FCurrencyFormat"_s);
    return format.isNull() || format.isEmpty() ? QString() : format.toText();
}

// Builds the definition under repId from scratch, unlike RepRequery, which runs the present one
// again. state_ is replaced only when the build succeeds, so after a failure the report shown
// before stays usable, and a first build that fails leaves hasReport() false for the loop in
// loadSteps.
void FrmReport::RepRefresh()
{
    services::ShowStatus(u"正在生成报表数据....."_s, this, 11);
    if (variant_.documentWindow) {
        startup::UnloadFrmWait();
        session::argArray(u"WaitPara")[1] = u"正在生成报表数据，请稍等..."_s;
        startup::ShowFrmWait();
    }
    db::Connection& connection = session::AisConn();
    // Read under baseRepId, not repId: print settings belong to the stored report, not to the
    // working copy. A read error is not shown and just leaves them empty.
    if (db::DbError error = session::readReportPrintSettings(connection, state_.baseRepId, state_.printSettings);
        error.isError())
        state_.printSettings.clear();
    ReportBuild build;
    {
        // The braces end the wait before any message box opens. PagedTotals::Later leaves the
        // totals of a paged report pending for showReport to schedule.
        const startup::CancellableWait wait(connection);
        build = buildReport(connection, state_.repId, state_.buildContext(variant_), moneyFormat(), PagedTotals::Later);
    }
    startup::UnloadFrmWait();
    if (build.result == QueryBuild::Result::Built) {
        state_.commit(std::move(build));
        const QString title = state_.query().title;
        lblBT_->setText(title.isEmpty() ? u"综合查询"_s : title);
        lblBT_->adjustSize();
        setWindowTitle(lblBT_->text());
        showReport();
        grid_->setCurrentRow(0);
    } else if (build.result == QueryBuild::Result::Failed) {
        // Only Failed is reported; a result that is neither Built nor Failed ends quietly, with
        // the previous report still in place.
        ui::msgBox(build.message, ui::MsgButtons::OK, ui::MsgIcon::Information, BuildTitle);
    }
    services::ShowStatus(u"就绪"_s, this, 0);
}

void FrmReport::RepRequery()
{
    services::ShowStatus(u"正在生成报表数据....."_s, this, 11);
    const int current = grid_->currentRow();
    db::DbError error;
    {
        db::Connection& connection = session::AisConn();
        const startup::CancellableWait wait(connection);
        error = state_.requery(connection, moneyFormat());
    }
    if (error.isError()) {
        ui::msgBox(u"程序在执行刷新过程中发生错误！\r\n"_s + error.description, ui::MsgButtons::OK,
                   ui::iconOf(ui::MsgKind::Failure), BuildTitle);
    } else {
        showReport();
        // The current row is kept only if it is still a data row: with 10 rows after the refresh,
        // row 9 stays current, while row 10 or a grid without a current row goes back to row 0.
        grid_->setCurrentRow(current >= 0 && current < state_.dataRows() ? current : 0);
    }
    services::ShowStatus(u"就绪"_s, this, 0);
}

void FrmReport::showReport()
{
    const widgets::RedrawGuard redraw(grid_);
    bindReport(state_, *model_);
    if (state_.query().headerTwips && *state_.query().headerTwips > 0)
        grid_->setHeaderHeightTwips(*state_.query().headerTwips);
    grid_->applyModelSizes();
    // The first page is painted before the pass over every row that totals it;
    // a pass over rows read before is of no use any more.
    totalsPass_.cancel();
    // Two steps put the pass after the paint: the single-shot connection waits for one painted
    // frame, and the zero timer lets that paint event finish before startTotals runs.
    if (state_.totalsPending())
        connect(
            grid_, &widgets::GridView::framePainted, this,
            [this] { QTimer::singleShot(0, this, &FrmReport::startTotals); }, Qt::SingleShotConnection);
}

// Checks again because the timer fires later: printing may have made the totals meanwhile, or a
// pass may already be running. The generation travels with the pass and comes back to totalsMade.
void FrmReport::startTotals()
{
    if (state_.totalsPending() && !totalsPass_.running())
        totalsPass_.start(session::AisConn().connectionString(), state_.query(), moneyFormat(), state_.generation());
}

void FrmReport::totalsMade(int generation, const db::DbError& error, const ReportTotals& totals)
{
    if (error.isError()) {
        ui::msgBox(statementFailure(error.number, error.description, error.category == db::ErrorCategory::Interrupted),
                   ui::MsgButtons::OK, ui::MsgIcon::Information, BuildTitle);
        return;
    }
    // takeTotals compares the result with the report now held and has the last word; the totals
    // row is filled only when it accepts them.
    if (state_.takeTotals(generation, totals))
        bindTotals(state_, *model_);
}

// Makes the totals left pending and shows them; false when they are not made
// (the pass failed or Esc stopped it), the totals row staying empty.
bool FrmReport::showTotals()
{
    if (!state_.totalsPending())
        return true;
    // Printing cannot wait for the pass made apart: it makes them now.
    totalsPass_.cancel();
    services::ShowStatus(u"正在生成报表数据....."_s, this, 11);
    db::DbError error;
    {
        // The wait hands out events; the grid, which would read its rows on
        // the connection the pass holds, keeps what it shows meanwhile.
        const widgets::RedrawGuard frozen(grid_);
        db::Connection& connection = session::AisConn();
        const startup::CancellableWait wait(connection);
        error = state_.completeTotals(connection, moneyFormat());
    }
    services::ShowStatus(u"就绪"_s, this, 0);
    if (error.isError()) {
        ui::msgBox(statementFailure(error.number, error.description, error.category == db::ErrorCategory::Interrupted),
                   ui::MsgButtons::OK, ui::MsgIcon::Information, BuildTitle);
        return false;
    }
    bindTotals(state_, *model_);
    return !state_.totalsPending();
}

// The tool bar as it shows, left to right. A confirmed period or designer
// dialog builds the report anew.
const widgets::CommandTable<FrmReport>& FrmReport::commands()
{
    using Command = widgets::WindowCommand<FrmReport>;
    // Makes the handler for both designer buttons. It opens on repId, so a second visit continues
    // from the working copy instead of starting over from the stored report.
    const auto design = [](bool conditionsOnly) -> Command {
        return [conditionsOnly](FrmReport& w) {
            if (w.designerDialog(w.state_.repId, conditionsOnly) == DialogOutcome::Confirmed)
                w.RepRefresh();
            return true;
        };
    };
    const widgets::ToolCommand<FrmReport> separator{};
    // Static, so one table serves every report window; that is why handlers take the window as an
    // argument and capture none.
    static const widgets::CommandTable<FrmReport> table{{
        separator,
        {{u"期间"_s, u"  期间 "_s, u"报表设置"_s, u"new"_s},
         [](FrmReport& w) {
             if (w.periodDialog() == DialogOutcome::Confirmed)
                 w.RepRefresh();
             return true;
         }},
        {{u"条件"_s, u" 条件"_s, {}, u"SQL"_s}, design(true)},
        {{u"打印"_s, u" 打印 "_s, u"打印报表"_s, u"printer"_s},
         [](FrmReport& w) {
             if (!w.refusedWithoutReport())
                 w.printSetup(QString(), true);
             return true;
         }},
        {{u"预览"_s, u"预览"_s, u"打印预览报表"_s, u"preview"_s}, widgets::withKey(&FrmReport::RepPrint, u"预览"_s)},
        {{u"打印设置"_s, u"页面"_s, u"打印页面设置"_s, u"pagesetup"_s},
         [](FrmReport& w) {
             w.printSetup(u"2"_s, false);
             return true;
         }},
        separator,
        {{u"导出"_s, u"导出"_s, u"导出到EXCEL"_s, u"export"_s}, widgets::step(&FrmReport::exportRows)},
        separator,
        // The original bills are not opened from a report: the button does nothing.
        {{u"调阅"_s, u"调阅"_s, u"查看原始单据"_s, u"open"_s}, [](FrmReport&) { return true; }},
        {{u"设置"_s, u"设置"_s, {}, u"edit"_s}, design(false)},
        {{u"刷新"_s, u"刷新"_s, u"刷新报表"_s, u"Refresh"_s}, widgets::step(&FrmReport::RepRequery)},
        separator,
        {{u"关闭"_s, u"关闭"_s, u"关闭"_s, u"close2"_s}, widgets::closing<FrmReport>()},
    }};
    return table;
}

void FrmReport::runCommand(const QString& key)
{
    commands().runTool(*this, key);
}

// Print and preview need a built report; a window opened without one says so.
bool FrmReport::refusedWithoutReport()
{
    if (state_.hasReport())
        return false;
    ui::msgBox(u"报表没有打开！"_s, ui::MsgButtons::OK, ui::MsgIcon::Information, PrintTitle);
    return true;
}

// The print settings dialog on the window's copy of the settings, which it
// keeps whatever the answer; its 保存 stores them for the report.
void FrmReport::printSetup(const QString& firstPage, bool thenPrint)
{
    const billprint::PrnSetupOutcome outcome =
        billprint::openPrnSetup(firstPage, state_.printSettings, QString::number(state_.baseRepId));
    state_.printSettings = outcome.block;
    if (thenPrint && outcome.result == u"OK"_s)
        RepPrint(u"打印"_s);
}

// A hidden column counts as width 0 instead of being skipped, so the ratios stay in step with the
// model's column numbers.
std::vector<double> FrmReport::columnPrintRatios() const
{
    std::vector<int> widths;
    for (int column = 0; column < model_->columnCount(); ++column)
        widths.push_back(grid_->isColumnHidden(column) ? 0 : grid_->columnWidthTwips(column));
    return widthRatios(widths, grid_->font().pointSizeF());
}

// The totals rows lie below the data rows in the model, so a current row at or past dataRows()
// gives nothing, as does no current row.
std::optional<std::vector<QString>> FrmReport::currentRowTexts() const
{
    const int row = grid_->currentRow();
    if (row < 0 || row >= state_.dataRows())
        return std::nullopt;
    std::vector<QString> texts;
    for (int column = 0; column < model_->columnCount(); ++column)
        texts.push_back(model_->text(row, column));
    return texts;
}

void FrmReport::RepPrint(const QString& mode)
{
    if (refusedWithoutReport())
        return;
    // Custom slips are narrowed to the current row. The result replaces the window's own settings,
    // and is in place before the copy below that both layouts use.
    if (services::GetItemValue(state_.printSettings, u"DR"_s, OrdinaryStyle) == u"自定义单据"_s)
        state_.printSettings = narrowToRow(state_.printSettings, state_.query().columns, currentRowTexts());
    // Comes before printedReport, which takes its content from state_; if the totals cannot be
    // made, nothing is printed.
    if (!showTotals())
        return;
    const QString settings = state_.printSettings;
    const PrintedReport report = printedReport(state_, columnPrintRatios(), lblBT_->text());
    // The rows the grid and its totals show, read through a cursor of their own.
    const std::unique_ptr<db::Recordset> rows = state_.rows()->clone();
    print::RecordsetRows layoutRows(*rows);
    billprint::StyledPrint request;
    request.mode = mode;
    request.condition = state_.query().where;
    request.settings = settings;
    request.defaultStyle = OrdinaryStyle;
    request.billPageNumbers = true;
    // Both callbacks borrow report, settings and layoutRows by reference, so they may run only
    // while this function does; request must not be kept for later.
    request.ordinaryReport = [&] {
        outputReport(
            mode, report.title, [&] { return layOutOrdinaryReport(report, settings); }, layoutRows, settings, this);
    };
    request.feeSlip = [&] {
        outputReport(
            mode, report.title, [&] { return layOutFeeSlips(report, settings, variant_.measuredSlipPageNumbers); },
            layoutRows, settings, this);
    };
    billprint::printByStyle(request);
    setFocus();
}

void FrmReport::exportRows()
{
    const QString exportTitle = u"报表导出"_s;
    if (!state_.hasReport()) {
        ui::msgBox(u"报表没有打开！\r\n"_s, ui::MsgButtons::OK, ui::MsgIcon::Critical, exportTitle);
        services::ShowStatus(u"就绪"_s, this, 0);
        return;
    }
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const std::optional<QString> file =
        ui::saveFileDialog(u"另存为"_s, u"EXCEL文件 (*.xlsx)|*.xlsx"_s,
                           QDir(folder).filePath(exportFileName(state_.query().title) + u".xlsx"_s));
    // A cancelled dialog gives no name, and then nothing is written and no message shown.
    if (file && !file->isEmpty()) {
        services::ShowStatus(u"正在报表导出数据....."_s, this, 11);
        // An empty text means success; otherwise it is the reason for the failure, shown as it
        // stands.
        const QString failure = services::ExportToExcel(*file, *state_.rows(), exportColumns(state_.query().columns));
        ui::msgBox(failure.isEmpty() ? u"报表导出完成。"_s : failure);
    }
    services::ShowStatus(u"就绪"_s, this, 0);
}

bool FrmReport::event(QEvent* event)
{
    // The active report window hides the main window's tool bar: as it
    // becomes the active document, and as the main window comes back to the
    // front with it active. That comes back to every document window, so
    // only the active one answers it.
    if (variant_.documentWindow && (event->type() == QEvent::WindowActivate || event->type() == QEvent::Show)) {
        auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
        // Subscribed on Show, when the window already sits in its MDI frame, and once only: a
        // window may be shown many times, and the flag keeps each from adding another connection.
        if (event->type() == QEvent::Show && frame && frame->mdiArea() && !watchesActivation_) {
            watchesActivation_ = true;
            connect(frame->mdiArea(), &QMdiArea::subWindowActivated, this, [this, frame](QMdiSubWindow* active) {
                if (active == frame)
                    hideMainToolBar();
            });
        }
        // Without a frame or an MDI area there is no active document to compare with, so the tool
        // bar is hidden straight away.
        if (!frame || !frame->mdiArea() || frame->mdiArea()->activeSubWindow() == frame)
            hideMainToolBar();
    }
    return QWidget::event(event);
}

void FrmReport::hideMainToolBar()
{
    emit session::events().toolBarWanted(false);
}

// WA_DeleteOnClose destroys the window afterwards, and the destructor calls releaseHolds again.
// Doing it here gives the slot and the connection back at once, without waiting for that deletion.
void FrmReport::closeEvent(QCloseEvent* event)
{
    releaseHolds();
    event->accept();
}

// Gives back what the load took: the rows, the slot, this window's working
// copy and its hold of the shared connection; the list print window also
// empties RepPara(6), as its openers expect. A second run changes nothing.
void FrmReport::releaseHolds()
{
    totalsPass_.cancel();
    if (holderToken_) {
        session::removeConnectionHolder(holderToken_);
        holderToken_ = 0;
    }
    // The model lets go of the rows before the empty build drops them from state_, so the grid is
    // not left showing a recordset that is gone.
    model_->setTrailingRows({});
    model_->setRecordset(nullptr);
    state_.commit(ReportBuild{});
    // Must come before the connection is closed below, since the deletion goes through it. The
    // definition is deleted before the slot is released, so the next window to take that number
    // does not meet this one's copy.
    if (session::isWorkingCopyId(state_.repNo)) {
        (void)session::deleteReportDefinition(session::AisConn(), state_.repNo); // a working copy: kept in memory
        reportSlots().release(state_.repNo);
        state_.repNo = 0;
    }
    // The flag is cleared before the call, so this window gives its hold back once, even if
    // releaseHolds is entered again during the close.
    if (holdsConnection_) {
        holdsConnection_ = false;
        session::closeAisConnShowing();
    }
    if (variant_.extraConditionSlot)
        repPara()[6] = QString();
}

} // namespace wy::reports
