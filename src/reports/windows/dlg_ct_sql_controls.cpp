// The report designer's controls, placed as the form places them, and the
// rules that tie its grids to their editors: Enter, the focus and scrolling.
#include "reports/windows/dlg_ct_sql.h"

#include "platform/ui/screen_centre.h"
#include "platform/ui/twips.h"
#include "reports/table_catalog.h"
#include "reports/windows/condition_value_panel.h"
#include "widgets/entry_text.h"
#include "widgets/flex_grid_model.h"
#include "widgets/grid_view.h"
#include "widgets/overlay_editor_host.h"

#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace wy::reports {

namespace {

using ui::placeTwips;

constexpr int RowTwips = 255; // the grids' rows, as high as their editors

bool isInside(const QWidget* container, const QWidget* widget)
{
    for (const QObject* o = widget; o; o = o->parent())
        if (o == container)
            return true;
    return false;
}

QComboBox* pickList(QWidget* parent, const QStringList& items, const QString& tip = {})
{
    auto* list = new QComboBox(parent);
    list->addItems(items);
    list->setToolTip(tip);
    list->hide();
    return list;
}

} // namespace

void dlgCtSQL::buildControls()
{
    setFixedInnerSizeTwips(9435, 5600);
    picture1_ = new QFrame(this);
    placeTwips(picture1_, 75, 15, 9270, 2850);
    buildHeading();
    for (int k = 0; k < 2; ++k)
        buildConditionGrid(k);
    cmdAll_ = addCommand(u"显示"_s, u"显示‘基本条件’框"_s, {8355, 1545, 735, 285});
    cmdAll_->hide();
    connect(cmdAll_, &QPushButton::clicked, this, &dlgCtSQL::CmdAll_Click);
    command1_ = new QPushButton(picture1_);
    placeTwips(command1_, 180, 2685, 7665, 105);
    command1_->lower();
    buildConditionEditors();
    buildOutputGrid();
    buildOutputEditors();
    connectEditorRules();
    ui::centreOnScreen(this);
}

QPushButton* dlgCtSQL::addCommand(const QString& caption, const QString& tip, const QRect& twips)
{
    auto* button = new QPushButton(caption, picture1_);
    button->setToolTip(tip);
    placeTwips(button, twips.x(), twips.y(), twips.width(), twips.height());
    return button;
}

// The title, the import button, the query table and the three commands.
void dlgCtSQL::buildHeading()
{
    ui::labelTwips(picture1_, u"标题："_s, 90, 120, 540);
    txtSqlName_ = widgets::newTextBox(picture1_);
    placeTwips(txtSqlName_, 630, 75, 2415, 300);
    cmdDR_ = new QToolButton(picture1_);
    cmdDR_->setText(u"…"_s);
    cmdDR_->setToolTip(u"导入报表设置"_s);
    placeTwips(cmdDR_, 3090, 75, 315, 300);
    connect(cmdDR_, &QToolButton::clicked, this, &dlgCtSQL::CmdDR_Click);
    label4_ = ui::labelTwips(picture1_, u"查询表："_s, 3570, 135, 700);
    cboTable_ = new QComboBox(picture1_);
    for (const CatalogTable& table : tableCatalog())
        cboTable_->addItem(table.displayName);
    placeTwips(cboTable_, 4275, 90, 1530, 300);
    connect(cboTable_, &QComboBox::activated, this, &dlgCtSQL::tableChosen);
    // The query table changes when a choice is picked or the box is left; it
    // is picked from its list, never typed.
    cboTable_->installEventFilter(this);

    cmdSave_ = addCommand(u"保存"_s, u"保存报表设置"_s, {6420, 60, 780, 345});
    cmdOK_ = addCommand(u"确定"_s, u"完成报表设置并退出"_s, {7380, 60, 780, 345});
    cmdCancel_ = addCommand(u"取消"_s, u"取消报表设置并退出"_s, {8325, 60, 780, 345});
    cmdOK_->setDefault(true);
    connect(cmdSave_, &QPushButton::clicked, this, &dlgCtSQL::CmdSave_Click);
    connect(cmdOK_, &QPushButton::clicked, this, &dlgCtSQL::CmdOK_Click);
    connect(cmdCancel_, &QPushButton::clicked, this, &dlgCtSQL::CmdCancel_Click);
}

