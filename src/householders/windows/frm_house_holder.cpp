// The householder register's window: its tool bar, grid and panel built,
// the householders of a period read, the caption, the keys and the layout.
#include "householders/windows/frm_house_holder.h"

#include "householders/number_check.h"
#include "householders/register_query.h"
#include "householders/windows/householder_panel.h"
#include "lists/paged_list.h"
#include "platform/text/clock.h"
#include "platform/text/dates.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/screen_centre.h"
#include "platform/ui/twips.h"
#include "platform/ui/window_registry.h"
#include "services/program_info.h"
#include "services/text_helpers.h"
#include "services/windows/status_text.h"
#include "session/ais_connection.h"
#include "session/ais_settings_cache.h"
#include "session/session.h"
#include "startup/has_right.h"
#include "startup/windows/period_reopen.h"
#include "startup/windows/window_availability.h"
#include "widgets/area_building_filter.h"
#include "widgets/control_properties.h"
#include "widgets/field_navigation.h"
#include "widgets/grid_view.h"
#include "widgets/keyed_tool_bar.h"
#include "widgets/period_popup_menu.h"
#include "widgets/record_seek.h"
#include "widgets/recordset_table_model.h"
#include "widgets/refresh_timer.h"
#include "widgets/tool_icons.h"
#include "widgets/window_commands.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace wy::householders {

using ui::placeTwips;
using namespace Qt::StringLiterals;

namespace {

// Caption of the 修改 button while a householder is being edited, when the same button saves.
// EditCaption in the header is its counterpart, and the ＋ in both is the keypad key that
// eventFilter handles.
const QString SaveEditCaption = u"更新[＋]"_s;

// A twip is 1/1440 inch, so at 96 dots per inch the window opens 840 by 510 pixels inside.
constexpr int RegisterWidth = 12600; // inner size, in twips
constexpr int RegisterHeight = 7650;
constexpr int ToolBarHeight = 660;
constexpr int PanelHeight = 1800;
// Distance between the tops of two panel rows: starting from 120, the four rows lie at 120, 510,
// 900 and 1290, which fits within PanelHeight.
constexpr int RegisterRowStep = 390;

// Returns a reference, so a value assigned through it stays in the session's array, where
// resultSlot and later calls read it.
session::ArgArray& houseHolderPara()
{
    return session::argArray(u"HouseHolderPara");
}

// The widths add up to 16800 twips while the grid is 12420 wide at the opening size, so the last
// columns start out of view.
std::vector<lists::GridColumn> gridColumns()
{
    const struct {
        const char16_t* field;
        const char16_t* caption;
        int width;
    } specs[] = {
        {u"用户编号", u"用户编号", 1300}, {u"用户名称", u"用户名称", 1200}, {u"通讯地址", u"通讯地址", 2400},
        {u"概况", u"概况", 1000},         {u"用户类型", u"用户类型", 1000}, {u"区域名称", u"区域", 1100},
        {u"楼座名称", u"楼座", 1000},     {u"楼层", u"楼层", 600},          {u"建筑面积", u"建筑面积", 1000},
        {u"房型", u"房型", 1000},         {u"立户日期", u"立户日期", 1200}, {u"注销日期", u"注销日期", 1200},
        {u"联系电话", u"联系电话", 1300}, {u"备注", u"备注", 1500},
    };
    std::vector<lists::GridColumn> columns;
    for (const auto& s : specs) {
        lists::GridColumn c;
        c.field = QString::fromUtf16(s.field);
        c.caption = QString::fromUtf16(s.caption);
        c.widthTwips = s.width;
        // Matches by the end of the field name: 立户日期 and 注销日期 get the date format, the other
        // columns keep the default.
        if (c.field.endsWith(u"日期"_s))
            c.format = u"yyyy-mm-dd"_s;
        columns.push_back(c);
    }
    return columns;
}

} // namespace

