/*
 * Shows one base-data table at a time in a paged grid, steered by the session array SetPara:
 * element 1 names the table, element 2 carries the result word. load() sets the geometry and tabs,
 * then loadListDef() finds the definition, checks the right, opens the rows and gives them to the
 * grid; a tab click runs loadListDef() again for another table. The filter box and the refresh
 * work on the list_ it left behind. listRs_ owns the recordset and model_ gets a plain pointer, so
 * the model must let go of an old recordset before that one is destroyed.
 */
#include "basedata/windows/dlg_set.h"

#include "basedata/employee_stats.h"
#include "basedata/windows/list_grid.h"
#include "lists/paged_list.h"
#include "platform/db/connection.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/twips.h"
#include "platform/ui/window_registry.h"
#include "session/ais_connection.h"
#include "session/ais_settings.h"
#include "session/session.h"
#include "session/windows/ais_settings_shown.h"
#include "startup/has_right.h"
#include "startup/windows/window_availability.h"
#include "widgets/entry_text.h"
#include "widgets/flex_grid_model.h"
#include "widgets/grid_view.h"
#include "widgets/recordset_table_model.h"
#include "widgets/refresh_timer.h"

#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTabBar>

#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;

namespace wy::basedata {

using wy::ui::placeTwips;

namespace {

// The staff per job under its caption row, an empty row 80 twips high and
// the row "合计" with their total.
void showEmployeeStats(widgets::FlexGridModel& grid, const std::vector<JobCount>& counts)
{
    // Back to the caption row alone, so that the rows added below start right under it.
    grid.setRows(1);
    grid.clearTexts();
    grid.setFormatString(u"工作      |<数量  "_s);
    grid.setFixedRows(1);
    grid.setColAlignment(1, Qt::AlignLeft | Qt::AlignVCenter);
    // Counts of 3 and 5 give five rows: the captions, the two jobs, the gap and a total of 8.
    long long total = 0;
    for (const JobCount& job : counts) {
        total += job.count;
        grid.addItem(job.job + u'\t' + QString::number(job.count));
    }
    constexpr int GapTwips = 80;
    grid.addItem(QString());
    // The index is that of the row just added, so the height has to be set before the total row
    // follows.
    grid.setRowHeightTwips(grid.rows() - 1, GapTwips);
    grid.addItem(u"合计\t"_s + QString::number(total));
}

// Geometry of the design, in twips.
constexpr int FrameAllowanceWidth = 120;  // the window's borders
constexpr int FrameAllowanceHeight = 405; // borders and title bar
constexpr int TabLeft = 120;
constexpr int TabTop = 120;
constexpr int TabBarHeight = 360;
constexpr int GridLeft = 240;
constexpr int GridDesignTop = 840;
constexpr int PanelLeft = 2400;
constexpr int PanelTop = 480;
constexpr int PanelWidth = 4800;
constexpr int PanelHeight = 375;
constexpr int ButtonWidth = 1095;
constexpr int ButtonHeight = 375;
constexpr int Frame1Width = 1215;
constexpr int Frame1Height = 2115;
constexpr int StatsWidth = 1815;
constexpr int HeaderRowTwips = 500;
constexpr int FixedRows = 2; // the captions and the zero-high row of column names

QString crlf()
{
    return u"\r\n"_s;
}

// The list print of a table: its report and the table word the designer uses.
struct ListReport {
    // Zero means that the table has no list print, and printList then does nothing.
    int id = 0;
    const char16_t* tableWord = u"";
};

// The comparison is case-sensitive. It relies on loadListDef having put SetPara(1) in upper case,
// as the Latin letters are here.
ListReport reportOfTable(const QString& table)
{
    if (table == u"MM区域"_s)
        return {301, u"MM区域"};
    if (table == u"MM楼座"_s)
        return {302, u"楼座"};
    if (table == u"MM收费项目"_s)
        return {304, u"MM收费项目"};
    return {};
}

} // namespace

// Makes the widgets only, since the table is not known yet; load() picks it and starts the timer
// connected here.
dlgSet::dlgSet(QWidget* parent) : QDialog(parent)
{
    // Stands until loadListDef puts the title of the list in its place.
    setWindowTitle(u"基础资料管理"_s);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowCloseButtonHint);
    build();
    // A refresh of the timer's that fails is tried again at the next tick.
    connect(&timer1_, &QTimer::timeout, this, [this] { (void)refreshList(); });
}

