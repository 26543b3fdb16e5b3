#pragma once
// Keyboard navigation of a data-entry window. Each control carries the code
// of the control that Enter and Down move to (WhatsThisHelpID) and of the one
// Up moves to (HelpContextID); the window maps code ranges to its control
// arrays. A changed field is checked before the focus leaves it. A pick-only
// list keeps Up and Down (and Left and Right as them) to choose its items, as
// a list does; Enter moves on from it.
#include <QObject>
#include <QPointer>
#include <functional>
#include <vector>

class QWidget;

namespace wy::widgets {

enum class MoveWord { Enter, Down, Up };

class FieldNavigator : public QObject {
public:
    enum class ArrayKind {
        Entry, // fields the operator edits (txtField, CboField, ChkField …): checked before leaving
        Other, // buttons, grids: passed over by the check
    };

    // The window's check of a changed field: trims and checks the value, shows
    // its own message and returns false when the value is wrong.
    using FieldCheck = std::function<bool(QWidget* control)>;

    // Codes from messageFrom on that name no array bring the message
    // "不存在该控件种类!". Installs the window's key handling: Enter, Down and
    // Up without Shift, Ctrl or Alt move from a control of the arrays.
    FieldNavigator(QWidget* window, int messageFrom);

    // Codes firstCode … firstCode + width - 1 name the controls in order. Text
    // boxes and editable combo boxes of an Entry array mark themselves changed
    // (DataChanged) whenever their text changes.
    template <class Range>
    void addArray(int firstCode, const Range& controls, ArrayKind kind, int width = 100)
    {
        addControls(firstCode, std::vector<QWidget*>(std::begin(controls), std::end(controls)), kind, width);
    }
    void setFieldCheck(FieldCheck check) { check_ = std::move(check); }
    // Only one step, without passing over hidden or disabled controls.
    void setSingleStep(bool single) { singleStep_ = single; }
    // Whether a text box that gets the focus this way has its text selected.
    void setSelectsText(bool selects) { selectsText_ = selects; }
    // Fields checked only when Enter, Down or Up leaves them: Tab and the
    // mouse take the focus away and leave the change unchecked (a field whose
    // check does the work, such as loading a householder, does it when asked).
    void setCheckedOnMoveOnly(std::vector<QWidget*> controls) { moveOnly_ = std::move(controls); }

    // True when the control may be left: it is not an entry field, it is
    // unchanged, or its value passed the window's check (which clears every
    // field's DataChanged). A failed check marks the field changed again.
    bool ValidateField(QWidget* control);
    void ClearDataChanged();

    struct Found {
        QWidget* control = nullptr;
        bool focused = false; // false: hidden or disabled, to be passed over
    };
    // The control of a code, focused (and its text selected) when it can take
    // the focus. NoNeighbour, a code past an array's end or outside every array
    // give nothing.
    Found GetControlByCode(int code);

    // Checks the control, then walks the codes in the word's direction past
    // hidden and disabled controls (at most 100 steps) to the next control.
    void MoveFocus(QWidget* control, MoveWord word);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct ControlArray {
        int firstCode;
        int width;
        ArrayKind kind;
        std::vector<QWidget*> controls;
    };

    void addControls(int firstCode, std::vector<QWidget*> controls, ArrayKind kind, int width);
    const ControlArray* arrayOf(const QWidget* control) const;
    QWidget* arrayControlAt(QWidget* widget) const;
    bool leavingFails(QWidget* target);
    bool checkedOnLeaving(QWidget* control) const;
    bool stepList(QWidget* control, int key);

    QPointer<QWidget> window_;
    int messageFrom_;
    std::vector<ControlArray> arrays_;
    std::vector<QWidget*> moveOnly_;
    FieldCheck check_;
    bool singleStep_ = false;
    bool selectsText_ = true;
    bool steppingList_ = false;
};

} // namespace wy::widgets