// The order matters: the grid and the panel must exist before the navigator takes their controls,
// and setNavigationCodes needs the grid, the panel's fields and cmd_ to be in place.
FrmHouseHolder::FrmHouseHolder()
{
    setWindowTitle(u"用户基本信息"_s);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    resize(ui::TwipsScale::of(this).toPixels(QRect(0, 0, RegisterWidth, RegisterHeight)).size());
    buildToolBar();

    model_ = new widgets::RecordsetTableModel(this);
    grid_ = new widgets::GridView(this);
    grid_->setModel(model_);
    grid_->makeReadOnlyRowList();
    model_->setColumns(gridColumns());
    // Rows as low as their text allows, so that the grid shows as many householders as it can.
    grid_->setMinimumRowHeightTwips(int(ui::TwipsScale::of(this).toTwips(grid_->fontMetrics().height() + 6)));
    // Moving to another row refills the panel. The row count can arrive later than the rows, so
    // its signal refreshes the caption a second time.
    connect(model_, &widgets::RecordsetTableModel::currentRowChanged, this, [this] { showHouseholder(); });
    connect(model_, &widgets::RecordsetTableModel::recordsCounted, this, [this] { refreshToolbarAndCaption(); });
    connect(grid_, &widgets::GridView::deletePressed, this, [this] {
        QToolButton* del = toolBar_->button(u"删除"_s);
        // The Delete key obeys the same limits as the 删除 button: it does nothing on the
        // cancellation screen, where the button is hidden, nor in a read-only period or without
        // the right to change, where it is disabled.
        if (del->isVisibleTo(this) && del->isEnabled()) {
            menuCommand(u"DEL_PERIOD"_s);
            refreshToolbarAndCaption();
        }
    });

    buildPanel();
    filterPanel_ = new widgets::AreaBuildingFilter(this);
    connect(filterPanel_, &widgets::AreaBuildingFilter::confirmed, this, [this] {
        const RegisterFilter filter = areaBuildingFilter(filterPanel_->chosenArea(), filterPanel_->chosenBuilding());
        // The filter is stored before the query runs, because openHouseholderQuery takes its
        // condition from filterWhere_. The text beside it is what the caption shows.
        filterWhere_ = filter.where;
        filterText_ = filter.text;
        openHouseholderQuery(shownPeriod_);
        filterPanel_->hide();
        showHouseholder();
    });

    navigator_ = new widgets::FieldNavigator(this, 800);
    // Each array gets its own range of codes: a box has its own index, list n is 500 + n, button n
    // is 700 + n, and the grid is GridCode. setNavigationCodes relies on the same ranges.
    navigator_->addArray(0, panel_->boxes(), widgets::FieldNavigator::ArrayKind::Entry);
    navigator_->addArray(500, panel_->lists(), widgets::FieldNavigator::ArrayKind::Entry);
    navigator_->addArray(700, cmd_, widgets::FieldNavigator::ArrayKind::Other);
    navigator_->addArray(GridCode, std::vector<QWidget*>{grid_}, widgets::FieldNavigator::ArrayKind::Other, 1);
    navigator_->setFieldCheck([this](QWidget* control) { return validateField(control); });
    setNavigationCodes();
    // Installed on the application, so the hot keys work whichever field has the focus.
    // eventFilter must therefore sort out events that belong to other windows.
    qApp->installEventFilter(this);
    connect(&timer1_, &QTimer::timeout, this, &FrmHouseHolder::reread);
}

FrmHouseHolder::~FrmHouseHolder()
{
    qApp->removeEventFilter(this);
    timer1_.stop();
    // The model is a child object and outlives the member list_, which is destroyed first.
    // Detaching it here keeps it from holding a pointer to a recordset that is gone.
    model_->setRecordset(nullptr);
}

QToolButton* FrmHouseHolder::toolButton(const QString& key) const
{
    return toolBar_->button(key);
}

