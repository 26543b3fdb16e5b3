/*
 * Edits the fields of one record and exchanges them with the opener through the session array
 * SetDlgPara, where values start at element 6 and element 2 is first the table and finally the
 * result word. load() makes a text box for each field, then the section of the table may lay
 * combos, check boxes or password boxes over some of them. These overlays write into the hidden
 * text boxes, so checking and saving read txtField_ alone. Each control also carries the code of
 * the one that follows it, and an overlay has to be linked into that chain.
 */
#include "basedata/windows/dlg_set_dlg.h"

#include "basedata/record_codes.h"
#include "basedata/record_editor_checks.h"
#include "basedata/windows/editor_sections.h"
#include "platform/text/numbers.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/twips.h"
#include "session/session.h"
#include "widgets/control_properties.h"
#include "widgets/entry_text.h"
#include "widgets/field_navigation.h"
#include "widgets/key_filter.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace wy::basedata {

using namespace Qt::StringLiterals;
using wy::ui::placeTwips;

namespace {

// Twips of the design: the form's borders and title bar, the button frame.
constexpr int kBorderWidth = 120;
constexpr int kBorderHeight = 405;
constexpr int kFrameWidth = 3465;
constexpr int kFrameHeight = 1320;
constexpr int kButtonWidth = 1275;
constexpr int kButtonHeight = 360;
constexpr int kCheckHeight = 285;
constexpr int kNoControlFrom = 600; // codes from here name no kind of control
const QColor kLockedComboText(0, 0, 0xC0);

session::ArgArray& para()
{
    return session::argArray(u"SetDlgPara");
}

int px(const QWidget* widget, double twips)
{
    return ui::TwipsScale::of(widget).toPixels(twips);
}

// A box for a short code shows all the digits its limit allows, whatever
// the font: the designed width was measured for a smaller one.
int shortBoxWidth(const QLineEdit* box, int maxBytes)
{
    constexpr int ShortLimit = 10;
    constexpr int Frame = 12; // frame and text margins of both sides
    // Zero tells setupFields, which takes the larger width, to keep the designed one. A limit of 4
    // with digits 8 pixels wide gives 4 * 8 + 12 = 44.
    if (maxBytes <= 0 || maxBytes > ShortLimit)
        return 0;
    return box->fontMetrics().horizontalAdvance(QString(maxBytes, u'0')) + Frame;
}

} // namespace

dlgSet_Dlg::dlgSet_Dlg()
{
    setWindowTitle(u"基础资料设置"_s);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    build();
}

dlgSet_Dlg::~dlgSet_Dlg()
{
    // The filter sits on the application, so it is taken off before the window goes. When load()
    // failed before installing it, Qt ignores the call.
    qApp->removeEventFilter(this);
}

void dlgSet_Dlg::build()
{
    frameButton_ = new QFrame(this);
    placeTwips(frameButton_, 0, 0, kFrameWidth, kFrameHeight);
    cmd_[0] = new QPushButton(u"确定"_s, frameButton_);
    cmd_[1] = new QPushButton(u"取消"_s, frameButton_);
    placeTwips(cmd_[0], 0, 0, kButtonWidth, kButtonHeight);
    placeTwips(cmd_[1], 30, 765, kButtonWidth, kButtonHeight);
    for (QPushButton* cmd : cmd_) {
        // A default button would be pressed by Enter in any field, while Enter here has to move on
        // through the fields.
        cmd->setAutoDefault(false);
        cmd->setDefault(false);
    }
    connect(cmd_[0], &QPushButton::clicked, this, &dlgSet_Dlg::okCommand);
    connect(cmd_[1], &QPushButton::clicked, this, &dlgSet_Dlg::cancelCommand);
    // The templates of the overlay arrays exist from the start, hidden.
    combo(0)->hide();
    check(0)->hide();
    password(0)->hide();
    hint(0)->hide();
}

QString dlgSet_Dlg::resultSlot() const
{
    return para().value(2);
}

