#pragma once
// The householder edit panel shared by the register and the new-householder
// dialog: the text boxes bound by column name to the view 用户, the area,
// building and type lists that write their codes into hidden boxes, the
// number rule that cuts a typed number into area, building, unit and floor,
// and the date box check. The windows place the controls and give them their
// navigation codes; the behaviour is the panel's.
#include "householders/householder_fields.h"
#include "householders/number_rule.h"

#include <QFrame>
#include <array>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;

namespace wy::db {
class Connection;
class Recordset;
} // namespace wy::db

namespace wy::householders {

// Indexes of the boxes (txtField) and lists (CboField).
enum PanelBox {
    BoxNumber = 0,
    BoxName = 1,
    BoxAddress = 2,
    BoxArea = 3,
    BoxBuilding = 4,
    BoxPhone = 5,
    BoxType = 6,
    BoxLayout = 7,
    BoxOverview = 8,
    BoxRemark = 9,
    BoxOpened = 10,
    BoxCancelledOrMaker = 11,
    BoxFloor = 12,
    BoxFloorArea = 13,
    BoxUnit = 14,
    BoxCount = 15
};
enum PanelList { ListArea = 0, ListBuilding = 1, ListType = 2, ListCount = 3 };

enum class PanelKind {
    Register, // box 11 is 注销日期
    Entry,    // box 11 is 制单人, read-only; the address takes any text
};

class HouseholderPanel : public QFrame {
    Q_OBJECT
public:
    HouseholderPanel(PanelKind kind, QWidget* parent);

    QLineEdit* box(int index) const { return boxes_[index]; }
    QComboBox* list(int index) const { return lists_[index]; }
    QLabel* label(int index) const { return labels_[index]; }
    QLabel* listLabel(int index) const { return listLabels_[index]; }
    const std::array<QLineEdit*, BoxCount>& boxes() const { return boxes_; }
    const std::array<QComboBox*, ListCount>& lists() const { return lists_; }
    QString text(int index) const;
    void setText(int index, const QString& text);

    // Binds the boxes to the view's columns (type marks and byte limits) and
    // fills the area and type lists. Empty, or the failure's text.
    QString prepare(db::Connection& connection);
    void setRule(std::vector<NoRuleItem> rule) { rule_ = std::move(rule); }

    // The current row's columns, or every box empty without one; the lists
    // follow the hidden code boxes.
    void showRow(const db::Recordset* row);
    void clearFields();
    // Locks or unlocks the boxes the operator types in and the lists; clears
    // the changed marks.
    void setFieldsLocked(bool locked);
    void clearDataChanged();
    void trimAll();
    HouseholderFields fields() const;

    // Chooses the list's first item whose code is the given one (none when
    // no item has it) and runs the list's choice handling.
    void chooseByCode(int list, const QString& code);
    // The number rule over the number box's text.
    void applyNoRule();
    // An empty text passes; a date is rewritten as yyyy-mm-dd; anything else
    // is refused with "输入单据日期无效。" and emptied.
    bool checkDateBox(int index);

    // Places a box (or a list, with index ≥ 100 as 100 + list) with its label
    // on parent at the given twips.
    void place(int index, QWidget* parent, int left, int top, int labelWidth, int boxWidth);

private:
    void chosen(int list, int index);
    void fillBuildings();
    bool eventFilter(QObject* watched, QEvent* event) override;

    PanelKind kind_;
    std::array<QLineEdit*, BoxCount> boxes_{};
    std::array<QLabel*, BoxCount> labels_{};
    std::array<QComboBox*, ListCount> lists_{};
    std::array<QLabel*, ListCount> listLabels_{};
    std::vector<NoRuleItem> rule_;
    db::Connection* connection_ = nullptr;
};

// The date box check: an empty text passes; a date is rewritten as
// yyyy-mm-dd; anything else is refused with "输入单据日期无效。" and emptied.
bool checkDateText(QLineEdit* box);

// Items of a list: the code cut or blank-padded to width, "|", the name.
QString codeListItem(const QString& code, const QString& name, int width);

} // namespace wy::householders
