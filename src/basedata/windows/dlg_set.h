#pragma once
// dlgSet, the base-data list window: one window for areas, buildings, fee
// items and auxiliary fee items, householder types and unit-price names,
// the two bill print-style tables and the staff. The opener names the table
// in SetPara(1); a tab strip switches to the table's companions, a grid
// shows the rows, a timer re-reads them.
#include "basedata/list_definitions.h"
#include "basedata/record_writer.h"
#include "platform/db/recordset.h"
#include "platform/ui/window_opener.h"
#include "session/ais_connection.h"
#include "session/windows/ais_conn_hold.h"

#include <QDialog>
#include <QTimer>
#include <functional>
#include <memory>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;

namespace wy::widgets {
class FlexGridModel;
class GridView;
class RecordsetTableModel;
} // namespace wy::widgets

namespace wy::basedata {

class dlgSet : public QDialog, public wy::ui::LoadableWindow {
    Q_OBJECT
public:
    explicit dlgSet(QWidget* parent = nullptr);
    ~dlgSet() override;

    void load() override;
    QString resultSlot() const override;

    // The list shown, for the record commands and the tests.
    const ListDefinition& list() const { return list_; }
    QString listTitle() const { return listTitle_; }
    int recCount() const;
    int rowsShown() const { return rowsShown_; }
    int editTopOffset() const { return editTopOffset_; }
    int editLeftOffset() const { return editLeftOffset_; }
    widgets::GridView* grid() const { return grid_; }
    widgets::RecordsetTableModel* gridModel() const { return model_; }
    db::Recordset* listRs() const { return listRs_.get(); }
    QTimer& refreshTimer() { return timer1_; }
    // FindGridRow of the record commands: a data row by code (and area), -1 when none.
    int findGridRow(QString& code, QString& area, int areaColumn) const;

    void loadListDef();
    void formatGrid();
    // The refresh of the timer and the button 刷新: reads the list again on
    // its row; a failure leaves the rows as they were.
    db::DbError refreshList();
    // The same for the button 刷新 and after a write: a failure is told.
    void refreshListTelling();

private:
    void build();
    void prepareTabs(const QString& table);
    bool loadStaffWindow();
    void applyListGeometry();
    void showFilterPanel();
    void showChargeToPanel();
    void setTabCaptions();
    void setStaffButtons();
    void failLoad(const QString& step, const QString& description);
    void layoutWindow();
    void fillEmptyRows();
    void tabClicked(int index);
    void filterChosen(int index);
    void resetChargeTo();
    void printList();
    // The record commands: the editor opened on a row, the row written
    // through the record writer, the list read again.
    void addRecord();
    void editRecord();
    void deleteRecord();
    RecordWriter recordWriter(db::Connection& connection) const;
    // A record command's write through the writer on its connection: the
    // shared one, or for a fee item on a server whose operators log in as
    // themselves the set's owner's, asked once a run (writeForLogin).
    RecordOutcome written(const std::function<RecordOutcome(RecordWriter&, db::Connection&)>& write);
    QString runEditor(const QString& action, const QString& flag);
    void setEditorPosition();
    QStringList gridRow(int row) const;
    QStringList editorValues() const;
    void storeEditorValues(const QStringList& values);
    int duplicateRow();
    bool reportOutcome(const RecordOutcome& outcome, bool adding);
    // A save through the writer; a fee item's under a progress window with 取消.
    RecordOutcome saved(const std::function<RecordOutcome(RecordWriter&)>& save);
    void showRecord();

    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

    ListDefinition list_;
    QString listTitle_;
    QString stepText_;
    int rowsShown_ = 9;
    int editTopOffset_ = 1100;
    int editLeftOffset_ = 1100;
    int gridTagTwips_ = 0;
    bool staffWindow_ = false;
    session::AisConnHold connectionHold_;
    bool filterLocked_ = false;
    bool minimumTaken_ = false;
    QString tabTag_;

    std::unique_ptr<db::Recordset> listRs_; // replaced whole, so that a failed open keeps the rows shown
    QTimer timer1_;
    QTabBar* tbsOptions_ = nullptr;
    QFrame* tabBody_ = nullptr;
    QLabel* label1_ = nullptr;
    QFrame* pic_[2] = {};
    QComboBox* cboSX_ = nullptr;
    QLineEdit* txtSetHJ_ = nullptr;
    QPushButton* cmdSetHJ_ = nullptr;
    QFrame* frame1_ = nullptr;
    QPushButton* cmdClose_ = nullptr;
    QPushButton* cmdAdd_ = nullptr;
    QPushButton* cmdEdit_ = nullptr;
    QPushButton* cmdDel_ = nullptr;
    QPushButton* cmdPrint_ = nullptr;
    QPushButton* cmdRefresh_ = nullptr;
    widgets::GridView* grid_ = nullptr;
    widgets::RecordsetTableModel* model_ = nullptr;
    widgets::GridView* gridTJ_ = nullptr;
    widgets::FlexGridModel* statsModel_ = nullptr;
};

} // namespace wy::basedata
