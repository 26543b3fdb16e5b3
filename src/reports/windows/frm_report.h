#pragma once
// The report window: a document window of the main window that runs one
// stored report definition and shows its rows with a totals row. Openers fill
// RepPara ((1) mode "PERIOD", "CONDITION", "SETUP" or "BROWSER", (2) report
// ID, (3) query table for the designer) and open it by name; a load that
// fails writes "ERROR" into RepPara(1).
#include "platform/ui/window_opener.h"
#include "reports/report_state.h"
#include "reports/report_variant.h"
#include "reports/totals_pass.h"
#include <QWidget>
#include <optional>

class QLabel;

namespace wy::widgets {
template <class Window>
class CommandTable;
class GridView;
class KeyedToolBar;
class RecordsetTableModel;
} // namespace wy::widgets

namespace wy::reports {

class FrmReport : public QWidget, public ui::LoadableWindow {
    Q_OBJECT
public:
    explicit FrmReport(const ReportVariant& variant = ReportWindowVariant);
    ~FrmReport() override;

    void load() override;
    QString resultSlot() const override;

    // The tool bar's buttons with their keys ("期间", "条件", "打印", "预览",
    // "打印设置", "导出", "调阅", "设置", "刷新", "关闭"), texts and commands.
    static const widgets::CommandTable<FrmReport>& commands();
    void runCommand(const QString& key);
    // Prints ("打印") or previews ("预览") the report in the style its print settings name.
    void RepPrint(const QString& mode);
    // Builds the report of RepID anew; a failed build changes nothing shown.
    void RepRefresh();
    // Reads the rows again with the same statement and totals them again.
    void RepRequery();

    const ReportState& state() const { return state_; }
    widgets::GridView* FlexGrid1() const { return grid_; }
    widgets::RecordsetTableModel* gridModel() const { return model_; }
    QLabel* lblBT() const { return lblBT_; }
    widgets::KeyedToolBar* ToolBar() const { return toolBar_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    enum class DialogOutcome { Confirmed, Refused };
    void buildControls();
    bool loadSteps(QString& errorText);
    DialogOutcome periodDialog();
    DialogOutcome designerDialog(int sourceId, bool conditionsOnly);
    void showReport();
    // Totals left pending: made apart while the operator goes on (startTotals),
    // or at once when a print needs them (showTotals).
    void startTotals();
    void totalsMade(int generation, const db::DbError& error, const ReportTotals& totals);
    bool showTotals();
    void printSetup(const QString& firstPage, bool thenPrint);
    void exportRows();
    void hideMainToolBar();
    bool refusedWithoutReport();
    std::vector<double> columnPrintRatios() const;
    std::optional<std::vector<QString>> currentRowTexts() const;
    void releaseHolds();
    QString moneyFormat() const;

    const ReportVariant& variant_;
    ReportState state_;
    TotalsPass totalsPass_;
    widgets::KeyedToolBar* toolBar_ = nullptr;
    QLabel* lblBT_ = nullptr;
    widgets::GridView* grid_ = nullptr;
    widgets::RecordsetTableModel* model_ = nullptr;
    bool holdsConnection_ = false;
    bool watchesActivation_ = false;
    int holderToken_ = 0;
};

} // namespace wy::reports
