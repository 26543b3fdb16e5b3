// The cashier's window: its tool bar and panel built, the commands, the
// payment deadline, the keys and the layout.
#include "payments/windows/frm_jf.h"

#include "billprint/print_settings.h"
#include "billprint/windows/bill_style.h"
#include "billprint/windows/dlg_prn_setup.h"
#include "payments/bill_columns.h"
#include "payments/payment_deadline.h"
#include "payments/payment_save.h"
#include "payments/windows/payment_prompts.h"
#include "platform/text/clock.h"
#include "platform/text/dates.h"
#include "platform/text/format.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/twips.h"
#include "platform/ui/window_registry.h"
#include "services/text_helpers.h"
#include "session/ais_connection.h"
#include "session/ais_settings_cache.h"
#include "session/session.h"
#include "startup/has_right.h"
#include "startup/windows/period_reopen.h"
#include "widgets/control_properties.h"
#include "widgets/entry_text.h"
#include "widgets/field_navigation.h"
#include "widgets/flex_grid_model.h"
#include "widgets/grid_view.h"
#include "widgets/key_filter.h"
#include "widgets/keyed_tool_bar.h"
#include "widgets/tool_icons.h"
#include "widgets/window_commands.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace wy::payments {

using ui::placeTwips;

namespace {

// Twips. This is the least top of the panel; layoutWindow() moves it down for a taller tool bar:
// one of 720 twips puts the panel at 780.
constexpr int PanelTop = 700;
constexpr int PanelWidth = 3300;

// enterTo and upTo are indexes of other boxes. buildPanel() puts them on the control as its
// WhatsThisHelpID and HelpContextID.
struct BoxSpec {
    int index;
    const char16_t* label;
    const char16_t* field; // bound column; empty for the totals
    int enterTo;
    int upTo;
};

// The panel's boxes top to bottom, with their keyboard neighbours.
constexpr BoxSpec PanelBoxes[] = {
    {FrmJF::Code, u"编  号／：", u"用户编号", -1, -1},
    {FrmJF::Name, u"名  称＊：", u"用户名称", -1, 0},
    {FrmJF::Address, u"通讯地址：", u"通讯地址", 5, 1},
    {FrmJF::Type, u"用户类型：", u"用户类型", 6, 2},
    {FrmJF::Overview, u"概    况：", u"概况", 7, 5},
    {FrmJF::Phone, u"联系电话：", u"联系电话", 3, 6},
    {FrmJF::Due, u"应缴金额：", u"", 9, 7},
    {FrmJF::LateFee, u"（其中）违约金：", u"", 4, 3},
    {FrmJF::Received, u"实收金额：", u"", 0, 9},
};

} // namespace

// Builds the controls and nothing more; rights, connection and data wait for load(), which can
// still refuse the window.
FrmJF::FrmJF()
{
    setWindowTitle(u"缴费开单"_s);
    build();
}

FrmJF::~FrmJF() = default;

// The one-line view of a box. Address and Phone are built multi-line, so code that must reach any
// box goes through txtField_ instead.
QLineEdit* FrmJF::txtField(int i) const
{
    return lineBoxes_[size_t(i)];
}

// Slot 1 is emptied by a load() that passes the rights check and set to ERROR by fail().
QString FrmJF::resultSlot() const
{
    return session::argArray(u"JFPara").value(1);
}

