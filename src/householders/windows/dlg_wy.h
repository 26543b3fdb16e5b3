#pragma once
// dlgWY, the householder picker: the householders of the register with their
// type's name, narrowed to an area or a building, from which the opener
// takes one householder's code. WYPara, numbered from 1:
//   (1) in: "获取编码"; out: "OK" after a pick, "CANCEL" after 关闭, "ERROR"
//       when the window cannot start
//   (2) the kind "用户"
//   (3) in: the code to make current; out: the code of the current row
//   (4) out: the name of that row
//   (5), (6) area and building codes to choose; out: those of the last query
//   (7) a name pattern (Like, with % and _) the list is narrowed by; empty for
//       none. It is a pattern, never SQL: the picker quote-doubles it.
#include "platform/db/recordset.h"
#include "platform/ui/dialog_base.h"
#include "platform/ui/window_opener.h"
#include "session/ais_connection.h"
#include "session/windows/ais_conn_hold.h"

#include <QTimer>
#include <memory>

class QComboBox;
class QFrame;
class QPushButton;

namespace wy::widgets {
class GridView;
class RecordsetTableModel;
} // namespace wy::widgets

namespace wy::householders {

class dlgWY : public ui::DialogBase, public ui::LoadableWindow {
    Q_OBJECT
public:
    static constexpr int RowsShown = 18; // list rows the grid shows at a time

    dlgWY();
    ~dlgWY() override;

    void load() override;
    QString resultSlot() const override;

    QComboBox* areaList() const { return cbo_[0]; }
    QComboBox* buildingList() const { return cbo_[1]; }
    widgets::GridView* grid() const { return grid_; }
    widgets::RecordsetTableModel* gridModel() const { return model_; }
    QTimer& refreshTimer() { return timer1_; }

    // The buttons 筛选>>> and 刷新, and a pick of the current row.
    void query();
    // Reads the list again; a failure leaves the rows as they were.
    db::DbError refresh();
    void pick();
    // The record row whose code is the given one (trimmed), -1 when none.
    int findCodeRow(const QString& code) const;

protected:
    void done(int result) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void layoutWindow();
    void fillAreas();
    void fillBuildings();
    void formatGrid();
    void fitColumnsToRowsInView();
    void failQuery(const QString& description);

    QString errStep_;
    session::AisConnHold connectionHold_;
    bool minimumTaken_ = false;
    bool unloaded_ = false;
    std::unique_ptr<db::Recordset> list_;
    QTimer timer1_;
    QFrame* pic_[2] = {};
    QComboBox* cbo_[2] = {};
    QPushButton* cmdGO_ = nullptr;
    QPushButton* cmdRefresh_ = nullptr;
    QPushButton* cmdClose_ = nullptr;
    widgets::GridView* grid_ = nullptr;
    widgets::RecordsetTableModel* model_ = nullptr;
};

} // namespace wy::householders
