#pragma once
// The report designer ("查询导向"): a modal dialog that edits one stored report
// definition, its title, query table, fixed and ad hoc conditions and output
// columns. Report windows open it by name through SqlPara: (1) the ID to
// load, (2) the window's working ID, which 确定 stores under, (3) the report's
// own ID, which 保存 stores under, (4) the table word for a definition without
// one, (5) the result "OK", "CANCEL" or "ERROR", (6) the window's second
// table word, not read here, (7) "Condition" for the conditions-only form,
// emptied when the dialog closes.
//
// In the conditions-only form an operator without the right to design reports
// sees the fixed conditions but cannot change them, and a save keeps those
// the definition was loaded with.
#include "platform/ui/dialog_base.h"
#include "platform/ui/window_opener.h"
#include "reports/field_dictionary.h"
#include "reports/windows/condition_grid.h"
#include "reports/windows/output_grid.h"
#include "session/ais_connection.h"
#include "session/windows/ais_conn_hold.h"

#include <QPointer>
#include <memory>

class QComboBox;
class QCompleter;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace wy::widgets {
class FlexGridModel;
class GridView;
class OverlayEditorHost;
} // namespace wy::widgets

namespace wy::reports {

class ConditionValuePanel;

class dlgCtSQL : public ui::DialogBase, public ui::LoadableWindow {
    Q_OBJECT
public:
    dlgCtSQL();
    ~dlgCtSQL() override;

    void load() override;
    QString resultSlot() const override;

    bool conditionsOnly() const { return conditionsOnly_; }
    bool basicConditionsLocked() const { return basicLocked_; }
    const QString& queryTable() const { return queryTable_; }
    int sourceId() const { return sourceId_; }

    // The commands, as their buttons run them.
    bool CmdSave_Click();
    void CmdOK_Click();
    void CmdCancel_Click();
    void CmdDR_Click();
    void CmdAll_Click();
    void CmdInsert_Click(int grid);
    void CmdDel_Click(int grid);
    void CmdOut_Click(int button);
    // A table chosen in the query-table box.
    void tableChosen();

    // The definition as the dialog holds it now.
    ReportDesign design() const;

    QLineEdit* txtSqlName() const { return txtSqlName_; }
    QComboBox* CboTable() const { return cboTable_; }
    widgets::GridView* FlexGrid1(int grid) const { return condViews_[grid]; }
    widgets::FlexGridModel* conditionModel(int grid) const { return condModels_[grid]; }
    widgets::GridView* FlexGrid2() const { return outView_; }
    widgets::FlexGridModel* outputModel() const { return outModel_; }
    QComboBox* CboFilter(int index) const { return cboFilter_[index]; }
    QComboBox* CboFld(int index) const { return cboFld_[index]; }
    QLineEdit* txtInput(int index) const { return txtInput_[index]; }
    QComboBox* DataCombo1() const { return dataCombo_; }
    ConditionValuePanel* valuePanel() const { return valuePanel_; }
    QPushButton* button(const QString& caption) const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    QPushButton* addCommand(const QString& caption, const QString& tip, const QRect& twips);
    void buildHeading();
    void buildConditionGrid(int k);
    void buildConditionEditors();
    void buildOutputGrid();
    void buildOutputEditors();
    void connectEditorRules();
    void fail(const QString& message);
    bool loadDefinition(int id);
    // Empties a condition grid for a new definition.
    void resetConditionGrid(int grid);
    void fitChooser(int grid, int column, QComboBox* chooser);
    // The caption names the definition by its title box and the ID it is kept under.
    void showCaption(int id);
    void loadFieldList(const QString& displayName);
    void arrangeConditionsOnly();
    void showAdhocHeader(bool shown);
    bool save(int id);
    void unload();
    void commitEditors();

    int editedConditionGrid() const;
    int editedConditionRow() const;
    int currentConditionRow(int grid) const;
    void markCurrentConditionRow(int grid, int row);
    void openConditionEditor(int grid, const QModelIndex& target);
    void conditionCommitted(int grid, int row, int column, QWidget* editor);
    void openOutputEditor(int row, int column);
    void outputCommitted(int row, int column, QWidget* editor);
    int fieldType(const QString& field) const;
    bool outputKey(QLineEdit* box, QKeyEvent* key);

    session::AisConnHold hold_;
    int sourceId_ = 0;
    int workId_ = 0;
    int baseId_ = 0;
    QString defaultTable_;
    bool conditionsOnly_ = false;
    bool basicLocked_ = false;
    bool unloaded_ = false;
    QString queryTable_;
    QString rememberedTable_; // the display name of the query table
    QString printBlock_;
    QString optionsBlock_;
    std::vector<DesignCondition> loadedBasic_;
    FieldDictionary dictionary_;

    QFrame* picture1_ = nullptr;
    QLineEdit* txtSqlName_ = nullptr;
    QToolButton* cmdDR_ = nullptr;
    QLabel* label4_ = nullptr;
    QComboBox* cboTable_ = nullptr;
    QPushButton* cmdSave_ = nullptr;
    QPushButton* cmdOK_ = nullptr;
    QPushButton* cmdCancel_ = nullptr;
    QPushButton* cmdAll_ = nullptr;
    QPushButton* cmdDel_[2] = {};
    QPushButton* cmdInsert_[2] = {};
    widgets::GridView* condViews_[2] = {};
    widgets::FlexGridModel* condModels_[2] = {};
    std::unique_ptr<ConditionGrid> condGrids_[2];
    widgets::OverlayEditorHost* condHosts_[2] = {};
    QRect adhocPlace_;
    int adhocButtonTops_[2] = {};
    QLabel* label1_ = nullptr;
    QToolButton* cmdOut_[4] = {};
    widgets::GridView* outView_ = nullptr;
    widgets::FlexGridModel* outModel_ = nullptr;
    std::unique_ptr<OutputGrid> outGrid_;
    widgets::OverlayEditorHost* outHost_ = nullptr;
    QPushButton* command1_ = nullptr;
    QLineEdit* txtTemp_ = nullptr;

    QComboBox* cboFilter_[3] = {};
    QComboBox* dataCombo_ = nullptr;
    QPointer<QCompleter> codeCompletion_; // the code list's own, off for a pattern
    QComboBox* cboYesNo_ = nullptr;
    ConditionValuePanel* valuePanel_ = nullptr;
    QComboBox* cboFld_[3] = {};
    QLineEdit* txtInput_[4] = {};
};

} // namespace wy::reports
