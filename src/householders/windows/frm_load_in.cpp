/*
 * Lets the operator give an expression for each householder column, with a source table, a period,
 * an opening date and a maker, and hands them to the import. The constructor builds the boxes from
 * the Places table; load() then checks connection and rights and fills the form. A box's index
 * ties everything together: its place, its navigation codes, its entry in txtField_ and, for the
 * expression boxes, its column in the ImportSpec. mode_ is empty until the first reset, so only
 * that one sets the opening date.
 */
#include "householders/windows/frm_load_in.h"

#include "householders/householder_import.h"
#include "householders/windows/householder_panel.h"
#include "platform/text/clock.h"
#include "platform/text/dates.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/screen_centre.h"
#include "platform/ui/twips.h"
#include "services/windows/status_text.h"
#include "session/ais_connection.h"
#include "session/ais_settings_cache.h"
#include "session/session.h"
#include "startup/has_right.h"
#include "startup/windows/period_reopen.h"
#include "widgets/control_properties.h"
#include "widgets/entry_text.h"
#include "widgets/field_navigation.h"
#include "widgets/focus_colours.h"
#include "widgets/key_filter.h"
#include "widgets/tool_icons.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>

using namespace Qt::StringLiterals;

namespace wy::householders {

using ui::placeTwips;

namespace {

const QString LoadInTitle = u"导入用户"_s;
constexpr int LoadInWidth = 9240;
constexpr int LoadInHeight = 5520;
// With boxes 510 high, a step of 570 leaves a gap of 60 between rows.
constexpr int ExpressionRowStep = 570;

// Position and widths in twips. The box starts where its label ends: left 120 and label 1000 put
// it at 1120, and with width 3300 it ends at 4420, short of the second column at 4680.
struct BoxPlace {
    const char16_t* caption;
    int left, top, labelWidth, boxWidth;
};

// Expression boxes in two columns; the run's settings below them.
const BoxPlace Places[FrmLoadIn::BoxCount] = {
    {u"用户编号：", 120, 720, 1000, 3300},
    {u"用户名称：", 120, 720 + ExpressionRowStep, 1000, 3300},
    {u"通讯地址：", 120, 720 + 2 * ExpressionRowStep, 1000, 3300},
    {u"区域：", 120, 720 + 3 * ExpressionRowStep, 1000, 3300},
    {u"楼座：", 120, 720 + 4 * ExpressionRowStep, 1000, 3300},
    {u"联系电话：", 4680, 720, 1000, 3300},
    {u"用户类型：", 4680, 720 + ExpressionRowStep, 1000, 3300},
    {u"房型：", 4680, 720 + 2 * ExpressionRowStep, 1000, 3300},
    {u"概况：", 4680, 720 + 3 * ExpressionRowStep, 1000, 3300},
    {u"备注：", 4680, 720 + 4 * ExpressionRowStep, 1000, 3300},
    {u"楼层：", 120, 720 + 5 * ExpressionRowStep, 1000, 3300},
    {u"建筑面积：", 4680, 720 + 5 * ExpressionRowStep, 1000, 3300},
    {u"立户日期：", 120, 4680, 1300, 1500},
    {u"制单：", 4680, 4680, 1000, 1500},
    {u"期间：", 4680, 4200, 1000, 1500},
    {u"导入表名称：", 120, 4200, 1300, 2400},
};
// The last expression row starts at 720 + 5 * 570 = 3570 and so ends at 4080, above the settings
// at 4200. A taller box or another row would run into them.
constexpr int ExpressionHeight = 510;
constexpr int LoadInBoxHeight = 315;

} // namespace

FrmLoadIn::FrmLoadIn()
{
    setWindowTitle(LoadInTitle);
    setFixedInnerSizeTwips(LoadInWidth, LoadInHeight);

    toolBar_ = widgets::addTopToolBar(this, LoadInWidth);
    QAction* run = toolBar_->addAction(widgets::toolIcon(u"insert"_s), u" 导入"_s);
    QAction* print = toolBar_->addAction(widgets::toolIcon(u"printer"_s), u"打印"_s);
    QAction* close = toolBar_->addAction(widgets::toolIcon(u"close2"_s), u"关闭"_s);
    // The form is reset only after an import that ran through. After a refusal or failure the
    // expressions stay to be corrected.
    connect(run, &QAction::triggered, this, [this] {
        if (runImport()) {
            resetImportForm();
            navigator_->GetControlByCode(0);
        }
        showCaption();
    });
    connect(print, &QAction::triggered, this, &FrmLoadIn::showCaption);
    connect(close, &QAction::triggered, this, [this] {
        if (confirmDiscard())
            reject();
    });

    for (int i = 0; i < BoxCount; ++i) {
        const BoxPlace& p = Places[i];
        // The boxes before BoxOpened hold expressions and are made taller, with up to 255
        // characters; the rest are settings of the run.
        const bool expression = i < BoxOpened;
        const widgets::TextBox made = widgets::newTextBox(expression, this);
        QWidget* box = made.box;
        box->setObjectName(u"txtField%1"_s.arg(i));
        widgets::setTag(box, u"202"_s);
        widgets::setMaxLength(box, expression ? 255 : 0);
        widgets::installKeyFilter(box);
        widgets::installFocusColours(box);
        auto* label = new QLabel(QString::fromUtf16(p.caption), this);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        placeTwips(label, p.left, p.top, p.labelWidth, LoadInBoxHeight);
        placeTwips(box, p.left + p.labelWidth, p.top, p.boxWidth, expression ? ExpressionHeight : LoadInBoxHeight);
        txtField_[i] = box;
        // Kept apart because checkDateText is given this one-line editor, while txtField_ holds
        // only plain widget pointers.
        if (i == BoxOpened)
            opened_ = made.oneLine;
    }
    // Replaces the tag and length given in the loop, so it must come after it. Ten characters are
    // just enough for a date as yyyy-MM-dd.
    widgets::setTag(txtField_[BoxOpened], u"7"_s);
    widgets::setMaxLength(txtField_[BoxOpened], 10);

    navigator_ = new widgets::FieldNavigator(this, 100);
    navigator_->addArray(0, txtField_, widgets::FieldNavigator::ArrayKind::Entry);
    // Only the opening date is checked when its box is left; the other boxes pass here and are
    // checked together in runImport.
    navigator_->setFieldCheck([this](QWidget* control) {
        const bool passed = control != txtField_[BoxOpened] || checkDateText(opened_);
        navigator_->ClearDataChanged();
        return passed;
    });
    setNavigationCodes();
}

FrmLoadIn::~FrmLoadIn() = default;

// Gives each box its neighbours for the navigator and then sets the Tab order. The two are
// independent lists, so moving a box means changing both.
void FrmLoadIn::setNavigationCodes()
{
    using widgets::NoNeighbour;
    // The row is the box's index, then come next and previous. Box 4, for example, goes on to 12,
    // the opening date, and back to 3.
    const int codes[BoxCount][2] = {
        {1, 4}, {2, 0},  {3, 1}, {4, 2}, {12, 3},          {6, 12}, {7, 5},           {8, 13},
        {9, 7}, {11, 8}, {5, 4}, {7, 9}, {0, NoNeighbour}, {14, 9}, {0, NoNeighbour}, {0, NoNeighbour},
    };
    for (int i = 0; i < BoxCount; ++i) {
        widgets::setWhatsThisHelpID(txtField_[i], codes[i][0]);
        widgets::setHelpContextID(txtField_[i], codes[i][1]);
    }
    // Tab starts with the table name (15) and period (14), goes down the left column with the
    // floor (10) at its end, then down the right one with the floor area (11), and ends on the
    // date and the maker.
    const int order[] = {15, 14, 0, 1, 2, 3, 4, 10, 5, 6, 7, 8, 9, 11, 12, 13};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(txtField_[order[i - 1]], txtField_[order[i]]);
}

QString FrmLoadIn::text(int index) const
{
    return widgets::entryText(txtField_[index]);
}

void FrmLoadIn::setText(int index, const QString& text)
{
    widgets::setEntryText(txtField_[index], text);
}

// Shows the reason and rejects the dialog. load() returns straight after it, so the form is
// neither centred nor filled.
void FrmLoadIn::refuse(const QString& text)
{
    ui::msgBox(text, ui::MsgButtons::OK, ui::MsgIcon::Critical, LoadInTitle);
    reject();
}

// The import writes householders as the entry dialog does, so it asks for
// the same rights.
void FrmLoadIn::load()
{
    if (const QString failure = connectionHold_.take(false); !failure.isEmpty())
        return refuse(failure);
    if (!startup::HasRight(u"CLIENT-SET"_s) && !startup::HasRight(u"CLIENT-ADD"_s))
        return refuse(startup::refusalMessage(LoadInTitle));
    // An empty mode makes resetImportForm propose today's date again when the dialog is loaded
    // anew.
    mode_.clear();
    currentPeriod_ = int(session::GetAisSet(u"FCurrPeriod"_s).asDouble());
    ui::centreOnScreen(this);
    resetImportForm();
}

void FrmLoadIn::resetImportForm()
{
    // Only the expressions are emptied. The table name isn't touched by a reset, so it is still
    // there for a second run.
    for (int i = 0; i < BoxOpened; ++i)
        setText(i, {});
    // Maker and period go back to the operator and the current period at every reset, even if they
    // were overtyped for the last run.
    setText(BoxMaker, session::OperatorName());
    setText(BoxPeriod, QString::number(currentPeriod_));
    // True for the first reset after load() only; later runs keep the opening date the operator
    // entered.
    if (mode_ != u"增加"_s)
        setText(BoxOpened, text::Clock::today().toString(u"yyyy-MM-dd"_s));
    mode_ = u"增加"_s;
    navigator_->ClearDataChanged();
    showCaption();
}

void FrmLoadIn::showCaption()
{
    setWindowTitle(LoadInTitle + u" — < 第"_s + QString::number(currentPeriod_) + u"期 >"_s);
}

bool FrmLoadIn::runImport()
{
    // The trimmed text is written back first, so that a box of spaces counts as empty and the
    // checks and the import read the same values.
    for (int i = 0; i < BoxCount; ++i)
        setText(i, text(i).trimmed());
    // All conditions are worked out when the array is built, but only the first failing one is
    // reported. The order is therefore the order of the messages, with the table name first.
    const struct {
        int box;
        const char16_t* message;
        bool failed;
    } checks[] = {
        {BoxTable, u"导入表名称不能为空。", text(BoxTable).isEmpty()},
        {BoxPeriod, u"导入期间不能为空。", text(BoxPeriod).isEmpty()},
        {ImportNumber, u"用户编号不能为空。", text(ImportNumber).isEmpty()},
        {ImportName, u"姓名不能为空。", text(ImportName).isEmpty()},
        {ImportType, u"用户类型必须指定！", text(ImportType).isEmpty()},
        {BoxOpened, u"立户日期无效。", !text(BoxOpened).isEmpty() && !text::parseDateText(text(BoxOpened))},
    };
    for (const auto& check : checks) {
        if (check.failed) {
            navigator_->GetControlByCode(check.box);
            ui::msgBox(QString::fromUtf16(check.message) + u"\n\r"_s, ui::MsgButtons::OK,
                       ui::iconOf(ui::MsgKind::Failure), u"用户管理 "_s);
            return false;
        }
    }
    ImportSpec spec;
    spec.table = text(BoxTable);
    // The period is read as a number and cut to a whole one: "202405" gives 202405, and text that
    // is no number gives 0. The current period travels separately in shownPeriod.
    spec.period = int(text(BoxPeriod).toDouble());
    spec.shownPeriod = currentPeriod_;
    // Box k supplies column k, so the expression boxes must stay in the order of the import's
    // columns.
    for (int k = 0; k < ImportColumnCount; ++k)
        spec.expressions[k] = text(k);
    spec.opened = text(BoxOpened);
    spec.maker = text(BoxMaker);

    services::ShowStatus(u"正在生成报表数据....."_s, this, 11);
    // The namespace is needed: the bare name would find this method itself.
    const ImportResult result = householders::runImport(session::AisConn(), spec);
    // Set back before the result is looked at, so the status is right while either message is
    // open.
    services::ShowStatus(u"就绪"_s, this, 0);
    if (!result.failure.isEmpty()) {
        startup::showWriteFailure(result.failure, ui::iconOf(ui::MsgKind::Failure), u"用户管理 "_s, this);
        return false;
    }
    // With 120 rows read and 117 imported, the message reports 117 and 3. Rows left out don't
    // count as a failure: the method still returns true and the form is reset.
    ui::msgBox(u"共导入用户［%1］个。\r\n\r\n有［%2］个用户没有导入！"_s.arg(
                   QString::number(result.imported), QString::number(result.read - result.imported)),
               ui::MsgButtons::OK, ui::MsgIcon::Information, u"提示"_s);
    return true;
}

bool FrmLoadIn::confirmDiscard()
{
    // Asks only when the name and building expressions are both filled. After a successful import
    // both are empty, so closing raises no question.
    if (text(ImportName).isEmpty() || text(ImportBuilding).isEmpty())
        return true;
    return ui::msgBox(u"放弃保存吗？"_s, ui::MsgButtons::YesNo, ui::MsgIcon::Question, u"提示"_s) == ui::vbYes;
}

void FrmLoadIn::keyPressEvent(QKeyEvent* event)
{
    // F1 and F2 end here without any action; other keys, F3 among them, go on to DialogBase.
    if (event->key() == Qt::Key_F1 || event->key() == Qt::Key_F2) {
        event->accept();
        return;
    }
    DialogBase::keyPressEvent(event);
}

} // namespace wy::householders