void FrmHouseHolder::buildToolBar()
{
    toolBar_ = new widgets::KeyedToolBar(this);
    commands().addTo(*toolBar_);
    connect(toolBar_, &widgets::KeyedToolBar::buttonPressed, this, &FrmHouseHolder::toolCommand);
    // A menu item may change the mode, filter or period, so the buttons and caption are brought up
    // to date after it.
    connect(toolBar_, &widgets::KeyedToolBar::itemChosen, this, [this](const QString& key) {
        menuCommand(key);
        refreshToolbarAndCaption();
    });
}

void FrmHouseHolder::buildPanel()
{
    panel_ = new HouseholderPanel(PanelKind::Register, this);
    panel_->setFrameShape(QFrame::StyledPanel);
    const int col1[] = {BoxNumber, BoxName, BoxAddress, BoxOverview};
    // place() receives lists as 100 + index, unlike the navigator, which knows the same lists as
    // 500 + index. Don't mix the two numberings.
    const int col2[] = {100 + ListArea, 100 + ListBuilding, 100 + ListType, BoxFloorArea};
    for (int row = 0; row < 4; ++row) {
        const int top = 120 + row * RegisterRowStep;
        panel_->place(col1[row], panel_, 60, top, 1000, 2700);
        panel_->place(col2[row], panel_, 3840, top, 1000, 2000);
    }
    panel_->place(BoxFloor, panel_, 6960, 120, 900, 900);
    panel_->place(BoxUnit, panel_, 8760, 120, 700, 900);
    panel_->place(BoxOpened, panel_, 6960, 120 + RegisterRowStep, 900, 1200);
    panel_->place(BoxCancelledOrMaker, panel_, 9060, 120 + RegisterRowStep, 600, 1200);
    panel_->place(BoxPhone, panel_, 6960, 120 + 2 * RegisterRowStep, 900, 2700);
    panel_->place(BoxRemark, panel_, 6960, 120 + 3 * RegisterRowStep, 900, 3900);
    panel_->box(BoxLayout)->hide(); // 房型 stays as loaded and not shown here
    panel_->label(BoxLayout)->hide();

    cmd_[0] = new QPushButton(u"Esc"_s, panel_);
    cmd_[1] = new QPushButton(u"Update"_s, panel_);
    placeTwips(cmd_[1], 10980, 120, 1095, 375);
    placeTwips(cmd_[0], 10980, 120 + 2 * RegisterRowStep, 1095, 375);
    // An auto-default button in a dialog is clicked by Enter, which would save or leave while the
    // user is still typing in a field.
    for (QPushButton* b : cmd_)
        b->setAutoDefault(false);
    connect(cmd_[0], &QPushButton::clicked, this, &FrmHouseHolder::reject);
    connect(cmd_[1], &QPushButton::clicked, this, [this] {
        // While adding, a successful save starts the next householder at once with the focus on
        // the number. While editing, it just ends the edit. A failed save skips these steps, so
        // the entry can be corrected.
        if (mode_ == Adding && saveHouseholder()) {
            endEdit();
            beginAdd();
            navigator_->GetControlByCode(BoxNumber);
        } else if (mode_ == Editing && saveHouseholder()) {
            endEdit();
        }
        refreshToolbarAndCaption();
    });
}

