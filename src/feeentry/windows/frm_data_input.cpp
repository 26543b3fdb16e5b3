/*
 * Builds a fee entry window from a variant, loads its data and keeps its panels in place. The
 * constructor only creates and connects widgets; load then takes the right and mode, the settings,
 * the item lists and the first query, in that order, and stops at the first failure. Slot 1 of
 * FormArgs brings the mode in and carries ERROR back out. Typed values go from the overlay editor
 * into inputModel_, whose column 0 marks the changed rows for saving. auditMode_ and editState_
 * decide which controls are shown and what Esc and closing do.
 */
#include "feeentry/windows/frm_data_input.h"

#include "billprint/print_settings.h"

#include "feeentry/fee_grid_columns.h"
#include "platform/text/numbers.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/screen_centre.h"
#include "platform/ui/twips.h"
#include "platform/ui/win_color.h"
#include "services/windows/status_text.h"
#include "session/ais_connection.h"
#include "session/ais_settings_cache.h"
#include "session/session.h"
#include "startup/has_right.h"
#include "widgets/area_building_filter.h"
#include "widgets/control_properties.h"
#include "widgets/entry_text.h"
#include "widgets/flex_grid_model.h"
#include "widgets/focus_colours.h"
#include "widgets/grid_view.h"
#include "widgets/key_filter.h"
#include "widgets/keyed_tool_bar.h"
#include "widgets/overlay_editor_host.h"
#include "widgets/period_popup_menu.h"
#include "widgets/recordset_table_model.h"
#include "widgets/tool_icons.h"
#include "widgets/window_commands.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>

#include <climits>
#include <cmath>