dlgSet::~dlgSet()
{
    // No tick may call refreshList once the members begin to go.
    timer1_.stop();
}

// Each widget and model made here has a Qt parent that deletes it, so the raw pointers of the
// class need no delete. Places that depend on the table or the window size are set later, in
// load() and layoutWindow().
void dlgSet::build()
{
    tabBody_ = new QFrame(this);
    tabBody_->setFrameShape(QFrame::StyledPanel);
    tbsOptions_ = new QTabBar(this);
    tbsOptions_->setDrawBase(false);
    tbsOptions_->setExpanding(false);
    tbsOptions_->addTab(u"常规收费项目"_s);
    // tabBarClicked also comes for the tab already selected, and with -1 for a click beside the
    // tabs; tabClicked sorts out both.
    connect(tbsOptions_, &QTabBar::tabBarClicked, this, &dlgSet::tabClicked);

    label1_ = new QLabel(u"项目列表："_s, this);
    placeTwips(label1_, GridLeft, 540, 2100, 255);

    // Both panels lie on the same spot: loadListDef hides the two and then shows one at most.
    for (QFrame*& pic : pic_) {
        pic = new QFrame(this);
        placeTwips(pic, PanelLeft, PanelTop, PanelWidth, PanelHeight);
    }
    auto* label2 = new QLabel(u"筛选："_s, pic_[0]);
    placeTwips(label2, 0, 60, 600, 255);
    cboSX_ = new QComboBox(pic_[0]);
    placeTwips(cboSX_, 600, 0, 2400, 315);
    // Replaced by loadListDef when a list brings filter items of its own.
    cboSX_->addItems({u"< 全部项目 >"_s, u"属缴费的项目"_s, u"属输入值项目"_s, u"属计算的项目"_s});
    connect(cboSX_, &QComboBox::activated, this, &dlgSet::filterChosen);

    auto* label3 = new QLabel(u"合计后记入项目："_s, pic_[1]);
    placeTwips(label3, 0, 60, 1560, 255);
    txtSetHJ_ = widgets::newTextBox(pic_[1]);
    // The value changes only through resetChargeTo, which also saves it.
    txtSetHJ_->setReadOnly(true);
    placeTwips(txtSetHJ_, 1560, 0, 900, 315);
    cmdSetHJ_ = new QPushButton(u"重新设置"_s, pic_[1]);
    placeTwips(cmdSetHJ_, 2580, 0, ButtonWidth, 330);
    connect(cmdSetHJ_, &QPushButton::clicked, this, &dlgSet::resetChargeTo);

    model_ = new widgets::RecordsetTableModel(this);
    grid_ = new widgets::GridView(this);
    grid_->setModel(model_);
    connect(grid_, &QAbstractItemView::doubleClicked, this, &dlgSet::editRecord);
    // The grid can hold empty filler rows below the records; Enter, like Delete further down, must
    // do nothing on those.
    connect(grid_, &widgets::GridView::enterPressed, this, [this](int row) {
        if (model_->isRecordRow(row))
            editRecord();
    });
    connect(grid_, &widgets::GridView::deletePressed, this, [this](int row) {
        if (model_->isRecordRow(row))
            deleteRecord();
    });

    statsModel_ = new widgets::FlexGridModel(this);
    gridTJ_ = new widgets::GridView(this);
    gridTJ_->setModel(statsModel_);
    gridTJ_->setFrameShape(QFrame::NoFrame);
    // Only loadStaffWindow shows this grid. layoutWindow asks for its visibility to decide how
    // wide the right column is.
    gridTJ_->hide();

    frame1_ = new QFrame(this);
    // The column's buttons stand at its left edge, in line with 刷新 above them.
    auto button = [this](const QString& caption, int top) {
        auto* b = new QPushButton(caption, frame1_);
        placeTwips(b, 0, top, ButtonWidth, ButtonHeight);
        return b;
    };
    // The tops count from frame1_, so moving the frame moves all five buttons. The last one ends
    // at 1740 + 375 = 2115, which is Frame1Height.
    cmdClose_ = button(u"关闭"_s, 0);
    cmdAdd_ = button(u"增加..."_s, 480);
    cmdEdit_ = button(u"修改..."_s, 900);
    cmdDel_ = button(u"删除"_s, 1320);
    cmdPrint_ = button(u"打印"_s, 1740);
    connect(cmdClose_, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdAdd_, &QPushButton::clicked, this, &dlgSet::addRecord);
    connect(cmdEdit_, &QPushButton::clicked, this, &dlgSet::editRecord);
    connect(cmdDel_, &QPushButton::clicked, this, &dlgSet::deleteRecord);
    connect(cmdPrint_, &QPushButton::clicked, this, &dlgSet::printList);

    cmdRefresh_ = new QPushButton(u"刷新"_s, this);
    cmdRefresh_->setToolTip(u"刷新网格数据"_s);
    connect(cmdRefresh_, &QPushButton::clicked, this, &dlgSet::refreshListTelling);
}

