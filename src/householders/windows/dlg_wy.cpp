/*
 * A dialog that lists householders by area and building and hands the chosen one back through the
 * shared argument array WYPara. The caller fills the slots and runs load(), which fills the combo
 * boxes, runs query() and selects the wanted row; a problem before the window is visible is
 * reported as "ERROR" in slot 1. query() opens a recordset that the model shows and list_ owns,
 * and a timer requeries it through refresh(). Whichever way the dialog ends, done() writes the
 * current row's number and name back.
 */
#include "householders/windows/dlg_wy.h"

#include "householders/householder_pick_query.h"
#include "lists/area_building_items.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/twips.h"
#include "services/windows/status_text.h"
#include "session/ais_connection.h"
#include "session/ais_settings_cache.h"
#include "session/session.h"
#include "widgets/format_string.h"
#include "widgets/grid_view.h"
#include "widgets/recordset_table_model.h"
#include "widgets/refresh_timer.h"

#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>

#include <cmath>

using namespace Qt::StringLiterals;

namespace wy::householders {

using ui::placeTwips;

namespace {

// Geometry of the design, in twips.
constexpr int DesignWidth = 10155;
constexpr int DesignHeight = 5745;
constexpr int FrameAllowanceWidth = 120;  // the window's borders
constexpr int FrameAllowanceHeight = 405; // borders and title bar
constexpr int GridLeft = 120;
constexpr int GridTop = 540;
constexpr int BarHeight = 495;

const QString PickWord = u"获取编码"_s;

// The slots as used here: 1 the caller's mode word and later the outcome, 2 the kind of list, 3
// the number to find and then the one chosen, 4 the chosen name, 5 area, 6 building, 7 name
// pattern. The array is shared with the caller, so writing a slot is how this dialog answers.
session::ArgArray& wyPara()
{
    return session::argArray(u"WYPara");
}

} // namespace

dlgWY::dlgWY()
{
    setWindowTitle(u"房间基本信息管理"_s);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowCloseButtonHint);
    const ui::TwipsScale scale = ui::TwipsScale::of(this);
    // The design size includes borders and title bar, but resize() sets the inside only: 10155 -
    // 120 = 10035 by 5745 - 405 = 5340 twips.
    resize(scale.toPixels(DesignWidth - FrameAllowanceWidth), scale.toPixels(DesignHeight - FrameAllowanceHeight));

    pic_[0] = new QFrame(this);
    placeTwips(pic_[0], GridLeft, 60, 8400, 420);
    auto* areaLabel = new QLabel(u"区域："_s, pic_[0]);
    placeTwips(areaLabel, 0, 75, 600, 255);
    cbo_[0] = new QComboBox(pic_[0]);
    placeTwips(cbo_[0], 600, 30, 2400, 315);
    auto* buildingLabel = new QLabel(u"楼座："_s, pic_[0]);
    placeTwips(buildingLabel, 3240, 75, 600, 255);
    cbo_[1] = new QComboBox(pic_[0]);
    placeTwips(cbo_[1], 3840, 30, 2400, 315);
    cmdGO_ = new QPushButton(u"筛选>>>"_s, pic_[0]);
    placeTwips(cmdGO_, 6480, 15, 1215, 345);
    // activated fires on the operator's choice and not on setCurrentIndex(), so fillAreas() has to
    // call fillBuildings() itself.
    connect(cbo_[0], &QComboBox::activated, this, [this] { fillBuildings(); });
    connect(cmdGO_, &QPushButton::clicked, this, &dlgWY::query);

    cmdRefresh_ = new QPushButton(u"刷新"_s, this);
    cmdRefresh_->setToolTip(u"刷新网格数据"_s);
    connect(cmdRefresh_, &QPushButton::clicked, this, [this] {
        if (const db::DbError error = refresh(); error.isError())
            ui::msgBox(u"刷新失败！\r\n"_s + error.description, ui::MsgButtons::OK, ui::MsgIcon::Critical,
                       windowTitle());
    });

