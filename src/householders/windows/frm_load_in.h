#pragma once
// FrmLoadIn, the householder import: householders made from a table of the
// account set, one expression per column of MM用户 evaluated over every
// source row, in one transaction. Only an operator who may open householders
// (CLIENT-SET or CLIENT-ADD) gets the window; it has no argument array and
// closes itself when it refuses to open.
#include "platform/ui/dialog_base.h"
#include "platform/ui/window_opener.h"
#include "session/ais_connection.h"
#include "session/windows/ais_conn_hold.h"

#include <array>

class QLineEdit;
class QToolBar;

namespace wy::widgets {
class FieldNavigator;
} // namespace wy::widgets

namespace wy::householders {

class FrmLoadIn : public ui::DialogBase, public ui::LoadableWindow {
    Q_OBJECT
public:
    static constexpr int BoxCount = 16;
    enum Box { BoxOpened = 12, BoxMaker = 13, BoxPeriod = 14, BoxTable = 15 };

    FrmLoadIn();
    ~FrmLoadIn() override;

    void load() override;
    QString resultSlot() const override { return {}; }

    QWidget* box(int index) const { return txtField_[index]; }
    QToolBar* toolBar() const { return toolBar_; }
    QString text(int index) const;
    void setText(int index, const QString& text);

    // The tool bar's " 导入": the import; on success the form is reset.
    bool runImport();
    void resetImportForm();
    bool confirmDiscard();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showCaption();
    void setNavigationCodes();
    void refuse(const QString& text);

    std::array<QWidget*, BoxCount> txtField_{};
    QLineEdit* opened_ = nullptr; // txtField(BoxOpened), a date
    QToolBar* toolBar_ = nullptr;
    widgets::FieldNavigator* navigator_ = nullptr;
    QString mode_;
    int currentPeriod_ = 0;
    session::AisConnHold connectionHold_;
};

} // namespace wy::householders
