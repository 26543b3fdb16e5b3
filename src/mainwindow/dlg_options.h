#pragma once
// The options dialog: the operator-settable columns of the account set's
// settings row, on two pages, read-only while the account set holds a past
// year; for ADMIN alone a third, the set's backups (accountsets/windows/
// backup_settings_page.h). OptionsPara: (2) result, (3) the page to show.
#include "platform/ui/dialog_base.h"
#include "platform/ui/window_opener.h"
#include "session/ais_connection.h"
#include "session/windows/ais_conn_hold.h"
#include <array>

class QComboBox;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace wy::widgets {
class FieldNavigator;
} // namespace wy::widgets

namespace wy::accountsets {
class BackupSettingsPage;
} // namespace wy::accountsets

namespace wy::mainwindow {

class dlgOptions : public wy::ui::DialogBase, public wy::ui::LoadableWindow {
    Q_OBJECT
public:
    static constexpr int FieldCount = 15; // txtField(0) … txtField(14); there is no element 3

    dlgOptions();
    ~dlgOptions() override;

    void load() override;
    QString resultSlot() const override;

    QWidget* field(int index) const { return txtField_[index]; }
    QComboBox* combo(int index) const { return cboField_[index]; }
    QPushButton* button(int index) const { return cmd_[index]; }
    QTabWidget* tabs() const { return tbsOptions_; }
    // ADMIN's page of the set's backups; none for any other operator.
    accountsets::BackupSettingsPage* backupPage() const { return backupPage_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildGeneralPage(QWidget* page);
    void buildLateFeePage(QWidget* page);
    bool valuesFitColumns();
    void setNavigationCodes();
    bool validateField(QWidget* control);
    void SetFieldsLocked(bool locked);
    void selectCombo(int combo, int item);
    bool save();
    void fail(const QString& stepText, const QString& description = {});
    QWidget* companionOf(const QComboBox* combo) const;

    std::array<QWidget*, FieldCount> txtField_{};
    QPlainTextEdit* noRule_ = nullptr; // txtField(14), the number rule
    std::array<QComboBox*, 2> cboField_{};
    std::array<QPushButton*, 3> cmd_{};
    QTabWidget* tbsOptions_ = nullptr;
    accountsets::BackupSettingsPage* backupPage_ = nullptr;
    wy::widgets::FieldNavigator* navigator_ = nullptr;
    bool closingFlag_ = false;
    wy::session::AisConnHold connectionHold_;
};

} // namespace wy::mainwindow