namespace wy::feeentry {

using namespace Qt::StringLiterals;
using ui::placeTwips;

namespace {

// The layout numbers are twips, turned into pixels by placeTwips or TwipsScale. A size measured in
// pixels, such as a size hint, must go through toTwips before it is added to them.
constexpr int DesignWidth = 11760; // inside, twips
constexpr int DesignHeight = 7500;
constexpr int ToolBarHeight = 630;
constexpr int Pic2Height = 990;
constexpr int Pic1Left = 3420;
// Also the least height layOut gives the lower panel.
constexpr int Pic1Height = 3045;
constexpr int CnrTop = 240;
constexpr int Pic3Height = 390;
constexpr int CheckHeight = 250;
constexpr int ChkLeft = 80;
constexpr int ScrollWidth = 225;

// The check-box panel's height in a lower panel of height h: down to the
// panel's bottom in either mode (the auxiliary charge stands beside it, so
// audit mode, which hides that, leaves it no more room).
int cnrHeightIn(int h)
{
    return h - CnrTop - 10;
}

} // namespace

FrmDataInput::FrmDataInput(const FeeEntryVariant& variant)
    : variant_(variant), commands_(std::make_unique<const widgets::CommandTable<FrmDataInput>>(commandsOf(variant))),
      list_(variant)
{
    setWindowTitle(variant_.entryCaption);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    resize(ui::TwipsScale::of(this).toPixels(QRect(0, 0, DesignWidth, DesignHeight)).size());
    buildToolBar();

    model_ = new widgets::RecordsetTableModel(this);
    grid_ = new widgets::GridView(this);
    grid_->setModel(model_);
    grid_->makeReadOnlyRowList();
    grid_->setMinimumRowHeightTwips(int(ui::TwipsScale::of(this).toTwips(grid_->fontMetrics().height() + 6)));
    // The model drives the window: a new current row shows its record, and a new record count
    // brings the commands up to date.
    connect(model_, &widgets::RecordsetTableModel::currentRowChanged, this, [this] { showCurrentRecord(); });
    connect(model_, &widgets::RecordsetTableModel::recordsCounted, this, [this] { refreshEditState(); });
    connect(grid_, &widgets::GridView::enterPressed, this, [this] { focusFirstItem(); });

    buildHeaderPanel();
    buildLowerPanel();
    conditionPanel_ = new widgets::AreaBuildingFilter(this);
    connect(conditionPanel_, &widgets::AreaBuildingFilter::confirmed, this, [this] { applyCondition(); });
    buildMessagePanel();
    // Its own status line, below the design's rectangles: the window is in
    // front of the main window's status bar, often maximised over it.
    statusLine_ = services::addStatusLine(this);
    // The window grows by the status line's height, which layOut takes off again, so the design's
    // area keeps its full size.
    resize(size() + QSize(0, statusLine_->sizeHint().height()));
    // On the application the filter also receives events of objects outside this window, until the
    // destructor takes it off.
    qApp->installEventFilter(this);
    connect(&timer1_, &QTimer::timeout, this, [this] { refreshFeeList(); });
}

FrmDataInput::~FrmDataInput()
{
    // Taken off first, so that events raised while the window is torn down no longer come to
    // eventFilter.
    qApp->removeEventFilter(this);
    timer1_.stop();
    // model_ is a child object and is deleted by the base class after this class's members are
    // gone, so it must not still point at a recordset by then.
    model_->setRecordset(nullptr);
    if (periodMenu_)
        widgets::PeriodPopupMenu(u"释放"_s, periodMenu_, widgets::AtCursor, widgets::AtCursor, false);
}

void FrmDataInput::buildToolBar()
{
    toolBar_ = new widgets::KeyedToolBar(this);
    toolBar_->setIconSize(QSize(16, 16));
    // The buttons have to exist before the calls below look them up by key. Presses go to
    // toolCommand, and items chosen from a button's menu go straight to menuCommand.
    commands_->addTo(*toolBar_);
    connect(toolBar_, &widgets::KeyedToolBar::buttonPressed, this, &FrmDataInput::toolCommand);
    connect(toolBar_, &widgets::KeyedToolBar::itemChosen, this, &FrmDataInput::menuCommand);
    // Entry mode as designed: the audit button and its separator hidden.
    toolBar_->setButtonVisible(u"审核"_s, false);
    toolBar_->setButtonVisible(u"sep1"_s, false);
}

void FrmDataInput::buildHeaderPanel()
{
    pic2_ = new QFrame(this);
    pic2_->setFrameShape(QFrame::StyledPanel);
    for (int i = 0; i < int(variant_.headerBoxes.size()); ++i) {
        const HeaderBox& spec = variant_.headerBoxes[size_t(i)];
        // The remark has its own box in the lower panel. The index still counts on, so boxes_ is
        // keyed by the variant's numbering and has no entry at remarkBox.
        if (i == variant_.remarkBox)
            continue;
        auto* label = new QLabel(spec.label, pic2_);
        placeTwips(label, spec.labelLeft, spec.top + 60, spec.left - spec.labelLeft - 30, 270);
        auto* box = widgets::newTextBox(pic2_);
        placeTwips(box, spec.left, spec.top, spec.width, 315);
        box->setReadOnly(spec.locked);
        widgets::setDataField(box, spec.column);
        widgets::setTag(box, u"202"_s);
        // A maxBytes of 0 leaves the length unlimited.
        if (spec.maxBytes > 0)
            widgets::setMaxLength(box, spec.maxBytes);
        widgets::installKeyFilter(box);
        widgets::installFocusColours(box);
        // The lambda keeps its own copy of i, by which headerEnter chooses what Enter does.
        connect(box, &QLineEdit::returnPressed, this, [this, i] { headerEnter(i); });
        boxes_.insert(i, box);
    }
}

// calcGrid_ and the two buttons are children of the window, while the input grid, check boxes,
// remark and charge panel belong to pic1_. layOut therefore places the first in window coordinates
// and the others relative to the panel.
void FrmDataInput::buildLowerPanel()
{
    calcModel_ = new widgets::FlexGridModel(this);
    calcGrid_ = new widgets::GridView(this);
    calcGrid_->setModel(calcModel_);
    calcGrid_->setEditTriggers(QAbstractItemView::NoEditTriggers);

    pic1_ = new QFrame(this);
    pic1_->setAutoFillBackground(true); // the keyboard's buttons lie under it
    buildInputGrid();

    placeTwips(new QLabel(variant_.itemsLabel, pic1_), 3345, 30, 2400, 210);
    cnr_ = new QFrame(pic1_);
    cnr_->setFrameShape(QFrame::StyledPanel);
    placeTwips(cnr_, 3345, CnrTop, 2430, Pic1Height - CnrTop - 10);
    cnrScroll_ = new QScrollBar(Qt::Vertical, cnr_);
    // Without a range and disabled until addCheckBox counts more boxes than cnrRows_.
    cnrScroll_->setRange(0, 0);
    cnrScroll_->setEnabled(false);
    connect(cnrScroll_, &QScrollBar::valueChanged, this, &FrmDataInput::scrollCheckBoxes);

    placeTwips(new QLabel(u"费用备注信息："_s, pic1_), 5880, 15, 2355, 210);
    remark_ = widgets::newMultiLineBox(pic1_);
    widgets::setDataField(remark_, u"备注信息"_s);

    pic3_ = new QFrame(pic1_);
    placeTwips(pic3_, 5880, 1905, 2430, Pic3Height);
    chargeList_ = new QComboBox(pic3_);
    chargeList_->setEditable(true);
    placeTwips(chargeList_, 30, 30, 1470, 300);
    connect(chargeList_, &QComboBox::activated, this, [this] { lookUpCharge(); });
    // In an editable combo box the keys go to its inner line edit, so the filter has to watch that
    // one.
    chargeList_->lineEdit()->installEventFilter(this);
    chargeAmount_ = widgets::newTextBox(pic3_);
    chargeAmount_->setAlignment(Qt::AlignRight);
    placeTwips(chargeAmount_, 1515, 30, 630, 285);
    widgets::setTag(chargeAmount_, u"6"_s);
    widgets::installKeyFilter(chargeAmount_);
    connect(chargeAmount_, &QLineEdit::returnPressed, this, [this] { confirmCharge(); });
    auto* yuan = new QLabel(u"元"_s, pic3_);
    placeTwips(yuan, 2160, 60, 240, 240);

    cmdUpdate_ = new QPushButton(u"更新"_s, this); // seen while it holds the focus
    cmdEsc_ = new QPushButton(u"Esc"_s, this);
    // In a dialog an auto-default button would answer Enter pressed in a text box, where Enter
    // here moves on through the fields.
    for (QPushButton* button : {cmdUpdate_, cmdEsc_})
        button->setAutoDefault(false);
    connect(cmdUpdate_, &QPushButton::clicked, this, [this] {
        // saveAndNext leaves the command states alone; on the tool bar's path toolCommand
        // refreshes them afterwards.
        saveAndNext();
        refreshEditState();
    });
    connect(cmdEsc_, &QPushButton::clicked, this, &FrmDataInput::reject);
}

// The grid of the items typed in and the editor laid over its value cells.
void FrmDataInput::buildInputGrid()
{
    inputModel_ = new widgets::FlexGridModel(this);
    inputGrid_ = new widgets::GridView(pic1_);
    inputGrid_->setModel(inputModel_);
    // The view never opens an editor of its own; typing goes through valueEditor_, laid over the
    // cell by editorHost_.
    inputGrid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    inputGrid_->setSelectionMode(QAbstractItemView::SingleSelection);
    placeTwips(inputGrid_, 0, 0, 3300, Pic1Height);
    // Making a value cell current opens the editor, unless busy_ is set. The view counts without
    // the fixed column, so its column 2 is column 3 in the model.
    connect(inputGrid_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                // The value column is the third shown one (columns 2, 3, 4 of the grid with its fixed column).
                if (current.isValid() && current.column() == 2 && !busy_)
                    openEditor(current.row());
            });
    // Scrolling moves the cells away from under the editor, so it is closed.
    connect(inputGrid_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { closeEditor(); });
    // A click on the current value cell, whose editor a row shown anew closed, opens it again.
    connect(inputGrid_, &QAbstractItemView::clicked, this, [this](const QModelIndex& cell) {
        // currentChanged stays silent when the clicked cell is already current, so that case is
        // handled here; a click on another cell opens through the connection above.
        if (cell == inputGrid_->currentIndex())
            reopenEditor();
    });

