/*
 * Edits one print settings block in a four-page dialog. A text box for each key of the block holds
 * the working value; the lists, radio buttons and check boxes write into those boxes, and
 * writeFields gathers them back into slot 4 of the shared argument array. openPrnSetup fills that
 * array before the window opens, then load reads it, fills the controls through loadFields and
 * clears the change flags. From then on ValidateField checks a box or list whose flag is raised,
 * when focus leaves it or a list selection changes.
 */
#include "billprint/windows/dlg_prn_setup.h"

#include "billprint/print_settings.h"
#include "platform/db/connection.h"
#include "platform/print/print_job.h"
#include "platform/text/numbers.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/screen_centre.h"
#include "platform/ui/twips.h"
#include "services/settings_text.h"
#include "session/ais_connection.h"
#include "session/ais_settings_cache.h"
#include "session/session.h"
#include "session/windows/connection_failures.h"
#include "startup/has_right.h"
#include "widgets/control_properties.h"
#include "widgets/entry_text.h"
#include "widgets/key_filter.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTimer>
#include <cmath>

using namespace Qt::StringLiterals;

namespace wy::billprint {

namespace {

// Must agree with the size of picOptions_ and with the number of tabs that build adds.
constexpr int PageCount = 4;
const QString Title = u"打印设置"_s;
// These texts are data as well as labels: the chosen one is copied into the style field, matched
// exactly when a block is loaded, and compared again in ShowBillStyleOptions. Rewording one leaves
// stored blocks without a match.
const char16_t* const ReportStyles[] = {u"普通报表", u"收费条", u"标准单据", u"自定义单据"};
const char16_t* const BillStyles[] = {u"标准单据", u"自定义单据"};
// Lists 3 to 8 and the field each writes.
const int SwitchFields[] = {26, 27, 28, 29, 30, 31};

// Returns a reference, so what the dialog writes here is what openPrnSetup reads back afterwards.
session::ArgArray& args()
{
    return session::argArray(u"PrnSetupArgs");
}

QString fieldKey(int i)
{
    return QString::fromUtf16(prnSetupFields()[i].key);
}

QString numberTextOf(double value)
{
    return text::numberText(value);
}

QLabel* caption(const char* text, QWidget* parent)
{
    return new QLabel(QString::fromUtf8(text), parent);
}

// The rows of the font page: a report's title, header and body, or a bill's.
const char16_t* const ReportFontRows[] = {u"标题栏", u"表头栏", u"表体栏"};
const char16_t* const BillFontRows[] = {u"单据标题", u"单据表头", u"单据表体"};

} // namespace

// Creates the controls only. The argument slots are first read in load.
dlgPrnSetup::dlgPrnSetup()
{
    setWindowTitle(u"打印参数设置"_s);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    build();
}

QString dlgPrnSetup::resultSlot() const
{
    return args().value(2);
}

// The order matters: pages come first because buildFields parents the boxes to them, and the boxes
// must exist before the page builders lay them out.
void dlgPrnSetup::build()
{
    const ui::TwipsScale scale = ui::TwipsScale::of(this);
    setFixedSize(scale.toPixels(6960), scale.toPixels(4620));
    tbsOptions_ = new QTabBar(this);
    for (const char* caption : {"打印  ", "纸张 ", "页面", "字体"})
        tbsOptions_->addTab(QString::fromUtf8(caption));
    ui::placeTwips(tbsOptions_, 120, 120, 6720, 360);
    // Pages start far off the left edge; showPage moves the chosen one to 210 twips and the others
    // back out.
    for (int i = 0; i < PageCount; ++i) {
        picOptions_[i] = new QWidget(this);
        ui::placeTwips(picOptions_[i], -20000, 570, 6540, 3240);
    }
    buildFields();
    buildPrinterPage();
    buildPaperPage();
    buildLayoutPage();
    buildFontPage();
    buildButtons();
    // Connected after the tabs are added, since adding the first tab already emits currentChanged
    // and the pages do not exist at that point.
    connect(tbsOptions_, &QTabBar::currentChanged, this, &dlgPrnSetup::showPage);
    // Applied a second time because setParent hides a widget, and buildPrinterPage moves the FROM,
    // TO and COPIES boxes into group boxes.
    for (int i = 0; i < PrnSetupFieldCount; ++i)
        txtField_[i]->setVisible(prnSetupFields()[i].shownAsBox);
    showPage(0);
}

// One text field per key of the block, on the page of its key.
void dlgPrnSetup::buildFields()
{
    for (int i = 0; i < PrnSetupFieldCount; ++i) {
        const PrnSetupField& field = prnSetupFields()[i];
        auto* box = widgets::newTextBox(picOptions_[field.page - 1]);
        box->setProperty("DataField", fieldKey(i));
        // A zero tag means free text: neither a length limit nor a key filter is installed.
        if (field.filterTag != 0) {
            widgets::setTag(box, QString::number(field.filterTag));
            widgets::setMaxLength(box, field.maxLength);
            widgets::installKeyFilter(box);
        }
        box->setVisible(field.shownAsBox);
        // Set before textChanged is connected, so the starting text does not count as a change.
        // Later setText calls from code do raise the flag, which is why load and ValidateField end
        // by clearing flags.
        box->setText(QString::fromUtf16(field.designText));
        box->installEventFilter(this);
        connect(box, &QLineEdit::textChanged, this, [this, i] { fieldChanged_[i] = true; });
        txtField_[i] = box;
    }
}

// A list writes its choice into the field its tag names.
QComboBox* dlgPrnSetup::addList(int index, int field, QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    // ValidateField and selectListText read this number back to find the box that belongs to the
    // list.
    combo->setProperty("Tag", field);
    combo->installEventFilter(this);
    // Fires for selections made by code too, not just by the operator. Filling an empty list
    // selects its first item and so already writes that item into the box.
    connect(combo, &QComboBox::currentIndexChanged, this, [this, index, combo] {
        // A locked dialog ignores selection changes, except while load is running, when the boxes
        // still have to follow the lists.
        if (fieldsLocked_ && !loading_)
            return;
        listChanged_[index] = true;
        ValidateField(combo);
    });
    cboField_[index] = combo;
    return combo;
}

// Page 1: printer, range, copies.
void dlgPrnSetup::buildPrinterPage()
{
    QWidget* page = picOptions_[0];
    auto* printerFrame = new QGroupBox(u" 打印机 "_s, page);
    auto* printerGrid = new QGridLayout(printerFrame);
    QLabel* printerLabel = caption("名称", printerFrame);
    printerGrid->addWidget(printerLabel, 0, 0);
    printerGrid->addWidget(addList(0, FieldPRN, printerFrame), 0, 1);
    chkField_[2] = new QCheckBox(u"使用系统默认打印机设置"_s, printerFrame);
    printerGrid->addWidget(chkField_[2], 1, 0, 1, 2);
    // Keeping the system default printer writes T into its field and disables the printer list
    // with its label. loadFields emits this signal itself to bring both into line.
    connect(chkField_[2], &QCheckBox::toggled, this, [this, printerLabel](bool keep) {
        txtField_[FieldMRPRN]->setText(keep ? u"T"_s : u"F"_s);
        cboField_[0]->setEnabled(!keep);
        printerLabel->setEnabled(!keep);
    });

    frameRange_ = new QGroupBox(u" 打印范围 "_s, page);
    auto* rangeGrid = new QGridLayout(frameRange_);
    opt_[0] = new QRadioButton(u"全部(&A)"_s, frameRange_);
    opt_[1] = new QRadioButton(u"页数(&G)"_s, frameRange_);
    opt_[2] = new QRadioButton(u"从当前行开始"_s, frameRange_);
    QLabel* fromLabel = caption("从", frameRange_);
    QLabel* toLabel = caption("到", frameRange_);
    txtField_[FieldFROM]->setParent(frameRange_);
    txtField_[FieldTO]->setParent(frameRange_);
    rangeGrid->addWidget(opt_[0], 0, 0);
    rangeGrid->addWidget(opt_[1], 1, 0);
    rangeGrid->addWidget(fromLabel, 1, 1);
    rangeGrid->addWidget(txtField_[FieldFROM], 1, 2);
    rangeGrid->addWidget(toLabel, 1, 3);
    rangeGrid->addWidget(txtField_[FieldTO], 1, 4);
    rangeGrid->addWidget(opt_[2], 2, 0);
    // chooseScope enables these four only for the page range option.
    rangeControls_ = {fromLabel, toLabel, txtField_[FieldFROM], txtField_[FieldTO]};
    // Uses clicked rather than toggled, so the setChecked call inside chooseScope does not call it
    // again.
    for (int option = 0; option < 3; ++option)
        connect(opt_[option], &QRadioButton::clicked, this, [this, option] { chooseScope(option); });

    frameCopies_ = new QGroupBox(u" 份数"_s, page);
    auto* copiesGrid = new QGridLayout(frameCopies_);
    txtField_[FieldCOPIES]->setParent(frameCopies_);
    copiesGrid->addWidget(txtField_[FieldCOPIES], 0, 0);

    auto* grid = new QGridLayout(page);
    grid->addWidget(printerFrame, 0, 0, 1, 2);
    grid->addWidget(frameRange_, 1, 0);
    grid->addWidget(frameCopies_, 1, 1);
}

// Page 2: page printing (paper, size, orientation) and line printing.
void dlgPrnSetup::buildPaperPage()
{
    QWidget* page = picOptions_[1];
    chkField_[0] = new QCheckBox(u"页式打印"_s, page);
    chkField_[1] = new QCheckBox(u"行式打印"_s, page);
    QLabel* paperLabel = caption("纸型", page);
    QLabel* widthLabel = caption("宽度", page);
    QLabel* heightLabel = caption("高度", page);
    QLabel* mm1 = caption("毫米", page);
    QLabel* mm2 = caption("毫米", page);
    QLabel* orientationLabel = caption("方向", page);
    optOri_[0] = new QRadioButton(u"纵向(&I)"_s, page);
    optOri_[1] = new QRadioButton(u"横向(&C)"_s, page);
    QLabel* blankLinesLabel = caption("末尾打印空行数", page);
    auto* grid = new QGridLayout(page);
    grid->addWidget(chkField_[0], 0, 0);
    grid->addWidget(paperLabel, 1, 0);
    grid->addWidget(addList(1, FieldP, page), 1, 1, 1, 3);
    grid->addWidget(widthLabel, 2, 0);
    grid->addWidget(txtField_[FieldW], 2, 1);
    grid->addWidget(mm1, 2, 2);
    grid->addWidget(heightLabel, 3, 0);
    grid->addWidget(txtField_[FieldH], 3, 1);
    grid->addWidget(mm2, 3, 2);
    grid->addWidget(orientationLabel, 4, 0);
    grid->addWidget(optOri_[0], 4, 1);
    grid->addWidget(optOri_[1], 4, 2);
    grid->addWidget(chkField_[1], 5, 0);
    grid->addWidget(blankLinesLabel, 6, 0);
    grid->addWidget(txtField_[FieldKHS], 6, 1);
    // setPageMode enables one of these two groups and disables the other. A control added to this
    // page for one mode belongs in the matching group.
    pageModeControls_ = {
        cboField_[1], optOri_[0], optOri_[1], txtField_[FieldW], txtField_[FieldH], paperLabel, widthLabel,
        heightLabel,  mm1,        mm2,        orientationLabel};
    lineModeControls_ = {txtField_[FieldKHS], blankLinesLabel};
    for (int option = 0; option < 2; ++option)
        connect(optOri_[option], &QRadioButton::clicked, this, [this, option] { chooseOrientation(option); });
    // 页式打印 and 行式打印 are one switch: clicking one sets the other to the opposite.
    connect(chkField_[0], &QCheckBox::clicked, this, [this](bool on) { setPageMode(on); });
    connect(chkField_[1], &QCheckBox::clicked, this, [this](bool on) { setPageMode(!on); });
}

// Page 3: margins, print style, report extras, bill details.
void dlgPrnSetup::buildLayoutPage()
{
    QWidget* page = picOptions_[2];
    auto* grid = new QGridLayout(page);
    const char* margins[] = {"上", "下", "左", "右"};
    // Margins occupy fields 5 to 8, two to a row with three columns each: m = 3 gives row 1,
    // columns 3 to 5, and field 8.
    for (int m = 0; m < 4; ++m) {
        grid->addWidget(caption(margins[m], page), m / 2, (m % 2) * 3);
        grid->addWidget(txtField_[5 + m], m / 2, (m % 2) * 3 + 1);
        grid->addWidget(caption("毫米", page), m / 2, (m % 2) * 3 + 2);
    }
    grid->addWidget(caption("打印样式", page), 2, 0);
    grid->addWidget(addList(2, FieldDR, page), 2, 1, 1, 5);
    frameExtras_ = new QGroupBox(page);
    auto* extrasGrid = new QGridLayout(frameExtras_);
    const char* extras[] = {"表格线", "编制单位", "页码", "操作员", "打印时间"};
    // Five switches, three to a row: e = 4 becomes list 7, writes field 30 and sits in row 1,
    // columns 2 and 3.
    for (int e = 0; e < 5; ++e) {
        extrasGrid->addWidget(caption(extras[e], frameExtras_), e / 3, (e % 3) * 2);
        QComboBox* combo = addList(3 + e, SwitchFields[e], frameExtras_);
        // Filling the list selects 打印 and writes it into the field. loadFields starts from that
        // text, so it remains the value when neither the block nor a report default supplies one.
        combo->addItems({u"打印"_s, u"不打印"_s});
        extrasGrid->addWidget(combo, e / 3, (e % 3) * 2 + 1);
    }
    frameBill_ = new QGroupBox(u"单据明细"_s, page);
    auto* billGrid = new QGridLayout(frameBill_);
    billGrid->addWidget(caption("编码", frameBill_), 0, 0);
    QComboBox* codeList = addList(8, SwitchFields[5], frameBill_);
    // The order is reversed from the lists above, so the value preselected here is 不打印.
    codeList->addItems({u"不打印"_s, u"打印"_s});
    billGrid->addWidget(codeList, 0, 1);
    grid->addWidget(frameExtras_, 3, 0, 1, 6);
    grid->addWidget(frameBill_, 4, 0, 1, 6);
}

// Page 4: fonts of the title, header and body rows.
void dlgPrnSetup::buildFontPage()
{
    QWidget* page = picOptions_[3];
    auto* grid = new QGridLayout(page);
    const char* spacings[] = {"行间距", "行高度", "行高度"};
    // Each row uses three consecutive fields from 12 on: spacing or height, font name, size. Row 2
    // uses 18, 19 and 20. chooseFont relies on the same arithmetic.
    for (int r = 0; r < 3; ++r) {
        fontRowLabels_[r] = new QLabel(QString::fromUtf16(ReportFontRows[r]), page);
        grid->addWidget(fontRowLabels_[r], r, 0);
        grid->addWidget(caption(spacings[r], page), r, 1);
        grid->addWidget(txtField_[12 + 3 * r], r, 2);
        grid->addWidget(caption("毫米", page), r, 3);
        grid->addWidget(caption("字体", page), r, 4);
        grid->addWidget(txtField_[13 + 3 * r], r, 5);
        cmdFont_[r] = new QPushButton(u"…"_s, page);
        cmdFont_[r]->setFixedWidth(ui::TwipsScale::of(this).toPixels(330));
        grid->addWidget(cmdFont_[r], r, 6);
        grid->addWidget(caption("字号", page), r, 7);
        grid->addWidget(txtField_[14 + 3 * r], r, 8);
        connect(cmdFont_[r], &QPushButton::clicked, this, [this, r] { chooseFont(r); });
    }
}

void dlgPrnSetup::buildButtons()
{
    const char* buttons[] = {"确定", "取消", "应用"};
    for (int b = 0; b < 3; ++b) {
        cmd_[b] = new QPushButton(QString::fromUtf8(buttons[b]), this);
        ui::placeTwips(cmd_[b], 3210 + b * 1230, 4035, 1125, 375);
    }
    // The block goes into slot 4 before the window closes, because the opener reads it from there.
    connect(cmd_[0], &QPushButton::clicked, this, [this] {
        writeFields();
        args()[2] = u"OK"_s;
        accept();
    });
    // Slot 4 is left alone, so unsaved edits are dropped while a block written by an earlier 保存
    // stays.
    connect(cmd_[1], &QPushButton::clicked, this, [this] {
        args()[2] = u"CANCEL"_s;
        reject();
    });
    connect(cmd_[2], &QPushButton::clicked, this, [this] {
        // The caption selects the action. load sets it to 保存, which stores the block; under 应用 the
        // button just refreshes slot 4.
        if (cmd_[2]->text() == u"保存"_s)
            save();
        else
            writeFields();
    });
}

// Brings both check boxes, the P or L field and the two control groups into line in one call, for
// loading and for clicks alike.
void dlgPrnSetup::setPageMode(bool pagePrinting)
{
    chkField_[0]->setChecked(pagePrinting);
    chkField_[1]->setChecked(!pagePrinting);
    // Only the ticked box stays enabled, so the operator switches mode by clearing it: unticking
    // 页式打印 arrives here as false, which ticks and enables 行式打印.
    chkField_[0]->setEnabled(pagePrinting);
    chkField_[1]->setEnabled(!pagePrinting);
    txtField_[FieldPL]->setText(pagePrinting ? u"P"_s : u"L"_s);
    for (QWidget* w : pageModeControls_)
        w->setEnabled(pagePrinting);
    for (QWidget* w : lineModeControls_)
        w->setEnabled(!pagePrinting);
}

// Writes the word kept in the block, ALL, PAGE or ROW, and opens the page number boxes for PAGE
// alone.
void dlgPrnSetup::chooseScope(int option)
{
    static const char* const scopes[] = {"ALL", "PAGE", "ROW"};
    opt_[option]->setChecked(true);
    txtField_[FieldSCOPE]->setText(QString::fromLatin1(scopes[option]));
    for (QWidget* w : rangeControls_)
        w->setEnabled(option == 1);
}

// The field counts from 1 while the buttons count from 0: 纵向 is option 0 and stored as 1, 横向 is
// option 1 and stored as 2. loadFields maps them back.
void dlgPrnSetup::chooseOrientation(int option)
{
    optOri_[option]->setChecked(true);
    txtField_[FieldO]->setText(option == 1 ? u"2"_s : u"1"_s);
}

// Disables hidden pages as well as moving them, so their controls can take neither focus nor
// shortcut keys.
void dlgPrnSetup::showPage(int index)
{
    const ui::TwipsScale scale = ui::TwipsScale::of(this);
    for (int i = 0; i < PageCount; ++i) {
        const bool shown = i == index;
        picOptions_[i]->move(scale.toPixels(shown ? 210 : -20000), scale.toPixels(570));
        picOptions_[i]->setEnabled(shown);
        picOptions_[i]->setVisible(shown);
    }
    // Changing the tab emits currentChanged and enters showPage again; that second pass finds the
    // index equal and stops. The test also covers calls that come from the tab bar itself.
    if (tbsOptions_->currentIndex() != index)
        tbsOptions_->setCurrentIndex(index);
}

// Asks the session settings on each call and keeps no copy.
bool dlgPrnSetup::locked() const
{
    return session::GetAisSet(u"FClosingFlag"_s).asBool();
}

void dlgPrnSetup::load()
{
    // Cleared first so that an answer from an earlier run cannot pass for this one. A missing
    // right replaces it with ERROR and returns before any control is filled.
    args()[2] = QString();
    if (!startup::HasRight(u"YMSZ"_s)) {
        ui::msgBox(startup::refusalMessage(u"页面设置"_s) + u"\r\n"_s, ui::MsgButtons::OK, ui::MsgIcon::Critical,
                   Title);
        args()[2] = u"ERROR"_s;
        return;
    }
    // While set, losing focus triggers no validation, and list handlers run even in a locked
    // dialog.
    loading_ = true;
    if (locked())
        setWindowTitle(windowTitle() + u"（只读）"_s);
    ui::centreOnScreen(this);
    for (int slot : {3, 4, 5})
        args()[slot] = args().value(slot).trimmed();
    // Pages count from 1 in the slot and from 0 in showPage. A value outside 1 to 4, such as 0 or
    // 7, falls back to 1; 4 opens index 3.
    const double firstPage = text::val(args().value(3));
    if (firstPage < 1 || firstPage > PageCount)
        args()[3] = u"1"_s;
    cmd_[2]->setText(u"保存"_s);
    // Must be settled before loadFields, which takes report defaults only in report mode, and
    // before save, which picks the store by it.
    reportMode_ = isReportStoreKey(args().value(5));
    frameCopies_->setEnabled(!reportMode_);
    frameRange_->setEnabled(reportMode_);
    frameExtras_->setVisible(reportMode_);
    opt_[2]->setVisible(reportMode_);
    for (int r = 0; r < 3; ++r)
        fontRowLabels_[r]->setText(QString::fromUtf16(reportMode_ ? ReportFontRows[r] : BillFontRows[r]));
    // The first style added becomes current and is written into the style field, so it serves as
    // the fallback that loadFields starts from.
    for (const char16_t* style : reportMode_
             ? std::vector<const char16_t*>(std::begin(ReportStyles), std::end(ReportStyles))
             : std::vector<const char16_t*>(std::begin(BillStyles), std::end(BillStyles)))
        cboField_[2]->addItem(QString::fromUtf16(style));
    loadFields();
    // Filling the boxes raised their change flags. Without this, leaving an untouched box would
    // validate it.
    ClearDataChanged();
    // Passing false still locks when the closing flag is set. It follows loadFields because it
    // reads the check boxes set there.
    SetFieldsLocked(false);
    showPage(int(text::val(args().value(3))) - 1);
    loading_ = false;
}

// The printer the settings chose stays chosen, in the list, and the operator is told it cannot print now.
void dlgPrnSetup::showChosenPrinterGone(const QString& printer)
{
    // Selecting the added entry runs the list handler, which writes the same name into the printer
    // field, so the choice survives a later save.
    cboField_[0]->addItem(printer);
    cboField_[0]->setCurrentIndex(cboField_[0]->count() - 1);
    if (const print::PrintError gone = print::queueRefusal(printer))
        ui::msgBox(gone.message, ui::MsgButtons::OK, ui::MsgIcon::Exclamation, Title);
}

// Fills the boxes in layers, later ones winning: texts set while building, the default printer's
// values, the report defaults in report mode, then the block. The order of the steps is what ranks
// them.
void dlgPrnSetup::loadFields()
{
    // The printer's own values stand where the block is silent.
    const print::PrinterDefaults current = print::printerDefaults(print::defaultPrinterName());
    txtField_[FieldPRN]->setText(current.printer);
    txtField_[FieldP]->setText(QString::number(current.paperCode));
    txtField_[FieldW]->setText(numberTextOf(current.paperWidthMM));
    txtField_[FieldH]->setText(numberTextOf(current.paperHeightMM));

    cboField_[0]->clear();
    cboField_[0]->addItem(DefaultPrinterText);
    cboField_[0]->setCurrentIndex(0);
    txtField_[FieldPRN]->setText(DefaultPrinterText);
    const QString block = args().value(4);
    // Where a report's block is silent, the fields show what the report prints with.
    if (reportMode_)
        for (int i = 0; i < PrnSetupFieldCount; ++i)
            if (const char16_t* printed = reportLayoutDefault(prnSetupFields()[i].key))
                txtField_[i]->setText(QString::fromUtf16(printed));
    // The box's present text is passed as the fallback, so a key the block lacks keeps the value
    // from the earlier layers.
    for (int i = 0; i < PrnSetupFieldCount; ++i)
        txtField_[i]->setText(services::GetItemValue(block, fieldKey(i), txtField_[i]->text()));
    // Remembered before the loop, because selecting a match rewrites the printer field with the
    // installed printer's own spelling.
    const QString blockPrinter = txtField_[FieldPRN]->text();
    for (const QString& printer : print::printerNames()) {
        cboField_[0]->addItem(printer);
        if (printer.compare(blockPrinter, Qt::CaseInsensitive) == 0)
            cboField_[0]->setCurrentIndex(cboField_[0]->count() - 1);
    }
    // Index 0 is the default printer entry, so nothing installed matched. The field keeps the
    // block's name, and a name that is neither blank nor the default entry is then added to the
    // list.
    if (cboField_[0]->currentIndex() == 0)
        txtField_[FieldPRN]->setText(blockPrinter);
    if (cboField_[0]->currentIndex() == 0 && !blockPrinter.trimmed().isEmpty() && blockPrinter != DefaultPrinterText)
        showChosenPrinterGone(blockPrinter);
    for (int list = 2; list <= 8; ++list)
        selectListText(list);
    // Called directly as well, since selecting a style that was already current emits no signal.
    ShowBillStyleOptions();

    // The paper code and custom size are read before the list is filled. Adding the first item
    // selects row 0, and the handler then overwrites the paper boxes with that row's values.
    const int paperCode = int(text::val(txtField_[FieldP]->text()));
    if (paperCode == CustomPaperCode)
        papers_.setCustomSize(numberTextOf(text::val(txtField_[FieldW]->text())),
                              numberTextOf(text::val(txtField_[FieldH]->text())));
    cboField_[1]->clear();
    for (int row = 0; row < PaperTable::Rows; ++row)
        cboField_[1]->addItem(papers_.name(row), papers_.code(row));
    cboField_[1]->setCurrentIndex(-1);
    if (const int row = papers_.rowOfCode(paperCode); row >= 0)
        selectPaperRow(row);

    chkField_[2]->setChecked(txtField_[FieldMRPRN]->text() == QLatin1String("T"));
    // setChecked emits nothing when the state stays the same, so the signal is sent by hand to set
    // the field and the enabling of the printer list.
    Q_EMIT chkField_[2]->toggled(chkField_[2]->isChecked());
    // Anything other than L, an empty text included, means page printing.
    setPageMode(txtField_[FieldPL]->text() != QLatin1String("L"));
    chooseOrientation(text::val(txtField_[FieldO]->text()) == 2 ? 1 : 0);
    const QString scope = txtField_[FieldSCOPE]->text();
    if (scope == QLatin1String("ALL"))
        chooseScope(0);
    else if (scope == QLatin1String("PAGE"))
        chooseScope(1);
}

// Selects the entry equal to the box's text, case included. With no match the index becomes -1,
// for which ValidateField writes nothing, so the stored text stays in the box.
void dlgPrnSetup::selectListText(int list)
{
    QComboBox* combo = cboField_[list];
    const int field = combo->property("Tag").toInt();
    combo->setCurrentIndex(combo->findText(txtField_[field]->text(), Qt::MatchExactly | Qt::MatchCaseSensitive));
}

// Keeps the list, paper code, width and height on one table row. Changing the list runs its
// handler, which comes back here with the same row; the index no longer changes then, so it goes
// no deeper.
void dlgPrnSetup::selectPaperRow(int row)
{
    cboField_[1]->setCurrentIndex(row);
    txtField_[FieldP]->setText(QString::number(papers_.code(row)));
    txtField_[FieldW]->setText(papers_.width(row));
    txtField_[FieldH]->setText(papers_.height(row));
}

// Decides by the style's text. When no style is selected, neither branch applies and the frames
// stay as they were.
void dlgPrnSetup::ShowBillStyleOptions()
{
    const QString style = cboField_[2]->currentText();
    if (style == u"普通报表"_s || style == u"收费条"_s) {
        frameExtras_->setVisible(true);
        frameBill_->setVisible(false);
    } else if (style == u"标准单据"_s) {
        frameExtras_->setVisible(false);
        frameBill_->setVisible(false);
    } else if (style == u"自定义单据"_s) {
        frameExtras_->setVisible(false);
        frameBill_->setVisible(true);
    }
}

// Locks on request or when the session's closing flag is set, so a caller cannot unlock a closed
// year by passing false.
void dlgPrnSetup::SetFieldsLocked(bool lock)
{
    fieldsLocked_ = lock || locked();
    for (QLineEdit* box : txtField_)
        box->setReadOnly(fieldsLocked_);
    for (int list = 0; list < int(cboField_.size()); ++list) {
        bool enabled = !fieldsLocked_;
        // Unlocking must not undo other rules: the printer list stays disabled under the system
        // default, and the paper list while line printing is chosen.
        if (list == 0)
            enabled = enabled && !chkField_[2]->isChecked();
        else if (list == 1)
            enabled = enabled && chkField_[0]->isChecked();
        cboField_[list]->setEnabled(enabled);
    }
    // A closed year's settings are shown, not stored.
    cmd_[2]->setEnabled(!fieldsLocked_);
}

void dlgPrnSetup::ClearDataChanged()
{
    fieldChanged_.fill(false);
    listChanged_.fill(false);
}

// Checks a changed box or list and carries its value to the controls that depend on it. Returns
// false only after a refusal message; unchanged controls, and widgets that are neither, return
// true at once.
bool dlgPrnSetup::ValidateField(QWidget* control)
{
    int field = -1;
    for (int i = 0; i < PrnSetupFieldCount; ++i)
        if (txtField_[i] == control)
            field = i;
    int list = -1;
    for (int i = 0; i < int(cboField_.size()); ++i)
        if (cboField_[i] == control)
            list = i;
    if ((field < 0 && list < 0) || (field >= 0 && !fieldChanged_[field]) || (list >= 0 && !listChanged_[list]))
        return true;

    bool accepted = true;
    const auto refuse = [&](const char* message) {
        ui::msgBox(QString::fromUtf8(message), ui::MsgButtons::OK, ui::MsgIcon::Information);
        accepted = false;
    };
    if (field == FieldW || field == FieldH) {
        // The sign is dropped before the test: -210 becomes 210 and passes, while 30 is refused.
        // An accepted size goes to the paper table, and the row it finds rewrites both boxes and
        // the code.
        const double size = std::abs(text::val(txtField_[field]->text()));
        txtField_[field]->setText(numberTextOf(size));
        if (size < 50)
            refuse("纸张尺寸不能小于50毫米！");
        else
            selectPaperRow(
                papers_.findPaperIndex(text::val(txtField_[FieldW]->text()), text::val(txtField_[FieldH]->text())));
    } else if (field == FieldTO) {
        // Equal pages pass: from 5 to 5 is accepted, from 5 to 3 is refused.
        if (text::val(txtField_[FieldFROM]->text()) > text::val(txtField_[FieldTO]->text()))
            refuse("打印结束页码必须大于打印开始页码！");
    } else if (field == FieldCOPIES) {
        // A count below 1 is put back to 1 but still reported as refused, so focus returns to the
        // box.
        if (text::val(txtField_[FieldCOPIES]->text()) < 1) {
            refuse("打印份数不能小于1份！");
            txtField_[FieldCOPIES]->setText(u"1"_s);
        }
    } else if (list == 1) {
        const int row = cboField_[1]->currentIndex();
        if (row >= 0)
            selectPaperRow(row);
    } else if (list >= 0 && cboField_[list]->currentIndex() >= 0) {
        // Other lists copy their shown text into the box named by their tag; the style list also
        // switches the frames.
        txtField_[cboField_[list]->property("Tag").toInt()]->setText(cboField_[list]->currentText());
        if (list == 2)
            ShowBillStyleOptions();
    }
    // The writes above raised flags on other boxes, so all are cleared. A refused box gets its
    // flag back, otherwise the next attempt to leave it would pass unchecked.
    ClearDataChanged();
    if (!accepted && field >= 0)
        fieldChanged_[field] = true;
    return accepted;
}

bool dlgPrnSetup::eventFilter(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    if (event->type() == QEvent::FocusIn) {
        // Selects as many characters as the trimmed text has, so trailing blanks stay outside the
        // selection.
        if (auto* box = qobject_cast<QLineEdit*>(watched))
            box->setSelection(0, int(box->text().trimmed().size()));
    }
    if (event->type() == QEvent::FocusOut && widget && !loading_ && !ValidateField(widget)) {
        // A refused value keeps the focus in its box.
        QTimer::singleShot(0, widget, [widget] { widget->setFocus(); });
    }
    if (event->type() == QEvent::KeyPress && qobject_cast<QComboBox*>(watched)) {
        auto* key = static_cast<QKeyEvent*>(event);
        // In a list only Backspace, Delete, Left and Right get through; Left and Right step the items.
        auto* combo = static_cast<QComboBox*>(watched);
        // The step is clamped to the ends of the list: Left on item 0 gives -1 and stays at 0. A
        // locked dialog swallows both keys.
        if (key->key() == Qt::Key_Left || key->key() == Qt::Key_Right) {
            if (!fieldsLocked_)
                combo->setCurrentIndex(
                    std::clamp(combo->currentIndex() + (key->key() == Qt::Key_Right ? 1 : -1), 0, combo->count() - 1));
            return true;
        }
        // Other keys go straight to the dialog's handler, so Enter, Up or Escape act as they do
        // elsewhere and the list never searches its items by typed letter.
        if (key->key() != Qt::Key_Backspace && key->key() != Qt::Key_Delete) {
            keyPressEvent(key);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void dlgPrnSetup::keyPressEvent(QKeyEvent* event)
{
    // The keypad's Enter carries KeypadModifier and has to count as unmodified.
    const bool plain = event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier;
    if (event->key() == Qt::Key_Escape) {
        cmd_[1]->click(); // 取消 is the cancel button
        return;
    }
    if (event->key() == Qt::Key_Tab && event->modifiers() == Qt::ControlModifier) {
        // Wraps around: from index 3 the next page is (3 + 1) % 4 = 0.
        showPage((tbsOptions_->currentIndex() + 1) % PageCount);
        return;
    }
    if (plain
        && (event->key() == Qt::Key_F5 || event->key() == Qt::Key_Down || event->key() == Qt::Key_F6
            || event->key() == Qt::Key_Up || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        // Moves validate the current box; its navigation codes keep the focus there.
        QWidget* current = focusWidget();
        if (!current || !ValidateField(current))
            return;
        // Once validation passes, Enter presses a focused button, and Up or F6 on the paper list
        // goes to the height box if that is enabled. The remaining cases are consumed without
        // moving focus.
        if (ui::isPressButton(current) && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter))
            DialogBase::keyPressEvent(event); // the dialogs' rule presses the button
        else if (current == cboField_[1] && (event->key() == Qt::Key_Up || event->key() == Qt::Key_F6)
                 && txtField_[FieldH]->isEnabled())
            txtField_[FieldH]->setFocus();
        return;
    }
    DialogBase::keyPressEvent(event);
}

// accept, reject and the close box all end here, so slot 1 is cleared on each way out. Slot 2 is
// not touched, which is why the close box leaves the result empty.
void dlgPrnSetup::done(int result)
{
    args()[1] = QString();
    QDialog::done(result);
}

// Takes every box, hidden ones too, and hands them over together with the block currently in slot
// 4.
void dlgPrnSetup::writeFields()
{
    std::array<QString, PrnSetupFieldCount> fields;
    for (int i = 0; i < PrnSetupFieldCount; ++i)
        fields[i] = txtField_[i]->text();
    args()[4] = writeFieldsIntoBlock(args().value(4), fields);
}

// Updates slot 4 before connecting, so the edited block reaches the caller even if storing fails.
// Success leaves the dialog open; a failure shows its message and closes it without setting a
// result.
void dlgPrnSetup::save()
{
    writeFields();
    // An empty text means the connection is open; anything else is the message to show.
    const QString opened = session::OpenAisConn();
    if (!opened.isEmpty()) {
        ui::msgBox(opened, ui::MsgButtons::OK, ui::MsgIcon::Critical, Title);
        reject();
        return;
    }
    db::Connection& connection = session::AisConn();
    const QString storeKey = args().value(5);
    // The mode fixed in load picks the store. A report's key is converted to a whole number, so
    // the text 12 becomes 12; a bill's key is passed as text.
    const QString failure = reportMode_
        ? saveReportSettings(connection, std::llround(storeKey.toDouble()), args().value(4))
        : saveBillSettings(connection, storeKey, args().value(4));
    // Closed before the failure message, so the connection is not held while the box waits for an
    // answer.
    session::closeAisConnShowing();
    if (failure.isEmpty())
        return;
    ui::msgBox(failure, ui::MsgButtons::OK, ui::MsgIcon::Critical, Title);
    reject();
}

// Starts the font dialog from the row's own name and size boxes: row 1 uses fields 16 and 17.
// Cancelling leaves both as they were.
void dlgPrnSetup::chooseFont(int row)
{
    QFont initial(txtField_[13 + 3 * row]->text());
    const double size = text::val(txtField_[14 + 3 * row]->text());
    // A point size must be positive, so an empty or zero size keeps the font's default.
    if (size > 0)
        initial.setPointSizeF(size);
    const std::optional<QFont> chosen = ui::fontDialog(u"字体设置"_s, initial);
    if (!chosen)
        return;
    txtField_[13 + 3 * row]->setText(chosen->family());
    // The size is narrowed to single precision before it is turned into text.
    txtField_[14 + 3 * row]->setText(text::numberText(double(float(chosen->pointSizeF()))));
}

// Clears slots 1 and 2 so nothing from an earlier run remains. The return value is read after the
// modal window has closed, when the dialog has put its answer and block into the slots.
PrnSetupOutcome openPrnSetup(const QString& firstPage, const QString& block, const QString& storeKey)
{
    session::ArgArray& prnArgs = args();
    prnArgs[1] = QString();
    prnArgs[2] = QString();
    prnArgs[3] = firstPage;
    prnArgs[4] = block;
    prnArgs[5] = storeKey;
    ui::openWindow(new dlgPrnSetup, ui::ShowAs::Modal);
    return {prnArgs.value(2), prnArgs.value(4)};
}

} // namespace wy::billprint
