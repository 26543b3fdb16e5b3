/*
 * Edits one condition value that is stored as text. open() keeps the field's kind and range in
 * editing_, then either selects a mode word or lets showValues() split the text over the lower and
 * upper controls; valueText() puts the answer together again from the same controls. The other
 * methods read editing_, so open() has to run before their answers mean anything. layOut() runs on
 * a resize and whenever values are shown, because kind and range decide which controls are
 * visible.
 */
#include "reports/windows/condition_value_panel.h"

#include "platform/text/clock.h"
#include "platform/ui/twips.h"
#include "session/ais_settings.h"
#include "widgets/control_properties.h"
#include "widgets/entry_text.h"
#include "widgets/key_filter.h"
#include "widgets/period_popup_menu.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalBlocker>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace wy::reports {

namespace {

const QString WildcardHint = u"可以使用通配符：'*'任意多字符，'?'任意一个字符）"_s;

// One pattern serves to show, read and write a moment: showValues() parses with it and valueText()
// formats with it, so changing it on one side only would make stored values unreadable to the
// pickers.
QString momentFormat(EditKind kind)
{
    switch (kind) {
    case EditKind::Time: return u"HH:mm"_s;
    case EditKind::DateTime: return u"yyyy-MM-dd HH:mm"_s;
    default: return u"yyyy-MM-dd"_s;
    }
}

// A period is not a moment: it is typed into boxes_ and therefore goes through the check in
// problem().
bool usesMoments(EditKind kind)
{
    return kind == EditKind::Date || kind == EditKind::Time || kind == EditKind::DateTime;
}

// The filter casts the watched object to a combo box without a test, so it may be installed on
// combo boxes only, as takeModeListKeys() does.
class ModeListKeys : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* list = static_cast<QComboBox*>(watched);
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right: {
            const int to = list->currentIndex() + (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Right ? 1 : -1);
            // At either end of the list the step is ignored, but the key is still consumed.
            if (to >= 0 && to < list->count()) {
                list->setCurrentIndex(to);
                // setCurrentIndex() does not emit activated, so it is emitted here; without it the
                // arrow keys would change the word but never reach modeChosen().
                emit list->activated(to);
            }
            return true;
        }
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
        case Qt::Key_Tab:
        case Qt::Key_Backtab: return false;
        default: return true;
        }
    }
};

} // namespace

void takeModeListKeys(QComboBox* list)
{
    // The list is the filter's parent and deletes it.
    list->installEventFilter(new ModeListKeys(list));
}

ConditionValuePanel::ConditionValuePanel(QWidget* parent) : QFrame(parent)
{
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    mode_ = new QComboBox(this);
    mode_->setToolTip(u"指定模式"_s);
    setFocusProxy(mode_);
    connect(mode_, &QComboBox::activated, this, [this] { modeChosen(); });
    takeModeListKeys(mode_);
    mode_->installEventFilter(this); // after the mode list's own keys: sees a digit first
    values_ = new QWidget(this);
    values_->setAutoFillBackground(true);
    values_->setBackgroundRole(QPalette::Base);
    for (int i = 0; i < 2; ++i) {
        boxes_[i] = widgets::newTextBox(values_);
        boxes_[i]->setFrame(false);
        widgets::installKeyFilter(boxes_[i]);
        moments_[i] = new QDateTimeEdit(values_);
        periodButtons_[i] = new QToolButton(values_);
        periodButtons_[i]->setText(u"…"_s);
        connect(periodButtons_[i], &QToolButton::clicked, this, [this, i] { pickPeriod(i); });
    }
    to_ = new QLabel(u"至"_s, values_);
    to_->setAlignment(Qt::AlignCenter);
    values_->hide();
}

ConditionValuePanel::~ConditionValuePanel() = default;

void ConditionValuePanel::open(const ValueEditing& editing, const QString& text, const QString& comparison)
{
    editing_ = editing;
    {
        const QSignalBlocker quiet(mode_);
        mode_->clear();
        mode_->addItems(editing.modes);
    }
    const QString hint = comparison.toUpper().contains(u"LIKE"_s) ? WildcardHint : u"指定条件值"_s;
    for (QLineEdit* box : boxes_) {
        box->setToolTip(hint);
        const bool period = editing.kind == EditKind::Period;
        widgets::setTag(box, period ? u"-3"_s : QString::number(editing.typeCode));
        box->setAlignment(period ? Qt::AlignCenter : Qt::AlignLeft);
    }
    // A time picker says it takes a time; the date and date-and-time pickers a date.
    const bool time = editing.kind == EditKind::Time;
    moments_[0]->setToolTip(time ? u"指定时间"_s : u"指定日期"_s);
    moments_[1]->setToolTip(time ? u"指定到时间"_s : u"指定到日期"_s);
    const int item = mode_->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // The word for specifying a value is itself in the list, but it must lead on to the value
    // controls, so it is left out of this branch.
    if (item >= 0 && text != SpecifyValue) {
        mode_->setCurrentIndex(item);
        values_->hide();
        mode_->setFocus(Qt::OtherFocusReason);
        return;
    }
    mode_->setCurrentIndex(mode_->findText(SpecifyValue));
    showValues(text);
}

QString ConditionValuePanel::valueText() const
{
    if (!specifying())
        return mode_->currentText();
    const bool range = editing_.range;
    if (usesMoments(editing_.kind)) {
        const QString format = momentFormat(editing_.kind);
        return composedValue(editing_.kind, range, moments_[0]->dateTime().toString(format),
                             moments_[1]->dateTime().toString(format));
    }
    return composedValue(editing_.kind, range, boxes_[0]->text(), boxes_[1]->text());
}