void FrmHouseHolder::setNavigationCodes()
{
    using widgets::NoNeighbour;
    // Each row gives a control's code, the code that follows it and the code that precedes it. For
    // example, 500, the first list, lies between BoxOverview and 501.
    const struct {
        int code, next, previous;
    } codes[] = {
        {BoxNumber, BoxName, BoxBuilding},
        {BoxName, BoxAddress, BoxNumber},
        {BoxAddress, BoxOverview, BoxName},
        {BoxOverview, 500, BoxAddress},
        {500, 501, BoxOverview},
        {501, 502, 500},
        {502, BoxFloorArea, 501},
        {BoxFloorArea, BoxFloor, 502},
        {BoxFloor, BoxUnit, BoxFloorArea},
        {BoxUnit, BoxOpened, BoxFloor},
        {BoxOpened, BoxCancelledOrMaker, BoxUnit},
        {BoxCancelledOrMaker, BoxPhone, BoxOpened},
        {BoxPhone, BoxRemark, BoxCancelledOrMaker},
        {BoxRemark, 701, BoxPhone},
        {701, BoxBuilding, 15},
        {700, BoxNumber, BoxNumber},
        {BoxArea, BoxCancelledOrMaker, 500},
        {BoxBuilding, BoxNumber, NoNeighbour},
        {BoxType, BoxLayout, BoxPhone},
        {BoxLayout, BoxOpened, BoxFloor},
    };
    for (const auto& c : codes) {
        // Turns a code back into its control, testing the highest range first: 701 is cmd_[1], 502
        // is list 2, and a code below 500 is a box of the panel.
        QWidget* control = c.code >= 700 ? static_cast<QWidget*>(cmd_[c.code - 700])
            : c.code >= 500              ? static_cast<QWidget*>(panel_->list(c.code - 500))
                                         : panel_->box(c.code);
        // These two properties carry the neighbours' codes, not help topics, so setting real help
        // numbers on the controls would break the field order.
        widgets::setWhatsThisHelpID(control, c.next);
        widgets::setHelpContextID(control, c.previous);
    }
    widgets::setWhatsThisHelpID(grid_, widgets::NoNeighbour);
    widgets::setHelpContextID(grid_, widgets::NoNeighbour);
    // The Tab order is separate from the codes above and must be kept in step by hand when a field
    // is added. Each pair of neighbours is linked, from the grid through the fields to Update and
    // then Esc.
    const QWidget* order[] = {grid_,
                              panel_->box(BoxNumber),
                              panel_->box(BoxName),
                              panel_->box(BoxAddress),
                              panel_->box(BoxOverview),
                              panel_->list(ListArea),
                              panel_->list(ListBuilding),
                              panel_->list(ListType),
                              panel_->box(BoxFloorArea),
                              panel_->box(BoxFloor),
                              panel_->box(BoxUnit),
                              panel_->box(BoxOpened),
                              panel_->box(BoxCancelledOrMaker),
                              panel_->box(BoxPhone),
                              panel_->box(BoxRemark),
                              cmd_[1],
                              cmd_[0]};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(const_cast<QWidget*>(order[i - 1]), const_cast<QWidget*>(order[i]));
}

// Slot 1 is cleared by load() once the rights are checked and holds "ERROR" after a failed start.
QString FrmHouseHolder::resultSlot() const
{
    return houseHolderPara().value(1);
}

void FrmHouseHolder::fail(const QString& text)
{
    // A failure without a text of its own still says which window failed.
    ui::msgBox(text.isEmpty() ? u"用户基本信息窗口无法打开。"_s : text, ui::MsgButtons::OK, ui::MsgIcon::Critical,
               u"用户基本信息录入修改"_s);
    houseHolderPara()[1] = u"ERROR"_s;
}

