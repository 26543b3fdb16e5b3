#include "payments/windows/frm_jf_man.h"
#include "services/text_helpers.h"

#include "billprint/print_settings.h"
#include "billprint/windows/bill_style.h"
#include "billprint/windows/dlg_prn_setup.h"
#include "householders/register_query.h"
#include "lists/paged_list.h"
#include "payments/bill_columns.h"
#include "payments/cashier_bill.h"
#include "payments/marked_settlement.h"
#include "payments/payment_deadline.h"
#include "payments/row_stamps.h"
#include "payments/row_state.h"
#include "payments/shown_row.h"
#include "payments/uncalculated_rows.h"
#include "payments/windows/payment_prompts.h"
#include "platform/db/database_catalogue.h"
#include "platform/db/row_pass.h"
#include "platform/db/sql_literal.h"
#include "platform/text/clock.h"
#include "platform/text/dates.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/modal_wait.h"
#include "platform/ui/twips.h"
#include "services/windows/status_text.h"
#include "session/ais_connection.h"
#include "session/ais_settings_cache.h"
#include "session/session.h"
#include "startup/has_right.h"
#include "startup/windows/period_reopen.h"
#include "widgets/entry_text.h"
#include "widgets/grid_view.h"
#include "widgets/keyed_tool_bar.h"
#include "widgets/period_popup_menu.h"
#include "widgets/recordset_table_model.h"
#include "widgets/row_selection.h"
#include "widgets/tool_icons.h"
#include "widgets/window_commands.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