// In the staff window a result that merely contains ERROR is cut down to the bare word, so the
// opener can compare for equality; other windows hand it on unchanged.
QString dlgSet::resultSlot() const
{
    const QString result = session::argArray(u"SetPara").value(2);
    if (staffWindow_ && result.contains(QLatin1String("ERROR")))
        return u"ERROR"_s;
    return result;
}

int dlgSet::recCount() const
{
    return model_->recordCount();
}

// Each early return leaves ERROR in SetPara(2), and the timer starts only in the last step, after
// these checks.
void dlgSet::load()
{
    wy::session::ArgArray& para = session::argArray(u"SetPara");
    // A text that is not empty counts as a failure; nothing below may touch the database then.
    if (!connectionHold_.take(true).isEmpty()) {
        para[2] = u"ERROR"_s;
        return;
    }
    // A word left from an earlier opening would otherwise be taken for a failure by the test after
    // loadListDef.
    para[2] = QString();
    rowsShown_ = 9;

    gridTagTwips_ = GridDesignTop;
    const ui::TwipsScale scale = ui::TwipsScale::of(this);
    // resize() sets the size without the window's borders, so they are taken off the designed
    // size: 5580 - 120 = 5460 twips wide and 3870 - 405 = 3465 high.
    resize(scale.toPixels(5580 - FrameAllowanceWidth), scale.toPixels(3870 - FrameAllowanceHeight));
    placeTwips(grid_, GridLeft, GridDesignTop, 3720, 2595);
    placeTwips(frame1_, 4080, GridDesignTop, Frame1Width, Frame1Height);
    editTopOffset_ = editLeftOffset_ = 1100;

    const QString table = para.value(1).toUpper();
    // Written back in upper case because other methods compare the element as it stands.
    para[1] = table;
    prepareTabs(table);
    if (table == QLatin1String("EMPLOYEE") && !loadStaffWindow())
        return;

    loadListDef();
    if (para.value(2) == QLatin1String("ERROR"))
        return;
    placeTwips(cmdRefresh_, int(scale.toTwips(frame1_->x())), PanelTop, ButtonWidth, 330);

    widgets::startRefreshTimer(timer1_);
}