void FrmJF::build()
{
    // The tool bar comes first: it creates the PayDate box, which buildPanel() then sets up
    // together with the panel's own boxes.
    buildToolBar();
    buildPanel();
    // Grid 0 holds the rows of the bill, grid 1 the past rows shown by 往期.
    for (int g = 0; g < 2; ++g) {
        model_[size_t(g)] = new widgets::FlexGridModel(this);
        hfg_[size_t(g)] = new widgets::GridView(this);
        hfg_[size_t(g)]->setModel(model_[size_t(g)]);
        hfg_[size_t(g)]->setWidensFlexColumns(true); // periods and numbers shown whole
        hfg_[size_t(g)]->installEventFilter(this);
    }
    // The views count rows below the heading row: view row r is grid row r + 1.
    connect(hfg_[0], &widgets::GridView::currentRowChanged, this, [this](int row) {
        // A negative row means no current row, and rowPeriod_ then keeps the period chosen last,
        // in whichever grid that was; editFees() passes it on.
        if (row >= 0) {
            rowPeriod_ = model_[0]->text(row + 1, 3);
            setPayButton();
        }
    });
    connect(hfg_[1], &widgets::GridView::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            rowPeriod_ = model_[1]->text(row + 1, 3);
    });
    // Goes the way of the 缴纳 button, so toggleCurrentRow() applies the same tests to both.
    connect(hfg_[0], &QAbstractItemView::doubleClicked, this, [this] { toolCommand(u"缴纳"_s); });
    hfg_[1]->hide();
    // resizeEvent() lays out the tool bar, the panel and both grids, so the window gets its size
    // after they exist.
    ui::placeTwips(this, 0, 0, 15000, 9000);
}

void FrmJF::buildToolBar()
{
    toolBar_ = new widgets::KeyedToolBar(this);
    commands().addTo(*toolBar_);
    connect(toolBar_, &widgets::KeyedToolBar::buttonPressed, this, &FrmJF::toolCommand);
    connect(toolBar_, &widgets::KeyedToolBar::itemChosen, this, &FrmJF::menuCommand);
    toolBar_->addSeparator();
    cmdLateJFDate_ = new QPushButton(toolBar_);
    // Tab reaches it, and Enter or the space bar presses it.
    cmdLateJFDate_->setFocusPolicy(Qt::TabFocus);
    toolBar_->addWidget(cmdLateJFDate_);
    connect(cmdLateJFDate_, &QPushButton::clicked, this, &FrmJF::setDeadline);
    toolBar_->addWidget(new QLabel(u"  缴费日期："_s, toolBar_));
    // Though it sits on the tool bar, the box is kept in the panel's arrays, so the key filter,
    // the event filter and the navigator take it in with the rest.
    txtField_[PayDate] = lineBoxes_[PayDate] = widgets::newTextBox(toolBar_);
    txtField_[PayDate]->setFixedWidth(ui::TwipsScale::of(this).toPixels(1300));
    toolBar_->addWidget(txtField_[PayDate]);
}

