#pragma once
// "审计记录": ADMIN reads the trail a set on a server keeps of every change
// of money, operators and rights (accountsets/audit_trail.h), filtered by
// date, operator, householder and table, and exports it to a workbook. A set
// in a file keeps none, which the window says instead of opening.
#include "accountsets/audit_trail.h"
#include "platform/ui/dialog_base.h"
#include "platform/ui/window_opener.h"

#include <vector>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace wy::accountsets {

class FrmAuditTrail : public ui::DialogBase, public ui::LoadableWindow {
public:
    FrmAuditTrail();

    void load() override;
    QString resultSlot() const override;

    QPushButton* queryButton() const { return query_; }
    QTableWidget* grid() const { return grid_; }
    QComboBox* tableBox() const { return table_; }
    QLineEdit* householderBox() const { return householder_; }
    QLabel* stateLabel() const { return state_; }

private:
    TrailFilter filter() const;
    // Reads apart under a wait with 取消; false when it failed or was stopped (said why).
    bool read(bool all, std::vector<TrailRow>& rows, bool& truncated);
    void runQuery();
    void exportRows();

    QDateEdit* from_ = nullptr;
    QDateEdit* to_ = nullptr;
    QComboBox* login_ = nullptr;
    QLineEdit* householder_ = nullptr;
    QComboBox* table_ = nullptr;
    QPushButton* query_ = nullptr;
    QPushButton* export_ = nullptr;
    QTableWidget* grid_ = nullptr;
    QLabel* state_ = nullptr;
    QString result_;
};

} // namespace wy::accountsets