// A table with a companion gets a second tab; any other keeps the single one from build(). The
// captions are more than labels: tabClicked finds the table by the text of the tab.
void dlgSet::prepareTabs(const QString& table)
{
    if (table == u"MM收费项目"_s)
        tbsOptions_->addTab(u"辅助收费项目"_s);
    else if (table == QLatin1String("MMHOUSETYPE"))
        tbsOptions_->addTab(u"单价项目设置"_s);
    else if (table == u"MM打印样式"_s)
        tbsOptions_->addTab(u"主体打印项目设置"_s);
}

// Turns the window into its wide staff form and returns false, with ERROR set, when the operator
// lacks the right. The right is checked before anything is resized or read.
bool dlgSet::loadStaffWindow()
{
    staffWindow_ = true;
    wy::session::ArgArray& para = session::argArray(u"SetPara");
    if (!startup::HasRight(u"EMPLOYEE-SET"_s, session::OperatorRights())) {
        ui::msgBox(startup::refusalMessage(u"员工维护"_s) + crlf(), ui::MsgButtons::OK, ui::MsgIcon::Critical,
                   windowTitle());
        para[2] = u"ERROR"_s;
        return false;
    }
    listTitle_ = u"员工"_s;
    const ui::TwipsScale scale = ui::TwipsScale::of(this);
    resize(scale.toPixels(10565 - FrameAllowanceWidth), scale.toPixels(6235 - FrameAllowanceHeight));
    placeTwips(grid_, GridLeft, GridDesignTop, 8600, 4990);
    placeTwips(frame1_, 9005, GridDesignTop, Frame1Width, Frame1Height);
    rowsShown_ = 16;
    editTopOffset_ = 600;
    editLeftOffset_ = 800;
    tbsOptions_->setTabText(0, u"全部雇员资料"_s);
    tbsOptions_->addTab(u"系统操作员"_s);
    tbsOptions_->addTab(u"其他人员"_s);
    // EMPLOYEE only asks for the staff window; the table behind its first tab is this one, and
    // loadListDef reads it from here.
    para[1] = u"MMEMPLOYEE"_s;
    gridTJ_->setVisible(true);
    gridTJ_->setMinimumRowHeightTwips(255);
    std::vector<JobCount> counts;
    const db::DbError error = readEmployeeStats(session::AisConn(), counts);
    // Failed statistics are told but do not end the load, as the list itself is opened separately.
    if (!error.isError())
        showEmployeeStats(*statsModel_, counts);
    else
        ui::msgBox(u"获取统计数字出错！"_s + crlf() + error.description, ui::MsgButtons::OK, ui::MsgIcon::Critical,
                   windowTitle());
    // Has to come after the fill, since the low gap row and its height are in the model only then.
    gridTJ_->applyModelSizes();
    return true;
}

// A visible window, as after a tab click, is closed. One that is not shown yet leaves ERROR in
// SetPara(2), which load() tests when loadListDef returns. With both texts empty no message
// appears.
void dlgSet::failLoad(const QString& step, const QString& description)
{
    if (!step.isEmpty() || !description.isEmpty())
        ui::msgBox(step + crlf() + description, ui::MsgButtons::OK, ui::MsgIcon::Critical, windowTitle());
    if (isVisible())
        close();
    else
        session::argArray(u"SetPara")[2] = u"ERROR"_s;
}