    valueEditor_ = widgets::newTextBox(pic1_);
    valueEditor_->setAlignment(Qt::AlignRight);
    valueEditor_->hide();
    widgets::setTag(valueEditor_, u"6"_s);
    widgets::installKeyFilter(valueEditor_);
    valueEditor_->installEventFilter(this);
    editorHost_ = new widgets::OverlayEditorHost(inputGrid_);
    connect(editorHost_, &widgets::OverlayEditorHost::committed, this, [this] {
        // A negative editorItem_ means no item is open, so a further commit changes nothing.
        if (editorItem_ < 0)
            return;
        const int row = itemRowOf(editorItem_);
        const QString typed = valueEditor_->text().trimmed();
        // Only a differing text is written and marks the row. Texts are compared, not numbers: 12
        // typed over 12 leaves the row unmarked, 12.0 typed over 12 marks it.
        if (typed != inputModel_->text(row, 3)) {
            inputModel_->setText(row, 3, typed);
            inputModel_->setText(row, 0, u"TRUE"_s);
        }
        editorItem_ = -1;
    });
    // Cancelling only forgets the item; the cell keeps its former text and mark.
    connect(editorHost_, &widgets::OverlayEditorHost::cancelled, this, [this] { editorItem_ = -1; });
}

void FrmDataInput::buildMessagePanel()
{
    msgPanel_ = new QFrame(this);
    msgPanel_->setFrameShape(QFrame::Panel);
    msgPanel_->setFrameShadow(QFrame::Raised);
    msgPanel_->setAutoFillBackground(true);
    // layOut centres the panel with the same 4680 by 1695, so both places must change together.
    placeTwips(msgPanel_, 0, 0, 4680, 1695);
    msgTitle_ = new QLabel(msgPanel_);
    placeTwips(msgTitle_, 120, 120, 4400, 300);
    msgText_ = new QLabel(msgPanel_);
    msgText_->setWordWrap(true);
    placeTwips(msgText_, 120, 600, 4400, 900);
    msgPanel_->hide();
}