void FrmHouseHolder::load()
{
    // An empty text means the connection was obtained. This comes first because the settings, the
    // filter, the panel and the list below all use the database.
    if (const QString failText = connectionHold_.take(false); !failText.isEmpty())
        return fail(failText);
    // The right to change is tested first, so a user holding both rights gets 更新. With neither,
    // the window reports a refusal and does not start.
    if (startup::HasRight(u"CLIENT-SET"_s))
        access_ = u"更新"_s;
    else if (startup::HasRight(u"CLIENT-SEE"_s))
        access_ = Browse;
    else
        return fail(startup::refusalMessage(u"用户基本信息查询"_s));
    // Disabled once here for viewers: refreshToolbarAndCaption changes these four buttons only
    // under 更新 access, so it does not enable them again.
    if (access_ == Browse) {
        for (const char16_t* key : {u"修改", u"删除", u"立户", u"注销"})
            toolBar_->button(QString::fromUtf16(key))->setEnabled(false);
        cmd_[1]->setEnabled(false);
    }
    // Clears what an earlier opening left, so that an old "ERROR" is not taken for the result of
    // this one. Failures further down set it again.
    houseHolderPara()[1] = QString();
    houseHolderPara()[2] = houseHolderPara().value(2).trimmed();
    cancellationScreen_ = houseHolderPara().value(2) == u"注销"_s;
    readOnlyPeriod_ = false;
    mode_ = Browse;

    currentPeriod_ = int(session::GetAisSet(u"FCurrPeriod"_s).asDouble());
    buildPeriodMenu();
    shownPeriod_ = currentPeriod_;

    if (const QString failure = filterPanel_->fill(session::AisConn()); !failure.isEmpty())
        return fail(u"打开区域表失败！\r\n"_s + failure);
    if (const QString failure = panel_->prepare(session::AisConn()); !failure.isEmpty())
        return fail(failure);
    orderBy_ = u"用户编号";
    // No fail() here: the query has already shown its message and, with the window still hidden,
    // set "ERROR" itself.
    if (!openHouseholderQuery(shownPeriod_))
        return;
    // The cancellation screen keeps 注销 but loses the period menu and the editing buttons. With the
    // panel hidden, layoutWindow gives its height to the grid.
    if (cancellationScreen_) {
        for (const char16_t* key : {u"期间", u"修改", u"删除", u"立户", u"取消"})
            toolBar_->setButtonVisible(QString::fromUtf16(key), false);
        panel_->hide();
        setWindowTitle(u"用户注销"_s);
    }
    panel_->setRule(cutNoRule(session::GetAisSet(u"FNoRule"_s).toText()));
    refreshInterval_ = widgets::refreshInterval();
    loaded_ = true;
    ui::centreOnScreen(this);
    endEdit();
}

void FrmHouseHolder::buildPeriodMenu()
{
    const std::optional<session::PeriodRange> range = session::loadedPeriodRange();
    // Without a loaded range the 期间 menu simply stays empty and the window shows the current
    // period.
    if (!range)
        return;
    for (int period : registerPeriods(*range))
        toolBar_->addItem(u"期间"_s, {QString::number(period), u"期间"_s + QString::number(period)});
}

bool FrmHouseHolder::openHouseholderQuery(int period)
{
    // Marks the time during which the list is being replaced. Both the failure path and the normal
    // end must lower it again.
    rereading_ = true;
    services::ShowStatus(u"正在打开用户资料数据库，请等候....."_s, this, 11);
    // The new rows are read into a local recordset, so after a failure list_ and the model still
    // hold the previous ones.
    auto rows = std::make_unique<db::Recordset>();
    const db::DbError error =
        lists::openPagedList(*rows, registerStatement(period, filterWhere_, orderBy_), session::AisConn());
    services::ShowStatus(u"就绪"_s, this, 0);
    if (error.isError()) {
        rereading_ = false;
        ui::msgBox(u"程序打开用户表失败！\n\r"_s + error.description, ui::MsgButtons::OK, ui::MsgIcon::Critical,
                   u"用户基本信息查询"_s);
        // A window already on screen closes, while one still loading reports "ERROR" to its opener
        // instead.
        if (isVisible())
            close();
        else
            houseHolderPara()[1] = u"ERROR"_s;
        return false;
    }
    {
        widgets::RedrawGuard redraw(grid_);
        // The model is switched to the new recordset before the assignment destroys the old one.
        // In the reverse order it would briefly point at freed rows.
        model_->setRecordset(rows.get());
        list_ = std::move(rows);
    }
    // Only the current period may be changed: with 202405 current, showing 202404 makes the window
    // read-only.
    readOnlyPeriod_ = period != currentPeriod_;
    rereading_ = false;
    return true;
}

// The statement of the householder on the current row.
void FrmHouseHolder::openStatement()
{
    if (!hasCurrentRow())
        return;
    // The code travels in slot 1 of the statement window's own array, so it must be set before
    // that window is opened.
    session::argArray(u"StatementPara"_s)[1] = currentValue(u"用户编号"_s);
    ui::openWindowByName(u"FrmStatement"_s, ui::ShowAs::ModalOwned);
}