// Condition grid k (0 the fixed conditions, 1 the ad hoc ones) with its
// editor host and its 删除 and 插入.
void dlgCtSQL::buildConditionGrid(int k)
{
    static const struct {
        int top;
        int height;
        const char16_t* tip;
        const char16_t* buttonTip;
        int deleteTop;
        int insertTop;
    } places[2] = {
        {510, 1245, u"基本条件区域", u"基本条件", 645, 1050},
        {1785, 945, u"一般条件区域", u"条件", 1965, 2370},
    };
    const auto& place = places[k];
    widgets::FlexGridModel* model = condModels_[k] = new widgets::FlexGridModel(this);
    widgets::GridView* view = condViews_[k] = new widgets::GridView(picture1_);
    view->setModel(model);
    view->setToolTip(QString::fromUtf16(place.tip));
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionKind(widgets::GridView::SelectionKind::Cell);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->setMinimumRowHeightTwips(RowTwips);
    placeTwips(view, 60, place.top, 8160, place.height);
    widgets::OverlayEditorHost* host = condHosts_[k] = new widgets::OverlayEditorHost(view);
    host->passEnterAndEsc();
    host->commitOnScroll();
    connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this, [this, k](const QModelIndex& current) {
        // After the grid has scrolled the cell into view.
        QMetaObject::invokeMethod(
            this,
            [this, k, cell = QPersistentModelIndex(current)] {
                if (cell.isValid() && condViews_[k]->currentIndex() == cell
                    && !(condHosts_[k]->isEditing() && condHosts_[k]->target() == cell))
                    openConditionEditor(k, cell);
            },
            Qt::QueuedConnection);
    });
    connect(view, &QAbstractItemView::clicked, this, [this, k](const QModelIndex& index) {
        if (!condHosts_[k]->isEditing())
            openConditionEditor(k, index);
    });
    const auto written = [this, k](const QModelIndex& target, QWidget* editor) {
        conditionCommitted(k, condModels_[k]->cellRow(target), condModels_[k]->cellCol(target), editor);
    };
    connect(host, &widgets::OverlayEditorHost::committed, this, written);
    connect(host, &widgets::OverlayEditorHost::cancelled, this, written);
    const QString buttonTip = QString::fromUtf16(place.buttonTip);
    cmdDel_[k] = addCommand(u"删除"_s, buttonTip + u" - 删除本行条件"_s, {8355, place.deleteTop, 735, 285});
    cmdInsert_[k] = addCommand(u"插入"_s, buttonTip + u" - 插入一行条件"_s, {8355, place.insertTop, 735, 285});
    connect(cmdDel_[k], &QPushButton::clicked, this, [this, k] { CmdDel_Click(k); });
    connect(cmdInsert_[k], &QPushButton::clicked, this, [this, k] { CmdInsert_Click(k); });
}

// The choosers, the code list, the yes/no list and the value panel, which
// both condition grids share.
void dlgCtSQL::buildConditionEditors()
{
    cboFilter_[0] = pickList(picture1_, {NoField}, u"选择条件字段"_s);
    cboFilter_[1] = pickList(picture1_, conditionOperators(), u"指定比较关系"_s);
    cboFilter_[2] = pickList(picture1_, {u"AND"_s, u"OR"_s}, u"选择条件连接方式"_s);
    for (QComboBox* chooser : cboFilter_)
        chooser->installEventFilter(this);
    connect(cboFilter_[0], &QComboBox::activated, this, [this] {
        if (const int row = editedConditionRow(); row > 0)
            condGrids_[editedConditionGrid()]->fieldPicked(row, cboFilter_[0]->currentText());
    });
    connect(cboFilter_[1], &QComboBox::activated, this, [this] {
        if (const int row = editedConditionRow(); row > 0)
            condGrids_[editedConditionGrid()]->operatorPicked(row);
    });
    dataCombo_ = new QComboBox(picture1_);
    dataCombo_->setEditable(true);
    // A value typed is the cell's, not a new entry of the list.
    dataCombo_->setInsertPolicy(QComboBox::NoInsert);
    codeCompletion_ = dataCombo_->completer();
    dataCombo_->hide();
    cboYesNo_ = pickList(picture1_, {});
    takeModeListKeys(cboYesNo_);
    valuePanel_ = new ConditionValuePanel(picture1_);
    valuePanel_->hide();
    // Enter ends a value being entered, which stays in its cell; the next
    // Enter, on the grid, is the dialog's.
    for (widgets::OverlayEditorHost* host : condHosts_)
        for (QWidget* valueEditor : std::initializer_list<QWidget*>{dataCombo_, cboYesNo_, valuePanel_})
            host->endOnEnter(valueEditor);
}

