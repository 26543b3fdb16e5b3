#pragma once
// The designer's value editor laid over a condition's value cell: a mode list
// ("<全部>", "<空值>", "今天" …, "<指定>") and, in 指定 mode, the value
// controls of the field's kind (number or text boxes, date and time pickers,
// period boxes with the period menu), one or two of them for a range, "至"
// between. The mode list stays reachable at the right while the values show.
// What it composes is the value text of condition_editing.h.
#include "reports/condition_editing.h"

#include <QFrame>
#include <memory>

class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;

namespace wy::reports {

// A mode list takes no typed key: Left and Right step its choice, as a pick
// does; Enter, Esc and Tab go on to the dialog; every other key is dropped.
void takeModeListKeys(QComboBox* list);

class ConditionValuePanel : public QFrame {
    Q_OBJECT
public:
    explicit ConditionValuePanel(QWidget* parent = nullptr);
    ~ConditionValuePanel() override;

    // Opens on a cell's text: a mode word shows in the list, any other text in
    // the value controls. comparison gives the boxes their hint.
    void open(const ValueEditing& editing, const QString& text, const QString& comparison);
    // The value text shown: the mode word, or the values composed.
    QString valueText() const;
    // Why the values typed cannot be taken; empty when they can.
    QString problem() const;
    bool specifying() const;
    QComboBox* modeList() const { return mode_; }
    // Gives the period menu back (the dialog's unload).
    void releasePeriodMenu();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void modeChosen();
    void showValues(const QString& text);
    void layOut();
    void pickPeriod(int box);

    ValueEditing editing_;
    QComboBox* mode_;
    QWidget* values_;
    QLineEdit* boxes_[2];
    QDateTimeEdit* moments_[2];
    QToolButton* periodButtons_[2];
    QLabel* to_;
    std::unique_ptr<QMenu> periodMenu_;
};

} // namespace wy::reports
