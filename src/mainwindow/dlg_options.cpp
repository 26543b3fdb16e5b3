/*
 * Shows the single row of account set settings in a tabbed dialog and writes it back. The
 * constructor makes the boxes from the Fields table, and load() checks the right, fills them and
 * adds a backup page for operators of kind "A". Each combo works through a hidden companion box
 * bound to the same column, so filling, checking and saving deal with txtField_ alone. OptionsPara
 * carries the start tab in slot 3 and the load's result in slot 2. save() first checks that the
 * values fit their columns, then stores the settings row, then the backup page.
 */
#include "mainwindow/dlg_options.h"

#include "accountsets/windows/backup_settings_page.h"

#include "mainwindow/options_rules.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/screen_centre.h"
#include "platform/ui/twips.h"
#include "session/ais_connection.h"
#include "session/ais_settings.h"
#include "session/database_connections.h"
#include "session/session.h"
#include "startup/has_right.h"
#include "startup/program_folder.h"
#include "widgets/bound_fields.h"
#include "widgets/control_properties.h"
#include "widgets/entry_text.h"
#include "widgets/field_navigation.h"
#include "widgets/key_filter.h"
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace wy::mainwindow {

using wy::ui::placeTwips;

namespace {

const QString Title = u"选项设置"_s;
const wy::db::Sql SettingsSql = u"SELECT * FROM MMAisSet";

struct FieldSpec {
    // Position in txtField_. The same number goes to checkOptionsField() and
    // checkOptionsColumnRange(), so moving a box means changing their cases as well.
    int index;
    const char* column;
    int tag; // 0: the column's own type
    bool multiLine;
};

constexpr int ColumnType = 0;
// Each button is 1095 wide with a gap of 90: 3855 + 1095 + 90 = 5040. load() uses these again when
// it moves the buttons down.
constexpr int OptionsButtonLefts[] = {3855, 5040, 6225};
// The height a page of the tabs has inside them.
constexpr int OptionsPageTwips = 3480;
const FieldSpec Fields[] = {
    {0, "FDecimalSJ", wy::widgets::TagDigitsOnly, false},
    {1, "FDecimalZNJ", wy::widgets::TagDigitsOnly, false},
    {2, "FDecimalQty", wy::widgets::TagDigitsOnly, false},
    {4, "FDecimalJE", wy::widgets::TagDigitsOnly, false},
    {5, "FCorpName", ColumnType, false},
    {6, "FCurrencyFormat", ColumnType, false},
    {7, "FLateFeeRule", ColumnType, false},
    {8, "FLateFeeRate", 6, false},
    {9, "FJFBeginDay", wy::widgets::TagDigitsOnly, false},
    {10, "FJFEndDay", wy::widgets::TagDigitsOnly, false},
    {11, "FSF_Option", ColumnType, false},
    {12, "FRefreshInterval", wy::widgets::TagDigitsOnly, false},
    {13, "FPrintInfo", ColumnType, true},
    {14, "FNoRule", 202, true},
};

// Digit boxes and the box with tag 6, FLateFeeRate, show their numbers at the right.
bool rightAligned(int tag)
{
    return tag == wy::widgets::TagDigitsOnly || tag == 6;
}

// Puts a box of the dialog on its page, or on a frame of the page.
void place(QWidget* box, QWidget* parent, int left, int top, int width, int height)
{
    // setParent() moves a widget to the corner of its new parent, so the placing has to come
    // second.
    box->setParent(parent);
    placeTwips(box, left, top, width, height);
}

} // namespace

dlgOptions::dlgOptions()
{
    setWindowTitle(u"选项"_s);
    setFixedInnerSizeTwips(7455, 4740);

    tbsOptions_ = new QTabWidget(this);
    placeTwips(tbsOptions_, 120, 120, 7215, 3900);
    auto* general = new QWidget;
    auto* lateFee = new QWidget;
    tbsOptions_->addTab(general, u"常规  "_s);
    tbsOptions_->setTabToolTip(0, u"选项--常规选项"_s);
    tbsOptions_->addTab(lateFee, u"滞纳金"_s);

    // The boxes are made without a parent; buildGeneralPage() and buildLateFeePage() give each of
    // them one. A new entry here must be placed there too, or nothing would own or show its box.
    for (const FieldSpec& spec : Fields) {
        const wy::widgets::TextBox made = wy::widgets::newTextBox(spec.multiLine);
        QWidget* box = made.box;
        wy::widgets::setDataField(box, QString::fromLatin1(spec.column));
        if (spec.tag != ColumnType)
            wy::widgets::setTag(box, QString::number(spec.tag));
        if (made.oneLine && rightAligned(spec.tag))
            made.oneLine->setAlignment(Qt::AlignRight);
        // eventFilter() uses noRule_ without testing it, so it must be set before the constructor
        // installs the filter.
        if (spec.index == BoxNoRule)
            noRule_ = made.multiLine;
        wy::widgets::installKeyFilter(box);
        txtField_[spec.index] = box;
    }
    // The array has no element 3; its place holds a box that is never shown.
    txtField_[3] = widgets::newTextBox(this);
    // It has no data field, so companionOf() and save() pass over it.
    txtField_[3]->hide();
    wy::widgets::setEntryText(txtField_[BoxJFBeginDay], u"16"_s);
    wy::widgets::setEntryText(txtField_[BoxJFEndDay], u"20"_s);

    for (int i = 0; i < 2; ++i) {
        cboField_[i] = new QComboBox;
        // activated() comes only when the operator picks an item, not when code sets the index, so
        // load() calls selectCombo() itself.
        connect(cboField_[i], &QComboBox::activated, this, [this, i](int item) { selectCombo(i, item); });
    }
    // These texts are themselves the stored values: selectCombo() copies the item's text to the
    // companion box, and load() finds the item by that text. Changing one would leave rows stored
    // with the old text without a match.
    cboField_[0]->addItems({u"不启用"_s, u"启用"_s});
    cboField_[1]->addItems({u"同步开单收费"_s, u"异步开单收费"_s});
    wy::widgets::setDataField(cboField_[0], u"FLateFeeRule"_s);
    wy::widgets::setDataField(cboField_[1], u"FSF_Option"_s);

    buildGeneralPage(general);
    buildLateFeePage(lateFee);

    const QString captions[] = {u"确定"_s, u"取消"_s, u"应用"_s};
    for (int i = 0; i < 3; ++i) {
        cmd_[i] = new QPushButton(captions[i], this);
        cmd_[i]->setAutoDefault(false);
        placeTwips(cmd_[i], OptionsButtonLefts[i], 4170, 1095, 375);
    }
    // A refused save returns false and leaves the dialog open for a correction. 应用 below runs the
    // same save but does not close the dialog afterwards.
    connect(cmd_[0], &QPushButton::clicked, this, [this] {
        if (save())
            accept();
    });
    connect(cmd_[1], &QPushButton::clicked, this, &QDialog::reject);
    connect(cmd_[2], &QPushButton::clicked, this, [this] { save(); });

    navigator_ = new wy::widgets::FieldNavigator(this, 300);
    // The bases 0, 100 and 200 are the numbering that setNavigationCodes() relies on: 101 is
    // cboField_[1] and 200 is the 确定 button.
    navigator_->addArray(0, txtField_, wy::widgets::FieldNavigator::ArrayKind::Entry);
    navigator_->addArray(100, cboField_, wy::widgets::FieldNavigator::ArrayKind::Entry);
    navigator_->addArray(200, cmd_, wy::widgets::FieldNavigator::ArrayKind::Other);
    navigator_->setSingleStep(true);
    navigator_->setFieldCheck([this](QWidget* control) { return validateField(control); });
    setNavigationCodes();
    // Enter in the householder-number rule, which has no next field, starts
    // a new line; the navigator sees the key first and is installed first,
    // so this filter, installed after it, runs before it.
    qApp->installEventFilter(this);
}

dlgOptions::~dlgOptions() = default;

void dlgOptions::buildGeneralPage(QWidget* page)
{
    auto* decimals = new QGroupBox(u"小数位设置"_s, page);
    placeTwips(decimals, 120, 90, 3240, 1260);
    const struct {
        int box;
        const char* caption;
        int left, top;
    } decimalBoxes[] = {{BoxDecimalSJ, "实缴金额：", 120, 330},
                        {BoxDecimalQty, "数值项：", 1680, 330},
                        {BoxDecimalZNJ, "滞纳金：", 120, 780},
                        {BoxDecimalJE, "金额项：", 1680, 780}};
    for (const auto& d : decimalBoxes) {
        // The label sits 30 lower than its box to line up with the text in it, and the box starts
        // where the 900 wide label ends: 实缴金额 has its label at 120 and its box at 1020.
        ui::labelTwips(decimals, QString::fromUtf8(d.caption), d.left, d.top + 30, 900);
        place(txtField_[d.box], decimals, d.left + 900, d.top, 480, 315);
    }

    ui::labelTwips(page, u"收费方式："_s, 3600, 180, 1000);
    place(cboField_[1], page, 4620, 150, 1800, 315);
    ui::labelTwips(page, u"刷新网格时间(ms)："_s, 3600, 630, 1800);
    place(txtField_[BoxRefreshInterval], page, 5400, 600, 780, 315);
    ui::labelTwips(page, u"(网络版)"_s, 6240, 630, 780);

    ui::labelTwips(page, u"货币格式："_s, 120, 1530, 1000);
    place(txtField_[BoxCurrencyFormat], page, 1140, 1500, 1500, 315);
    ui::labelTwips(page, u"例如：'￥0.00'"_s, 2760, 1530, 1800);

    ui::labelTwips(page, u"公司名称："_s, 120, 1980, 1000);
    place(txtField_[BoxCorpName], page, 1140, 1950, 3900, 315);
    ui::labelTwips(page, u"（打印单据时）"_s, 5160, 1980, 1500);

    ui::labelTwips(page, u"打印单据注意信息："_s, 120, 2430, 1800);
    place(txtField_[BoxPrintInfo], page, 120, 2700, 6840, 660);

    // Companion of the 收费方式 combo. The page owns it, and the explicit hide() keeps it out of sight
    // when the page is shown.
    txtField_[BoxSFOption]->setParent(page);
    txtField_[BoxSFOption]->hide();
}

void dlgOptions::buildLateFeePage(QWidget* page)
{
    ui::labelTwips(page, u"缴费起始日："_s, 120, 210, 1200);
    place(txtField_[BoxJFBeginDay], page, 1320, 180, 600, 315);
    ui::labelTwips(page, u"号 —"_s, 1980, 210, 600);
    ui::labelTwips(page, u"缴费截止日："_s, 2640, 210, 1200);
    place(txtField_[BoxJFEndDay], page, 3840, 180, 600, 315);
    ui::labelTwips(page, u"号"_s, 4500, 210, 300);

    ui::labelTwips(page, u"滞纳金规则："_s, 120, 690, 1200);
    place(cboField_[0], page, 1320, 660, 1500, 315);
    txtField_[BoxLateFeeRule]->setParent(page);
    txtField_[BoxLateFeeRule]->hide();

    ui::labelTwips(page, u"滞纳金计算比例："_s, 3120, 690, 1560);
    place(txtField_[BoxLateFeeRate], page, 4680, 660, 1200, 315);

    auto* rule = new QGroupBox(u" 用户编码规则 "_s, page);
    placeTwips(rule, 120, 1170, 6840, 2190);
    place(txtField_[BoxNoRule], rule, 120, 300, 6600, 1770);
}

void dlgOptions::setNavigationCodes()
{
    using wy::widgets::NoNeighbour;
    constexpr int Combo = 100;
    constexpr int OkButton = 200;
    // Each line gives a control and the codes of its neighbours forwards and backwards. 金额项, for
    // example, leads on to 200, the 确定 button, and back to 滞纳金.
    const struct {
        int box; // txtField index, or Combo + CboField index
        int next, previous;
    } codes[] = {
        {BoxDecimalSJ, BoxDecimalQty, Combo + 1},       {BoxDecimalQty, BoxDecimalZNJ, BoxDecimalSJ},
        {BoxDecimalZNJ, BoxDecimalJE, BoxDecimalQty},   {BoxDecimalJE, OkButton, BoxDecimalZNJ},
        {Combo + 1, BoxDecimalSJ, BoxCurrencyFormat},   {BoxRefreshInterval, BoxDecimalQty, Combo + 1},
        {BoxCurrencyFormat, Combo + 1, BoxCorpName},    {BoxCorpName, BoxCurrencyFormat, NoNeighbour},
        {BoxPrintInfo, BoxCurrencyFormat, NoNeighbour}, {Combo + 0, BoxLateFeeRate, BoxCurrencyFormat},
        {BoxLateFeeRate, BoxJFBeginDay, Combo + 0},     {BoxJFBeginDay, BoxJFEndDay, BoxLateFeeRate},
        {BoxJFEndDay, OkButton, BoxJFBeginDay},         {BoxNoRule, NoNeighbour, Combo + 0},
    };
    for (const auto& c : codes) {
        QWidget* control = c.box >= Combo ? static_cast<QWidget*>(cboField_[c.box - Combo]) : txtField_[c.box];
        // The two help ID properties serve as storage for the neighbour codes; they do not name
        // help topics here.
        wy::widgets::setWhatsThisHelpID(control, c.next);
        wy::widgets::setHelpContextID(control, c.previous);
    }
}

// load() empties the slot at its start and fail() puts "ERROR" there, so a caller can tell after
// loading whether the dialog is usable.
QString dlgOptions::resultSlot() const
{
    return wy::session::argArray(u"OptionsPara").value(2);
}

void dlgOptions::fail(const QString& stepText, const QString& description)
{
    const QString text = description.isEmpty() ? stepText : stepText + u"\r"_s + description;
    wy::ui::msgBox(text, wy::ui::MsgButtons::OK, wy::ui::MsgIcon::Critical, Title);
    wy::session::argArray(u"OptionsPara")[2] = u"ERROR"_s;
}

void dlgOptions::load()
{
    // Cleared before anything can fail, so an "ERROR" from an earlier opening is not taken for
    // this one.
    wy::session::argArray(u"OptionsPara")[2] = QString();
    if (!connectionHold_.take(true).isEmpty())
        return fail(u"程序在初始化数据库时发生错误。"_s);
    if (!wy::startup::HasRight(u"XTSZ"_s))
        return fail(wy::startup::refusalMessage(u"系统设置"_s));
    const wy::text::Value closing = wy::session::GetAisSet(u"FClosingFlag"_s);
    // A null flag counts as not closed, which leaves the settings open to change.
    closingFlag_ = !closing.isNull() && closing.asBool();
    if (closingFlag_)
        setWindowTitle(windowTitle() + u"（只读）"_s);
    wy::ui::centreOnScreen(this);

    // Tabs are counted from 1 here and in slot 3, while QTabWidget counts from 0, hence the tab -
    // 1 at the end. The tab chosen is written back to the slot.
    const int tab = optionsTab(wy::session::argArray(u"OptionsPara").value(3));
    wy::session::argArray(u"OptionsPara")[3] = QString::number(tab);

    if (const QString result = wy::widgets::InitBoundFields(SettingsSql, wy::session::AisConn(), txtField_, false);
        !result.isEmpty())
        return fail(result);
    wy::db::Recordset row;
    if (const wy::db::DbError error = row.open(SettingsSql, wy::session::AisConn()); error.isError())
        return fail(u"程序打开帐套设置表失败。"_s, error.description);
    const QString filled = wy::widgets::FillBoundFields(row, txtField_, false);
    // Closed before the result is looked at, so a failed fill does not leave the row open either.
    row.close();
    if (!filled.isEmpty())
        return fail(filled);

    // Runs after the fill because each combo takes its item from the text now in its companion
    // box. A text that is not among the items gives -1, which shows no item and empties the
    // companion.
    for (int i = 0; i < int(cboField_.size()); ++i) {
        const QWidget* companion = companionOf(cboField_[i]);
        selectCombo(i, companion ? cboField_[i]->findText(wy::widgets::entryText(companion), Qt::MatchExactly) : -1);
    }
    // Where the set's own backups go is ADMIN's to say.
    if (wy::session::current().op.kind == u"A"_s) {
        backupPage_ = new wy::accountsets::BackupSettingsPage;
        tbsOptions_->addTab(backupPage_, u"备份"_s);
        // The window grows to the page's height, its buttons below it.
        const int taller = std::max(0, wy::accountsets::BackupSettingsPage::HeightTwips - OptionsPageTwips);
        // Everything moves by the same amount. A page 4000 high would give 4000 - 3480 = 520, so
        // the window becomes 5260 high, the tabs 4420, and the buttons start at 4690.
        setFixedInnerSizeTwips(7455, 4740 + taller);
        placeTwips(tbsOptions_, 120, 120, 7215, 3900 + taller);
        for (int i = 0; i < 3; ++i)
            placeTwips(cmd_[i], OptionsButtonLefts[i], 4170 + taller, 1095, 375);
        if (const QString failure =
                backupPage_->load(wy::session::AisConn(),
                                  wy::session::connectionStringFor(u"ACCESS"_s, wy::session::current().aisSource()),
                                  wy::startup::programFolder());
            !failure.isEmpty())
            return fail(u"程序读取备份设置失败。"_s, failure);
    }
    navigator_->ClearDataChanged();
    // Passing false still locks the fields when closingFlag_ is set, so this call also applies the
    // read-only state.
    SetFieldsLocked(false);
    tbsOptions_->setCurrentIndex(tab - 1);
}

// Finds the box bound to the combo's column, ignoring case. Boxes without a column are left out,
// so they cannot match a combo that has none.
QWidget* dlgOptions::companionOf(const QComboBox* combo) const
{
    const QString column = wy::widgets::DataField(combo);
    for (QWidget* box : txtField_)
        if (!wy::widgets::DataField(box).isEmpty()
            && wy::widgets::DataField(box).compare(column, Qt::CaseInsensitive) == 0)
            return box;
    return nullptr;
}

// Keeps combo and companion in step; save() reads only the companion, so an index set without this
// function would not be stored. An item of -1 clears both.
void dlgOptions::selectCombo(int combo, int item)
{
    cboField_[combo]->setCurrentIndex(item);
    if (QWidget* companion = companionOf(cboField_[combo]))
        wy::widgets::setEntryText(companion, item < 0 ? QString() : cboField_[combo]->itemText(item));
}

void dlgOptions::SetFieldsLocked(bool locked)
{
    // A closed set overrides the caller. The combos are disabled because a QComboBox has no
    // read-only state.
    locked = locked || closingFlag_;
    for (QWidget* box : txtField_)
        wy::widgets::setLocked(box, locked);
    for (QComboBox* combo : cboField_)
        combo->setEnabled(!locked);
}

bool dlgOptions::validateField(QWidget* control)
{
    // The position found is the box number the rules go by. Controls outside txtField_, such as
    // combos and buttons, have nothing to check and pass.
    const auto found = std::find(txtField_.begin(), txtField_.end(), control);
    if (found == txtField_.end())
        return true;
    const QString text = wy::widgets::entryText(control).trimmed();
    // The trimmed text is put back even when it passes, so the box shows exactly what was checked.
    wy::widgets::setEntryText(control, text);
    if (const auto refusal = checkOptionsField(int(found - txtField_.begin()), text)) {
        wy::ui::msgBox(refusal->message, wy::ui::MsgButtons::OK, wy::ui::MsgIcon::Information, windowTitle());
        // The rule supplies the replacement text, so a refused entry does not stay in the box.
        wy::widgets::setEntryText(control, refusal->resetText);
        return false;
    }
    return true;
}

// A value its column cannot hold is named before anything is stored; the
// box then gets the focus, on its page.
bool dlgOptions::valuesFitColumns()
{
    // Goes through all the boxes, since 应用 and 确定 can be pressed without each field having been
    // left and checked. A box whose column the settings cache does not know is skipped.
    for (int box = 0; box < int(txtField_.size()); ++box) {
        const wy::session::AisSetColumn* column =
            wy::session::AisSetCache::instance().find(wy::widgets::DataField(txtField_[box]));
        if (!column)
            continue;
        const QString text = wy::widgets::entryText(txtField_[box]).trimmed();
        if (const auto refusal = checkOptionsColumnRange(box, wy::db::AdoType(column->type), text)) {
            wy::ui::msgBox(*refusal, wy::ui::MsgButtons::OK, wy::ui::MsgIcon::Exclamation, windowTitle());
            // The box may lie inside a frame, so its page is found by ancestry and not by direct
            // parent. The page is brought to the front first, since a box on a hidden page cannot
            // take the focus.
            for (int page = 0; page < tbsOptions_->count(); ++page)
                if (tbsOptions_->widget(page)->isAncestorOf(txtField_[box]))
                    tbsOptions_->setCurrentIndex(page);
            txtField_[box]->setFocus();
            wy::widgets::selectTrimmedText(txtField_[box]);
            return false;
        }
    }
    return true;
}

// The settings row is written through the session's helper, which keeps the
// settings cache in step and refuses a write that changed no row.
bool dlgOptions::save()
{
    if (!valuesFitColumns())
        return false;
    // The columns are gathered first and handed over in one call, changed or not.
    std::vector<std::pair<QString, wy::text::Value>> values;
    for (QWidget* box : txtField_) {
        const QString column = wy::widgets::DataField(box);
        if (column.isEmpty())
            continue;
        const QString text = wy::widgets::entryText(box).trimmed();
        wy::widgets::setEntryText(box, text);
        const wy::session::AisSetColumn* cached = wy::session::AisSetCache::instance().find(column);
        // The column's type decides how the text becomes a value; a column the cache does not know
        // is passed with type 0.
        values.emplace_back(column, optionsColumnValue(wy::db::AdoType(cached ? cached->type : 0), text));
    }
    if (const wy::db::DbError error = wy::session::setAisSetColumns(values); error.isError()) {
        wy::ui::msgBox(u"程序存储帐套设置表失败。\r"_s + error.description, wy::ui::MsgButtons::OK,
                       wy::ui::MsgIcon::Critical, Title);
        // A failed write closes the dialog as cancelled, and the false result keeps the 确定 handler
        // from accepting it afterwards.
        reject();
        return false;
    }
    // The backup page exists only for operators of kind "A". The settings row is already stored at
    // this point, so a refusal here holds back the backup settings alone and leaves the dialog
    // open on their page.
    if (backupPage_)
        if (const QString refused = backupPage_->save(wy::session::AisConn()); !refused.isEmpty()) {
            wy::ui::msgBox(refused, wy::ui::MsgButtons::OK, wy::ui::MsgIcon::Exclamation, Title);
            tbsOptions_->setCurrentWidget(backupPage_);
            return false;
        }
    return true;
}

bool dlgOptions::eventFilter(QObject* watched, QEvent* event)
{
    QPlainTextEdit* rule = noRule_;
    // The filter sits on the application and sees the events of every object, so it first narrows
    // them to key presses for the rule box. The text area's viewport is a separate widget and is
    // tested as well.
    if (event->type() == QEvent::KeyPress && (watched == rule || watched == rule->viewport())) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Both Enter keys count, but not with Shift, Ctrl or Alt; those presses go on to the usual
        // handling.
        const bool plainEnter = (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && !(key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
        if (plainEnter && !rule->isReadOnly()) {
            rule->insertPlainText(u"\n"_s);
            // Ends the event here, so the navigator does not get the key and the editor does not
            // add a second line break. A read-only box does not come this far.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace wy::mainwindow