    model_ = new widgets::RecordsetTableModel(this);
    grid_ = new widgets::GridView(this);
    grid_->setModel(model_);
    grid_->makeReadOnlyRowList();
    connect(grid_, &QAbstractItemView::doubleClicked, this, &dlgWY::pick);
    connect(grid_->horizontalHeader(), &QHeaderView::sectionDoubleClicked, this, &dlgWY::pick);
    connect(grid_, &widgets::GridView::enterPressed, this, &dlgWY::pick);
    connect(grid_->verticalScrollBar(), &QScrollBar::valueChanged, this, &dlgWY::fitColumnsToRowsInView);

    pic_[1] = new QFrame(this);
    cmdClose_ = new QPushButton(u"关闭"_s, pic_[1]);
    placeTwips(cmdClose_, 0, 60, 1095, 375);
    connect(cmdClose_, &QPushButton::clicked, this, [this] {
        wyPara()[1] = u"CANCEL"_s;
        reject();
    });
    // A refresh of the timer's that fails is tried again at the next tick.
    connect(&timer1_, &QTimer::timeout, this, [this] { (void)refresh(); });
}

dlgWY::~dlgWY()
{
    timer1_.stop();
    // The model is a child object and outlives the members, list_ among them. It must let go of
    // the recordset before list_ frees it.
    model_->setRecordset(nullptr);
}

QString dlgWY::resultSlot() const
{
    return wyPara().value(1);
}

void dlgWY::load()
{
    errStep_.clear();
    // A non-empty text from take() means there is no connection, so nothing else is attempted.
    if (!connectionHold_.take(true).isEmpty()) {
        wyPara()[1] = u"ERROR"_s;
        return;
    }
    // Later code compares the slots exactly, so blanks around a value are removed first.
    for (int slot = 1; slot <= 7; ++slot)
        wyPara()[slot] = wyPara().value(slot).trimmed();
    wyPara()[1] = wyPara().value(1).toUpper();
    wyPara()[2] = wyPara().value(2).toUpper();

    layoutWindow();
    fillAreas();
    // The building can be chosen only now, because fillAreas() has refilled the list for the
    // chosen area. Item 0 is already selected and stays so when slot 6 matches nothing.
    const QString building = wyPara().value(6);
    for (int i = 1; i < cbo_[1]->count(); ++i)
        if (lists::CodeItem::codeOf(cbo_[1]->itemText(i)) == building) {
            cbo_[1]->setCurrentIndex(i);
            break;
        }
    // fillBuildings() leaves this mark when its read fails before the window is visible.
    if (wyPara().value(1) == QLatin1String("ERROR"))
        return;

    if (wyPara().value(2) != u"用户"_s) {
        errStep_ = u"未指定选项"_s;
        ui::msgBox(errStep_, ui::MsgButtons::OK, ui::MsgIcon::Critical, windowTitle());
        wyPara()[1] = u"ERROR"_s;
        return;
    }
    setWindowTitle(u"交费用户基本信息"_s);

    query();
    if (wyPara().value(1) == QLatin1String("ERROR"))
        return;
    // A name that no householder of the register bears is said at once, not
    // shown as an empty list. Narrowed to an area, the list opens: the
    // operator may widen it.
    if (model_->recordCount() == 0 && !wyPara().value(7).isEmpty() && wyPara().value(5).isEmpty()) {
        ui::msgBox(u"指定的用户不存在。"_s, ui::MsgButtons::OK, ui::MsgIcon::Information, windowTitle());
        reject();
        return;
    }
    // When the number is not found, the first row chosen by query() stays current.
    if (const int row = findCodeRow(wyPara().value(3)); row >= 0)
        grid_->setCurrentRow(row);
    // In PickWord mode the bar with the close button is hidden; the second layout gives its space
    // to the grid.
    pic_[1]->setVisible(wyPara().value(1) != PickWord);
    layoutWindow();
    // Started last, so a load that ended early leaves no timer running.
    widgets::startRefreshTimer(timer1_);
}

void dlgWY::fillAreas()
{
    std::vector<lists::CodeItem> items;
    (void)lists::readAreaItems(session::AisConn(), items); // a failure leaves the item for all areas
    cbo_[0]->clear();
    int chosen = 0;
    for (const lists::CodeItem& item : items) {
        // count() before the item is added is the index it will get. The test for 0 keeps the
        // first match if a code occurs twice.
        if (!item.code.isEmpty() && item.code == wyPara().value(5) && chosen == 0)
            chosen = cbo_[0]->count();
        cbo_[0]->addItem(item.text());
    }
    cbo_[0]->setCurrentIndex(chosen);
    fillBuildings();
}