bool dlgSet_Dlg::adding() const
{
    return action_ == u"增加"_s;
}

bool dlgSet_Dlg::viewing() const
{
    return action_ == u"浏览"_s;
}

bool dlgSet_Dlg::flagged() const
{
    return para().value(5) == u"Y"_s;
}

// Null for an index outside the fields built, which focusField and shownControlOf test.
// setupFields and the overlay methods do not, so they need a valid index.
QLineEdit* dlgSet_Dlg::field(int k) const
{
    return k >= 0 && k < int(txtField_.size()) ? txtField_[k] : nullptr;
}

QLabel* dlgSet_Dlg::fieldLabel(int k) const
{
    return k >= 0 && k < int(lblField_.size()) ? lblField_[k] : nullptr;
}

// Grows the array on demand: asking for index 2 also makes 0 and 1, hidden, so an index always
// matches its place. The boxes are allocated singly, and pointers handed out stay valid while the
// array grows.
QComboBox* dlgSet_Dlg::combo(int index)
{
    while (int(cboField_.size()) <= index) {
        auto* box = new QComboBox(this);
        placeTwips(box, 1170, 870, 2025, kBoxHeight);
        widgets::setTag(box, u"2"_s);
        box->installEventFilter(this);
        connect(box, &QComboBox::activated, this, [this, box](int item) { chooseComboItem(box, item); });
        box->hide();
        cboField_.push_back(box);
    }
    return cboField_[index];
}

QCheckBox* dlgSet_Dlg::check(int index)
{
    while (int(chkField_.size()) <= index) {
        auto* box = new QCheckBox(this);
        placeTwips(box, 0, 0, 225, kCheckHeight);
        box->hide();
        chkField_.push_back(box);
    }
    return chkField_[index];
}

QLineEdit* dlgSet_Dlg::password(int index)
{
    while (int(txtPassword_.size()) <= index) {
        auto* box = widgets::newTextBox(this);
        box->setEchoMode(QLineEdit::Password);
        placeTwips(box, 0, 0, 1455, 315);
        box->hide();
        txtPassword_.push_back(box);
    }
    return txtPassword_[index];
}

QLabel* dlgSet_Dlg::hint(int index)
{
    while (int(label_.size()) <= index) {
        auto* label = new QLabel(this);
        label->hide();
        label_.push_back(label);
    }
    return label_[index];
}

// The help id property serves as storage for the code of the next control; setNextCode writes it.
int dlgSet_Dlg::codeOf(const QWidget* control)
{
    return widgets::WhatsThisHelpID(control);
}

void dlgSet_Dlg::setNextCode(QWidget* control, int code)
{
    widgets::setWhatsThisHelpID(control, code);
}

// Takes the designed outer size: 5000 by 2220 twips leave 4880 by 1815 inside the borders.
void dlgSet_Dlg::setWindowTwips(int width, int height)
{
    setFixedSize(px(this, width - kBorderWidth), px(this, height - kBorderHeight));
}

void dlgSet_Dlg::placeButtons(int left, int top, bool sideBySide)
{
    placeTwips(frameButton_, left, top, kFrameWidth, kFrameHeight);
    // Otherwise the second button stays below the first, where build() put it.
    if (sideBySide)
        cmd_[1]->move(cmd_[0]->x() + cmd_[0]->width() + px(this, 500), cmd_[0]->y());
}

void dlgSet_Dlg::placeHint(int index, const QString& caption, const QWidget* beside, int dx, int dy, bool fromRightEdge)
{
    QLabel* label = hint(index);
    label->setText(caption);
    label->adjustSize();
    // Qt's right() is the last pixel inside the box, hence the added one.
    const int left = fromRightEdge ? beside->geometry().right() + 1 : beside->x();
    label->move(left + px(this, dx), beside->y() + px(this, dy));
    label->show();
}