// Slot 1 holds the opener's mode until takeAccess has read it, and from then on the result: empty,
// or ERROR after a failure.
QString FrmDataInput::resultSlot() const
{
    return session::argArray(u"FormArgs").value(1);
}

// Always returns false, so that a loading step can report its failure and end in one statement.
bool FrmDataInput::fail(const QString& text)
{
    ui::msgBox(text, ui::MsgButtons::OK, ui::MsgIcon::Critical, variant_.errorTitle);
    session::argArray(u"FormArgs")[1] = u"ERROR"_s;
    return false;
}

// Each step needs the ones before it: the settings give the period to query, and the item lists
// give the grid its column captions. After a failure the remaining steps are not run and the timer
// is not started.
void FrmDataInput::load()
{
    if (!takeAccess() || !readSettings())
        return;
    // Before fillLists, because the number of check-box rows set here decides their spacing.
    if (auditMode_)
        layOutAuditMode();
    // openFirstList returns true once it has started a query, whatever came of it, so an ERROR in
    // slot 1 is tested for as well.
    if (!fillLists() || !openFirstList() || session::argArray(u"FormArgs").value(1) == u"ERROR"_s)
        return;
    timer1_.setInterval(refreshInterval_);
    if (refreshInterval_ > 0)
        timer1_.start();
    layOut();
    setMinimumSize(size()); // the window never shrinks below its starting size
    ui::centreOnScreen(this);
}

// The shared connection, the operator's right and the mode from FormArgs.
bool FrmDataInput::takeAccess()
{
    session::ArgArray& args = session::argArray(u"FormArgs");
    if (const QString failure = connection_.take(false); !failure.isEmpty())
        return fail(failure + u"\r\n"_s);
    // The right to change is asked for first and suffices by itself. With only the right to see,
    // the window opens for viewing, and both ways of saving are disabled.
    if (startup::HasRight(variant_.setRight))
        updateRight_ = true;
    else if (!startup::HasRight(variant_.seeRight))
        return fail(startup::refusalMessage(variant_.refusedFunction) + u"\r\n"_s);
    setWindowTitle(updateRight_ ? variant_.updateCaption : variant_.viewCaption);
    if (!updateRight_) {
        toolBar_->button(u"修改"_s)->setEnabled(false);
        cmdUpdate_->setEnabled(false);
    }
    auditMode_ = args.value(1).trimmed() == u"审核"_s;
    args[2] = args.value(2).trimmed();
    args[3] = args.value(3).trimmed();
    // The mode has been read, so the slot is emptied to serve as the result. Slots 2 and 3 were
    // trimmed so that blanks alone count as empty in openFirstList.
    args[1] = QString();
    editState_ = EditState::Browsing;
    periodReadOnly_ = false;
    return true;
}