void FrmJF::buildPanel()
{
    pic1_ = new QFrame(this);
    pic1_->setFrameShape(QFrame::StyledPanel);
    int top = 120;
    for (const BoxSpec& spec : PanelBoxes) {
        // Due, LateFee and Received have no bound column; they are totals, set in bold and aligned
        // right.
        const bool total = QString::fromUtf16(spec.field).isEmpty();
        const bool multiLine = spec.index == Address || spec.index == Phone;
        auto* label = new QLabel(QString::fromUtf16(spec.label), pic1_);
        const widgets::TextBox made = widgets::newTextBox(multiLine, pic1_);
        QWidget* box = made.box;
        txtField_[size_t(spec.index)] = box;
        lineBoxes_[size_t(spec.index)] = made.oneLine;
        widgets::setDataField(box, QString::fromUtf16(spec.field));
        widgets::setWhatsThisHelpID(box, spec.enterTo);
        widgets::setHelpContextID(box, spec.upTo);
        widgets::setTag(box, spec.index <= Name ? u"202"_s : u"10"_s);
        // Decided by index: the boxes up to Name take typing, those above it show values and are
        // locked.
        widgets::setLocked(box, spec.index > Name);
        if (total) {
            QFont bold(u"Arial"_s);
            bold.setBold(true);
            box->setFont(bold);
            txtField(spec.index)->setAlignment(Qt::AlignRight);
        }
        const int height = multiLine ? 600 : 330;
        // "（其中）违约金：", the widest caption, leaves its shorter box less room.
        const int boxLeft = spec.index == LateFee ? 1540 : 1380;
        placeTwips(label, 60, top + 30, boxLeft - 80, 300);
        // The late fee box runs from 1540 to 2700, 1160 wide, and leaves room for the check box at
        // 2760. The others run from 1380 to 3180, within the panel's 3300.
        placeTwips(box, boxLeft, top, spec.index == LateFee ? 2700 - boxLeft : 1800, height);
        // A one-line box moves the next one down by 420, a multi-line one by 690.
        top += height + 90;
        if (spec.index == LateFee) {
            chkZNJ_ = new QCheckBox(pic1_);
            chkZNJ_->setToolTip(u"设置是否缴纳滞纳金"_s);
            // top has already moved on to the next box, so the height and the gap are taken off
            // again to put the check box level with its own row.
            placeTwips(chkZNJ_, 2760, top - height - 90, 400, 330);
            connect(chkZNJ_, &QCheckBox::toggled, this, &FrmJF::calcTotals);
        }
    }
    txtField_[Name]->setToolTip(u"通配符'*'-任意多文字，'?'-任意一个文字"_s);
    widgets::setMaxLength(txtField_[Name], 10);
    // PayDate is not in PanelBoxes, so its tag and keyboard neighbours are set apart from the
    // loop.
    widgets::setTag(txtField_[PayDate], u"8"_s);
    widgets::setWhatsThisHelpID(txtField_[PayDate], 0);
    widgets::setHelpContextID(txtField_[PayDate], 0);
    cmd_[0] = new QPushButton(u"保存打印＋"_s, pic1_);
    cmd_[1] = new QPushButton(u"保存－"_s, pic1_);
    // top now lies below the last box: 120 plus seven steps of 420 and two of 690 gives 4440. The
    // buttons therefore stand at 4560 and the note at 5160.
    placeTwips(cmd_[0], 120, top + 120, 1400, 450);
    placeTwips(cmd_[1], 1700, top + 120, 1400, 450);
    // The window opens maximised over the main window's status bar: what the
    // cashier's save or lookup came to is told here.
    note_ = new QLabel(pic1_);
    note_->setWordWrap(true);
    note_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    placeTwips(note_, 120, top + 720, 3000, 900);
    // The bill is cleared after a save that succeeded; when saveJF() returns false it stays for
    // the cashier to correct or try again.
    connect(cmd_[0], &QPushButton::clicked, this, [this] {
        if (saveJF(true))
            resetBill();
    });
    connect(cmd_[1], &QPushButton::clicked, this, [this] {
        if (saveJF(false))
            resetBill();
    });
    for (QWidget* box : txtField_) {
        widgets::installKeyFilter(box);
        // Qt asks the filter installed last first, so the window sees a key ahead of the filters
        // put on the box before.
        box->installEventFilter(this);
    }
    navigator_ = new widgets::FieldNavigator(this, 800);
    navigator_->addArray(0, txtField_, widgets::FieldNavigator::ArrayKind::Entry);
    navigator_->addArray(700, cmd_, widgets::FieldNavigator::ArrayKind::Other);
    navigator_->setFieldCheck([this](QWidget* control) { return validateField(control); });
    // A householder is loaded or searched for only when the cashier asks with
    // Enter, Down or Up: Tab or a click away leaves the bill as it is.
    navigator_->setCheckedOnMoveOnly({txtField_[Code], txtField_[Name]});
    // textChanged also fires when the code sets the text, so a householder picked from the list
    // passes through here as well as a typed one.
    for (int box : {Code, Name})
        connect(txtField(box), &QLineEdit::textChanged, this, [this, box] { dropBillNamedOtherwise(box); });
}

// Tells the reason and leaves ERROR in slot 1, where the opener finds it through resultSlot().
// load() must return right after it.
void FrmJF::fail(const QString& text)
{
    ui::msgBox(text, ui::MsgButtons::OK, ui::MsgIcon::Critical, CashierTitle);
    session::argArray(u"JFPara")[1] = u"ERROR"_s;
}