// Loads the table named in SetPara(1) from scratch, for the first opening and for a tab click
// alike. The definition is checked and completed in a local copy, and list_ takes it over only
// when the right and the captions are settled.
void dlgSet::loadListDef()
{
    widgets::RedrawGuard redraw(grid_);
    // The old recordset is destroyed further down when listRs_ is replaced, so the model has to
    // drop its pointer first.
    model_->setRecordset(nullptr);
    model_->setColumns({});
    pic_[0]->hide();
    pic_[1]->hide();
    wy::session::ArgArray& para = session::argArray(u"SetPara");
    const QString table = para.value(1).toUpper();
    para[1] = table;

    std::optional<ListDefinition> found = listDefinition(table);
    if (!found) {
        failLoad(u"指定数据表不存在！"_s, {});
        return;
    }
    ListDefinition list = std::move(*found);
    // An empty right key means that the list is open to every operator.
    if (!list.rightKey.isEmpty() && !startup::HasRight(list.rightKey, session::OperatorRights())) {
        failLoad(startup::refusalMessage(list.refusalName), {});
        return;
    }
    if (list.panel == ListPanel::Filter) {
        // filterChosen returns at once while this is set, so filling the box cannot start a query.
        filterLocked_ = true;
        cboSX_->clear();
        cboSX_->addItems(list.filterItems);
        filterLocked_ = false;
    }
    listTitle_ = list.title;
    if (list.unitPriceCaptions) {
        // The captions go into the local copy, so a failure here leaves list_ untouched.
        if (db::DbError error = fillUnitPriceCaptions(session::AisConn(), list); error.isError()) {
            failLoad(u"打开单价项目表失败！"_s, error.description);
            return;
        }
    }
    list_ = std::move(list);
    applyListGeometry();
    // The panels move the grid, so they follow the rule of applyListGeometry: a list marked
    // onlyWhenNormal changes nothing in a maximized window.
    if (windowState() == Qt::WindowNoState || !list_.geometry.onlyWhenNormal) {
        if (list_.panel == ListPanel::Filter)
            showFilterPanel();
        else if (list_.panel == ListPanel::ChargeTo)
            showChargeToPanel();
    }

    setWindowTitle(listTitle_ + u"管理"_s);
    label1_->setText(listTitle_ + u"列表："_s);
    setTabCaptions();
    if (list_.staff)
        setStaffButtons();

    stepText_ = u"打开"_s + listTitle_ + u"表失败！"_s;
    auto rows = std::make_unique<db::Recordset>();
    const db::DbError error =
        lists::openPagedList(*rows, listStatement(list_), session::AisConn(), db::LockType::Optimistic);
    if (error.isError()) {
        failLoad(stepText_, error.description);
        return;
    }
    listRs_ = std::move(rows);
    const ui::TwipsScale scale = ui::TwipsScale::of(this);
    const int gridHeightTwips = int(scale.toTwips(grid_->height()));
    // One share more than the rows shown: apart from pixel rounding, the designed height of 2595
    // with 9 rows gives 2595 / 10 = 259.5, so 260 twips a row.
    grid_->setMinimumRowHeightTwips(int(std::lround(double(gridHeightTwips) / (rowsShown_ + 1))));
    model_->setRecordset(listRs_.get());
    formatGrid();
    // Runs after the rows have their height, because it works out rowsShown_ anew from that height
    // and fills up the empty rows once more.
    layoutWindow();
    if (model_->rowCount() > 0)
        grid_->setCurrentRow(0);
    stepText_.clear();
}

// A zero in the geometry means that the list has no wish there, and the present value stays, even
// one set by the list shown before.
void dlgSet::applyListGeometry()
{
    const ListGeometry& g = list_.geometry;
    if (g.onlyWhenNormal && windowState() != Qt::WindowNoState)
        return;
    const ui::TwipsScale scale = ui::TwipsScale::of(this);
    if (g.windowWidth > 0 || g.windowHeight > 0) {
        const int w = g.windowWidth > 0 ? scale.toPixels(g.windowWidth - FrameAllowanceWidth) : width();
        const int h = g.windowHeight > 0 ? scale.toPixels(g.windowHeight - FrameAllowanceHeight) : height();
        // The size of a maximized window belongs to the window system; only a normal one is
        // resized.
        if (windowState() == Qt::WindowNoState)
            resize(w, h);
    }
    if (g.gridWidth > 0)
        grid_->resize(scale.toPixels(g.gridWidth), grid_->height());
    if (g.gridHeight > 0)
        grid_->resize(grid_->width(), scale.toPixels(g.gridHeight));
    if (g.frameLeft > 0)
        frame1_->move(scale.toPixels(g.frameLeft), frame1_->y());
    if (g.rowsShown > 0)
        rowsShown_ = g.rowsShown;
    if (g.editTopOffset > 0)
        editTopOffset_ = g.editTopOffset;
    if (g.editLeftOffset > 0)
        editLeftOffset_ = g.editLeftOffset;
}