bool FrmDataInput::readSettings()
{
    const auto setting = [](const QString& name) { return session::GetAisSet(name); };
    // A Null in one of these four stops the load before feeEntrySettings reads them.
    for (const char16_t* name : {u"FCurrPeriod", u"FDecimalJE", u"FDecimalSJ", u"FDecimalQty"})
        if (setting(QString::fromUtf16(name)).isNull())
            return fail(u"\r\n"_s + u"无效使用 Null"_s);
    settings_ = feeEntrySettings(setting);
    // Both periods start equal. shownPeriod may then follow the opener or the period menu, while
    // currPeriod_ remains the one that saves and audits write to.
    currPeriod_ = list_.shownPeriod = settings_.currentPeriod;
    const text::Value format = setting(u"FCurrencyFormat"_s);
    currencyFormat_ = format.isNull() ? QString() : format.toText();
    const double interval = setting(u"FRefreshInterval"_s).asDouble();
    // An interval of 0 or less switches the timed refresh off. A large one is capped first,
    // because converting a double beyond the range of int is undefined.
    refreshInterval_ = interval > 0 ? int(std::min<double>(interval, INT_MAX)) : 0;
    // A block that cannot be read prints with the defaults.
    QString unreadable;
    billPrnSetup_ = billprint::readBillSettings(session::AisConn(), billprint::FeeBillType, unreadable);
    return true;
}

// Audit mode: no charge panel, the audit button in place of the edit buttons,
// and six rows of check boxes.
void FrmDataInput::layOutAuditMode()
{
    pic3_->hide();
    for (const char16_t* key : {u"修改", u"结转项", u"取消", u"sep2"})
        toolBar_->setButtonVisible(QString::fromUtf16(key), false);
    for (const char16_t* key : {u"审核", u"sep1"})
        toolBar_->setButtonVisible(QString::fromUtf16(key), true);
    // fillLists spaces the boxes by this number and addCheckBox sets the scroll range from it, so
    // it must be settled before either runs.
    cnrRows_ = 6;
}

// The item grids, the check boxes, the charges, the area list and the list's columns.
bool FrmDataInput::fillLists()
{
    {
        // The check boxes share the panel's height; too many rows for it leave no gap.
        const int cnrHeight = cnrHeightIn(Pic1Height) - 130;
        chkHeight_ = CheckHeight;
        // cnrRows_ must be at least 2, as the gap divides by one less. At the design height 3045 -
        // 240 - 10 - 130 = 2665 twips are left: 6 rows of 250 give (2665 - 1500) / 5 = 233 between
        // them. 11 rows would need 2750, the gap turns negative, and the boxes shrink to 2665 /
        // 11, rounded to 242, without a gap.
        chkGap_ = int(std::nearbyint(double(cnrHeight - cnrRows_ * chkHeight_) / (cnrRows_ - 1)));
        if (chkGap_ < 0) {
            chkHeight_ = int(std::nearbyint(double(cnrHeight) / cnrRows_));
            chkGap_ = 0;
        }
    }
    if (!buildItemGrids())
        return false;
    if (const QString failure = readAuxCharges(session::AisConn(), charges_); !failure.isEmpty())
        return fail(u"\r\n"_s + failure);
    chargeList_->clear();
    for (const AuxCharge& charge : charges_)
        chargeList_->addItem(charge.name);
    // The first item added becomes current by itself; the empty text keeps a charge from looking
    // chosen.
    chargeList_->setCurrentText(QString());
    if (const QString failure = conditionPanel_->fill(session::AisConn()); !failure.isEmpty())
        return fail(u"打开区域表失败！\r\n"_s + failure);
    // Comes after buildItemGrids, since the captions are taken from the lists read there.
    return buildGridColumns();
}