void FrmJF::load()
{
    session::ArgArray& para = session::argArray(u"JFPara");
    if (const QString error = connection_.take(false); !error.isEmpty())
        return fail(error);
    // JFD-SET is asked first, so an operator with both rights gets the updating window. With
    // JFD-SEE alone the bill can be looked at, and with neither the window is refused.
    if (startup::HasRight(u"JFD-SET"_s))
        accessMode_ = u"更新"_s;
    else if (startup::HasRight(u"JFD-SEE"_s))
        accessMode_ = u"浏览"_s;
    else
        return fail(u"您无“缴费单查询”权限！"_s);
    const bool update = accessMode_ == u"更新"_s;
    setWindowTitle(update ? u"缴费开单"_s : u"缴费单查看"_s);
    for (const char16_t* key : {u"缴纳", u"保存", u"打印"})
        toolBar_->button(QString::fromUtf16(key))->setEnabled(update);
    for (QPushButton* b : cmd_)
        b->setEnabled(update);
    chkZNJ_->setEnabled(update);
    // Cleared after the refusals above, so an ERROR from an earlier opening does not outlast a
    // good one.
    para[1].clear();
    // The picker's argument array is shared between windows, so slots left filled by an earlier
    // use are emptied.
    session::ArgArray& picker = session::argArray(u"WYPara");
    picker[5].clear();
    picker[6].clear();
    picker[7].clear();
    settings_ = PaymentSettings::fromCache();
    db::Connection& connection = session::AisConn();
    QString error;
    billPrnSetup_ = billprint::readBillSettings(connection, billprint::PaymentBillType, error);
    // The bill counter is looked at after the print settings were read without error; the first
    // failure is the one told.
    if (error.isEmpty())
        error = ensureBillCounter(connection);
    if (!error.isEmpty())
        return fail(u"打开单据编号设置表失败！"_s + u"\n\r"_s + error);
    if (!initGrids())
        return;
    showPastRows(false);
    txtField(PayDate)->setText(text::dateText(text::Clock::today()));
    showDeadlineCaption();
    // Comes after the grids and the pay date are ready. The changed marks left by this filling are
    // then cleared, so that they do not pass for the cashier's entry.
    resetBill();
    navigator_->ClearDataChanged();
    // Reached by a load that went through; the early returns above leave the flag as it was.
    loading_ = false;
    // Taken before maximising, so it is the size of the normal window and not of the screen.
    minimumSize_ = size();
    setWindowState(Qt::WindowMaximized);
}

void FrmJF::printBill(const QString& mode, const db::SqlFragment& condition)
{
    billprint::StyledPrint request;
    request.mode = mode;
    request.condition = condition;
    // The settings as read by load(), or as last returned by the 页面 item.
    request.settings = billPrnSetup_;
    billprint::printByStyle(request);
}

void FrmJF::showDeadlineCaption()
{
    const text::Value deadline = session::GetAisSet(u"FLateJFDate"_s);
    cmdLateJFDate_->setText(
        u"本期缴费期限 "_s
        + (deadline.isNull() || deadline.isEmpty() ? u"<未设置>"_s : text::dateText(deadline.asDate().date())));
}