void FrmHouseHolder::reread()
{
    // A refresh during an entry would replace the rows beneath unsaved fields, so it is skipped
    // until the mode changes.
    if (mode_ == Adding || mode_ == Editing)
        return;
    // Read before the query, which replaces list_ and with it the current position.
    const QString code = hasCurrentRow() ? currentValue(u"用户编号"_s) : QString();
    if (!openHouseholderQuery(shownPeriod_))
        return;
    rereading_ = true;
    // Back on the householder shown; a move that fails stays on a row the list shows.
    (void)list_->moveFirst();
    if (!code.isEmpty())
        (void)list_->find(u"用户编号"_s, db::FindOp::Equal, text::Value(code));
    else if (!list_->eof()) {
        (void)list_->moveLast();
        (void)list_->moveNext();
    }
    rereading_ = false;
    showHouseholder();
}

bool FrmHouseHolder::hasCurrentRow() const
{
    // An empty list stands at both ends at once, so this is false for it as well as for a list not
    // yet read.
    return list_ && list_->isOpen() && !list_->bof() && !list_->eof();
}

QString FrmHouseHolder::currentValue(const QString& column) const
{
    // Empty both when there is no current row and when the column is blank. Callers that must tell
    // these apart ask hasCurrentRow first.
    return hasCurrentRow() ? list_->value(column).toText() : QString();
}

// Derives the buttons and the caption from mode_, access_ and the period, so it is to be called
// after any of these changes.
void FrmHouseHolder::refreshToolbarAndCaption()
{
    const bool browsing = mode_ == Browse;
    for (const char16_t* key : {u"期间", u"查找", u"打印", u"排序", u"筛选"})
        toolBar_->button(QString::fromUtf16(key))->setEnabled(browsing);
    if (access_ == u"更新"_s) {
        QToolButton* edit = toolBar_->button(u"修改"_s);
        edit->setText(mode_ == Editing ? SaveEditCaption : EditCaption);
        // The button stays enabled while editing because it then saves. While adding it is off,
        // which also stops the keypad plus.
        edit->setEnabled((mode_ == Editing || browsing) && !readOnlyPeriod_);
        toolBar_->button(u"删除"_s)->setEnabled(browsing && !readOnlyPeriod_);
        toolBar_->button(u"取消"_s)->setEnabled(!browsing && !readOnlyPeriod_);
        QToolButton* add = toolBar_->button(u"立户"_s);
        add->setText(mode_ == Adding ? u"更新"_s : u"立户"_s);
        add->setEnabled((mode_ == Adding || browsing) && !readOnlyPeriod_);
        QToolButton* cancel = toolBar_->button(u"注销"_s);
        // The icon follows the panel's field, not the grid: an empty cancellation date offers
        // cancelling, a filled one offers undoing it.
        widgets::showToolIcon(cancel, panel_->text(BoxCancelledOrMaker).isEmpty() ? u"delrow"_s : u"undodelrow"_s);
        cancel->setEnabled(browsing && !readOnlyPeriod_);
    } else {
        toolBar_->button(u"取消"_s)->setEnabled(!browsing);
    }
    // A disabled grid keeps the current row from changing under an entry in progress.
    grid_->setEnabled(browsing);
    RegisterCaption caption;
    caption.cancellationScreen = cancellationScreen_;
    caption.readOnlyPeriod = readOnlyPeriod_;
    caption.period = shownPeriod_;
    // -1 stands for a count still pending. The model's recordsCounted signal calls this method
    // again once the number is known.
    caption.records = !list_ ? 0 : model_->countPending() ? -1 : list_->recordCount();
    caption.filterText = filterWhere_.isEmpty() ? QString() : filterText_;
    setWindowTitle(registerCaption(caption));
}

void FrmHouseHolder::reject()
{
    // The first Esc only leaves the entry, and the next one closes the window.
    if (mode_ == Adding || mode_ == Editing) {
        endEdit();
        return;
    }
    close();
}

void FrmHouseHolder::closeEvent(QCloseEvent* event)
{
    if (!confirmDiscard()) {
        event->ignore();
        return;
    }
    timer1_.stop();
    event->accept();
    // Finishes the dialog directly. QDialog's own closeEvent would call reject(), which here calls
    // close() again.
    QDialog::done(QDialog::Rejected);
}