// The opener's period and condition, or the current period's every row.
bool FrmDataInput::openFirstList()
{
    const session::ArgArray& args = session::argArray(u"FormArgs");
    list_.order = variant_.defaultOrder;
    // One filled slot is enough to take the opener's way; only when both are empty does ALL clear
    // the filter and keep the period from the settings.
    if (args.value(2).isEmpty() && args.value(3).isEmpty()) {
        menuCommand(u"ALL"_s);
        return true;
    }
    list_.shownPeriod = int(std::lround(text::val(args.value(2))));
    // A condition that cannot be parsed ends the load before any query is run.
    if (const db::DbError error = parseOpenerFilter(args.value(3), list_.filter); error.isError())
        return fail(variant_.openFailure + u"\n\r"_s + error.description);
    openFeeQuery();
    return true;
}

bool FrmDataInput::buildItemGrids()
{
    if (const QString failure = readFeeItemLists(session::AisConn(), variant_, items_); !failure.isEmpty())
        return fail(u"\r\n"_s + failure);
    const QString otherItem =
        session::GetAisSet(u"FOtherHJItem"_s).isNull() ? QString() : session::GetAisSet(u"FOtherHJItem"_s).toText();
    const QColor buttonFace = palette().color(QPalette::Button);
    const QColor carried = ui::fromWinColor(0xC0FFFF);
    // Columns 0 to 6 mean the same in both grids: change mark, code, name, value, unit, payable,
    // expression. The input grid adds column 7, carried forward. rowEdits and the save address
    // them by these numbers.
    const struct {
        widgets::FlexGridModel* model;
        widgets::GridView* view;
        const std::vector<FeeItem>* items;
        QString format;
    } grids[] = {
        {inputModel_, inputGrid_, &items_.inputs,
         u"|取费代码|<输入项目列表   |>数值       |^单位|计算否|表达式|结转"_s},
        {calcModel_, calcGrid_, &items_.calculated, u"|取费代码|计算项目列表   |>数值       |^单位|缴费否|表达式"_s},
    };
    for (const auto& g : grids) {
        g.model->setRows(1);
        g.model->setFormatString(g.format, font());
        g.model->setFixedRows(1);
        g.model->setFixedCols(1);
        // Hidden, not dropped: the codes and flags are still read from the model, and only name,
        // value and unit are seen. Column 7 is missing in the calculated grid, hence the test.
        for (int c : {0, 1, 5, 6, 7})
            if (c < g.model->cols())
                g.model->setColWidthTwips(c, 0);
        for (int c = 0; c < g.model->cols(); ++c)
            g.model->setCellBackColor(0, c, buttonFace);
        for (const FeeItem& item : *g.items) {
            // The leading tab leaves column 0 empty, so the row starts unmarked, and the double
            // tab leaves the value empty until a record is shown. A tab inside a name would shift
            // the cells after it.
            QString cells = u"\t"_s + item.code + u"\t"_s + item.name + u"\t\t"_s + item.unit + u"\t"_s
                + (item.payable ? u"TRUE"_s : u"FALSE"_s) + u"\t"_s + item.expression;
            if (g.model == inputModel_)
                cells += u"\t"_s + item.carryForward;
            g.model->addItem(cells);
            const int row = g.model->rows() - 1;
            if (g.model == inputModel_ && item.code == otherItem)
                otherHJItem_ = row - 1;
            if (g.model == inputModel_ && item.carried())
                for (int c = 0; c < g.model->cols(); ++c)
                    g.model->setCellBackColor(row, c, carried);
            // A calculated item that is not shown keeps its row at height 0, so row n still
            // belongs to item n - 1.
            if (g.model == calcModel_ && !item.shown)
                g.model->setRowHeightTwips(row, 0);
        }
        g.view->setMinimumRowHeightTwips(285);
        // Only now, when the widths and heights set in the model are complete, are they applied to
        // the view.
        g.view->applyModelSizes();
    }
    // Added in list order, because rowEdits pairs box i with items_.yesNo[i].
    for (const FeeItem& item : items_.yesNo)
        addCheckBox(item);
    return true;
}

