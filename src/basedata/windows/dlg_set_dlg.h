#pragma once
// dlgSet_Dlg, the record editor of the base data: one modal window that
// edits one row of a base table (or the charge-to setting) for the list
// window. SetDlgPara: (1) the action 增加, 修改 or 浏览, (2) the table word in
// and the result out, (3) top and (4) left in twips, (5) the row's FFlag,
// (6) onward the field values. The load builds one label and one box per
// field and lets the table's section caption them and lay check boxes,
// combo boxes or a password box over some of them; OK returns the boxes'
// texts. The editor writes no table.
#include "basedata/record_editor_checks.h"
#include "basedata/record_editor_layout.h"
#include "platform/ui/dialog_base.h"
#include "platform/ui/window_opener.h"

#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace wy::widgets {
class FieldNavigator;
} // namespace wy::widgets

namespace wy::basedata {

// Navigation codes of the control arrays.
inline constexpr int kComboCode = 100;
inline constexpr int kButtonCode = 200;
inline constexpr int kCheckCode = 300;
inline constexpr int kPasswordCode = 500;

enum class FieldLock { Never, WhenFlagged, WhenFlaggedOrViewing, UnlessAdding, Always };

// One field as a section sets it up.
struct FieldSpec {
    FieldSpec(int field, QString caption, int maxBytes = 0, int widthUnits = 8, QString tag = {},
              Qt::Alignment alignment = Qt::AlignLeft, FieldLock lock = FieldLock::Never)
        : field(field), caption(std::move(caption)), maxBytes(maxBytes), widthUnits(widthUnits), tag(std::move(tag)),
          alignment(alignment), lock(lock)
    {
    }

    int field;
    QString caption;
    int maxBytes; // GBK bytes, 0: no limit
    int widthUnits;
    QString tag; // empty: the design's "202", any text
    Qt::Alignment alignment;
    FieldLock lock;
};

class dlgSet_Dlg : public wy::ui::DialogBase, public wy::ui::LoadableWindow {
    Q_OBJECT
public:
    dlgSet_Dlg();
    ~dlgSet_Dlg() override;

    void load() override;
    QString resultSlot() const override;

    // What the sections read and set.
    QString tableWord() const { return table_; }
    QString action() const { return action_; }
    bool adding() const;
    bool viewing() const;
    bool flagged() const; // SetDlgPara(5) = "Y"
    int fieldCount() const { return n_; }
    void setStepText(const QString& text) { stepText_ = text; }

    QLineEdit* field(int k) const;
    QLabel* fieldLabel(int k) const;
    QPushButton* button(int index) const { return cmd_[index]; }
    // Elements of the overlay and hint arrays, loaded on first use.
    QComboBox* combo(int index);
    QCheckBox* check(int index);
    QLineEdit* password(int index);
    QLabel* hint(int index);
    int comboCount() const { return int(cboField_.size()); }
    int checkCount() const { return int(chkField_.size()); }

    void setupFields(const std::vector<FieldSpec>& specs);
    void hideField(int k);
    // Form width and height in twips, borders included, and the button frame.
    void setWindowTwips(int width, int height);
    void placeButtons(int left, int top, bool sideBySide);
    // A hint label beside a control: right of its right edge or its left edge.
    void placeHint(int index, const QString& caption, const QWidget* beside, int dx, int dy, bool fromRightEdge);

    // Overlays over field k's box: the box is hidden and keeps the value.
    // The check box writes word when ticked and an empty text when cleared.
    QCheckBox* overlayCheck(int index, int k, const QString& word);
    // The combo writes valueOf(its text) into the box when an item is chosen.
    QComboBox* overlayCombo(int index, int k, int widthUnits, std::function<QString(const QString&)> valueOf);
    QLineEdit* overlayPassword(int index, int k);
    // A combo that shows its choice but cannot be changed.
    void lockCombo(QComboBox* combo);
    // Chooses an item (-1 none) and mirrors it, as a click does.
    void chooseComboItem(QComboBox* combo, int item);

    // A check of the table's own that OK runs once every field passed the
    // editor's: its refusal keeps the editor open on the field it names.
    void setOkCheck(std::function<std::optional<FieldRefusal>()> check) { okCheck_ = std::move(check); }

    static int codeOf(const QWidget* control);
    static void setNextCode(QWidget* control, int code);

    // The commands and checks, reached by the tests as by the buttons.
    bool validateFields();
    // The focus to field n, its text selected: the whole trimmed text, or
    // length characters from at (the cursor there for a length of 0).
    void focusField(int n, qsizetype at = -1, qsizetype length = 0);
    void okCommand();
    void cancelCommand();

protected:
    void done(int result) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    bool buildFields(const EditorHead& head);
    void failLoad(const QString& description);
    void setTabOrder();
    void moveOverlayCodes(int k, int code);
    QWidget* shownControlOf(int k) const;
    QComboBox* comboAt(QObject* object) const;
    bool comboKey(QComboBox* combo, int key);
    bool lineNumberRefused();

    QString table_;
    QString action_;
    QString stepText_;
    int n_ = 0;
    FieldRefusal focusOnActivate_; // the field (and the span) the focus goes to as the editor is active again
    std::function<std::optional<FieldRefusal>()> okCheck_;
    std::vector<QLabel*> lblField_;
    std::vector<QLineEdit*> txtField_;
    // Element 0 of each array is the hidden template; the others are loaded on use.
    std::vector<QComboBox*> cboField_;
    std::vector<QCheckBox*> chkField_;
    std::vector<QLineEdit*> txtPassword_;
    std::vector<QLabel*> label_;
    std::map<const QWidget*, int> overlaid_; // overlay → the field it stands for
    std::map<const QComboBox*, std::function<QString(const QString&)>> comboValue_;
    QFrame* frameButton_ = nullptr;
    QPushButton* cmd_[2] = {};
    wy::widgets::FieldNavigator* navigator_ = nullptr;
};

} // namespace wy::basedata