void FrmJF::setDeadline()
{
    // load() does not disable this button for an operator who may look but not change, so the
    // right is asked for here.
    if (!startup::HasRight(u"JFD-SET"_s)) {
        ui::msgBox(u"您无“设置本期缴费期限”权限！"_s, ui::MsgButtons::OK, ui::MsgIcon::Critical, u"缴费开单"_s);
        return;
    }
    const DeadlineAnswer read =
        askDeadline(u" 请在下面的输入框中输入<本期费用缴费期限>。"_s, u"指定本期费用缴费期限"_s);
    if (read.kind == DeadlineAnswer::Nothing || read.kind == DeadlineAnswer::Invalid)
        return;
    // Nothing and Invalid have returned above. Of the answers left, a date is passed on as it is
    // and any other kind as nullopt, meaning no deadline.
    const std::optional<QDate> deadline =
        read.kind == DeadlineAnswer::Date ? std::optional<QDate>(read.date) : std::nullopt;
    if (const db::DbError error = setPeriodDeadline(session::AisConn(), deadline, settings_.currPeriod);
        error.isError()) {
        const QString failure = u"设置本期缴费期限失败！\n\r"_s + error.description;
        startup::showWriteFailure(failure, ui::MsgIcon::Critical, u"缴费开单"_s, this);
        return;
    }
    // The caption is made from the setting as it now reads, not from the answer typed.
    showDeadlineCaption();
    if (read.kind == DeadlineAnswer::Date) {
        // The code has not changed, so its mark is set by hand to make validateField() go over the
        // householder again under the new deadline.
        widgets::setDataChanged(txtField_[Code], true);
        validateField(txtField_[Code]);
    }
}

// The tool bar's buttons and the print menu's items.
const widgets::CommandTable<FrmJF>& FrmJF::commands()
{
    const auto print = [](const QString& mode) -> widgets::WindowCommand<FrmJF> {
        // mode is captured by value because the command is kept in the table long after print has
        // returned.
        return [mode](FrmJF& w) {
            const int row = w.currentBillRow();
            // Without a current row nothing is printed, and the command still counts as done.
            if (row >= 0)
                w.printBill(mode, CashierBill::rowCondition(w.bill_.row(row).code, w.bill_.row(row).period));
            return true;
        };
    };
    // Built once and shared by all windows of this class, so the commands must take their window
    // as the argument w and not capture one.
    static const widgets::CommandTable<FrmJF> table{{
        {{u"缴纳"_s, u" 缴纳 "_s, u"缴纳/取消缴纳"_s, u"edit"_s}, &FrmJF::toggleCurrentRow},
        {{u"保存"_s, u"保存"_s, u"保存交费"_s, u"save"_s},
         [](FrmJF& w) {
             if (w.saveJF(false))
                 w.resetBill();
             return true;
         }},
        {{u"打印"_s, u"打印"_s, u"打印交费单"_s, u"printer"_s},
         widgets::withKey(&FrmJF::menuCommand, u"打印"_s),
         {{u"打印"_s, u"打印(&Y)"_s, print(u"打印"_s)},
          {u"预览"_s, u"打印预览(&Z)"_s, print(u"预览"_s)},
          {u"页面"_s, u"打印设置(&S)"_s,
           [](FrmJF& w) {
               // The block returned replaces the settings held here, and the next print or preview
               // uses it.
               w.billPrnSetup_ = billprint::openPrnSetup(QString(), w.billPrnSetup_, billprint::PaymentBillType).block;
               return true;
           }}}},
        {{u"查找"_s, u"查找"_s, {}, u"locate"_s}, widgets::step(&FrmJF::pickHouseholder)},
        {{u"往期"_s, u"往期"_s, u"显示往期缴款记录"_s, u"SQL"_s},
         [](FrmJF& w) {
             // The button keeps its state between presses, and that state, not a flag of the
             // window, says whether the past rows are to show.
             w.showPastRows(w.toolBar_->isDown(u"往期"_s));
             return true;
         },
         widgets::TwoState{}},
        {{u"修改"_s, u"修改F2"_s, u"费用数据查看修改(F2)"_s, u"add"_s}, widgets::step(&FrmJF::editFees)},
        {{u"对账单"_s, u"对账单"_s, u"用户对账单：各期交费与欠费"_s, u"preview"_s},
         widgets::step(&FrmJF::openStatement)},
        {{u"关闭"_s, u"关闭"_s, u"关闭"_s, u"close2"_s}, widgets::closing<FrmJF>()},
    }};
    return table;
}

void FrmJF::toolCommand(const QString& key)
{
    commands().runTool(*this, key);
}

void FrmJF::menuCommand(const QString& key)
{
    commands().runItem(*this, key);
}