void FrmDataInput::addCheckBox(const FeeItem& item)
{
    auto* box = new QCheckBox(item.name, cnr_);
    const int count = int(checks_.size());
    placeTwips(box, ChkLeft, chkGap_ + (chkGap_ + chkHeight_) * count, 2430 - ChkLeft - ScrollWidth - 160, chkHeight_);
    widgets::setDataField(box, item.code);
    box->setEnabled(item.input);
    box->show();
    const int index = count;
    // clicked comes from the operator's clicks and not from setChecked, so showing a record does
    // not mark its boxes as changed.
    connect(box, &QCheckBox::clicked, this, [this, index] { checkChanged_[size_t(index)] = true; });
    checks_.push_back(box);
    checkChanged_.push_back(false);
    // The range is the number of boxes that do not fit: 8 boxes in 6 rows give 2.
    const int maximum = int(checks_.size()) > cnrRows_ ? int(checks_.size()) - cnrRows_ : 0;
    cnrScroll_->setMaximum(maximum);
    if (maximum > 0)
        cnrScroll_->setEnabled(true);
}

// top is the index of the box in the first place. With a gap of 233, a height of 250 and top 2,
// box 2 stands at 233 and box 0 at 233 - 2 * 483 = -733, above the panel's edge.
void FrmDataInput::scrollCheckBoxes(int top)
{
    for (int i = 0; i < int(checks_.size()); ++i) {
        const QRect at = ui::TwipsScale::of(this).toPixels(QRect(ChkLeft, chkGap_ + (chkGap_ + chkHeight_) * (i - top),
                                                                 2430 - ChkLeft - ScrollWidth - 160, chkHeight_));
        checks_[size_t(i)]->move(at.topLeft());
    }
}

bool FrmDataInput::buildGridColumns()
{
    db::Recordset shape;
    // The condition is never true, so no rows come back, only the names and types of the view's
    // fields.
    if (const db::DbError error = shape.open(u"SELECT * FROM " + db::Sql::name(variant_.view) + u" WHERE 1=0",
                                             session::AisConn(), db::CursorType::ForwardOnly, db::LockType::ReadOnly);
        error.isError()) {
        // Reported here and not through fail, because the message has its own title; the result in
        // slot 1 is the same.
        ui::msgBox(variant_.openFailure + u"\n\r"_s + error.description, ui::MsgButtons::OK, ui::MsgIcon::Critical,
                   variant_.columnsTitle);
        session::argArray(u"FormArgs")[1] = u"ERROR"_s;
        return false;
    }
    std::vector<ViewColumn> view;
    for (int i = 0; i < shape.fieldCount(); ++i)
        view.push_back({shape.field(i).name(), shape.field(i).type()});
    std::vector<ItemCaption> captions;
    // All four lists count, so columns of yes/no and apportioned items get their captions too.
    for (const auto* list : {&items_.inputs, &items_.calculated, &items_.yesNo, &items_.apportioned})
        for (const FeeItem& item : *list)
            captions.push_back({item.code, item.name, item.dataType});
    model_->setColumns(feeGridColumns(variant_, view, captions, items_.hiddenCodes, currencyFormat_));
    return true;
}

void FrmDataInput::closeEvent(QCloseEvent* event)
{
    // Asked before anything is stopped, so that a refusal leaves the window and its timer as they
    // were.
    if (!confirmDiscardEdit()) {
        event->ignore();
        return;
    }
    timer1_.stop();
    // Why a box of this window took no typing means nothing once it is gone.
    if (lockSaid_)
        services::ShowStatus(u"就绪"_s, this, 0);
    event->accept();
    // Not QDialog::closeEvent: it calls reject(), which here closes, and a
    // close inside a close is ignored, so the window would stay open.
    QDialog::done(QDialog::Rejected);
}

// Esc and the Esc button both come here: while editing, the first press only gives up the edit,
// and the next one closes. close goes on through closeEvent.
void FrmDataInput::reject()
{
    closeEditor();
    if (editState_ == EditState::Editing)
        toolCommand(u"取消"_s);
    else
        close();
}

bool FrmDataInput::confirmDiscardEdit()
{
    // A window that is not visible or not being edited has nothing to lose and closes without a
    // question.
    if (!isVisible() || editState_ == EditState::Browsing)
        return true;
    return ui::msgBox(u"正处于修改数据状态，放弃保存吗？"_s, ui::MsgButtons::YesNo, ui::MsgIcon::Question, u"提示"_s)
        == ui::vbYes;
}

