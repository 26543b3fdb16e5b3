/*
 * Shows a system operator's rights as check boxes and stores the changes. The constructor builds
 * the controls; load then checks the QXSZ right, fills the operator list and the report captions
 * from the database and picks the tab. From there the model holds the ticks and the View or Edit
 * state: choosing an operator reads rights into it, clicks write to it during an edit, and
 * showHolders copies it back to the boxes. The model does not touch the controls, so each change
 * of state here also sets the locks and the caption of the first button.
 */
#include "startup/windows/dlg_power_set.h"
#include "services/text_helpers.h"

#include "platform/db/connection.h"
#include "platform/text/numbers.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/fonts.h"
#include "platform/ui/twips.h"
#include "session/ais_connection.h"
#include "session/session.h"
#include "startup/has_right.h"
#include "startup/operator_rights_store.h"
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>

using namespace Qt::StringLiterals;

namespace wy::startup {
namespace {

const QString PowerSetCaption = u"权限设置"_s;
using services::CrLf;
// One fewer than the frames. It must match the captions given to the tab bar, since load checks
// the requested tab against it and Ctrl+Tab wraps at it.
constexpr int TabCount = 4;

// Geometry in twips.
constexpr int FrameLeft = 240, FrameTop = 540, FrameWidth = 6060, FrameHeight = 3780;
// Row 2 starts at 300 + 2 * 330 = 960; the pitch leaves 30 twips between boxes 300 high.
constexpr int RowTop = 300, RowPitch = 330, BoxHeight = 300;
constexpr int LeftColumn = 180, RightColumn = 3240, RowLabelWidth = 960, RowBoxWidth = 900;
constexpr int LeftBoxWidth = 2940, RightBoxWidth = 2700;

// Gives the index of a group in frames_. The operator panel is not one of the frames and yields
// -1, which placeBox reads as the sign to use operatorPanel_.
int frameOf(RightsGroup group)
{
    switch (group) {
    case RightsGroup::BaseData: return 0;
    case RightsGroup::Householders: return 1;
    case RightsGroup::Charging: return 2;
    case RightsGroup::ReportCentre: return 3;
    case RightsGroup::Maintenance: return 4;
    case RightsGroup::OperatorPanel: break;
    }
    return -1;
}

// Reverses frameOf: 2 gives Charging, which frameOf turns back into 2. The index is not checked
// and must be 0 to 4, and the array has to keep the order of frameOf and of the frame titles.
RightsGroup groupOfFrame(int frame)
{
    static constexpr RightsGroup groups[] = {RightsGroup::BaseData, RightsGroup::Householders, RightsGroup::Charging,
                                             RightsGroup::ReportCentre, RightsGroup::Maintenance};
    return groups[frame];
}

void showError(const QString& text, const QString& title = PowerSetCaption)
{
    ui::msgBox(text, ui::MsgButtons::OK, ui::MsgIcon::Critical, title);
}

} // namespace

dlgPowerSet::dlgPowerSet()
{
    setWindowTitle(PowerSetCaption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(ui::songTi(9));
    const ui::TwipsScale scale = ui::TwipsScale::of(this);
    setFixedSize(scale.toPixels(9285), scale.toPixels(5955));

    // The frames and the operator panel must exist before placeBox, which uses them as parents.
    // The key filter comes last because findChildren finds only the controls created by then.
    buildTabArea();
    buildOperatorPanel();
    buildButtons();
    for (int box = 0; box < RightsBoxCount; ++box)
        placeBox(box);
    setFieldsLocked(true);
    // The window sees the keys before its controls.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
}

dlgPowerSet::~dlgPowerSet() = default;

void dlgPowerSet::buildTabArea()
{
    tbsOptions_ = new QTabBar(this);
    for (const char16_t* caption : {u"基础资料", u"用户管理", u"收费管理", u"维护"})
        tbsOptions_->addTab(QString::fromUtf16(caption));
    tbsOptions_->setDrawBase(false);
    ui::placeTwips(tbsOptions_, 120, 120, 6300, 360);
    auto* page = new QFrame(this);
    page->setFrameShape(QFrame::StyledPanel);
    ui::placeTwips(page, 120, 450, 6300, 4365);
    // The page starts at 450 while the tab bar reaches down to 120 + 360 = 480. Lowering the page
    // keeps those 30 twips of the tabs uncovered.
    page->lower();

    const char16_t* titles[] = {u"基础资料", u"用户管理", u"收费管理", u"报表中心", u"维护"};
    for (int i = 0; i < 5; ++i) {
        // The frames share one rectangle and start hidden; selectTab shows the one whose title
        // equals the tab's caption, so the two texts must stay identical.
        auto* frame = new QGroupBox(QString::fromUtf16(titles[i]), this);
        ui::placeTwips(frame, FrameLeft, FrameTop, FrameWidth, FrameHeight);
        frame->hide();
        frames_[std::size_t(i)] = frame;
    }
    // Connected after the tabs are added, because adding the first tab already changes the current
    // index and the frames would not exist yet.
    connect(tbsOptions_, &QTabBar::currentChanged, this, [this](int index) { selectTab(index); });

    cmdSelect_[0] = new QPushButton(u"全选"_s, this);
    cmdSelect_[1] = new QPushButton(u"取消"_s, this);
    ui::placeTwips(cmdSelect_[0], 4140, 4395, 1035, 345);
    ui::placeTwips(cmdSelect_[1], 5265, 4395, 1035, 345);
    connect(cmdSelect_[0], &QPushButton::clicked, this, [this] { selectAll(true); });
    connect(cmdSelect_[1], &QPushButton::clicked, this, [this] { selectAll(false); });
}

void dlgPowerSet::buildOperatorPanel()
{
    operatorPanel_ = new QGroupBox(u"操作员信息"_s, this);
    ui::placeTwips(operatorPanel_, 6540, 120, 2625, 4695);
    auto* userLabel = new QLabel(u"用户："_s, operatorPanel_);
    ui::placeTwips(userLabel, 180, 360, 2265, 255);
    cboField_ = new QComboBox(operatorPanel_);
    ui::placeTwips(cboField_, 180, 660, 2265, 300);
    cboField_->installEventFilter(this);
    // This signal comes from the user's choice only. Filling the list or setting the index in code
    // does not raise it, so load reads no rights by accident.
    connect(cboField_, &QComboBox::activated, this, [this] { chooseOperator(); });
    auto* line = new QFrame(operatorPanel_);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    ui::placeTwips(line, 120, 1140, 2385, 60);
    auto* runLabel = new QLabel(u"运行权限设置："_s, operatorPanel_);
    ui::placeTwips(runLabel, 180, 1380, 2265, 255);
}

void dlgPowerSet::buildButtons()
{
    const char16_t* captions[] = {u"修改", u"取消", u"关闭"};
    for (int i = 0; i < 3; ++i) {
        auto* button = new QPushButton(QString::fromUtf16(captions[i]), this);
        button->setAutoDefault(false);
        ui::placeTwips(button, 5535 + i * 1215, 5310, 1125, 420);
        cmd_[std::size_t(i)] = button;
    }
    connect(cmd_[0], &QPushButton::clicked, this, [this] { editOrSave(); });
    connect(cmd_[1], &QPushButton::clicked, this, [this] { cancel(); });
    connect(cmd_[2], &QPushButton::clicked, this, [this] { close(); });
}

// Creates the check box for one entry of rightsBoxes() and stores it under the same index. The
// entry decides the parent, the position, the look and the visibility.
void dlgPowerSet::placeBox(int index)
{
    const RightsBox& box = rightsBoxes()[std::size_t(index)];
    const int frame = frameOf(box.group);
    QWidget* container = frame >= 0 ? static_cast<QWidget*>(frames_[std::size_t(frame)]) : operatorPanel_;
    auto* check = new QCheckBox(QString::fromUtf16(box.caption), container);
    chkField_[std::size_t(index)] = check;
    check->setProperty("Tag", index); // the number of its value holder

    if (box.group == RightsGroup::OperatorPanel) {
        ui::placeTwips(check, 360, 1740 + box.row * 450, 2040, 360);
    } else {
        const int top = RowTop + box.row * RowPitch;
        // A box belongs to a captioned row if it has a row label or a slot after the first, so
        // later boxes of a row need no label of their own. Slot 2 then starts at 180 + 960 + 2 *
        // 900 = 2940. Other boxes use the left or right column.
        const bool inRow = QString::fromUtf16(box.rowLabel).size() > 0 || box.slot > 0;
        if (box.slot == 0 && inRow) {
            auto* label = new QLabel(QString::fromUtf16(box.rowLabel), container);
            ui::placeTwips(label, LeftColumn, top + 30, RowLabelWidth, BoxHeight - 30);
        }
        if (inRow)
            ui::placeTwips(check, LeftColumn + RowLabelWidth + box.slot * RowBoxWidth, top, RowBoxWidth, BoxHeight);
        else if (box.column == 0)
            ui::placeTwips(check, LeftColumn, top, LeftBoxWidth, BoxHeight);
        else
            ui::placeTwips(check, RightColumn, top, RightBoxWidth, BoxHeight);
    }
    // A hidden box is still created and kept in chkField_, so loops over the boxes never meet a
    // null pointer.
    check->setVisible(!box.hidden);

    QPalette palette = check->palette();
    if (box.look == BoxLook::Red)
        palette.setColor(QPalette::WindowText, Qt::red);
    else if (box.look == BoxLook::Green)
        palette.setColor(QPalette::WindowText, QColor(0, 128, 0));
    check->setPalette(palette);
    if (box.large)
        check->setFont(ui::heiTi(12));
    // The clicked signal is not raised by setChecked, so showHolders can refresh the boxes without
    // writing back to the model.
    connect(check, &QCheckBox::clicked, this, [this, index](bool ticked) {
        if (model_.state() == RightsEditorModel::State::Edit)
            model_.setTicked(index, ticked);
    });
}

QString dlgPowerSet::resultSlot() const
{
    return session::argArray(u"PowerPara").value(2);
}

// Reports a failed step of load and leaves ERROR for the opener to find through resultSlot. It
// does not end load, so the caller has to return right after it.
void dlgPowerSet::fail(const QString& stepText, const QString& description)
{
    showError(stepText + CrLf + description);
    session::argArray(u"PowerPara")[2] = u"ERROR"_s;
}

// Each step that fails reports through fail and returns, leaving the later steps undone. The
// result slot is emptied only on the last line, when everything has succeeded.
void dlgPowerSet::load()
{
    if (const QString connectionError = connectionHold_.take(false); !connectionError.isEmpty()) {
        fail(u"打开帐套数据库失败！"_s + CrLf + connectionError, QString());
        return;
    }
    if (!HasRight(u"QXSZ"_s)) {
        fail(refusalMessage(PowerSetCaption), QString());
        return;
    }
    session::ArgArray& para = session::argArray(u"PowerPara");
    para[3] = para.value(3).trimmed();

    QStringList names;
    if (const db::DbError error = loadOperatorNames(session::AisConn(), names); error.isError()) {
        fail(u"程序打开系统操作员表失败"_s, error.description);
        return;
    }
    cboField_->clear();
    cboField_->addItems(names);
    // Start with no operator selected; rights are read only once one is chosen.
    cboField_->setCurrentIndex(-1);

    QMap<int, QString> titles;
    if (const db::DbError error = loadReportTitles(session::AisConn(), titles); error.isError()) {
        fail(u"打开OUTINI表失败！"_s, error.description);
        return;
    }
    // Boxes for reports take their captions from the titles just read; the others keep the
    // captions of rightsBoxes().
    for (int index = 0; index < RightsBoxCount; ++index) {
        const RightsBox& box = rightsBoxes()[std::size_t(index)];
        if (isReportRight(box))
            chkField_[std::size_t(index)]->setText(reportBoxCaption(titles, reportIdOf(box)));
    }

    setFieldsLocked(true);
    // The slot counts from 1 and the tab bar from 0: 3 selects index 2. A number outside 1 to 4,
    // such as 6, falls back to 1, and the corrected number is written back.
    int tab = int(text::val(para.value(3)));
    if (tab < 1 || tab > TabCount)
        tab = 1;
    para[3] = QString::number(tab);
    tbsOptions_->setCurrentIndex(tab - 1);
    // Called directly as well, because setCurrentIndex raises no signal when the tab is already
    // current, and then no frame would be shown.
    selectTab(tab - 1);
    para[2] = QString();
}

// Matches by caption, not by index, since the two differ: the last tab has index 3, but the frame
// with its title has index 4.
void dlgPowerSet::selectTab(int index)
{
    const QString caption = tbsOptions_->tabText(index);
    for (QGroupBox* frame : frames_)
        frame->setVisible(frame->title() == caption);
}

// Locked means viewing: the rights and the select buttons are disabled and the operator list is
// enabled. Unlocking reverses both, so the operator cannot change during an edit.
void dlgPowerSet::setFieldsLocked(bool locked)
{
    for (QCheckBox* check : chkField_)
        check->setEnabled(!locked);
    cboField_->setEnabled(locked); // an operator is chosen only while viewing
    for (QPushButton* button : cmdSelect_)
        button->setEnabled(!locked);
}

// Copies the model's ticks to the boxes. The Tag property says which value a box shows; placeBox
// sets it to the box's own index.
void dlgPowerSet::showHolders()
{
    for (int box = 0; box < RightsBoxCount; ++box) {
        const int holder = chkField_[std::size_t(box)]->property("Tag").toInt();
        chkField_[std::size_t(box)]->setChecked(model_.ticked(holder));
    }
}

// Reads the rights of the operator named in the list. After a message for a missing operator or a
// failed read, the model and the boxes are still set from the result.
void dlgPowerSet::chooseOperator()
{
    if (model_.state() != RightsEditorModel::State::View)
        return;
    const OperatorRights found = ReadOperatorRights(session::AisConn(), cboField_->currentText());
    switch (found.outcome) {
    case OperatorRights::Outcome::Found: break;
    case OperatorRights::Outcome::NotFound: showError(u"用户不存在！"_s + CrLf, u"查找用户"_s); break;
    case OperatorRights::Outcome::Failed: showError(CrLf + found.error.description, u"查找用户"_s); break;
    }
    model_.chooseOperator(found.name, found.rights);
    showHolders();
}

// Ticks or clears the group of the frame now visible. The other tabs and the boxes of the operator
// panel keep their values.
void dlgPowerSet::selectAll(bool ticked)
{
    for (int frame = 0; frame < int(frames_.size()); ++frame) {
        if (frames_[std::size_t(frame)]->isVisible()) {
            model_.setGroupTicked(groupOfFrame(frame), ticked);
            showHolders();
            return;
        }
    }
}

// The first button has two roles. In View it begins an edit, which the model refuses while no
// operator is chosen; in Edit it saves.
void dlgPowerSet::editOrSave()
{
    if (model_.state() == RightsEditorModel::State::View) {
        if (!model_.beginEdit()) {
            showError(u"没有选择操作员！\r"_s);
            return;
        }
        setFieldsLocked(false);
        cmd_[0]->setText(u"保存"_s);
        return;
    }
    const QString rights = model_.rightsToSave();
    // The store receives the rights held by the model as well as the new ones. If saving fails,
    // the window stays in Edit with the ticks kept, so the user can try again or cancel.
    if (const db::DbError error =
            saveOperatorRights(session::AisConn(), model_.operatorName(), model_.operatorRights(), rights);
        error.isError()) {
        showError(u"更新用户权限失败！\r"_s + error.description);
        return;
    }
    model_.saved(rights);
    setFieldsLocked(true);
    cmd_[0]->setText(u"修改"_s);
}

// In View this closes the window. In Edit it drops the changes in the model first and then redraws
// the boxes from it; the reverse order would show the abandoned ticks.
void dlgPowerSet::cancel()
{
    if (model_.state() == RightsEditorModel::State::View) {
        close();
        return;
    }
    model_.cancelEdit();
    setFieldsLocked(true);
    cmd_[0]->setText(u"修改"_s);
    showHolders();
}

void dlgPowerSet::keyPressEvent(QKeyEvent* event)
{
    if (!formKey(event))
        DialogBase::keyPressEvent(event);
}

// Keys of child controls come here first: the window's own keys are tried, then those of the
// operator list. Returning true keeps the key from the control.
bool dlgPowerSet::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (formKey(key))
        return true;
    return watched == cboField_ && operatorComboKey(key);
}

// Returns true when the key is used up. Esc abandons an edit before it closes anything, so leaving
// from Edit takes a second press.
bool dlgPowerSet::formKey(QKeyEvent* event)
{
    // The Enter key of the number pad carries the keypad modifier; without masking it, that key
    // would fail the comparison with NoModifier below.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    switch (event->key()) {
    case Qt::Key_Escape:
        if (model_.state() == RightsEditorModel::State::Edit)
            cancel();
        else
            close();
        return true;
    case Qt::Key_Tab:
        if (modifiers != Qt::ControlModifier)
            return false;
        // From the last tab, (3 + 1) % 4 gives 0, the first. The signal of the tab bar then
        // switches the frame.
        tbsOptions_->setCurrentIndex((tbsOptions_->currentIndex() + 1) % TabCount);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (ui::isPressButton(focusWidget()))
            return false; // the dialog presses the button
        [[fallthrough]];
    case Qt::Key_Up:
    case Qt::Key_Down:
        // The navigation codes of this window lead to no control that takes
        // the focus, and every choice is taken when it is made: the keys end here.
        return modifiers == Qt::NoModifier;
    default: return false;
    }
}

// Left and Right step through the operators and are used up at either end too. With nothing
// selected the index is -1, so Right picks the first entry and Left does nothing.
bool dlgPowerSet::operatorComboKey(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right: {
        const int step = event->key() == Qt::Key_Left ? -1 : 1;
        const int next = cboField_->currentIndex() + step;
        if (next >= 0 && next < cboField_->count()) {
            cboField_->setCurrentIndex(next);
            // Setting the index in code does not raise activated, so the rights have to be read
            // here.
            chooseOperator();
        }
        return true;
    }
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape: return false;
    default: return !event->text().isEmpty(); // typed characters do not pick an operator
    }
}

} // namespace wy::startup
