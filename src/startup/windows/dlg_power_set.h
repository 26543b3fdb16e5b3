/*
 * Declares the window that ties the rights model to its controls. An opener calls load and then
 * reads resultSlot; the public accessors hand out the controls and a read-only view of the model.
 * The controls are children of the window or of its boxes, so Qt deletes them and the pointers
 * here own nothing.
 */
#pragma once
// The rights editor: choose a system operator, tick or clear that operator's
// rights on four tabs, and store them. PowerPara: (2) result, empty after a
// successful load or "ERROR"; (3) the tab to show, from 1.
#include "platform/ui/dialog_base.h"
#include "platform/ui/window_opener.h"
#include "session/ais_connection.h"
#include "session/windows/ais_conn_hold.h"
#include "startup/rights_editor_model.h"
#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;
class QTabBar;

namespace wy::startup {

class dlgPowerSet : public ui::DialogBase, public ui::LoadableWindow {
public:
    dlgPowerSet();
    ~dlgPowerSet() override;

    void load() override;
    QString resultSlot() const override;

    const RightsEditorModel& model() const { return model_; }
    // The accessors taking an index do not check it; it must lie within the array behind them.
    QCheckBox* chkField(int box) const { return chkField_[std::size_t(box)]; }
    QComboBox* operatorCombo() const { return cboField_; }
    QPushButton* cmd(int index) const { return cmd_[std::size_t(index)]; }
    QPushButton* cmdSelect(int index) const { return cmdSelect_[std::size_t(index)]; }
    QTabBar* tabs() const { return tbsOptions_; }
    QGroupBox* frame(int index) const { return frames_[std::size_t(index)]; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildTabArea();
    void buildOperatorPanel();
    void buildButtons();
    void placeBox(int box);

    void fail(const QString& stepText, const QString& description);
    void selectTab(int index);
    void setFieldsLocked(bool locked);
    void showHolders();
    void chooseOperator();
    void selectAll(bool ticked);
    void editOrSave();
    void cancel();
    // Both key handlers return true when the key is used up and must go no further.
    bool formKey(QKeyEvent* event);
    bool operatorComboKey(QKeyEvent* event);

    // Holds the ticks and the edit state; the check boxes only display them.
    RightsEditorModel model_;
    // Indexed like rightsBoxes(), hidden boxes included.
    std::array<QCheckBox*, RightsBoxCount> chkField_{};
    // Indexed by frameOf, not by tab number.
    std::array<QGroupBox*, 5> frames_{};
    std::array<QPushButton*, 3> cmd_{};
    std::array<QPushButton*, 2> cmdSelect_{};
    QComboBox* cboField_ = nullptr;
    QGroupBox* operatorPanel_ = nullptr;
    QTabBar* tbsOptions_ = nullptr;
    session::AisConnHold connectionHold_;
};

} // namespace wy::startup