// The output area: its caption, the buttons that move a column, the grid
// with its editor host, and the focus sink of the grid.
void dlgCtSQL::buildOutputGrid()
{
    label1_ = ui::labelTwips(this, u"定义查询输出表结构："_s, 75, 2970, 1850);
    const int outLefts[4] = {1935, 2370, 2835, 3270};
    const QString outTips[4] = {u"调整字段排在第一个"_s, u"调整字段排在前一个"_s, u"调整字段排在下一个"_s,
                                u"调整字段排在最后"_s};
    const QString outTexts[4] = {u"|<"_s, u"<"_s, u">"_s, u">|"_s};
    for (int i = 0; i < 4; ++i) {
        cmdOut_[i] = new QToolButton(this);
        cmdOut_[i]->setText(outTexts[i]);
        cmdOut_[i]->setToolTip(outTips[i]);
        placeTwips(cmdOut_[i], outLefts[i], 2925, 345, 260);
        connect(cmdOut_[i], &QToolButton::clicked, this, [this, i] { CmdOut_Click(i); });
    }
    txtTemp_ = widgets::newTextBox(this);
    txtTemp_->setText(u"转移焦点"_s);
    placeTwips(txtTemp_, 5880, 4305, 840, 270);
    outModel_ = new widgets::FlexGridModel(this);
    outView_ = new widgets::GridView(this);
    outView_->setModel(outModel_);
    outView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    outView_->setSelectionKind(widgets::GridView::SelectionKind::Cell);
    outView_->setSelectionMode(QAbstractItemView::SingleSelection);
    outView_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    outView_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    outView_->setMinimumRowHeightTwips(RowTwips);
    placeTwips(outView_, 75, 3225, 9285, 2325);
    outHost_ = new widgets::OverlayEditorHost(outView_);
    outHost_->passEnterAndEsc();
    outHost_->commitOnScroll();
    connect(outView_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        if (current.isValid())
            openOutputEditor(current.row() + 1, current.column() + 1);
    });
    connect(outView_, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (!outHost_->isEditing())
            openOutputEditor(index.row() + 1, index.column() + 1);
    });
    const auto outputDone = [this](const QModelIndex& target, QWidget* editor) {
        outputCommitted(target.row() + 1, target.column() + 1, editor);
    };
    connect(outHost_, &widgets::OverlayEditorHost::committed, this, outputDone);
    connect(outHost_, &widgets::OverlayEditorHost::cancelled, this, outputDone);
    outGrid_ = std::make_unique<OutputGrid>(*outModel_);
}

// The output grid's choosers (field, aggregate, order) and its boxes.
void dlgCtSQL::buildOutputEditors()
{
    cboFld_[0] = pickList(this, {NoField, ExpressionPrefix});
    cboFld_[0]->setEditable(true);
    cboFld_[0]->setInsertPolicy(QComboBox::NoInsert);
    cboFld_[0]->lineEdit()->installEventFilter(this);
    cboFld_[1] = pickList(this, {NoField, u"GROUP"_s, u"计数"_s, u"求和"_s, u"最小值"_s, u"最大值"_s, u"平均数"_s});
    cboFld_[2] = pickList(this, {NoField, u"升序"_s, u"降序"_s});
    connect(cboFld_[0], &QComboBox::activated, this, [this](int item) {
        if (outHost_->target().isValid())
            outGrid_->fieldPicked(outHost_->target().column() + 1, cboFld_[0]->currentText(),
                                  cboFld_[0]->itemData(item).toInt());
    });
    connect(cboFld_[1], &QComboBox::activated, this, [this] {
        if (outHost_->target().isValid())
            outGrid_->aggregatePicked(outHost_->target().column() + 1, cboFld_[1]->currentText());
    });
    for (QLineEdit*& box : txtInput_) {
        box = widgets::newTextBox(this);
        box->setAlignment(Qt::AlignCenter);
        box->hide();
        box->installEventFilter(this);
    }
}

// Enter and the focus close what an editor holds; scrolling moves the focus.
void dlgCtSQL::connectEditorRules()
{
    // Enter in a grid, or in a chooser over one, is the default button's.
    for (widgets::GridView* view : {condViews_[0], condViews_[1], outView_})
        connect(view, &widgets::GridView::enterPressed, cmdOK_, &QPushButton::click);

    // An open editor writes back as soon as the focus goes anywhere outside
    // it; scrolling a grid moves the focus away first.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (!now || QApplication::activePopupWidget())
            return;
        for (widgets::OverlayEditorHost* host : {condHosts_[0], condHosts_[1], outHost_})
            if (host && host->isEditing() && !isInside(host->editor(), now))
                host->commit();
    });
    for (widgets::GridView* view : {condViews_[0], condViews_[1], outView_})
        for (QScrollBar* bar : {view->verticalScrollBar(), view->horizontalScrollBar()})
            connect(bar, &QScrollBar::valueChanged, this, [this, view] {
                (view == outView_ ? static_cast<QWidget*>(txtTemp_) : command1_)->setFocus(Qt::OtherFocusReason);
            });
}

} // namespace wy::reports