void dlgSet::showFilterPanel()
{
    const ui::TwipsScale scale = ui::TwipsScale::of(this);
    const int top = PanelTop + 400;
    grid_->move(grid_->x(), scale.toPixels(top));
    // layoutWindow places the grid from this value, here 480 + 400 = 880. With the move alone the
    // grid would jump back at the next layout.
    gridTagTwips_ = top;
    pic_[0]->show();
    filterLocked_ = true;
    // loadListDef opens the list without a condition, so the box returns to its first item.
    cboSX_->setCurrentIndex(0);
    filterLocked_ = false;
}

// A charge-to item not set yet (Null) shows as an empty box: this list is
// where it is set.
void dlgSet::showChargeToPanel()
{
    const ui::TwipsScale scale = ui::TwipsScale::of(this);
    grid_->move(grid_->x(), scale.toPixels(PanelTop + 400));
    txtSetHJ_->setText(session::GetAisSet(u"FOtherHJItem"_s).toText());
    pic_[1]->move(pic_[0]->pos());
    pic_[1]->show();
}

// Renaming a tab also matters to tabClicked, which looks up the table by the text it finds there.
void dlgSet::setTabCaptions()
{
    switch (list_.tabCaption) {
    case TabCaption::None: break;
    case TabCaption::First: tbsOptions_->setTabText(0, listTitle_); break;
    case TabCaption::Second:
        // Not each table has a companion tab, so the second one may be missing.
        if (tbsOptions_->count() > 1)
            tbsOptions_->setTabText(1, listTitle_);
        break;
    case TabCaption::Selected: tbsOptions_->setTabText(tbsOptions_->currentIndex(), listTitle_); break;
    case TabCaption::SelectedWithList:
        tbsOptions_->setTabText(tbsOptions_->currentIndex(), listTitle_ + u"列表"_s);
        break;
    }
}

// The tab with all the staff is for viewing: adding and deleting are off and the edit button reads
// 查看. The other staff tabs switch everything back on, since the same buttons serve them all.
void dlgSet::setStaffButtons()
{
    const bool everyone = list_.table == QLatin1String("MMEMPLOYEE");
    cmdAdd_->setEnabled(!everyone);
    cmdDel_->setEnabled(!everyone);
    cmdEdit_->setEnabled(true);
    cmdEdit_->setText(everyone ? u"查看..."_s : u"修改..."_s);
}

void dlgSet::formatGrid()
{
    // Taken before the columns and the filler rows are set anew, so that the selection can be put
    // back afterwards.
    const int current = grid_->currentRow();
    model_->setColumns(listGridColumns(list_, grid_->font()));
    grid_->setHeaderHeightTwips(HeaderRowTwips);
    fillEmptyRows();
    if (current >= 0)
        grid_->setCurrentRow(current);
}

// Empty rows below a short list fill the grid, as far as they fit in it.
void dlgSet::fillEmptyRows()
{
    if (model_->recordCount() >= rowsShown_) {
        model_->setMinimumRows(0);
        return;
    }
    const int rowPixels = grid_->verticalHeader()->defaultSectionSize();
    // With a grid 300 pixels high, a frame of 1, a header of 50 and rows of 20, the room is 248
    // and 12 rows fit; for rowsShown_ 9 the smaller number, 10, is used.
    int room = grid_->height() - 2 * grid_->frameWidth() - grid_->horizontalHeader()->height();
    // Columns wider than the grid bring up the horizontal scroll bar, which takes its height from
    // the rows.
    if (grid_->horizontalHeader()->length() > grid_->width() - 2 * grid_->frameWidth())
        room -= grid_->horizontalScrollBar()->sizeHint().height();
    const int fit = rowPixels > 0 ? room / rowPixels : rowsShown_ + 1;
    model_->setMinimumRows(std::min(rowsShown_ + 1, fit));
}