bool dlgSet_Dlg::buildFields(const EditorHead& head)
{
    for (int i = 0; i < n_; ++i) {
        const FieldPlace place = fieldPlace(head, i);
        auto* label = new QLabel(i == 0 ? u"编号："_s : QString(), this);
        label->move(px(this, place.label.x()), px(this, place.label.y()));
        label->adjustSize();
        auto* box = widgets::newTextBox(this);
        placeTwips(box, place.box.x(), place.box.y(), kBoxDesignWidth, kBoxHeight);
        widgets::setTag(box, u"202"_s);
        widgets::installKeyFilter(box);
        // Field 0 takes element 6, field 1 element 7 and so on; okCommand writes back by the same
        // rule.
        box->setText(para().value(6 + i));
        // With three fields the chain runs from 0 to 1, from 1 to 2 and from 2 to the first
        // button.
        setNextCode(box, i + 1 < n_ ? i + 1 : kButtonCode);
        widgets::setHelpContextID(box, i - 1);
        // Field 0 is the hidden template until its section shows it.
        label->setVisible(i > 0);
        box->setVisible(i > 0);
        lblField_.push_back(label);
        txtField_.push_back(box);
    }
    return true;
}

void dlgSet_Dlg::setupFields(const std::vector<FieldSpec>& specs)
{
    const int unit = kWidthUnit;
    for (const FieldSpec& spec : specs) {
        QLabel* label = fieldLabel(spec.field);
        QLineEdit* box = field(spec.field);
        label->setText(spec.caption);
        label->adjustSize();
        widgets::setMaxLength(box, spec.maxBytes);
        // The larger of the designed width and the one a short code needs.
        box->resize(std::max(px(this, spec.widthUnits * unit), shortBoxWidth(box, spec.maxBytes)), box->height());
        widgets::setTag(box, spec.tag.isEmpty() ? u"202"_s : spec.tag);
        box->setAlignment(spec.alignment | Qt::AlignVCenter);
        bool locked = false;
        switch (spec.lock) {
        case FieldLock::Never: break;
        case FieldLock::WhenFlagged: locked = flagged(); break;
        case FieldLock::WhenFlaggedOrViewing: locked = flagged() || viewing(); break;
        case FieldLock::UnlessAdding: locked = !adding(); break;
        case FieldLock::Always: locked = true; break;
        }
        // Read-only rather than disabled: the text can still take the focus and be copied.
        box->setReadOnly(locked);
        // A long caption would run under its box: it ends where the box starts.
        const int gap = px(this, 30);
        if (label->geometry().right() + gap >= box->x())
            label->move(std::max(0, box->x() - gap - label->width()), label->y());
        label->show();
        box->show();
    }
}

void dlgSet_Dlg::hideField(int k)
{
    fieldLabel(k)->hide();
    field(k)->hide();
}

// Redirects the controls that lead to field k to the control now lying over it. If field 2 leads
// to 3 and combo 1 covers field 3, field 2 then leads to kComboCode + 1.
void dlgSet_Dlg::moveOverlayCodes(int k, int code)
{
    std::vector<QWidget*> controls(txtField_.begin(), txtField_.end());
    // Overlays already placed are searched too, so neighbouring ones are linked whichever is made
    // first.
    for (const auto& [overlay, field] : overlaid_)
        controls.push_back(const_cast<QWidget*>(overlay));
    for (QWidget* control : controls)
        if (codeOf(control) == k)
            setNextCode(control, code);
}

QCheckBox* dlgSet_Dlg::overlayCheck(int index, int k, const QString& word)
{
    QCheckBox* box = check(index);
    QLineEdit* text = field(k);
    text->hide();
    box->setGeometry(text->x(), text->y(), text->width(), px(this, kCheckHeight));
    widgets::setTag(box, QString::number(k));
    widgets::setHelpContextID(box, k - 1);
    // The overlay takes over the onward link of the text box it hides; the next call then turns
    // the incoming links to it.
    setNextCode(box, codeOf(text));
    moveOverlayCodes(k, kCheckCode + index);
    overlaid_[box] = k;
    // toggled also comes when code changes the tick, so the hidden text follows in that case too.
    // An unticked box stores an empty text.
    connect(box, &QCheckBox::toggled, text, [text, word](bool on) { text->setText(on ? word : QString()); });
    box->show();
    return box;
}