// Marks or unmarks the current row for paying.
bool FrmJF::toggleCurrentRow()
{
    const int row = currentBillRow();
    // A double click and the space bar arrive here without pressing the button, so its enabled
    // state is tested; this keeps a viewing operator from marking rows.
    if (row < 0 || !toolBar_->button(u"缴纳"_s)->isEnabled())
        return false;
    // The bill changes first, because the row's marks, the totals and the button are all refreshed
    // to match its new state.
    bill_.toggle(row);
    showRowMarks(row);
    calcTotals();
    setPayButton();
    return true;
}

// Picks the householder from the list window and loads him.
void FrmJF::pickHouseholder()
{
    session::ArgArray& para = session::argArray(u"WYPara");
    // Slot 1 carries the request out and the answer back: the picker replaces this text with OK
    // when a householder was chosen and puts his code in slot 3.
    para[1] = u"获取编码"_s;
    para[2] = u"用户"_s;
    para[7].clear();
    ui::openWindowByName(u"dlgWY"_s, ui::ShowAs::ModalOwned);
    // The window is modal, so the answer is there when the call returns. Any other answer, or an
    // empty code, leaves the bill as it is.
    if (para.value(1) == u"OK"_s && !para.value(3).isEmpty()) {
        // Setting the text comes first, since its change signal may drop the bill in front; the
        // mark and the check then bring in the new householder.
        txtField(Code)->setText(para.value(3));
        widgets::setDataChanged(txtField_[Code], true);
        validateField(txtField_[Code]);
    }
}

void FrmJF::editFees()
{
    session::ArgArray& args = session::argArray(u"FormArgs");
    args[1].clear();
    args[2] = rowPeriod_;
    // Narrows the fee window to the householder in front: code A12 gives 用户编号='A12'. FixQuote()
    // treats the code before it goes between the quotes, and with no householder the condition is
    // empty.
    args[3] = householderCode_.isEmpty() ? QString() : u"用户编号='"_s + services::FixQuote(householderCode_) + u'\'';
    ui::openWindowByName(u"FrmDataInput"_s, ui::ShowAs::ModalOwned);
    // Fees may have been changed in the window just closed, so the same code is checked again as
    // if newly entered.
    widgets::setDataChanged(txtField_[Code], true);
    validateField(txtField_[Code]);
}

// The statement of the householder in front.
void FrmJF::openStatement()
{
    if (householderCode_.isEmpty()) {
        showNote(u"请先输入用户编号。"_s);
        return;
    }
    session::argArray(u"StatementPara"_s)[1] = householderCode_;
    ui::openWindowByName(u"FrmStatement"_s, ui::ShowAs::ModalOwned);
}

void FrmJF::showPastRows(bool shown)
{
    // Shown or hidden before layoutWindow() runs, which asks the grid's visibility to decide how
    // to divide the height.
    hfg_[1]->setVisible(shown);
    // The past rows are read anew each time they are shown, for the code now in the box. Hiding
    // them empties the three totals.
    if (shown)
        loadRows(1, txtField(Code)->text().trimmed());
    else
        for (int box : {Due, LateFee, Received})
            txtField(box)->clear();
    layoutWindow();
}

void FrmJF::layoutWindow()
{
    const QSize inner = ui::innerSizeTwips(this);
    const int toolHeight = int(ui::TwipsScale::of(this).toTwips(toolBar_->sizeHint().height()));
    // The tool bar is placed in pixels, everything below it in twips; toolHeight is the same
    // height converted.
    toolBar_->setGeometry(0, 0, width(), toolBar_->sizeHint().height());
    const int top = std::max(PanelTop, toolHeight + 60);
    // The lower bounds of 1000 here and for the width keep the sizes positive in a very small
    // window.
    const int panelHeight = std::max(inner.height() - top - 200, 1000);
    placeTwips(pic1_, 45, top, PanelWidth, panelHeight);
    const int left = 45 + PanelWidth + 60;
    const int width = std::max(inner.width() - left - 70, 1000);
    if (hfg_[1]->isVisible()) {
        // With 9000 twips of height and top at 700 the panel gets 8100. Two grids are then 4005
        // high each, the second starting at 4750, and they end at 8755, just where the single grid
        // of 8055 ends.
        const int h = (panelHeight - 90) / 2;
        placeTwips(hfg_[0], left, top, width, h);
        placeTwips(hfg_[1], left, top + h + 45, width, h);
    } else {
        placeTwips(hfg_[0], left, top, width, panelHeight - 45);
    }
}