void dlgWY::fillBuildings()
{
    errStep_ = u"打开楼座表失败！"_s;
    std::vector<lists::CodeItem> items;
    const QString area = lists::CodeItem::codeOf(cbo_[0]->currentText());
    const db::DbError error = lists::readBuildingItems(session::AisConn(), area, items);
    if (error.isError()) {
        ui::msgBox(errStep_ + u"\r\n"_s + error.description, ui::MsgButtons::OK, ui::MsgIcon::Critical,
                   u"费用数据管理"_s);
        // Before the window is visible, slot 1 tells load() to stop. Afterwards the message is
        // enough, and the combo box keeps its previous buildings because it is cleared only after
        // a successful read.
        if (!isVisible())
            wyPara()[1] = u"ERROR"_s;
        return;
    }
    cbo_[1]->clear();
    for (const lists::CodeItem& item : items)
        cbo_[1]->addItem(item.text());
    cbo_[1]->setCurrentIndex(0);
}

void dlgWY::query()
{
    PickFilter filter;
    filter.areaCode = lists::CodeItem::codeOf(cbo_[0]->currentText());
    filter.buildingCode = filter.areaCode.isEmpty() ? QString() : lists::CodeItem::codeOf(cbo_[1]->currentText());
    filter.namePattern = wyPara().value(7);
    // The filter really used is written back, so the caller gets the operator's last area and
    // building.
    wyPara()[5] = filter.areaCode;
    wyPara()[6] = filter.buildingCode;
    errStep_ = u"打开用户信息表失败！"_s;

    services::ShowStatus(u"正在打开数据库，请等候....."_s, this, 11);
    // The new list is opened apart from the old one, so a failed query leaves the old recordset
    // untouched under the model.
    auto rows = std::make_unique<db::Recordset>();
    const db::DbError error = openPickList(session::AisConn(), filter, *rows);
    if (error.isError()) {
        services::ShowStatus(u"就绪"_s, this, 0);
        failQuery(error.description);
        return;
    }
    {
        widgets::RedrawGuard redraw(grid_);
        // The model must switch to the new recordset first: the assignment to list_ destroys the
        // old one.
        model_->setRecordset(rows.get());
        list_ = std::move(rows);
        formatGrid();
    }
    if (model_->recordCount() > 0)
        grid_->setCurrentRow(0);
    services::ShowStatus(u"就绪"_s, this, 0);
}

void dlgWY::failQuery(const QString& description)
{
    ui::msgBox(errStep_ + u"\n\r"_s + description, ui::MsgButtons::OK, ui::MsgIcon::Critical, windowTitle());
    // A visible window closes on a failed query; during load() there is nothing to close yet, and
    // the mark makes load() return.
    if (isVisible())
        close();
    else
        wyPara()[1] = u"ERROR"_s;
}

void dlgWY::formatGrid()
{
    std::vector<lists::GridColumn> columns;
    const QFont font = grid_->font();
    for (const PickColumn& column : pickColumns()) {
        lists::GridColumn c;
        c.caption = QString::fromUtf16(column.heading);
        // The layout blanks were half a Chinese character wide in the design's font: two of them make one
        // ideographic space here, whatever the width of a blank in this font.
        c.widthTwips =
            widgets::captionWidthTwips(c.caption + QString((column.layoutBlanks + 1) / 2, QChar(0x3000)), font);
        if (c.caption == u"区域"_s || c.caption == u"楼座"_s)
            c.alignment = Qt::AlignCenter;
        columns.push_back(c);
    }
    // Set after the loop, which has given this column a width from its heading like the others.
    columns[HiddenCodeColumn].widthTwips = 0;
    model_->setColumns(std::move(columns));
    model_->setMinimumRows(RowsShown + 1);
    // The heading and the rows shown fill the grid, as far as the font lets a row be that low.
    const ui::TwipsScale scale = ui::TwipsScale::of(this);
    // The grid's height is shared among RowsShown rows and the heading. The result is only a wish:
    // the minimum below does not fall under the text height plus four pixels.
    const int rowTwips = int(std::lround(scale.toTwips(grid_->height()) / (RowsShown + 1)));
    const int textTwips = int(scale.toTwips(grid_->fontMetrics().height() + 4));
    grid_->setMinimumRowHeightTwips(std::max(rowTwips, textTwips));
    fitColumnsToRowsInView();
}