QComboBox* dlgSet_Dlg::overlayCombo(int index, int k, int widthUnits, std::function<QString(const QString&)> valueOf)
{
    QComboBox* box = combo(index);
    QLineEdit* text = field(k);
    text->hide();
    box->setGeometry(text->x(), text->y(), px(this, widthUnits * kWidthUnit), text->height());
    widgets::setTag(box, QString::number(k));
    setNextCode(box, codeOf(text));
    moveOverlayCodes(k, kComboCode + index);
    overlaid_[box] = k;
    // Turns the item shown into the value to store. chooseComboItem applies it on a user's choice;
    // setting the index by code leaves the hidden text alone.
    comboValue_[box] = std::move(valueOf);
    box->show();
    return box;
}

QLineEdit* dlgSet_Dlg::overlayPassword(int index, int k)
{
    QLineEdit* box = password(index);
    QLineEdit* text = field(k);
    text->hide();
    box->setGeometry(text->geometry());
    // Filled before the connection is made. From then on the text flows one way, from the password
    // box to the hidden field.
    box->setText(text->text());
    widgets::setTag(box, QString::number(k));
    setNextCode(box, codeOf(text));
    moveOverlayCodes(k, kPasswordCode + index);
    overlaid_[box] = k;
    connect(box, &QLineEdit::textChanged, text, &QLineEdit::setText);
    box->show();
    return box;
}

// The combo stays enabled and keeps its text readable. comboKey asks for this property before Left
// and Right change the item, and eventFilter before a mouse press gets through.
void dlgSet_Dlg::lockCombo(QComboBox* combo)
{
    combo->setProperty("locked", true);
    QPalette palette = combo->palette();
    palette.setColor(QPalette::Text, kLockedComboText);
    palette.setColor(QPalette::ButtonText, kLockedComboText);
    combo->setPalette(palette);
}

void dlgSet_Dlg::chooseComboItem(QComboBox* combo, int item)
{
    // Needed for the arrow keys, which only work out an index; after a choice with the mouse it is
    // already set.
    combo->setCurrentIndex(item);
    const auto target = overlaid_.find(combo);
    const auto value = comboValue_.find(combo);
    if (item < 0 || target == overlaid_.end() || value == comboValue_.end())
        return;
    field(target->second)->setText(value->second(combo->itemText(item)));
}

void dlgSet_Dlg::failLoad(const QString& description)
{
    ui::msgBox(stepText_ + u"\r\n"_s + description, ui::MsgButtons::OK, ui::MsgIcon::Critical, windowTitle());
    para()[2] = u"ERROR"_s;
}