void FrmJF::showHelp()
{
    const QString crlf2 = u"\r\n\r\n"_s;
    ui::msgBox(u"功能快捷键定义如下：                                "_s + crlf2
                   + u"[／] - 用户编号查找　　　　　[＊] - 用户名称筛选　　　　　"_s + crlf2
                   + u"[＋] - 保存并打印单据　　　　[－] - 保存单据"_s + crlf2
                   + u"[F2] - 费用数据修改　　　　　[ESC]- 关闭"_s + crlf2,
               ui::MsgButtons::OK, ui::MsgIcon::Information, u"帮助"_s);
}

bool FrmJF::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool keypad = key->modifiers() & Qt::KeypadModifier;
        // The keypad's four signs are commands even while a box has the focus; returning true
        // keeps the sign out of its text. The same signs on the main keyboard are typed as usual.
        if (keypad
            && (key->key() == Qt::Key_Asterisk || key->key() == Qt::Key_Plus || key->key() == Qt::Key_Minus
                || key->key() == Qt::Key_Slash)) {
            keyPressEvent(key);
            return true;
        }
        if (key->key() == Qt::Key_Escape || key->key() == Qt::Key_F1 || key->key() == Qt::Key_F2) {
            keyPressEvent(key);
            return true;
        }
        // The space bar marks a row in the first grid. In the past rows it does nothing, and it is
        // held back from both grids.
        if (key->key() == Qt::Key_Space && (watched == hfg_[0] || watched == hfg_[1])) {
            if (watched == hfg_[0])
                toolCommand(u"缴纳"_s);
            return true;
        }
    }
    return ui::DialogBase::eventFilter(watched, event);
}

void FrmJF::keyPressEvent(QKeyEvent* event)
{
    const bool keypad = event->modifiers() & Qt::KeypadModifier;
    auto clickIfEnabled = [](QPushButton* button) {
        // Pending events are handled before the button is asked, so that it is judged by its state
        // after them.
        QApplication::processEvents();
        if (button->isEnabled())
            button->click();
    };
    switch (event->key()) {
    // Returns without reaching the base class, so Escape closes the window by the same command as
    // the 关闭 button.
    case Qt::Key_Escape: toolCommand(u"关闭"_s); return;
    case Qt::Key_F1: showHelp(); return;
    case Qt::Key_F2:
        // The keys reach this method whatever the tool bar's state, so the button is asked first.
        if (toolBar_->button(u"修改"_s)->isEnabled())
            toolCommand(u"修改"_s);
        return;
    default: break;
    }
    if (keypad) {
        switch (event->key()) {
        case Qt::Key_Asterisk: txtField(Name)->setFocus(); return;
        case Qt::Key_Plus: clickIfEnabled(cmd_[0]); return;
        case Qt::Key_Minus: clickIfEnabled(cmd_[1]); return;
        case Qt::Key_Slash: txtField(Code)->setFocus(); return;
        default: break;
        }
    }
    ui::DialogBase::keyPressEvent(event);
}

void FrmJF::resizeEvent(QResizeEvent* event)
{
    ui::DialogBase::resizeEvent(event);
    // A minimised window keeps the layout it had.
    if (!isMinimized())
        layoutWindow();
}

void FrmJF::closeEvent(QCloseEvent* event)
{
    bill_.clear();
    // The past rows are closed while the connection is still held, and the hold is given up after
    // that.
    pastRows_.close();
    connection_.release();
    ui::DialogBase::closeEvent(event);
}

} // namespace wy::payments