// A column the rows in view do not fit in widens to them, never narrows: codes and numbers are wider here
// than the headings the widths were measured on, and a longer value may come with the next rows scrolled in.
void dlgWY::fitColumnsToRowsInView()
{
    const ui::TwipsScale scale = ui::TwipsScale::of(this);
    // Starts after the hidden code column, which would otherwise be widened from zero and appear.
    // Widths are compared in pixels and stored in twips.
    for (int c = HiddenCodeColumn + 1; c < model_->columnCount(); ++c)
        if (const int fit = grid_->shownValuesWidth(c); fit > grid_->columnWidth(c))
            model_->setColumnWidthTwips(c, int(scale.toTwips(fit)));
}

db::DbError dlgWY::refresh()
{
    // Until a first query has succeeded there is nothing to requery, and that is no error.
    if (!list_)
        return {};
    widgets::TimerPause pause(timer1_);
    // The scroll position is saved here and restored after the rows are read again, so a timer
    // tick does not move the list under the operator.
    const int top = grid_->topRow();
    widgets::RedrawGuard redraw(grid_);
    const db::DbError error = list_->requery();
    // Runs even when the requery failed; the error is passed on for the caller to show or ignore.
    formatGrid();
    grid_->setTopRow(top);
    return error;
}

void dlgWY::pick()
{
    // The outcome has to be in slot 1 before accept(), which goes on to done(), where the number
    // and name are filled in.
    wyPara()[1] = u"OK"_s;
    accept();
}

int dlgWY::findCodeRow(const QString& code) const
{
    const QString wanted = code.trimmed();
    if (wanted.isEmpty())
        return -1;
    return model_->findRow({{CodeColumn, wanted}});
}

void dlgWY::done(int result)
{
    // accept() and reject() both arrive here. The flag makes the slots be written once, so a
    // second call cannot overwrite the result.
    if (!unloaded_) {
        unloaded_ = true;
        timer1_.stop();
        const int row = grid_->currentRow();
        // The model may show blank rows below the records to fill the grid; a current row there
        // returns an empty number and name.
        const bool record = model_->isRecordRow(row);
        wyPara()[3] = record ? model_->text(row, CodeColumn) : QString();
        wyPara()[4] = record ? model_->text(row, NameColumn) : QString();
    }
    QDialog::done(result);
}

void dlgWY::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    layoutWindow();
}

void dlgWY::layoutWindow()
{
    if (isMinimized())
        return;
    const QSize inner = ui::innerSizeTwips(this);
    const int innerWidth = inner.width();
    const int innerHeight = inner.height();
    // isVisibleTo() asks whether the bar would show with its window; isVisible() would be false
    // while load() lays out the unshown dialog. At an inner height of 5340 the bar starts at 5340
    // - 495 - 50 = 4795 and the grid is 4795 - 540 - 100 = 4155 high, or 4700 without the bar.
    const int barTop = pic_[1]->isVisibleTo(this) ? innerHeight - BarHeight - 50 : innerHeight;
    placeTwips(pic_[1], GridLeft, barTop, std::max(0, innerWidth - 2 * GridLeft), BarHeight);
    placeTwips(grid_, GridLeft, GridTop, std::max(0, innerWidth - 2 * GridLeft), std::max(0, barTop - GridTop - 100));
    placeTwips(cmdRefresh_, std::max(0, innerWidth - GridLeft - 1095), 75, 1095, 345);
}

void dlgWY::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    grid_->setFocus(Qt::OtherFocusReason); // the operator picks from the list by keys at once
    // Only the first showing sets the minimum; otherwise a window enlarged, hidden and shown again
    // could not be made smaller.
    if (!minimumTaken_) {
        minimumTaken_ = true;
        setMinimumSize(size());
    }
}

} // namespace wy::householders