void dlgSet_Dlg::load()
{
    // Action and table are copied now because element 2 is overwritten with the result word later.
    action_ = para().value(1);
    table_ = para().value(2);
    if (adding()) {
        cmd_[0]->setText(u"增加"_s);
        // A new record gets its code before buildFields copies element 6 into field 0.
        para()[6] = nextCode(para().value(6));
    } else if (viewing()) {
        cmd_[0]->hide();
        cmd_[1]->setText(u"关闭"_s);
    }
    setWindowTwips(5000, 2220);
    placeButtons(3400, 150, false);
    // Element 4 is the left and element 3 the top, the reverse of the order move() takes.
    move(px(this, text::val(para().value(4))), px(this, text::val(para().value(3))));

    const std::optional<EditorHead> head = editorHead(table_);
    const EditorSection section = editorSectionOf(table_);
    if (!head || !section)
        return failLoad(u"没有“%1”的编辑界面。"_s.arg(table_));
    n_ = head->fields;
    setWindowTitle(head->caption + u" - "_s + action_);
    buildFields(*head);
    // The section works on boxes that exist already, hence after buildFields. It returns an empty
    // text on success, otherwise the reason for the failure.
    if (const QString failure = section(*this); !failure.isEmpty())
        return failLoad(failure);
    // Waits for the section, since an overlay takes the place of its hidden text box in the order.
    setTabOrder();

    navigator_ = new widgets::FieldNavigator(this, kNoControlFrom);
    using Kind = widgets::FieldNavigator::ArrayKind;
    // The arrays are registered after the section has run, when its overlays are in them.
    navigator_->addArray(0, txtField_, Kind::Entry);
    navigator_->addArray(kComboCode, cboField_, Kind::Entry);
    navigator_->addArray(kButtonCode, cmd_, Kind::Other);
    navigator_->addArray(kCheckCode, chkField_, Kind::Entry);
    navigator_->addArray(kPasswordCode, txtPassword_, Kind::Entry);
    navigator_->setSingleStep(true);
    // Installed after the navigator, so that this window's own keys come first.
    qApp->installEventFilter(this);
}

// Finds what the operator sees for field k: a shown overlay first, else the text box. Null means
// that neither is shown, and setTabOrder leaves the field out.
QWidget* dlgSet_Dlg::shownControlOf(int k) const
{
    for (const auto& [overlay, field] : overlaid_)
        if (field == k && overlay->isVisibleTo(this))
            return const_cast<QWidget*>(overlay);
    QLineEdit* box = field(k);
    return box && box->isVisibleTo(this) ? box : nullptr;
}

void dlgSet_Dlg::setTabOrder()
{
    std::vector<QWidget*> order;
    for (int k = 0; k < n_; ++k)
        if (QWidget* control = shownControlOf(k))
            order.push_back(control);
    order.push_back(cmd_[0]);
    order.push_back(cmd_[1]);
    for (size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

bool dlgSet_Dlg::validateFields()
{
    std::vector<EditorField> fields;
    for (int i = 0; i < n_; ++i)
        fields.push_back({lblField_[i]->text(), txtField_[i]->text(), widgets::MaxLength(txtField_[i])});
    std::optional<FieldRefusal> refusal = validateRecordFields(table_, fields);
    // Whatever the check left in the texts goes back into the boxes before okCheck_ runs, even
    // when the record is refused.
    for (int i = 0; i < n_; ++i)
        txtField_[i]->setText(fields[i].text);
    // A field left empty is a reminder; what the editor's own check refuses
    // (a fee expression naming what the set does not hold) is a refusal.
    const bool reminder = refusal.has_value();
    // Runs only when the fields passed, so the operator gets one message at a time.
    if (!refusal && okCheck_)
        refusal = okCheck_();
    if (!refusal)
        return true;
    ui::msgBox(refusal->message, ui::MsgButtons::OK,
               reminder ? ui::MsgIcon::Information : ui::iconOf(ui::MsgKind::Warning));
    // The window may become active again only some time after the message has closed, so the place
    // is also kept for changeEvent, which sets the focus once more.
    focusOnActivate_ = *refusal;
    focusField(refusal->field, refusal->at, refusal->length);
    return false;
}

void dlgSet_Dlg::focusField(int n, qsizetype at, qsizetype length)
{
    QLineEdit* box = field(n);
    if (!box || !box->isVisibleTo(this) || !box->isEnabled())
        return;
    box->setFocus(Qt::OtherFocusReason);
    // A negative start means that no part of the text is to blame, and the whole entry is
    // selected.
    if (at < 0)
        widgets::selectTrimmedText(box);
    else
        widgets::selectEntryText(box, int(at), int(length));
}

void dlgSet_Dlg::okCommand()
{
    if (!validateFields())
        return;
    // The array is filled only after all checks passed, so a refused OK leaves the opener's values
    // as they were.
    for (int i = 0; i < n_; ++i)
        para()[6 + i] = txtField_[i]->text();
    // Set before accept(), which ends in done(); that keeps a word it knows.
    para()[2] = u"OK"_s;
    accept();
}

void dlgSet_Dlg::cancelCommand()
{
    para()[2] = u"CANCEL"_s;
    reject();
}

// Accepting, rejecting and the title bar's close button all pass through here. On the last way
// element 2 may still hold the table name, which the opener would not recognise as a result, so it
// becomes CANCEL.
void dlgSet_Dlg::done(int result)
{
    const QString word = para().value(2);
    if (word != u"OK"_s && word != u"CANCEL"_s && word != u"ERROR"_s)
        para()[2] = u"CANCEL"_s;
    QDialog::done(result);
}

void dlgSet_Dlg::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        focusField(focusOnActivate_.field, focusOnActivate_.at, focusOnActivate_.length);
        // Used once, so a later return to the window does not jump back to a field refused
        // earlier.
        focusOnActivate_ = {};
    }
}