// Works from the right edge inwards: the button column keeps its width and the grid gets the rest.
// An inner size of 5460 by 3465 twips gives a tab width of 5220, the column at 120 + 5220 - 1215 -
// 100 = 4025 and a grid 4025 - 240 - 200 = 3585 wide. Negative sizes of a very small window are
// cut to zero.
void dlgSet::layoutWindow()
{
    // A minimized window has nothing to lay out, and grid_ is null until build() has made it.
    if (isMinimized() || !grid_)
        return;
    const ui::TwipsScale scale = ui::TwipsScale::of(this);
    auto tw = [&](int pixels) { return int(scale.toTwips(pixels)); };
    const int innerWidth = tw(width());
    const int innerHeight = tw(height());
    const int tabWidth = std::max(0, innerWidth - 2 * TabLeft);
    const int tabHeight = std::max(0, innerHeight - TabTop - 100);
    placeTwips(tbsOptions_, TabLeft, TabTop, tabWidth, TabBarHeight);
    placeTwips(tabBody_, TabLeft, TabTop + TabBarHeight - 15, tabWidth, std::max(0, tabHeight - TabBarHeight + 15));

    int frameWidth = Frame1Width;
    // isVisibleTo also answers true while the window itself is not shown yet, as during load();
    // isVisible would not.
    if (gridTJ_->isVisibleTo(this))
        frameWidth = std::max(Frame1Width, StatsWidth);
    const int frameTop = gridTagTwips_ + (tabHeight > 6000 ? 100 : 0);
    const int frameLeft = TabLeft + tabWidth - frameWidth - 100;
    placeTwips(frame1_, frameLeft, frameTop, frameWidth, Frame1Height);
    const int gridTop = frameTop;
    const int gridWidth = std::max(0, frameLeft - GridLeft - 200);
    const int gridHeight = std::max(0, TabTop + tabHeight - 50 - gridTop);
    placeTwips(grid_, GridLeft, gridTop, gridWidth, gridHeight);

    const int rowTwips = tw(grid_->verticalHeader()->defaultSectionSize());
    if (rowTwips > 0) {
        // A grid height of 2475 and rows of 260 twips give 9 - 2 + 1 = 8.
        rowsShown_ = gridHeight / rowTwips - FixedRows + 1;
        fillEmptyRows();
    }
    if (gridTJ_->isVisibleTo(this))
        placeTwips(gridTJ_, frameLeft, frameTop + Frame1Height + 100, frameWidth,
                   std::max(0, gridHeight - Frame1Height - 200));
    placeTwips(cmdRefresh_, frameLeft, PanelTop, ButtonWidth, 330);
    // The tab body covers the same area as the grid and the buttons, so it must stay beneath them.
    tabBody_->lower();
}

void dlgSet::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    layoutWindow();
}

void dlgSet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The size at the first showing becomes the smallest one allowed. Without the flag, a later
    // showing of an enlarged window would raise that limit.
    if (!minimumTaken_) {
        minimumTaken_ = true;
        setMinimumSize(size());
    }
}

void dlgSet::tabClicked(int index)
{
    if (index < 0)
        return;
    wy::session::ArgArray& para = session::argArray(u"SetPara");
    const QString table = tableOfTabCaption(tbsOptions_->tabText(index));
    // A caption that stands for no table leaves SetPara(1) as it is.
    if (!table.isEmpty())
        para[1] = table;
    // tabTag_ is empty until the first click, so that click loads the list even on the current
    // tab; further clicks on the same tab do nothing.
    if (para.value(1) == tabTag_)
        return;
    tabTag_ = para.value(1);
    // Must come before loadListDef, because setTabCaptions may rename the selected tab.
    tbsOptions_->setCurrentIndex(index);
    loadListDef();
}

