/*
 * Builds the dialog for entering new householders around a HouseholderPanel, and checks and writes
 * each entry. The constructor only lays out and connects controls; load() must follow, since it
 * takes the connection, checks the rights, reads the period and fills the first blank entry.
 * Leaving a field runs validateField, and both ways of saving go through saveNewHouseholder.
 * period_, read once in load(), governs the number check, the write and the caption. mode_ is
 * empty until the first prepareNew, which is how that method tells the first entry from later
 * ones.
 */
#include "householders/windows/frm_house_holder_in.h"

#include "householders/householder_store.h"
#include "householders/number_check.h"
#include "householders/windows/householder_panel.h"
#include "platform/db/write_steps.h"
#include "platform/text/clock.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/fonts.h"
#include "platform/ui/screen_centre.h"
#include "platform/ui/twips.h"
#include "services/program_info.h"
#include "session/ais_connection.h"
#include "session/ais_settings_cache.h"
#include "session/period_guard.h"
#include "session/session.h"
#include "startup/has_right.h"
#include "startup/windows/period_reopen.h"
#include "widgets/control_properties.h"
#include "widgets/field_navigation.h"
#include "widgets/tool_icons.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>

using namespace Qt::StringLiterals;

namespace wy::householders {

using ui::placeTwips;

namespace {

const QString HouseHolderInTitle = u"用户立户"_s;
// In twips: 7905 wide, and 4425 high on the next line.
constexpr int InnerWidth = 8025 - 120;  // the design's size less the borders
constexpr int InnerHeight = 4830 - 405; // and the title bar
constexpr int RowStep = 390;

// Returns a reference into the session's arrays, so what load() writes to element 1 is what
// resultSlot() and other users of that array read.
session::ArgArray& houseHolderInPara()
{
    return session::argArray(u"HouseHolderInPara");
}

} // namespace

FrmHouseHolderIn::FrmHouseHolderIn()
{
    setWindowTitle(HouseHolderInTitle);
    setFixedInnerSizeTwips(InnerWidth, InnerHeight);

    toolBar_ = widgets::addTopToolBar(this, InnerWidth);
    QAction* save = toolBar_->addAction(widgets::toolIcon(u"insert"_s), u" 保存 "_s);
    QAction* print = toolBar_->addAction(widgets::toolIcon(u"printer"_s), u"打印"_s);
    QAction* close = toolBar_->addAction(widgets::toolIcon(u"close2"_s), u"关闭"_s);
    // Does the same as the third button below: the dialog stays open for the next entry. Only the
    // second button closes it after a save.
    connect(save, &QAction::triggered, this, &FrmHouseHolderIn::saveAndNew);
    connect(print, &QAction::triggered, this, &FrmHouseHolderIn::showCaption);
    // Closing from the tool bar asks about a filled entry first, while the cancel button rejects
    // the dialog directly.
    connect(close, &QAction::triggered, this, [this] {
        if (confirmDiscard())
            reject();
    });

    auto* heading = new QLabel(u"用 户 立 户"_s, this);
    QFont headingFont = ui::heiTi(18);
    headingFont.setBold(true);
    heading->setFont(headingFont);
    placeTwips(heading, 240, 600, 3000, 480);

    panel_ = new HouseholderPanel(PanelKind::Entry, this);
    panel_->setFrameShape(QFrame::StyledPanel);
    placeTwips(panel_, 120, 1200, 7665, 2520);
    // This box sits on the dialog itself, above the panel, though the panel owns it as one of its
    // fields; hence this as the second argument.
    panel_->place(BoxOpened, this, 4680, 720, 1100, 1800);
    // Lists are told from boxes by adding 100 to their index. This offset is only for place(); the
    // navigator numbers the same lists from 500.
    const int col1[] = {BoxNumber, BoxName, BoxAddress, 100 + ListArea, 100 + ListBuilding};
    for (int row = 0; row < 5; ++row)
        panel_->place(col1[row], panel_, 60, 120 + row * RowStep, 1000, 2520);
    // Floor and unit share the sixth row, at 120 + 5 * 390 = 2070. The floor ends at 60 + 1000 +
    // 780 = 1840, where the unit starts, and the unit ends at 3580, level with the boxes above.
    panel_->place(BoxFloor, panel_, 60, 120 + 5 * RowStep, 1000, 780);
    panel_->place(BoxUnit, panel_, 1840, 120 + 5 * RowStep, 700, 1040);
    const int col2[] = {BoxOverview, 100 + ListType, BoxFloorArea, BoxLayout, BoxPhone, BoxRemark};
    for (int row = 0; row < 6; ++row)
        panel_->place(col2[row], panel_, 3720, 120 + row * RowStep, 1100, 2700);
    panel_->place(BoxCancelledOrMaker, this, 120, 3840, 700, 1500);

    const QString captions[] = {u"取消"_s, u"确定"_s, u"保存并新增"_s};
    // The buttons are numbered from the right: index 0 is at 6600 and index 2 at 3960. The third
    // ends at 3960 + 1335 = 5295, just short of the second at 5400.
    const int lefts[] = {6600, 5400, 3960};
    const int widths[] = {1095, 1095, 1335};
    for (int i = 0; i < 3; ++i) {
        cmd_[i] = new QPushButton(captions[i], this);
        // Qt makes buttons in a dialog auto-default, so Enter in a text field would press one.
        // Here Enter has to walk through the fields.
        cmd_[i]->setAutoDefault(false);
        placeTwips(cmd_[i], lefts[i], 3810, widths[i], 375);
    }
    cmd_[0]->setIcon(widgets::toolIcon(u"undo"_s));
    cmd_[1]->setIcon(widgets::toolIcon(u"insert"_s));
    connect(cmd_[0], &QPushButton::clicked, this, &QDialog::reject);
    // The dialog is accepted only after a successful write; otherwise it stays open with the entry
    // intact.
    connect(cmd_[1], &QPushButton::clicked, this, [this] {
        if (saveNewHouseholder())
            accept();
    });
    connect(cmd_[2], &QPushButton::clicked, this, &FrmHouseHolderIn::saveAndNew);

    navigator_ = new widgets::FieldNavigator(this, 800);
    // The first argument is the code of the array's first control: boxes count from 0, lists from
    // 500, buttons from 700. setNavigationCodes relies on the same bases, so both must change
    // together.
    navigator_->addArray(0, panel_->boxes(), widgets::FieldNavigator::ArrayKind::Entry);
    navigator_->addArray(500, panel_->lists(), widgets::FieldNavigator::ArrayKind::Entry);
    navigator_->addArray(700, cmd_, widgets::FieldNavigator::ArrayKind::Other);
    navigator_->setFieldCheck([this](QWidget* control) { return validateField(control); });
    // Comes last, because it reaches into panel_ and cmd_, which have to be filled by then.
    setNavigationCodes();
}

FrmHouseHolderIn::~FrmHouseHolderIn() = default;

// Stores each control's next and previous neighbour in two help properties, where they serve the
// navigator as codes. The Tab order is set separately below and has to be kept in step by hand.
void FrmHouseHolderIn::setNavigationCodes()
{
    using widgets::NoNeighbour;
    // Each row is a control, the one after it and the one before. From the address, for example,
    // the walk goes to 500, the area list, then 501, the building list, then the floor.
    const struct {
        int code, next, previous;
    } codes[] = {
        {BoxNumber, BoxName, NoNeighbour},
        {BoxName, BoxAddress, BoxNumber},
        {BoxAddress, 500, BoxName},
        {500, 501, BoxAddress},
        {501, BoxFloor, 500},
        {BoxFloor, BoxUnit, 501},
        {BoxUnit, BoxOverview, BoxFloor},
        {BoxOverview, 502, BoxUnit},
        {502, BoxFloorArea, BoxOverview},
        {BoxFloorArea, BoxLayout, 502},
        {BoxLayout, BoxPhone, BoxFloorArea},
        {BoxPhone, BoxRemark, BoxLayout},
        {BoxRemark, 702, BoxPhone},
        {BoxOpened, BoxNumber, NoNeighbour},
        {BoxCancelledOrMaker, 702, BoxRemark},
        {702, 701, NoNeighbour},
        {701, 700, NoNeighbour},
        {700, NoNeighbour, 701},
    };
    for (const auto& c : codes) {
        // Turns a code back into its control: 702 is cmd_[2], 501 is list 1, and a smaller code is
        // a box index. The highest range is tested first because 702 is also above 500.
        QWidget* control = c.code >= 700 ? static_cast<QWidget*>(cmd_[c.code - 700])
            : c.code >= 500              ? static_cast<QWidget*>(panel_->list(c.code - 500))
                                         : panel_->box(c.code);
        widgets::setWhatsThisHelpID(control, c.next);
        widgets::setHelpContextID(control, c.previous);
    }
    // Tab follows the layout as the Enter walk does: down the left column,
    // down the right one, the buttons, and the date above the panel last.
    const QWidget* order[] = {panel_->box(BoxNumber),
                              panel_->box(BoxName),
                              panel_->box(BoxAddress),
                              panel_->list(ListArea),
                              panel_->list(ListBuilding),
                              panel_->box(BoxFloor),
                              panel_->box(BoxUnit),
                              panel_->box(BoxOverview),
                              panel_->list(ListType),
                              panel_->box(BoxFloorArea),
                              panel_->box(BoxLayout),
                              panel_->box(BoxPhone),
                              panel_->box(BoxRemark),
                              cmd_[2],
                              cmd_[1],
                              cmd_[0],
                              panel_->box(BoxOpened)};
    // Links neighbours pairwise, so the loop starts at 1. The casts are needed because the array
    // holds const pointers and setTabOrder takes plain ones.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(const_cast<QWidget*>(order[i - 1]), const_cast<QWidget*>(order[i]));
}

QString FrmHouseHolderIn::resultSlot() const
{
    return houseHolderInPara().value(1);
}

void FrmHouseHolderIn::load()
{
    // The checks share failText: once it is filled, the later steps are skipped and the first
    // reason is the one shown.
    QString failText = connectionHold_.take(false);
    // Either of the two rights is enough; the refusal needs both to be absent.
    if (failText.isEmpty() && !startup::HasRight(u"CLIENT-SET"_s) && !startup::HasRight(u"CLIENT-ADD"_s))
        failText = startup::refusalMessage(HouseHolderInTitle);
    if (failText.isEmpty()) {
        // Clears the result of an earlier opening, so that an old "ERROR" isn't taken for this
        // one.
        houseHolderInPara()[1] = QString();
        // An empty mode makes the prepareNew below clear the whole panel and propose today's date.
        mode_.clear();
        period_ = int(session::GetAisSet(u"FCurrPeriod"_s).asDouble());
        failText = panel_->prepare(session::AisConn());
    }
    if (!failText.isEmpty()) {
        ui::msgBox(failText, ui::MsgButtons::OK, ui::MsgIcon::Critical, HouseHolderInTitle);
        houseHolderInPara()[1] = u"ERROR"_s;
        return;
    }
    panel_->setRule(cutNoRule(session::GetAisSet(u"FNoRule"_s).toText()));
    ui::centreOnScreen(this);
    prepareNew();
    panel_->box(BoxNumber)->setFocus();
}

void FrmHouseHolderIn::prepareNew()
{
    for (int box : {BoxName, BoxPhone, BoxLayout, BoxOverview, BoxRemark})
        panel_->setText(box, {});
    // True for the first entry only, since mode_ is set further down. From the second entry on,
    // the fields not cleared in the loop above keep their values.
    if (mode_ != u"增加"_s) {
        panel_->clearFields();
        panel_->setText(BoxOpened, text::Clock::today().toString(u"yyyy-MM-dd"_s));
    }
    // After clearFields, which would wipe it. In this dialog the box holds the operator's name,
    // which saveNewHouseholder passes on with the entry.
    panel_->setText(BoxCancelledOrMaker, session::OperatorName());
    mode_ = u"增加"_s;
    panel_->setFieldsLocked(false);
    navigator_->ClearDataChanged();
    showCaption();
}

// With period_ 202405 the title reads "用户立户 — < 第202405期 >".
void FrmHouseHolderIn::showCaption()
{
    setWindowTitle(HouseHolderInTitle + u" — < 第"_s + QString::number(period_) + u"期 >"_s);
}

bool FrmHouseHolderIn::validateField(QWidget* control)
{
    bool passed = true;
    if (control == panel_->box(BoxNumber)) {
        const QString number = panel_->text(BoxNumber).trimmed();
        // The trimmed number goes back into the box, so the number checked is the number saved.
        panel_->setText(BoxNumber, number);
        NumberUse use = NumberUse::Free;
        // An empty number isn't looked up; use stays Free and the field passes.
        const QString failure = number.isEmpty() ? QString() : numberUse(session::AisConn(), number, period_, use);
        if (!failure.isEmpty()) {
            ui::msgBox(failure, ui::MsgButtons::OK, ui::MsgIcon::Critical, services::AppTitle());
            passed = false;
        } else if (use != NumberUse::Free) {
            // Every use but Free is refused here, a number merely stored included. The register
            // window differs: when adding, it brings such a householder back.
            ui::msgBox(numberTakenMessage(), ui::MsgButtons::OK, ui::MsgIcon::Information, services::AppTitle());
            panel_->setText(BoxNumber, {});
            passed = false;
        }
        panel_->applyNoRule();
    } else if (control == panel_->box(BoxOpened)) {
        passed = panel_->checkDateBox(BoxOpened);
    }
    panel_->clearDataChanged();
    return passed;
}

// Checks, writes and reports one entry, but leaves the panel filled. Whether to close or to go on
// to the next entry is up to the caller.
bool FrmHouseHolderIn::saveNewHouseholder()
{
    panel_->trimAll();
    FieldCheck check = checkHouseholder(panel_->fields());
    if (!check.passed()) {
        if (check.focus == NameBox)
            check.message = u"姓名不能为空。"_s;
        navigator_->GetControlByCode(check.focus);
        ui::msgBox(check.message + u"\n\r"_s, ui::MsgButtons::OK, ui::MsgIcon::Information, u"用户管理 "_s);
        return false;
    }
    // The writes are gathered under a guard for period_, the period read when the dialog was
    // loaded.
    db::WriteSteps steps(session::AisConn(), u"更新“交费表”失败！"_s, session::shownPeriodGuard(period_),
                         StepSeparator);
    insertHouseholder(steps, period_, panel_->fields(), panel_->text(BoxCancelledOrMaker), InsertWords::NewEntry);
    // The outcome of the writes is read here, not after insertHouseholder. An empty text means
    // success; otherwise the entry stays in the panel to be saved again.
    if (const QString failure = steps.finish(u"程序更新收费数据表失败，请稍后在更新！"_s); !failure.isEmpty()) {
        startup::showWriteFailure(failure, ui::MsgIcon::Information, u"用户管理 "_s, this);
        return false;
    }
    ui::msgBox(u"保存成功！"_s, ui::MsgButtons::OK, ui::MsgIcon::Information, u"提示"_s);
    return true;
}

void FrmHouseHolderIn::saveAndNew()
{
    // Fields are cleared only after a successful write. After a refused one the focus stays on the
    // field that saveNewHouseholder chose.
    if (saveNewHouseholder()) {
        prepareNew();
        navigator_->GetControlByCode(BoxNumber);
    }
    showCaption();
}

bool FrmHouseHolderIn::confirmDiscard()
{
    // The question comes only when name and building are both filled. After a save with a new
    // entry, prepareNew has emptied the name, so closing then asks nothing.
    if (panel_->text(BoxName).isEmpty() || panel_->text(BoxBuilding).isEmpty())
        return true;
    return ui::msgBox(u"放弃保存吗？"_s, ui::MsgButtons::YesNo, ui::MsgIcon::Question, u"提示"_s) == ui::vbYes;
}

void FrmHouseHolderIn::keyPressEvent(QKeyEvent* event)
{
    // F1 to F3 are accepted without any action, so neither DialogBase nor a parent widget gets to
    // handle them.
    if (event->key() >= Qt::Key_F1 && event->key() <= Qt::Key_F3) {
        event->accept();
        return;
    }
    DialogBase::keyPressEvent(event);
}

} // namespace wy::householders