void FrmDataInput::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    layOut();
}

void FrmDataInput::layOut()
{
    // A minimised window has no useful size to lay out by.
    if (isMinimized())
        return;
    const QSize inner = ui::innerSizeTwips(this);
    const ui::TwipsScale scale = ui::TwipsScale::of(this);
    const int statusHeight = int(scale.toTwips(statusLine_->sizeHint().height()));
    const int above = inner.height() - statusHeight; // the design's height, above the status line
    placeTwips(statusLine_, 0, above, inner.width(), statusHeight);
    const int pic3Height = auditMode_ ? 0 : Pic3Height;
    // The lower panel takes 0.8 of half the height left below the bars, but never less than
    // designed. At 7500: (7500 - 630 - 990 - 70) / 2 = 2905, times 0.8 is 2324, so 3045 applies.
    // At 10000 it is 4155 times 0.8, which is 3324.
    int h = int(std::nearbyint(std::nearbyint((above - ToolBarHeight - Pic2Height - 70) / 2.0) * 0.8));
    h = std::max(h, Pic1Height);
    const int pic1Top = above - h - 70;
    const int pic1Width = inner.width() - Pic1Left - 50;
    // The bar is as high as its captions need, at least as designed.
    const int toolBarHeight = std::max(ToolBarHeight, int(scale.toTwips(toolBar_->sizeHint().height())));
    placeTwips(toolBar_, 0, 0, inner.width(), toolBarHeight);
    placeTwips(pic1_, Pic1Left, pic1Top, pic1Width, h);
    placeTwips(inputGrid_, 0, 0, 3300, h - 35);
    placeTwips(cmdUpdate_, 5775, pic1Top + 500, 945, 255);
    placeTwips(cmdEsc_, 6855, pic1Top + 500, 705, 255);
    // Both buttons were created after pic1_ and would otherwise lie above it.
    for (QPushButton* button : {cmdUpdate_, cmdEsc_})
        keepBehindUnlessFocused(button);
    const int cnrHeight = cnrHeightIn(h);
    placeTwips(cnr_, 3345, CnrTop, 2430, cnrHeight);
    placeTwips(cnrScroll_, 2430 - ScrollWidth - 30, 15, ScrollWidth, cnrHeight - 50);
    // With the charge panel counted as 0 in audit mode, the remark gets its room. At h = 3045 the
    // remark ends at 3045 - 390 - 70 = 2585 in entry mode and at 2975 in audit mode.
    const int pic3Top = h - pic3Height - 70;
    placeTwips(pic3_, 5880, pic3Top, pic1Width - 5880 - 30, Pic3Height);
    placeTwips(remark_, 5880, 225, pic1Width - 5880 - 30, pic3Top - 225);
    placeTwips(calcGrid_, 105, pic1Top, 3240, h - 35);
    const int pic2Top = pic1Top - Pic2Height - 45;
    placeTwips(pic2_, 105, pic2Top, inner.width() - 105 - 70, Pic2Height);
    // The list takes what is left: at the design height pic1_ starts at 4385 and pic2_ at 3350,
    // which leaves 3350 - 630 - 90 = 2630. A tool bar higher than designed takes its extra height
    // from here, since h was worked out with the designed one.
    placeTwips(grid_, 90, toolBarHeight + 45, inner.width() - 90 - 70, pic2Top - toolBarHeight - 90);
    // The condition panel keeps its own size; its pixels are turned into twips only to centre it.
    const int conditionWidth = int(scale.toTwips(conditionPanel_->width()));
    const int conditionHeight = int(scale.toTwips(conditionPanel_->height()));
    placeTwips(conditionPanel_, (inner.width() - conditionWidth) / 2, (inner.height() - conditionHeight) / 2,
               conditionWidth, conditionHeight);
    placeTwips(msgPanel_, (inner.width() - 4680) / 2, (inner.height() - 1695) / 2, 4680, 1695);
}

// The same window with another variant handed to the base; the constructor adds nothing of its
// own.
FrmDataInputFT::FrmDataInputFT() : FrmDataInput(buildingVariant())
{
}

} // namespace wy::feeentry
