#pragma once
// FrmHouseHolderIn, the new-householder dialog: householders opened one
// after the other in the current period, each saved with its fee row of the
// period, its master row and the referenced marks in one transaction.
// HouseHolderInPara(1) reads "ERROR" when the dialog refuses to open.
#include "platform/ui/dialog_base.h"
#include "platform/ui/window_opener.h"
#include "session/ais_connection.h"
#include "session/windows/ais_conn_hold.h"

#include <array>

class QPushButton;
class QToolBar;

namespace wy::widgets {
class FieldNavigator;
} // namespace wy::widgets

namespace wy::householders {

class HouseholderPanel;

class FrmHouseHolderIn : public ui::DialogBase, public ui::LoadableWindow {
    Q_OBJECT
public:
    FrmHouseHolderIn();
    ~FrmHouseHolderIn() override;

    void load() override;
    QString resultSlot() const override;

    HouseholderPanel* panel() const { return panel_; }
    QPushButton* button(int index) const { return cmd_[index]; } // 0 取消, 1 确定, 2 保存并新增
    QToolBar* toolBar() const { return toolBar_; }
    int period() const { return period_; }

    // Prepares the next entry: the first clears everything, later ones keep
    // the number, address, lists, floor, unit, floor area and opening date.
    void prepareNew();
    // Checks the entry and writes it; true when written.
    bool saveNewHouseholder();
    bool confirmDiscard();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showCaption();
    void setNavigationCodes();
    bool validateField(QWidget* control);
    void saveAndNew();

    HouseholderPanel* panel_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    std::array<QPushButton*, 3> cmd_{};
    widgets::FieldNavigator* navigator_ = nullptr;
    QString mode_;
    int period_ = 0;
    session::AisConnHold connectionHold_;
};

} // namespace wy::householders