void dlgSet::filterChosen(int index)
{
    if (filterLocked_ || index < 0)
        return;
    auto rows = std::make_unique<db::Recordset>();
    const db::Sql statement = listStatement(list_, filterCondition(cboSX_->itemText(index)));
    const db::DbError error = lists::openPagedList(*rows, statement, session::AisConn(), db::LockType::Optimistic);
    if (error.isError()) { // the grid keeps the rows it shows
        ui::msgBox(u"打开"_s + listTitle_ + u"表失败！"_s, ui::MsgButtons::OK, ui::MsgIcon::Critical, windowTitle());
        return;
    }
    widgets::RedrawGuard redraw(grid_);
    // The model moves to the new recordset first; the next line destroys the old one.
    model_->setRecordset(rows.get());
    listRs_ = std::move(rows);
    formatGrid();
    layoutWindow();
}

void dlgSet::refreshListTelling()
{
    if (const db::DbError error = refreshList(); error.isError())
        ui::msgBox(u"刷新失败！"_s + crlf() + error.description, ui::MsgButtons::OK, ui::MsgIcon::Critical,
                   windowTitle());
}

db::DbError dlgSet::refreshList()
{
    // On leaving, the timer starts with its full interval again, so no tick follows directly on a
    // refresh by the button.
    widgets::TimerPause pause(timer1_);
    const int top = grid_->topRow();
    widgets::RedrawGuard redraw(grid_);
    const db::DbError error = model_->requeryKeepingRow(keyColumnsOf(list_));
    // Runs after a failed requery too, so the columns and filler rows match whatever the model
    // holds.
    formatGrid();
    // Comes last, since formatGrid sets the current row and may scroll the grid by that.
    grid_->setTopRow(top);
    return error;
}

int dlgSet::findGridRow(QString& code, QString& area, int areaColumn) const
{
    // The qualified name reaches the free function; without it the call would find this member.
    return basedata::findGridRow(*model_, code, area, areaColumn);
}

// Edits one system setting in the record editor. Both sides share SetDlgPara: 1 is the action, 2
// the target and later the result word, 3 the top, 4 the left, 5 a flag, and the field values
// start at 6, so the setting in element 7 is the editor's field 1.
void dlgSet::resetChargeTo()
{
    widgets::TimerPause pause(timer1_);
    const QString editor = u"dlgSet_Dlg"_s;
    if (!startup::targetAvailable(startup::TargetKind::Window, editor, cmdSetHJ_->text()))
        return;
    const ui::TwipsScale scale = ui::TwipsScale::of(this);
    wy::session::ArgArray& para = session::argArray(u"SetDlgPara");
    para[1] = u"修改"_s;
    para[2] = u"系统设置-FOtherHJItem"_s;
    para[3] = QString::number(int(scale.toTwips(y())) + 1750);
    para[4] = QString::number(int(scale.toTwips(x())) + 1900);
    para[5] = u"N"_s;
    para[6] = u"N"_s;
    para[7] = txtSetHJ_->text();
    ui::openWindowByName(editor, ui::ShowAs::Modal);
    // The editor is modal, so element 2 holds its result word by now and no longer the target.
    const QString result = para.value(2);
    if (result == QLatin1String("CANCEL") || result == QLatin1String("ERROR"))
        return;
    // The box takes the new value only when the setting was saved, so it does not show one that
    // was refused.
    if (session::SetAisSet(u"FOtherHJItem"_s, text::Value(para.value(7))))
        txtSetHJ_->setText(para.value(7));
}

void dlgSet::printList()
{
    const ListReport report = reportOfTable(session::argArray(u"SetPara").value(1));
    if (report.id != 0)
        startup::openListPrint(report.id, QString::fromUtf16(report.tableWord), cmdPrint_->text());
}

} // namespace wy::basedata