QComboBox* dlgSet_Dlg::comboAt(QObject* object) const
{
    // An event may arrive at an inner part of a combo, so the search climbs through the parents up
    // to this window.
    for (auto* w = qobject_cast<QWidget*>(object); w && w != this; w = w->parentWidget())
        if (auto* box = qobject_cast<QComboBox*>(w);
            box && std::find(cboField_.begin(), cboField_.end(), box) != cboField_.end())
            return box;
    return nullptr;
}

// Combos are pick-only: Enter and Down move on, Left and Right step through
// the items, nothing can be typed.
bool dlgSet_Dlg::comboKey(QComboBox* combo, int key)
{
    switch (key) {
    // False lets the key travel on to the navigator and to Qt, true swallows it. Up and letters
    // fall under the default and are swallowed.
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Down:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape:
    case Qt::Key_F4: return false;
    case Qt::Key_Left:
    case Qt::Key_Right: {
        if (combo->property("locked").toBool())
            return true;
        const int step = key == Qt::Key_Left ? -1 : 1;
        const int item = combo->currentIndex() + step;
        // The ends do not wrap: Left on item 0 gives -1 and changes nothing. With no item chosen,
        // Right goes from -1 to 0.
        if (item >= 0 && item < combo->count())
            chooseComboItem(combo, item);
        return true;
    }
    default: return true;
    }
}

// True swallows the Enter that asked, so the focus stays in the emptied box; without a refusal the
// key moves on as usual.
bool dlgSet_Dlg::lineNumberRefused()
{
    const QString refusal = printStyleLineRefusal(table_, txtField_[0]->text());
    if (refusal.isEmpty())
        return false;
    ui::msgBox(refusal, ui::MsgButtons::OK, ui::MsgIcon::Information, u"提示"_s);
    txtField_[0]->clear();
    txtField_[0]->setFocus();
    return true;
}

bool dlgSet_Dlg::eventFilter(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    // The filter sees the events of the whole application; those of other windows pass untouched.
    if (!widget || widget->window() != this)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            return false;
        // Qt offers an ignored key press to the parents as well, and each offer passes this
        // filter. Comparing with the focus widget handles the key once.
        if (QComboBox* box = comboAt(focusWidget()); box && widget == focusWidget())
            return comboKey(box, key->key());
        // No key of this window goes back to the previous field.
        if (key->key() == Qt::Key_Up)
            return true;
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter && !txtField_.empty() && focusWidget() == txtField_[0] && widget == focusWidget())
            return lineNumberRefused();
        return false;
    }
    // Turning the wheel over a combo must not change its choice unnoticed.
    case QEvent::Wheel: return comboAt(widget) != nullptr;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // A press on a locked combo is swallowed, so its list does not drop down.
        if (QComboBox* box = comboAt(widget))
            return box->property("locked").toBool();
        return false;
    default: return false;
    }
}

} // namespace wy::basedata