QString ConditionValuePanel::problem() const
{
    // Mode words and pickers cannot hold malformed input, so just the typed boxes are checked.
    if (!specifying() || usesMoments(editing_.kind))
        return {};
    return typedValueProblem(editing_.kind, editing_.range, boxes_[0]->text(), boxes_[1]->text());
}

bool ConditionValuePanel::specifying() const
{
    // A yes/no field has its whole answer in the mode list, whatever word is shown there.
    return mode_->currentText() == SpecifyValue && editing_.kind != EditKind::YesNo;
}

void ConditionValuePanel::releasePeriodMenu()
{
    widgets::PeriodPopupMenu(u"释放"_s, periodMenu_, widgets::AtCursor, widgets::AtCursor, false);
}

// A digit typed on a period's mode list starts a period in 指定 mode, as
// the operator means it, instead of being dropped with the list's other keys.
bool ConditionValuePanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != mode_ || event->type() != QEvent::KeyPress || editing_.kind != EditKind::Period)
        return QFrame::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->text().size() != 1 || !key->text().at(0).isDigit()
        || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return QFrame::eventFilter(watched, event);
    // The order matters: modeChosen() fills the boxes with the default value, and the digit then
    // replaces the lower one. Set earlier, the digit would be overwritten. In a range the upper
    // box keeps its default.
    mode_->setCurrentIndex(mode_->findText(SpecifyValue));
    modeChosen();
    boxes_[0]->setText(key->text());
    return true;
}

void ConditionValuePanel::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    layOut();
}

void ConditionValuePanel::modeChosen()
{
    if (mode_->currentText() != SpecifyValue || editing_.kind == EditKind::YesNo) {
        values_->hide();
        return;
    }
    const QString period = session::GetAisSet(u"FCurrPeriod"_s).toText();
    // Choosing to specify starts from a default made of today's date and the current period
    // setting, not from the value the cell held before.
    showValues(defaultValueText(editing_.kind, editing_.range, text::Clock::today(), period));
}

// The value controls filled from a text; a text the pickers cannot read
// shows today and midnight.
void ConditionValuePanel::showValues(const QString& text)
{
    const RangeText parts = editorParts(editing_.kind, editing_.range, text);
    if (usesMoments(editing_.kind)) {
        const QString format = momentFormat(editing_.kind);
        const QString shown[] = {parts.lower, parts.upper};
        for (int i = 0; i < 2; ++i) {
            moments_[i]->setDisplayFormat(format);
            QDateTime moment = QDateTime::fromString(shown[i], format);
            if (!moment.isValid())
                moment =
                    QDateTime(editing_.kind == EditKind::Time ? QDate(2000, 1, 1) : text::Clock::today(), QTime(0, 0));
            moments_[i]->setDateTime(moment);
        }
    } else {
        boxes_[0]->setText(parts.lower);
        boxes_[1]->setText(parts.upper);
    }
    layOut();
    values_->show();
    // The value controls lie over the mode list, so they must be on top; layOut() leaves the
    // list's right end free.
    values_->raise();
    QWidget* first = usesMoments(editing_.kind) ? static_cast<QWidget*>(moments_[0]) : boxes_[0];
    first->setFocus(Qt::OtherFocusReason);
}

void ConditionValuePanel::layOut()
{
    mode_->setGeometry(rect());
    // The list's drop-down button stays uncovered at the right.
    const int reserve = ui::TwipsScale::of(this).toPixels(310);
    const int toWidth = ui::TwipsScale::of(this).toPixels(420);
    // A panel narrower than the reserved strip gives width 0, not a negative one.
    values_->setGeometry(0, 0, std::max(0, width() - reserve), height());
    const int w = values_->width();
    const int h = values_->height();
    const bool moments = usesMoments(editing_.kind);
    const bool period = editing_.kind == EditKind::Period;
    for (int i = 0; i < 2; ++i) {
        boxes_[i]->setVisible(!moments && (i == 0 || editing_.range));
        moments_[i]->setVisible(moments && (i == 0 || editing_.range));
        periodButtons_[i]->setVisible(period && (i == 0 || editing_.range));
    }
    to_->setVisible(editing_.range);
    // Only a period has a menu button, a square as high as the panel; for the other kinds the
    // width 0 leaves the box its whole part.
    const int buttonWidth = period ? h : 0;
    if (!editing_.range) {
        QWidget* only = moments ? static_cast<QWidget*>(moments_[0]) : boxes_[0];
        only->setGeometry(0, 0, w - buttonWidth, h);
        periodButtons_[0]->setGeometry(w - buttonWidth, 0, buttonWidth, h);
        return;
    }
    // With w 220 and toWidth 28 each part is 96 wide: the first starts at 0, the label at 96, the
    // second part at 124. For a period 20 high the boxes are 76 wide and their buttons start at 76
    // and 200.
    const int part = (w - toWidth) / 2;
    for (int i = 0; i < 2; ++i) {
        QWidget* box = moments ? static_cast<QWidget*>(moments_[i]) : boxes_[i];
        const int left = i == 0 ? 0 : part + toWidth;
        box->setGeometry(left, 0, part - buttonWidth, h);
        periodButtons_[i]->setGeometry(left + part - buttonWidth, 0, buttonWidth, h);
    }
    to_->setGeometry(part, 0, toWidth, h);
}

void ConditionValuePanel::pickPeriod(int box)
{
    const QPoint below = periodButtons_[box]->mapToGlobal(QPoint(0, periodButtons_[box]->height()));
    const int code = widgets::PeriodPopupMenu(u"弹出"_s, periodMenu_, below.x(), below.y(), true);
    // The box keeps its text unless the menu returns a positive code.
    if (code > 0)
        boxes_[box]->setText(QString::number(code));
    periodButtons_[box]->setFocus(Qt::OtherFocusReason);
}

} // namespace wy::reports