void FrmHouseHolder::showHelp()
{
    ui::msgBox(u"功能快捷键定义如下："_s + QString(32, u' ') + u"\r\n\r\n"_s
                   + u"[／] - 用户编号查找　[＊] - 用户名称筛选　[＋] - 更新并向后一记录　　\r\n\r\n"_s,
               ui::MsgButtons::OK, ui::MsgIcon::Information, u"帮助"_s);
}

// A text box of the panel is checked as it is left, before a hot key acts.
void FrmHouseHolder::leaveTextBox()
{
    // The result of the check is not used: the focus goes to the grid either way.
    if (QWidget* focus = focusWidget(); focus && panel_->isAncestorOf(focus))
        navigator_->ValidateField(focus);
    grid_->setFocus();
}

bool FrmHouseHolder::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !isVisible())
        return DialogBase::eventFilter(watched, event);
    // Qt also sends a key press to the native window object, which is not a widget. Passing that
    // one on, along with keys for other windows, means a hot key acts once and only here.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != this)
        return DialogBase::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Only the keypad's keys are hot keys, so the same characters can still be typed into a field
    // from the main keyboard.
    const bool keypad = key->modifiers() & Qt::KeypadModifier;
    if (keypad && (key->key() == Qt::Key_Asterisk || key->key() == Qt::Key_Slash)) {
        if (mode_ == Browse) {
            QApplication::processEvents();
            leaveTextBox();
            menuCommand(key->key() == Qt::Key_Asterisk ? u"NAME"_s : u"SEEK_NO"_s);
            refreshToolbarAndCaption();
        }
        // Swallowed in every mode: while adding or editing the key does nothing, but it does not
        // reach the field either.
        return true;
    }
    if (keypad && key->key() == Qt::Key_Plus) {
        QToolButton* edit = toolBar_->button(u"修改"_s);
        // The plus follows the state of the 修改 button, so it does nothing where that button is
        // hidden or disabled.
        if (edit->isVisibleTo(this) && edit->isEnabled()) {
            QApplication::processEvents();
            toolCommand(u"修改"_s);
        }
        return true;
    }
    if (key->key() == Qt::Key_F1) {
        leaveTextBox();
        showHelp();
        return true;
    }
    return DialogBase::eventFilter(watched, event);
}

void FrmHouseHolder::layoutWindow()
{
    if (isMinimized())
        return;
    const QSize inner = ui::innerSizeTwips(this);
    const int innerWidth = inner.width();
    const int innerHeight = inner.height();
    placeTwips(toolBar_, 0, 0, innerWidth, ToolBarHeight);
    // isVisibleTo also answers correctly before the window is shown, when isVisible would be false
    // for every child.
    const int panelHeight = panel_->isVisibleTo(this) ? PanelHeight : 0;
    // At the opening height of 7650 the panel starts at 5750. The grid runs from 750 for 4910
    // twips, ending 90 above it. With the panel hidden the grid is 6710 high.
    const int panelTop = innerHeight - panelHeight - 100;
    placeTwips(panel_, 90, panelTop, std::max(0, innerWidth - 180), panelHeight);
    placeTwips(grid_, 90, ToolBarHeight + 90, std::max(0, innerWidth - 180),
               std::max(0, panelTop - ToolBarHeight - 180));
    // Centred in pixels, since move() and the sizes used here are not in twips.
    filterPanel_->move((width() - filterPanel_->width()) / 2, (height() - filterPanel_->height()) / 2);
}

void FrmHouseHolder::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    layoutWindow();
}

void FrmHouseHolder::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    layoutWindow();
    // The size at the first showing becomes the smallest allowed. The flag keeps a later showing
    // of an enlarged window from raising that limit.
    if (!minimumTaken_) {
        minimumTaken_ = true;
        setMinimumSize(size());
    }
}

} // namespace wy::householders