namespace wy::payments {

using ui::placeTwips;

namespace {

const QString ListTitle = u"费用缴纳管理"_s;
const QString ListLfCr = u"\n\r"_s;

// The operator's answer to a question in the input box, its blanks trimmed.
QString askLine(const char16_t* line, const char16_t* note, const char16_t* title)
{
    return ui::inputBox(u"\r\n"_s + QString::fromUtf16(line) + u"\r\n\n"_s + QString::fromUtf16(note),
                        QString::fromUtf16(title), QString(), QPointF(1.0 / 3, 1.0 / 3))
        .trimmed();
}

std::vector<lists::GridColumn> listColumns(const QStringList& fields, const std::vector<FeeItemColumn>& items,
                                           const QString& currencyFormat)
{
    std::vector<lists::GridColumn> columns;
    for (const QString& field : fields) {
        lists::GridColumn c;
        c.field = field;
        c.caption = field;
        for (const FeeItemColumn& item : items) {
            if (item.code != field)
                continue;
            c.caption = item.name;
            if (item.dataType == u"货币"_s)
                c.format = currencyFormat;
            c.hidden = !item.shown;
            break;
        }
        auto is = [&](std::initializer_list<const char16_t*> names) {
            for (const char16_t* n : names)
                if (field == QString::fromUtf16(n))
                    return true;
            return false;
        };
        if (is({u"缴纳否"}))
            c.widthTwips = 600, c.alignment = Qt::AlignHCenter;
        else if (is({u"审核", u"实收大写", u"备注信息"}) || field.startsWith(u"单价"_s)
                 || field.startsWith(u"原单价"_s))
            c.hidden = true;
        else if (is({u"单据编号"}))
            c.format = u"0000000000"_s;
        else if (is({u"期间"}))
            c.widthTwips = 680, c.alignment = Qt::AlignHCenter;
        else if (is({u"缴纳期间"}))
            c.widthTwips = 960, c.alignment = Qt::AlignHCenter, c.format = lists::PayingPeriodFormat;
        else if (is({u"用户编号"}))
            c.widthTwips = 960;
        else if (is({u"用户名称", u"用户类型", u"通讯地址"}))
            c.widthTwips = 1440;
        else if (is({u"滞纳金"}))
            c.caption = u"违约金"_s, c.widthTwips = 900, c.format = currencyFormat;
        else if (is({u"期初结余", u"本期金额", u"应缴金额", u"实缴金额", u"期末结余"}))
            c.widthTwips = 900, c.format = currencyFormat;
        else if (is({u"缴费日期", u"缴费期限", u"立户日期", u"注销日期"}))
            c.format = u"yyyy-mm-dd"_s;
        else if (is({u"建筑面积"}))
            c.widthTwips = 800;
        columns.push_back(c);
    }
    return columns;
}

// The status text while rows are paid, reopened or carried forward.
QString settleStatus(ListAction action, bool all)
{
    if (action == ListAction::CarryForward || action == ListAction::UndoCarryForward)
        return u"正在对用户收费数据进行处理，请等候....."_s;
    if (all)
        return u"正在进行用户费用缴纳处理，请等候....."_s;
    return action == ListAction::Pay ? u"正在进行缴纳选择记录，请等候....."_s
                                     : u"正在进行取消缴纳选择记录，请等候....."_s;
}

// The fields the list reads: the columns it shows and those its commands read.
QStringList listedFields(const std::vector<lists::GridColumn>& columns)
{
    QStringList read = billRowFields();
    read << u"用户名称"_s << u"联系电话"_s;
    QStringList fields;
    for (const lists::GridColumn& column : columns)
        if (!column.hidden || read.contains(column.field))
            fields << column.field;
    return fields;
}

} // namespace

FrmJFMan::FrmJFMan()
{
    setWindowTitle(u"缴费管理"_s);
    buildToolBar();
    grid_ = new widgets::GridView(this);
    model_ = new widgets::RecordsetTableModel(this);
    grid_->setModel(model_);
    // The marked rows show in the grid; the operator marks them through 选择 and its menu only.
    selection_ = new widgets::RowSelection(grid_, model_);
    connect(model_, &widgets::RecordsetTableModel::recordsCounted, this, [this] { refreshStatus(); });
    selection_->setGuard([this](const db::BookmarkSet&) { return choosing_; });
    // A list read again by itself (its count, a marking's reading) keeps
    // the marks on their rows, found by their keys; a list opened anew
    // (openList) starts without marks.
    connect(&list_, &db::Recordset::rowsReadAgain, this, [this](const db::Recordset::RowsReadAgain& again) {
        marks_.carryOver([&again](const db::BookmarkSet& rows) { return again.now(rows); });
    });
    connect(&list_, &db::Recordset::rowsReset, this, [this] { showMarks(); });
    // Each list reads the fee rows' stamp fence with its keys: a row marked is
    // written only while it stands as it did when marked.
    list_.setKeysetFence(stampFenceStatement());
    connect(grid_, &QAbstractItemView::doubleClicked, this, [this] { toolCommand(u"选择"_s); });
    connect(grid_, &widgets::GridView::currentRowChanged, this, [this] {
        if (!busy_)
            refreshStatus();
    });
    buildPanels();
    // The timer's refresh leaves a marking being read to end: that reads the list again itself.
    connect(&timer1_, &QTimer::timeout, this, [this] {
        if (!list_.requeryingApart())
            refreshList();
    });
    // Sized as designed and left unplaced, so that it opens centred on its owner.
    resize(ui::TwipsScale::of(this).toPixels(QRect(0, 0, 11880, 7950)).size());
}

FrmJFMan::~FrmJFMan() = default;

QString FrmJFMan::resultSlot() const
{
    return session::argArray(u"JFManPara").value(1);
}

void FrmJFMan::buildToolBar()
{
    toolBar_ = new widgets::KeyedToolBar(this);
    commands().addTo(*toolBar_);
    toolBar_->setDown(u"当期"_s, true);
    connect(toolBar_, &widgets::KeyedToolBar::buttonPressed, this, &FrmJFMan::toolCommand);
    connect(toolBar_, &widgets::KeyedToolBar::itemChosen, this, &FrmJFMan::menuCommand);
    toolBar_->addWidget(new QLabel(u"  缴费日期："_s, toolBar_));
    payDate_ = widgets::newTextBox(toolBar_);
    payDate_->setStyleSheet(u"color: blue"_s);
    payDate_->setFixedWidth(ui::TwipsScale::of(this).toPixels(1300));
    toolBar_->addWidget(payDate_);
    connect(payDate_, &QLineEdit::editingFinished, this, [this] {
        if (payDate_->isModified())
            checkPayDateBox(payDate_);
        payDate_->setModified(false);
    });
}

void FrmJFMan::buildPanels()
{
    picCondition_ = new QFrame(this);
    picCondition_->setFrameShape(QFrame::Panel);
    picCondition_->setAutoFillBackground(true);
    placeTwips(picCondition_, 0, 0, 4200, 1900);
    auto* title = new QLabel(u"条件设定"_s, picCondition_);
    placeTwips(title, 120, 60, 2000, 300);
    const char16_t* labels[] = {u"选择小区：", u"选择楼座："};
    for (int i = 0; i < 2; ++i) {
        placeTwips(new QLabel(QString::fromUtf16(labels[i]), picCondition_), 120, 480 + i * 450, 1100, 300);
        cbo_[i] = new QComboBox(picCondition_);
        placeTwips(cbo_[i], 1260, 450 + i * 450, 2700, 330);
    }
    connect(cbo_[0], &QComboBox::currentIndexChanged, this, &FrmJFMan::fillBuildings);
    auto* ok = new QPushButton(u"确定"_s, picCondition_);
    auto* cancel = new QPushButton(u"取消"_s, picCondition_);
    placeTwips(ok, 1500, 1400, 1100, 375);
    placeTwips(cancel, 2800, 1400, 1100, 375);
    connect(ok, &QPushButton::clicked, this, &FrmJFMan::confirmCondition);
    connect(cancel, &QPushButton::clicked, picCondition_, &QWidget::hide);
    picCondition_->hide();

    picMsgbox_ = new QFrame(this);
    picMsgbox_->setFrameShape(QFrame::Panel);
    picMsgbox_->setAutoFillBackground(true);
    placeTwips(picMsgbox_, 0, 0, 4800, 1400);
    for (int i = 0; i < 2; ++i) {
        lblMsgbox_[i] = new QLabel(picMsgbox_);
        placeTwips(lblMsgbox_[i], 150, 100 + i * 400, 4500, 330);
    }
    progress_ = new QProgressBar(picMsgbox_);
    placeTwips(progress_, 150, 900, 4500, 300);
    picMsgbox_->hide();

    statusLine_ = new QStatusBar(this);
    statusLine_->setSizeGripEnabled(false);
    markedCount_ = new QLabel(statusLine_);
    statusLine_->addWidget(markedCount_, 1);
}

void FrmJFMan::fail(const QString& text)
{
    ui::msgBox(text, ui::MsgButtons::OK, ui::MsgIcon::Critical, ListTitle);
    session::argArray(u"JFManPara")[1] = u"ERROR"_s;
}

void FrmJFMan::load()
{
    if (const QString error = connection_.take(false); !error.isEmpty())
        return fail(error);
    if (!startup::HasRight(u"JNGL"_s))
        return fail(u"您无“缴纳管理”权限！"_s);
    session::argArray(u"JFManPara")[1].clear();
    setWindowTitle(ListTitle);
    scope_.currPeriod = int(session::GetAisSet(u"FCurrPeriod"_s).asInteger());
    if (const std::optional<session::PeriodRange> range = session::loadedPeriodRange())
        for (int code : householders::registerPeriods(*range))
            toolBar_->addItem(u"期间"_s, {QString::number(code), u"期间"_s + QString::number(code)});
    QString error;
    billPrnSetup_ = billprint::readBillSettings(session::AisConn(), billprint::PaymentBillType, error);
    fillAreas();
    if (!initGridColumns())
        return;
    toolCommand(u"当期"_s);
    payDate_->setText(text::dateText(text::Clock::today()));
    timer1_.setInterval(int(session::GetAisSet(u"FRefreshInterval"_s).asInteger()));
    if (timer1_.interval() > 0)
        timer1_.start();
    loading_ = false;
}

bool FrmJFMan::initGridColumns()
{
    std::vector<FeeItemColumn> items;
    QStringList fields; // from the catalogue: reading the view's shape would plan the whole view
    db::DbError error = readFeeItemColumns(session::AisConn(), items);
    if (!error.isError())
        error = db::readTableColumns(session::AisConn(), u"交费"_s, fields);
    if (error.isError() || fields.isEmpty()) {
        fail(u"程序打开交费表失败！"_s + ListLfCr + error.description);
        return false;
    }
    model_->setColumns(listColumns(fields, items, session::GetAisSet(u"FCurrencyFormat"_s).toText()));
    grid_->applyModelSizes();
    return true;
}

void FrmJFMan::fillAreas()
{
    cbo_[0]->clear();
    cbo_[0]->addItem(u"    |全部区域"_s);
    db::Recordset areas;
    // A failure leaves the item for all areas, as in the other windows' area lists.
    (void)areas.open(u"SELECT * FROM MM区域 ORDER BY 区号", session::AisConn(), db::CursorType::ForwardOnly);
    for (; areas.isOpen() && !areas.eof(); db::nextRow(areas))
        cbo_[0]->addItem(areas.value(u"区号"_s).toText().leftJustified(4, u' ', true) + u'|'
                         + areas.value(u"名称"_s).toText());
    cbo_[0]->setCurrentIndex(0);
    fillBuildings();
}

void FrmJFMan::fillBuildings()
{
    cbo_[1]->clear();
    cbo_[1]->addItem(u"    |全部楼座"_s);
    const QString area = cbo_[0]->currentText().left(4).trimmed();
    if (!area.isEmpty()) {
        db::Recordset buildings;
        // A failure leaves the item for all buildings, as in the other windows' building lists.
        (void)buildings.open(u"SELECT * FROM MM楼座 WHERE 区号=? ORDER BY 楼号", session::AisConn(),
                             db::CursorType::ForwardOnly, db::LockType::Unspecified, {area});
        for (; buildings.isOpen() && !buildings.eof(); db::nextRow(buildings))
            cbo_[1]->addItem(buildings.value(u"楼号"_s).toText().leftJustified(4, u' ', true) + u'|'
                             + buildings.value(u"名称"_s).toText());
    }
    cbo_[1]->setCurrentIndex(0);
}

void FrmJFMan::confirmCondition()
{
    const QString area = cbo_[0]->currentText().left(4).trimmed();
    const QString building = cbo_[1]->currentIndex() > 0 ? cbo_[1]->currentText().left(4).trimmed() : QString();
    if (cbo_[0]->currentIndex() <= 0)
        scope_.filter = {ListFilter::None, {}, {}, {}, u"全部"_s};
    else if (building.isEmpty())
        scope_.filter = {ListFilter::Area, area, {}, {}, u"区域"_s};
    else
        scope_.filter = {ListFilter::Building, area, building, {}, u"楼座"_s};
    openList();
    picCondition_->hide();
}

const db::BookmarkSet& FrmJFMan::marks() const
{
    return selection_->marks();
}

long long FrmJFMan::markedRows() const
{
    return list_.rowsIn(marks_.all());
}

void FrmJFMan::showMarks()
{
    {
        const QScopedValueRollback choosing(choosing_, true);
        selection_->select(marks_.all());
    }
    // The rows the grid shows marked, counted by their runs.
    markedCount_->setText(u"已选择 "_s + QString::number(list_.isOpen() ? list_.rowsIn(selection_->marks()) : 0)
                          + u" 条记录"_s + (list_.requeryingApart() ? u"（正在按条件选择记录……）"_s : QString()));
}

void FrmJFMan::choose(db::Bookmark row, bool marked)
{
    db::BookmarkSet rows;
    rows.insert(row);
    if (marked) {
        marks_.mark(rows, list_.keysetFence());
        seeCurrentRow();
    } else {
        marks_.unmark(rows);
    }
    showMarks();
}

void FrmJFMan::cancelMarking()
{
    if (!list_.requeryingApart())
        return;
    list_.cancelRequeryApart();
    showMarks();
    // The clerk learns that the rows it was to mark are not marked.
    if (!marking_.isEmpty())
        readyNote_ = u"“%1”未完成，已取消"_s.arg(std::exchange(marking_, {}));
    showReady();
}

void FrmJFMan::showReady()
{
    services::ShowStatus(readyNote_.isEmpty() ? u"就绪"_s : readyNote_, this, 0);
}

QStringList FrmJFMan::shownFields() const
{
    QStringList shown;
    for (const lists::GridColumn& column : model_->columns())
        if (!column.hidden)
            shown << column.field;
    return shownRowFields(shown);
}

// The row a mark by the operator names is the current one: what the grid shows of it.
void FrmJFMan::seeCurrentRow()
{
    const ShownRowReader reader(list_, shownFields());
    const auto valueOf = [this](int index) { return list_.value(index); };
    marks_.see(reader.keyOf(valueOf), reader.digestOf(valueOf));
}

bool FrmJFMan::waitForReread(const QString& text, bool cancellable)
{
    QProgressDialog wait(text, cancellable ? u"取消"_s : QString(), 0, 0, this);
    ui::makeModalWait(wait, ListTitle);
    if (!cancellable)
        wait.setCancelButton(nullptr);
    QEventLoop loop;
    const QScopedValueRollback waiting(rereadWait_, &loop);
    connect(&wait, &QProgressDialog::canceled, &loop, &QEventLoop::quit);
    wait.show();
    if (list_.requeryingApart() && !wait.wasCanceled())
        loop.exec();
    if (!wait.wasCanceled() && !list_.requeryingApart())
        return true;
    cancelMarking();
    return false;
}

bool FrmJFMan::openList()
{
    cancelMarking();
    marks_.clear(); // they named the rows of the list before
    services::ShowStatus(u"正在打开用户费用数据库，请等候....."_s, this, 11);
    busy_ = true;
    model_->setRecordset(nullptr); // the marks named rows of the rows read before
    const db::DbError error =
        lists::openPagedList(list_, listQuery(scope_, order_, {}, listedFields(model_->columns())), session::AisConn());
    model_->setRecordset(&list_);
    busy_ = false;
    showReady();
    if (error.isError()) {
        ui::msgBox(u"程序打开交费表失败！"_s + ListLfCr + error.description, ui::MsgButtons::OK, ui::MsgIcon::Critical,
                   ListTitle);
        if (loading_)
            session::argArray(u"JFManPara")[1] = u"ERROR"_s;
        else
            close();
        return false;
    }
    refreshStatus();
    return true;
}

void FrmJFMan::refreshList()
{
    QString code;
    int period = 0;
    if (list_.isOpen() && !list_.eof() && !list_.bof()) {
        code = list_.value(u"用户编号"_s).toText();
        period = int(list_.value(u"期间"_s).asInteger());
    }
    if (!openList())
        return;
    busy_ = true;
    // Back on the row shown; a find that fails leaves the list on a row it shows.
    (void)list_.find(u"期间"_s, db::FindOp::Equal, period);
    if (!list_.eof())
        (void)list_.find(u"用户编号"_s, db::FindOp::Equal, code);
    busy_ = false;
    refreshStatus();
}

void FrmJFMan::refreshStatus()
{
    BillRow row;
    const bool onRow = currentRow(row);
    QToolButton* pay = toolBar_->button(u"缴纳"_s);
    pay->setEnabled(onRow && editState_ != u"浏览"_s && (row.paidPeriod <= 0 || row.paidPeriod == scope_.currPeriod));
    widgets::showToolIcon(pay, onRow && row.isPaid() ? u"del"_s : u"edit"_s);
    QToolButton* edit = toolBar_->button(u"修改"_s);
    const bool editing = editState_ == u"修改"_s;
    widgets::showToolIcon(edit, editing ? u"newcont"_s : u"newstop"_s);
    edit->setToolTip(editing ? u"点击按钮进入浏览状态"_s : u"点击按钮进入修改状态"_s);
    setWindowTitle(ListTitle + u" - <"_s + listedRowsText(scope_) + u"> |记录数："_s
                   + (model_->countPending() ? QString() : QString::number(std::max<long long>(list_.recordCount(), 0)))
                   + u" |状态："_s + editState_ + u" |排序："_s + sortLabel_ + u" |筛选："_s + scope_.filter.label);
}

bool FrmJFMan::currentRow(BillRow& row) const
{
    if (!list_.isOpen() || list_.eof() || list_.bof())
        return false;
    row = billRowOf(list_);
    return true;
}

void FrmJFMan::showProgress(bool shown)
{
    if (shown) {
        lblMsgbox_[0]->setText(u"保存费用数据"_s);
        lblMsgbox_[1]->setText(u"正在更新费用缴纳记录，请稍等......"_s);
        progress_->setRange(0, 0);
        layoutWindow();
        picMsgbox_->show();
        picMsgbox_->raise();
        QApplication::processEvents();
    } else {
        picMsgbox_->hide();
    }
}

void FrmJFMan::settle(ListAction action, bool all)
{
    // A command over the marks acts on the rows the grid shows marked: it waits
    // for a marking still reading, or the operator cancels both. A command over
    // the listed rows reads the list again after it, which ends the marking.
    if (all)
        cancelMarking();
    else if (list_.requeryingApart() && !waitForReread(u"正在读取选择的记录，请稍等......"_s, true))
        return;
    if (!list_.isOpen() || list_.recordCount() <= 0)
        return;
    // A tool-bar click does not move the focus: the date is checked at the moment of use.
    if (action == ListAction::Pay && !checkPayDateBox(payDate_))
        return;
    services::ShowStatus(settleStatus(action, all), this, 11);
    const SettleRequest request{action, payDate_->text(), session::OperatorName(), settingsAsShown()};
    SettleResult result;
    if (all) {
        showProgress(true);
        // The panel is painted a few times a second, not at every step: a paint
        // costs as much as writing a few hundred rows.
        QElapsedTimer sincePainted;
        sincePainted.start();
        const Progress progress = [this, &sincePainted](long long done, long long total) {
            if (done > 0 && done < total && sincePainted.elapsed() < 200)
                return;
            sincePainted.restart();
            progress_->setRange(0, int(std::min<long long>(total, 1 << 30)));
            progress_->setValue(int(done));
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        };
        result = settleListed(session::AisConn(), request, scope_, progress);
        showProgress(false);
    } else {
        result = settleMarkedRows(request);
    }
    // The work is over: the status says so before any question or report.
    showReady();
    if (result.error.isError()) {
        // Over the marks, the rows written before the failure stay written: told, and no longer marked.
        QString failure = u"程序更新用户交费表失败！"_s + ListLfCr + result.error.description;
        if (!all)
            failure += ListLfCr + settleReport(result);
        if (!startup::showWriteFailure(failure, ui::iconOf(ui::MsgKind::Failure), ListTitle, this) && !all)
            refreshKeeping(result);
        return;
    }
    refreshKeeping(result);
    // Only the 缴纳否 column would show what a command over many rows did.
    ui::msgBox(settleReport(result), ui::MsgButtons::OK, ui::MsgIcon::Information, ListTitle);
}

// Writes the marked rows a handful to a transaction, in a wait window whose
// 取消 stops the command between two of them.
SettleResult FrmJFMan::settleMarkedRows(const SettleRequest& request)
{
    QProgressDialog wait(u"正在更新费用缴纳记录，请稍等......"_s, u"取消"_s, 0, 0, this);
    ui::makeModalWait(wait, ListTitle);
    // Shown a few times a second, not at every step: a paint costs as much
    // as writing a few hundred rows.
    QElapsedTimer sincePainted;
    sincePainted.start();
    wait.show();
    QApplication::processEvents();
    const Progress progress = [&wait, &sincePainted](long long done, long long total) {
        if (done < total && sincePainted.elapsed() < 200)
            return;
        sincePainted.restart();
        wait.setMaximum(int(std::min<long long>(total, 1 << 30)));
        wait.setValue(int(std::min<long long>(done, 1 << 30)));
        // Modal, the wait window alone takes the operator's input: its 取消.
        QApplication::processEvents();
    };
    // What the list shows speaks only for rows marked one by one: without
    // them the marked rows are read without the list's shown columns.
    const QStringList shown = marks_.seenRows().empty() ? QStringList() : shownFields();
    QStringList read = settledFields();
    for (const QString& field : shown)
        if (!read.contains(field))
            read << field;
    return settleMarked(session::AisConn(), request, list_, marks_, progress, listQuery(scope_, order_, {}, read),
                        shown, [&wait] { return wait.wasCanceled(); });
}

// The list's commands work on the period the list was shown: a set another
// workstation closed meanwhile refuses them.
PaymentSettings FrmJFMan::settingsAsShown() const
{
    PaymentSettings settings = PaymentSettings::fromCache();
    settings.currPeriod = scope_.currPeriod;
    return settings;
}

void FrmJFMan::settleCurrent(ListAction action)
{
    BillRow row;
    if (editState_ != u"修改"_s || !currentRow(row))
        return;
    if (row.paidPeriod != scope_.currPeriod && row.paidPeriod != -1)
        return;
    if (action == ListAction::Pay && !checkPayDateBox(payDate_))
        return;
    const SettleResult result =
        settleRows(session::AisConn(), {action, payDate_->text(), session::OperatorName(), settingsAsShown()}, {row});
    if (result.error.isError() || result.asked > result.written || result.uncalculated > 0) {
        const QString description = result.error.isError() ? result.error.description
            : result.uncalculated > 0                      ? uncalculatedRefusal(row.period)
                                                           : db::rowChangedError().description;
        const QString failure = u"程序更新用户交费表失败！"_s + ListLfCr + description;
        if (startup::showWriteFailure(failure, ui::iconOf(ui::MsgKind::Failure), u"费用数据管理 "_s, this))
            return;
    }
    refreshList();
}

void FrmJFMan::setListDeadline()
{
    const DeadlineAnswer answer = askDeadline(u" 请在下面的输入框中输入<费用缴费期限>。"_s, u"指定费用缴费期限"_s);
    if (answer.kind == DeadlineAnswer::Nothing || answer.kind == DeadlineAnswer::Invalid)
        return;
    showProgress(true);
    lblMsgbox_[1]->setText(u"正在更新缴纳期限，请稍等......"_s);
    services::ShowStatus(u"正在进行用户费用缴纳期限设置，请等候....."_s, this, 11);
    long long written = 0;
    const db::DbError error =
        setRowsDeadline(session::AisConn(), scope_.currPeriod,
                        answer.kind == DeadlineAnswer::Date ? std::optional<QDate>(answer.date) : std::nullopt,
                        deadlineRows(scope_), &written);
    showProgress(false);
    // The work is over: the status says so before any question or report.
    showReady();
    if (error.isError()) {
        const QString failure = u"设置缴费期限失败！"_s + ListLfCr + error.description;
        startup::showWriteFailure(failure, ui::iconOf(ui::MsgKind::Failure), ListTitle, this);
        return;
    }
    refreshList();
    ui::msgBox(deadlineSetNote(answer, deadlineRowsText(scope_), written), ui::MsgButtons::OK, ui::MsgIcon::Information,
               ListTitle);
}

void FrmJFMan::printCurrent(const QString& mode)
{
    BillRow row;
    if (!currentRow(row))
        return;
    billprint::StyledPrint request;
    request.mode = mode;
    request.condition = CashierBill::rowCondition(row.code, row.period);
    request.settings = billPrnSetup_;
    billprint::printByStyle(request);
}

bool FrmJFMan::showsNoRow() const
{
    return !list_.isOpen() || (list_.recordCountPending() ? list_.bof() && list_.eof() : list_.recordCount() <= 0);
}

bool FrmJFMan::seekRecord(const QString& value, const QString& field)
{
    return seek(value, field) == Sought::Found;
}

FrmJFMan::Sought FrmJFMan::seek(const QString& value, const QString& field)
{
    const auto found = [](bool moved) { return moved ? Sought::Found : Sought::Missing; };
    if (showsNoRow())
        return Sought::Missing;
    if (value == u"TOP"_s)
        return found(!list_.moveFirst().isError());
    if (value == u"END"_s)
        return found(!list_.moveLast().isError());
    if (value == u"NEXT"_s)
        return found(list_.eof() || !list_.moveNext().isError());
    if (value == u"PREV"_s)
        return found(list_.bof() || !list_.movePrevious().isError());
    if (const std::optional<Sought> apart = seekApart(value, field))
        return *apart;
    const db::Bookmark here = list_.bookmark();
    db::DbError error = list_.moveFirst();
    if (!error.isError())
        error = field == u"联系电话"_s ? list_.find(field, db::FindOp::Like, u'%' + value + u'%')
                                       : list_.find(field, db::FindOp::Equal, value);
    if (!error.isError() && !list_.eof())
        return Sought::Found;
    // Back where it was; a move that fails stays on its row.
    if (here.isValid())
        (void)list_.setBookmark(here);
    else
        (void)list_.moveLast();
    return Sought::Missing;
}

std::optional<FrmJFMan::Sought> FrmJFMan::seekApart(const QString& value, const QString& field)
{
    // A marking still being read was the clerk's command before this one: it
    // ends first (its 取消 stops both), so that the marks it gives are not lost.
    if (list_.requeryingApart() && !waitForReread(u"正在读取选择的记录，请稍等......"_s, true))
        return Sought::Stopped;
    db::SqlFragment condition;
    if (field == u"联系电话"_s)
        condition.bind(u"联系电话 LIKE ", text::Value(u'%' + value + u'%'));
    else
        condition.bind(db::Sql::name(field) + u"=", text::Value(value));
    // The list's order, which its index gives a chunk at a time; the rows
    // found are the list's, in its order: the first of them is the row sought.
    const db::Recordset::Finding finding{listQuery(scope_, order_, condition, {u"用户编号"_s}), {}};
    // Before the count, a householder's row is read with the rows around it,
    // a few short reads by the list's order: no wait for the count.
    if (field == u"用户编号"_s) {
        const int rows = std::max(1, grid_->visibleRowCount()) * 2;
        std::optional<db::Bookmark> row;
        if (model_->showRowsAroundWhenRead(finding.rows, rows)) {
            const std::optional<std::optional<db::Bookmark>> read = waitForRowAround();
            if (!read)
                return Sought::Stopped;
            row = *read;
        } else if (const std::optional<int> at = model_->showRowsAround(finding.rows, rows)) {
            row = *at >= 0 ? list_.bookmarkAt(*at) : db::Bookmark();
        }
        if (row)
            return row->isValid() && !list_.setBookmark(*row).isError() ? Sought::Found : Sought::Missing;
    }
    auto first = std::make_shared<std::optional<db::Bookmark>>();
    auto failed = std::make_shared<bool>(false);
    if (!list_.requeryApart(
            {finding}, {},
            [this, first, failed](db::Recordset::Reread reread) {
                *failed = reread.error.isError();
                if (*failed)
                    ui::msgBox(u"程序读取交费表失败！"_s + ListLfCr + reread.error.description, ui::MsgButtons::OK,
                               ui::MsgIcon::Critical, ListTitle);
                if (const std::vector<db::BookmarkSet::Run> runs = reread.found.runs(); !runs.empty())
                    *first = runs.front().first;
                showMarks();
                // Its screen read apart first, so that showing it waits for no round trip.
                if (*first && rereadWait_ && readAroundApart(**first, *rereadWait_))
                    return;
                if (rereadWait_)
                    rereadWait_->quit();
            },
            db::Recordset::ApartKeys::Kept))
        return std::nullopt;
    if (!waitForReread(u"正在查找指定的用户，请稍等......"_s, true) || *failed)
        return Sought::Stopped;
    if (!*first)
        return Sought::Missing;
    return !list_.setBookmark(**first).isError() ? Sought::Found : Sought::Missing;
}

std::optional<std::optional<db::Bookmark>> FrmJFMan::waitForRowAround()
{
    // Read apart, the rows come between events; a wait past a second shows itself, with 取消.
    std::optional<std::optional<db::Bookmark>> found;
    QEventLoop loop;
    connect(model_, &widgets::RecordsetTableModel::rowFoundAround, &loop, [this, &found, &loop](int row, bool placed) {
        // Held by its bookmark: the count, coming in while its screen is
        // read, places the rows before it and moves its place.
        const db::Bookmark bookmark = placed && row >= 0 ? list_.bookmarkAt(row) : db::Bookmark();
        found = placed ? std::optional(bookmark) : std::nullopt;
        // Its screen read apart too, so that showing it reads nothing here.
        if (!bookmark.isValid() || !readAroundApart(bookmark, loop))
            loop.quit();
    });
    // Made only then: most seeks end well before, and a window made costs the key its time.
    std::unique_ptr<QProgressDialog> wait;
    QTimer::singleShot(std::chrono::seconds(1), &loop, [this, &wait, &loop] {
        wait = std::make_unique<QProgressDialog>(u"正在查找指定的用户，请稍等......"_s, u"取消"_s, 0, 0, this);
        ui::makeModalWait(*wait, ListTitle);
        connect(wait.get(), &QProgressDialog::canceled, &loop, &QEventLoop::quit);
        wait->show();
    });
    // The screen moves to the row found: not painted as the rows around it come in, only once it shows it.
    grid_->setUpdatesEnabled(false);
    loop.exec();
    grid_->setUpdatesEnabled(true);
    return found;
}

bool FrmJFMan::readAroundApart(db::Bookmark row, QEventLoop& wait)
{
    if (!list_.readsApart())
        return false;
    // The row's own page first, then the screens around it, before the reads ahead asked in turn.
    const long long at = list_.positionOf(row);
    const int screen = std::max(1, grid_->visibleRowCount());
    list_.readAhead(at, at, db::Recordset::AheadTurn::First);
    list_.readAhead(at - screen, at + screen, db::Recordset::AheadTurn::First);
    if (list_.holdsRow(row))
        return false;
    connect(&list_, &db::Recordset::rowsReadAhead, &wait, [this, row, &wait] {
        if (list_.holdsRow(row) || !list_.readingAhead())
            wait.quit();
    });
    return true;
}

// The tool bar's buttons and their drop-downs' items. A button's command
// returns whether the status is refreshed after it.
const widgets::CommandTable<FrmJFMan>& FrmJFMan::commands()
{
    using widgets::step;
    using Command = widgets::WindowCommand<FrmJFMan>;
    using Tool = widgets::ToolCommand<FrmJFMan>;
    const auto menu = [](const QString& item) { return widgets::withKey(&FrmJFMan::menuCommand, item); };
    const auto scope = [](bool due) -> Command {
        return [due](FrmJFMan& w) {
            w.showDueOnly(due);
            return true;
        };
    };
    const auto seek = [](const QString& item) { return widgets::withKey(&FrmJFMan::askSeek, item); };
    const auto order = [](const db::Sql& by, const QString& label) -> Command {
        return [by, label](FrmJFMan& w) {
            w.order_ = by;
            w.sortLabel_ = label;
            w.openList();
            return true;
        };
    };
    const auto mark = [](bool marked) -> Command { return [marked](FrmJFMan& w) { return w.markCurrent(marked); }; };
    const auto markAll = [](const QString& item) -> Command { return [item](FrmJFMan& w) { return w.markAll(item); }; };
    const auto settleCurrent = [](bool paid) -> Command {
        return [paid](FrmJFMan& w) {
            w.settleCurrentIf(paid);
            return true;
        };
    };
    const auto settle = [](ListAction action, bool all) -> Command {
        return [action, all](FrmJFMan& w) {
            w.settle(action, all);
            return true;
        };
    };
    const auto carry = [](ListAction action) -> Command {
        return [action](FrmJFMan& w) { return w.carryForward(action); };
    };
    const auto print = [](const QString& mode) { return widgets::withKey(&FrmJFMan::printCurrent, mode); };
    const Tool separator{};
    static const widgets::CommandTable<FrmJFMan> table{
        {
            {{u"缴纳"_s, u" 缴纳 "_s, {}, u"edit"_s},
             &FrmJFMan::settleCurrentWhileEditing,
             {{u"JF-CURR"_s, u"缴纳当前记录"_s, settleCurrent(false)},
              {u"JF-NOCURR"_s, u"取消缴纳当前记录"_s, settleCurrent(true)},
              {},
              {u"JF-SLT"_s, u"缴纳选择记录"_s, settle(ListAction::Pay, false)},
              {u"JF-NOSLT"_s, u"取消缴纳选择记录"_s, settle(ListAction::Reopen, false)},
              {},
              {u"JF-ALL"_s, u"缴纳全部记录"_s, settle(ListAction::Pay, true)},
              {u"JF-NOALL"_s, u"取消缴纳全部记录"_s, settle(ListAction::Reopen, true)},
              {},
              {u"JF-JZ"_s, u"结转全部未缴纳记录"_s, carry(ListAction::CarryForward)},
              {u"JF-NOJZ"_s, u"取消结转全部结转记录"_s, carry(ListAction::UndoCarryForward)},
              {},
              {u"缴费期限设置"_s, u"缴费期限设置"_s, step(&FrmJFMan::setListDeadline)}}},
            {{u"选择"_s, u"选择"_s, u"记录选择"_s, u"add"_s},
             &FrmJFMan::toggleCurrentMark,
             {{u"SLT-CURR"_s, u"选择当前记录"_s, mark(true)},
              {u"CANCEL-CURR"_s, u"取消选择当前记录"_s, mark(false)},
              {},
              {u"SLT-ALL-NOJF"_s, u"选择全部未缴纳记录"_s, markAll(u"SLT-ALL-NOJF"_s)},
              {u"SLT-ALL-JF"_s, u"选择全部已缴纳记录"_s, markAll(u"SLT-ALL-JF"_s)},
              {u"CANCEL-ALL"_s, u"取消全部记录选择"_s, step(&FrmJFMan::unmarkAll)},
              {},
              {u"SLT-FX"_s, u"反向选择全部记录"_s, markAll(u"SLT-FX"_s)}}},
            // The caption names the state the button leads to.
            {{u"修改"_s, u"浏览"_s, u"点击按钮进入修改状态"_s, u"newstop"_s}, step(&FrmJFMan::toggleEditState)},
            separator,
            {{u"当期"_s, u"当期"_s, u"本期间缴费情况记录：全部期间的未缴记录和本期已缴记录"_s, u"new"_s},
             scope(true),
             widgets::TwoState{u"范围"_s}},
            {{u"全部"_s, u"全部"_s, u"全部期间缴费情况记录：当前期间的全部记录"_s, u"all"_s},
             scope(false),
             widgets::TwoState{u"范围"_s}},
            {{u"期间"_s, u"期间"_s, u"期间选择"_s, u"copy"_s},
             [](FrmJFMan& w) {
                 w.menuCommand(u"期间"_s + QString::number(w.scope_.currPeriod));
                 return true;
             },
             {{u"PERIOD-ALL"_s, u"全部期间"_s,
               [](FrmJFMan& w) {
                   w.scope_.shownPeriod = -1;
                   w.openList();
                   return true;
               }}}},
            separator,
            {{u"查找"_s, u"查找"_s, {}, u"locate"_s},
             menu(u"SEEK_NO"_s),
             {{u"SEEK_NAME"_s, u"按用户名称"_s, seek(u"SEEK_NAME"_s)},
              {u"SEEK_NO"_s, u"按用户编号"_s, seek(u"SEEK_NO"_s)},
              {u"SEEK_联系电话"_s, u"按联系电话"_s, seek(u"SEEK_联系电话"_s)}}},
            {{u"排序"_s, u"排序"_s, u"排序"_s, u"sort_des"_s},
             menu(u"SORT_NO"_s),
             {{u"SORT_NO"_s, u"按用户编号"_s, order(u"用户编号", u"用户编号"_s)},
              {u"SORT_NAME"_s, u"按用户名称"_s, order(u"用户名称, 用户编号", u"用户名称"_s)},
              {u"SORT_LZ"_s, u"按区域楼座"_s, order(u"区域号+楼座号, 用户编号", u"区域楼座"_s)}}},
            {{u"筛选"_s, u"筛选"_s, {}, u"SQL"_s},
             menu(u"ALL"_s),
             {{u"ALL"_s, u"全部"_s,
               [](FrmJFMan& w) {
                   w.scope_.filter = {ListFilter::None, {}, {}, {}, u"全部"_s};
                   w.openList();
                   return true;
               }},
              {u"NAME"_s, u"用户名称"_s, &FrmJFMan::askNameFilter},
              {u"区域楼座"_s, u"区域楼座"_s,
               [](FrmJFMan& w) {
                   w.showConditionPanel();
                   return false;
               }}}},
            separator,
            {{u"刷新"_s, u"刷新"_s, u"刷新网格数据记录"_s, u"Refresh"_s}, step(&FrmJFMan::refreshList)},
            {{u"打印"_s, u"打印"_s, u"打印交费单"_s, u"printer"_s},
             menu(u"打印"_s),
             {{u"打印"_s, u"打印(&Y)"_s, print(u"打印"_s)},
              {u"预览"_s, u"打印预览(&Z)"_s, print(u"预览"_s)},
              {u"页面"_s, u"打印设置(&S)"_s, step(&FrmJFMan::choosePageSetup)}}},
            {{u"关闭"_s, u"关闭"_s, u"关闭"_s, u"close2"_s}, widgets::closing<FrmJFMan>()},
        },
        // The period items ("期间202405") are made from the set's periods.
        {{u"期间"_s, [](FrmJFMan& w, const QString& period) { return w.showPeriod(period.toInt()); }}},
    };
    return table;
}

void FrmJFMan::toolCommand(const QString& key)
{
    readyNote_.clear();
    if (commands().runTool(*this, key))
        refreshStatus();
}

// An item's command returns false where it leaves out the end steps (the
// status refreshed, the status bar's "就绪"); one that changes the list's
// order, filter or period opens the list again itself.
void FrmJFMan::menuCommand(const QString& key)
{
    readyNote_.clear();
    if (!commands().runItem(*this, key))
        return;
    refreshStatus();
    showReady();
}

bool FrmJFMan::settleCurrentWhileEditing()
{
    BillRow row;
    if (!currentRow(row) || editState_ != u"修改"_s)
        return false;
    settleCurrent(row.isPaid() ? ListAction::Reopen : ListAction::Pay);
    return true;
}

bool FrmJFMan::toggleCurrentMark()
{
    cancelMarking();
    if (!list_.isOpen() || list_.eof() || list_.bof())
        return false;
    choose(list_.bookmark(), !marks_.contains(list_.bookmark()));
    return true;
}

// The rows due (every period's unpaid rows and the current period's paid
// ones), or every row of the current period.
void FrmJFMan::showDueOnly(bool due)
{
    toolBar_->setDown(u"当期"_s, due);
    toolBar_->setDown(u"全部"_s, !due);
    scope_.dueOnly = due;
    scope_.shownPeriod = due ? -1 : scope_.currPeriod;
    openList();
}

// The button's caption names the state it leads to: "修改" while browsing
// (the refresh timer running), "浏览" while editing.
void FrmJFMan::toggleEditState()
{
    QToolButton* edit = toolBar_->button(u"修改"_s);
    if (edit->text() != u"修改"_s) {
        editState_ = u"修改"_s;
        timer1_.stop();
        edit->setText(u"修改"_s);
    } else {
        editState_ = u"浏览"_s;
        timer1_.setInterval(int(session::GetAisSet(u"FRefreshInterval"_s).asInteger()));
        if (timer1_.interval() > 0)
            timer1_.start();
        edit->setText(u"浏览"_s);
    }
}

void FrmJFMan::askSeek(const QString& key)
{
    QString answer;
    QString field;
    if (key == u"SEEK_NO"_s) {
        answer = askLine(u" 请在下面的输入框中输入用户编号。", u"（注意：用户编号为8位长度的字符）", u"查找指定用户");
        field = u"用户编号"_s;
    } else if (key == u"SEEK_NAME"_s) {
        answer =
            askLine(u" 请在下面的输入框中输入用户名称。", u"（注意：用户名称不得超过16个汉字）", u"查找指定用户信息");
        field = u"用户名称"_s;
    } else {
        answer = askLine(u" 请在下面的输入框中输入用户联系电话。", u"（注意：用户联系电话不得超过20个数字）",
                         u"查找指定用户");
        field = u"联系电话"_s;
    }
    if (!answer.isEmpty() && seek(answer, field) == Sought::Missing)
        ui::msgBox(u"指定的用户不存在。"_s, ui::MsgButtons::OK, ui::MsgIcon::Information);
}

bool FrmJFMan::askNameFilter()
{
    QString answer =
        askLine(u" 请在下面的输入框中输入用户名称。", u"（注意：可以使用通配符'*','?'）", u"指定筛选用户名称");
    if (answer.isEmpty())
        return false;
    scope_.filter = {ListFilter::Name, {}, {}, answer.replace(u'*', u'%').replace(u'?', u'_'), u"用户名称"_s};
    openList();
    return true;
}

void FrmJFMan::showConditionPanel()
{
    layoutWindow();
    picCondition_->show();
    picCondition_->raise();
    cbo_[0]->setFocus();
}

bool FrmJFMan::markCurrent(bool marked)
{
    cancelMarking();
    if (!list_.isOpen() || list_.eof() || list_.bof())
        return false;
    choose(list_.bookmark(), marked);
    return true;
}

// Marks every unpaid row ("SLT-ALL-NOJF"), every paid row ("SLT-ALL-JF")
// besides those marked, or inverts the marks ("SLT-FX"). Marking by condition
// reads on a thread of its own the listed rows that meet it, marked at the
// fence the list was shown from (a row changed since is refused by a command
// over the marks); where the list's keys are still being read, it reads the
// list again and in the same read the rows that meet it, marked as that read
// saw them. The marks come once read; the operator works on meanwhile, and a
// later mark command drops them.
bool FrmJFMan::markAll(const QString& key)
{
    cancelMarking();
    // A list whose keys are still being read is read again by the marking,
    // rather than first read whole here.
    if (showsNoRow()) {
        showMarks();
        return false;
    }
    if (key == u"SLT-FX"_s) {
        services::ShowStatus(u"正在进行反向选择全部记录，请等候....."_s, this, 11);
        marks_.invert(list_.bookmarksBetween(0, list_.recordCount() - 1), list_.keysetFence());
        showMarks();
        return true;
    }
    const bool paid = key == u"SLT-ALL-JF"_s;
    services::ShowStatus(
        paid ? u"正在进行选择全部缴费记录，请等候....."_s : u"正在进行选择全部未缴费记录，请等候....."_s, this, 11);
    // Unpaid rows: each condition a range of the index of the rows' payment
    // state, read in that index's order (state, 缴纳期间, then the keys 期间
    // and 用户编号) a chunk at a time, so that only those rows are read, not
    // every row of every period, and no read holds the file long. Paid rows:
    // in the list's order, which its index gives a chunk at a time.
    // Found among the keys the list holds, a row is marked at the fence the
    // list was shown from, which a row written since is past: the grid may
    // still show it as it was, and a command would refuse it, so it is left
    // unmarked. Its stamp is read only once the set was written since: a
    // fee row read for each row found would cost the marking most of its time.
    // Before the count the list's fence is not yet the one its keys end at:
    // the keys are read again with the findings, at the fence of that read.
    const bool counted = !list_.recordCountPending();
    const db::SqlFragment unchanged = counted ? unchangedSince(list_.keysetFence()) : db::SqlFragment();
    const auto finding = [&](const db::Sql& order, const db::Sql& condition) {
        const QStringList key{u"用户编号"_s};
        db::Recordset::Finding found{listQuery(scope_, order, condition, key), {}};
        if (!unchanged.isEmpty()) {
            found.onceWritten = listQuery(scope_, u"", condition, key);
            found.onceWritten += u" AND ";
            found.onceWritten += unchanged;
            found.onceWritten += u"  ORDER BY " + order;
        }
        return found;
    };
    std::vector<db::Recordset::Finding> findings;
    if (paid)
        findings.push_back(finding(order_, u"缴纳否='Y'"));
    else
        for (const auto& [unpaid, byIndex] : {std::pair{db::Sql(u"缴纳否<'Y'"), db::Sql(u"缴纳否, 缴纳期间")},
                                              std::pair{db::Sql(u"缴纳否>'Y'"), db::Sql(u"缴纳否, 缴纳期间")},
                                              std::pair{db::Sql(u"缴纳否 Is Null"), db::Sql(u"缴纳期间")}})
            findings.push_back(finding(byIndex, unpaid));
    // Among the rows listed where every key is in, else with the list read
    // again: the marks given meanwhile stay on their rows.
    if (list_.requeryApart(
            findings, {}, [this](db::Recordset::Reread reread) { takeMarking(std::move(reread)); },
            counted ? db::Recordset::ApartKeys::Kept : db::Recordset::ApartKeys::Again)) {
        marking_ = paid ? u"选择全部已缴纳记录"_s : u"选择全部未缴纳记录"_s;
        showMarks();
        return false; // the end steps follow the marks
    }
    // Read at once where it cannot be read apart.
    std::vector<db::Bookmark> found;
    if (const db::DbError error = list_.bookmarksWhere(u"缴纳否"_s, db::FindOp::Equal, text::Value(u"Y"_s), found);
        error.isError()) {
        // Nothing is marked from a read that failed: the unpaid rows would be every row.
        ui::msgBox(u"程序读取交费表失败！"_s + ListLfCr + error.description, ui::MsgButtons::OK, ui::MsgIcon::Critical,
                   ListTitle);
        showMarks();
        return true;
    }
    const db::BookmarkSet paidRows = db::BookmarkSet::of(std::move(found));
    const db::BookmarkSet marked =
        paid ? paidRows : paidRows.complementWithin(list_.bookmarksBetween(0, list_.recordCount() - 1));
    marks_.mark(marked, list_.keysetFence());
    showMarks();
    return true;
}

void FrmJFMan::takeMarking(db::Recordset::Reread reread)
{
    marking_.clear();
    if (reread.error.isError()) {
        ui::msgBox(u"程序读取交费表失败！"_s + ListLfCr + reread.error.description, ui::MsgButtons::OK,
                   ui::MsgIcon::Critical, ListTitle);
    } else {
        // The rows found come as a set made on the reading thread: taking
        // them costs their runs, not their rows.
        marks_.mark(std::move(reread.found), reread.fence);
    }
    showMarks();
    refreshStatus();
    showReady();
    if (rereadWait_)
        rereadWait_->quit();
}

// Rows a command left stay marked: the list is read again carrying them, and
// they are marked as the operator now sees them; the rows a failure or a stop
// kept it from keep their marks as they were. Where the list cannot be read
// apart it is opened again, their marks lost.
void FrmJFMan::refreshKeeping(const SettleResult& result)
{
    std::vector<db::Bookmark> rows;
    rows.reserve(result.left.size());
    for (const LeftRow& row : result.left)
        rows.push_back(row.mark);
    std::vector<db::BookmarkSet> kept{db::BookmarkSet::of(std::move(rows))};
    std::vector<long long> ceilings; // of the unreached marks, carried after the rows left
    for (const auto& [ceiling, marks] : result.unreachedMarks) {
        ceilings.push_back(ceiling);
        kept.push_back(marks);
    }
    const bool apart = (!kept.front().empty() || !ceilings.empty())
        && list_.requeryApart(
            {}, [kept] { return kept; },
            [this, ceilings, seen = marks_.seenRows()](db::Recordset::Reread reread) {
                if (!reread.error.isError() && reread.carried.size() == ceilings.size() + 1) {
                    marks_.clear(); // those carried over the list read again: the command's own stand below
                    marks_.mark(std::move(reread.carried.front()), reread.fence);
                    for (std::size_t i = 0; i < ceilings.size(); ++i)
                        marks_.mark(std::move(reread.carried[i + 1]), ceilings[i]);
                    marks_.restoreSeen(seen);
                }
                showMarks();
                if (rereadWait_)
                    rereadWait_->quit();
            });
    if (!apart || !waitForReread(u"正在刷新记录，请稍等......"_s, false))
        refreshList();
}

void FrmJFMan::choosePageSetup()
{
    billPrnSetup_ = billprint::openPrnSetup(QString(), billPrnSetup_, billprint::PaymentBillType).block;
}

void FrmJFMan::unmarkAll()
{
    cancelMarking();
    services::ShowStatus(u"正在进行取消选择选择全部记录，请等候....."_s, this, 11);
    marks_.clear();
    showMarks();
}

// Acts only on a current row whose paid state is the one given: pays an
// unpaid row, reopens a paid one.
void FrmJFMan::settleCurrentIf(bool paid)
{
    BillRow row;
    if (currentRow(row) && row.isPaid() == paid)
        settleCurrent(row.isPaid() ? ListAction::Reopen : ListAction::Pay);
}

// Carrying forward works on the current period's rows only: with rows of
// other periods listed, say so rather than do nothing silently.
bool FrmJFMan::carryForward(ListAction action)
{
    if (!list_.isOpen() || list_.recordCount() <= 0)
        return false;
    if (scope_.shownPeriod != scope_.currPeriod) {
        ui::msgBox((action == ListAction::CarryForward ? u"结转全部未缴纳记录"_s : u"取消结转全部结转记录"_s)
                       + u"只处理本期的记录，请先在“期间”中选择本期。"_s,
                   ui::MsgButtons::OK, ui::MsgIcon::Information, u"费用缴纳管理"_s);
        return false;
    }
    settle(action, true);
    return true;
}

bool FrmJFMan::showPeriod(int period)
{
    if (period == scope_.shownPeriod)
        return false;
    scope_.shownPeriod = period;
    openList();
    return true;
}

void FrmJFMan::layoutWindow()
{
    const QSize inner = ui::innerSizeTwips(this);
    toolBar_->setGeometry(0, 0, width(), toolBar_->sizeHint().height());
    const int top = int(ui::TwipsScale::of(this).toTwips(toolBar_->sizeHint().height())) + 60;
    const int line = statusLine_->sizeHint().height();
    statusLine_->setGeometry(0, height() - line, width(), line);
    const int bottom = int(ui::TwipsScale::of(this).toTwips(line)) + 60;
    placeTwips(grid_, 45, top, std::max(inner.width() - 45 - 70, 1000), std::max(inner.height() - top - bottom, 1000));
    for (QFrame* panel : {picCondition_, picMsgbox_}) {
        const QSize size(int(ui::TwipsScale::of(this).toTwips(panel->width())),
                         int(ui::TwipsScale::of(this).toTwips(panel->height())));
        placeTwips(panel, (inner.width() - size.width()) / 2, (inner.height() - size.height()) / 2, size.width(),
                   size.height());
    }
}

void FrmJFMan::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        toolCommand(u"关闭"_s);
        return;
    }
    if (event->key() == Qt::Key_F1)
        return;
    ui::DialogBase::keyPressEvent(event);
}

void FrmJFMan::resizeEvent(QResizeEvent* event)
{
    ui::DialogBase::resizeEvent(event);
    if (!isMinimized())
        layoutWindow();
}

void FrmJFMan::closeEvent(QCloseEvent* event)
{
    timer1_.stop();
    model_->setRecordset(nullptr);
    list_.close();
    connection_.release();
    ui::DialogBase::closeEvent(event);
}

} // namespace wy::payments
