// The print settings dialog: its right, loading a block, validation, the
// closed year and storing the block.
#include "billprint/bill_account_set.h"
#include "billprint/print_settings.h"
#include "billprint/prn_setup_fields.h"
#include "billprint/windows/dlg_prn_setup.h"
#include "services/settings_text.h"
#include "session/ais_settings.h"
#include "session/session.h"
#include "support/answered_dialogs.h"
#include "support/fake_print_system.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace wy::billprint {
namespace {

// The dialog talks to its caller through the session array PrnSetupArgs: slot 3 is the page to
// open, counted from 1, slot 4 the block going in and coming out, slot 5 the store key, and slot 2
// receives OK or CANCEL.
class PrnSetupDialog : public wy::test::AnsweredDialogs<testing::BillAccountSet> {
protected:
    // Fills the slots first, because the dialog reads them while loading, and clears slot 2 so
    // that an earlier result cannot pass for a new one. A second call destroys the previous
    // dialog, so references from an earlier load are no longer valid.
    dlgPrnSetup& load(const QString& block, const QString& storeKey = PaymentBillType, const QString& firstPage = {})
    {
        session::ArgArray& args = wy::session::argArray(u"PrnSetupArgs");
        args[1] = QString();
        args[2] = QString();
        args[3] = firstPage;
        args[4] = block;
        args[5] = storeKey;
        dialog = std::make_unique<dlgPrnSetup>();
        dialog->load();
        return *dialog;
    }
    static QString arg(int slot) { return wy::session::argArray(u"PrnSetupArgs").value(slot); }
    // Setting the text does not validate it as leaving the box would; tests call ValidateField
    // themselves where they need it.
    static void type(QLineEdit* box, const QString& text) { box->setText(text); }

    std::unique_ptr<dlgPrnSetup> dialog;
};

TEST(PrnSetupFields, WritesOnlyTheFieldsThatDifferFromTheBlock)
{
    std::array<QString, PrnSetupFieldCount> fields;
    fields[FieldPRN] = DefaultPrinterText;
    fields[FieldFROM] = "1";
    // FROM equals the block's value and stays, DR is emptied in place and PRN is appended. The
    // other fields are empty and absent from the block, so no key is added for them.
    const QString written = writeFieldsIntoBlock("FROM=1\r\nDR=标准单据", fields);
    // DR is present in the block and its field is empty: the key stays with an empty value.
    EXPECT_EQ(written, "FROM=1\r\nDR=\r\nPRN=<系统默认打印机>");
    EXPECT_EQ(QString::fromUtf16(prnSetupFields()[FieldFROM].designText), "1");
}

// A printer the settings chose that the system no longer has stays chosen, and the operator is told.
TEST_F(PrnSetupDialog, AChosenPrinterThatIsGoneIsShownAndSaidSo)
{
    // Replaces the system's printer list for this test, so the result does not depend on the
    // printers of the machine.
    test::FakePrintSystem cups;
    cups.listed = {u"财务室"_s};
    dialogs.answerMessage(ui::vbOK);
    dlgPrnSetup& d = load(u"PRN=前台"_s);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].text, u"打印机“前台”已不在系统中（可能已被删除），请在打印设置中另选打印机。"_s);
    EXPECT_EQ(dialogs.messages()[0].icon, ui::MsgIcon::Exclamation);
    EXPECT_EQ(d.cboField(0)->currentText(), u"前台"_s) << "not <系统默认打印机>";

    load(u"PRN=财务室"_s);
    // Messages accumulate over both loads, so a count of still 1 means the second load raised
    // none.
    EXPECT_EQ(dialogs.messages().size(), 1u) << "a printer the system has is no news";
}

TEST_F(PrnSetupDialog, AnOperatorWithoutTheRightNeverSeesTheDialog)
{
    // Replaces the full rights given by SetUp with a single one that does not include the page
    // settings.
    wy::session::current().op.rights = "RP316=T";
    dialogs.answerMessage(ui::vbOK);
    const PrnSetupOutcome outcome = openPrnSetup({}, "DR=标准单据", PaymentBillType);
    EXPECT_EQ(outcome.result, "ERROR");
    // The block comes back unchanged, so a caller that goes on using it loses nothing.
    EXPECT_EQ(outcome.block, "DR=标准单据");
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].text, "您无“页面设置”权限！\r\n");
    EXPECT_EQ(dialogs.messages()[0].title, "打印设置");
}

TEST_F(PrnSetupDialog, ABlockShowsItsPaperAndOKWritesTheFields)
{
    dlgPrnSetup& d = load("P=9\r\nW=200\r\nDR=自定义单据", PaymentBillType, "3");
    EXPECT_EQ(d.windowTitle(), "打印参数设置");
    // Paper number 9 wins over the contradicting W=200: the box shows the 210 of A4.
    EXPECT_EQ(d.txtField(FieldW)->text(), "210");
    EXPECT_EQ(d.txtField(FieldH)->text(), "297");
    EXPECT_EQ(d.cboField(1)->currentText(), "A4 210 x 297 毫米");
    EXPECT_EQ(d.cboField(0)->currentText(), DefaultPrinterText);
    // The block has no FROM, so the box shows the field's design text.
    EXPECT_EQ(d.txtField(FieldFROM)->text(), "1");
    EXPECT_EQ(d.cmd(2)->text(), "保存");
    // The first page argument counts from 1 and the tab index from 0, so 3 opens index 2.
    EXPECT_EQ(d.tbsOptions()->currentIndex(), 2);
    EXPECT_TRUE(d.frameBill()->isVisibleTo(&d));
    EXPECT_EQ(d.cboField(2)->count(), 2);
    // Button 0 is OK. It writes the fields into slot 4, so the corrected width and the defaults
    // shown become part of the block.
    d.cmd(0)->click();
    EXPECT_EQ(arg(2), "OK");
    EXPECT_EQ(services::GetItemValue(arg(4), "W", "?"), "210");
    EXPECT_EQ(services::GetItemValue(arg(4), "PRN", "?"), DefaultPrinterText);
    EXPECT_EQ(services::GetItemValue(arg(4), "FROM", "?"), "1");
}

// A report's block that lacks its margins and row height prints with the
// report printers' defaults: the dialog shows those, so that OK without a
// change prints the pages the preview showed. A bill keeps the design texts,
// and a value of the block wins in both.
TEST_F(PrnSetupDialog, AReportsSilentBlockShowsWhatTheReportPrintsWith)
{
    struct Case {
        const char* block;
        const char* storeKey;
        std::vector<std::pair<const char*, const char*>> shown; // key, text
    };
    // The second case mixes both sources: T and XJ1 come from the block, while B is filled with
    // the report's default of 10. The third has the same silent block under a bill's key and gets
    // 0 for T where a report gets 15.
    for (const Case& c : std::vector<Case>{
             {"O=2", "400", {{"L", "1"}, {"R", "1"}, {"T", "15"}, {"B", "10"}, {"XJ1", "10"}, {"XJ3", "12"}}},
             {"O=2\r\nT=5\r\nXJ1=7", "400", {{"T", "5"}, {"B", "10"}, {"XJ1", "7"}}},
             {"O=2", "缴纳单", {{"L", "0"}, {"T", "0"}, {"XJ1", "6"}}},
         }) {
        dlgPrnSetup& d = load(c.block, c.storeKey);
        d.cmd(0)->click();
        ASSERT_EQ(arg(2), "OK") << c.block;
        // The values are read from the block that OK wrote, so this checks what will be printed
        // with and not just what is displayed.
        for (const auto& [key, text] : c.shown)
            EXPECT_EQ(services::GetItemValue(arg(4), key, "?"), text) << c.block << " " << c.storeKey << " " << key;
    }
}

// A report's store key shows the report's pages, a bill type the bill's:
// its styles, its frames and the captions of the font rows.
TEST_F(PrnSetupDialog, TheStoreKeyChoosesReportOrBillPages)
{
    struct Case {
        const char* storeKey;
        int styles;
        bool rangeEnabled;
        bool fromCurrentRowShown;
        const char* fontRows[3];
    };
    for (const Case& c : {
             Case{"400", 4, true, true, {"标题栏", "表头栏", "表体栏"}},
             Case{"缴纳单", 2, false, false, {"单据标题", "单据表头", "单据表体"}},
             Case{"交费单", 2, false, false, {"单据标题", "单据表头", "单据表体"}},
         }) {
        SCOPED_TRACE(c.storeKey);
        dlgPrnSetup& d = load({}, c.storeKey, "4");
        EXPECT_EQ(d.cboField(2)->count(), c.styles);
        QWidget* firstPage = d.picOptions(0);
        // The dialog opens on its fourth page, so the first is not on show. Asking relative to
        // firstPage tests the control's own state and not that of the pages around it.
        EXPECT_EQ(d.opt(1)->isEnabledTo(firstPage), c.rangeEnabled);
        // Copies and range exclude each other here: a report offers the range, a bill the number
        // of copies.
        EXPECT_EQ(d.txtField(FieldCOPIES)->isEnabledTo(firstPage), !c.rangeEnabled);
        EXPECT_EQ(d.opt(2)->isVisibleTo(firstPage), c.fromCurrentRowShown);
        for (int row = 0; row < 3; ++row)
            EXPECT_EQ(d.fontRowLabel(row)->text(), c.fontRows[row]);
    }
}

TEST_F(PrnSetupDialog, SizesChooseThePaperAndAreChecked)
{
    dlgPrnSetup& d = load("P=9\r\nW=210\r\nH=297");
    d.showPage(1);
    type(d.txtField(FieldW), "297");
    type(d.txtField(FieldH), "210");
    // Width and height are looked up together, so both are set before validating. 297 x 210 is A4
    // turned sideways, which matches no listed paper and becomes the custom one.
    EXPECT_TRUE(d.ValidateField(d.txtField(FieldH)));
    EXPECT_EQ(d.txtField(FieldP)->text(), "256");
    EXPECT_EQ(d.cboField(1)->currentText(), "自定义纸型");

    type(d.txtField(FieldW), "-210");
    type(d.txtField(FieldH), "297");
    // The minus sign is dropped, which makes the pair 210 x 297 again, and the paper returns to
    // A4.
    EXPECT_TRUE(d.ValidateField(d.txtField(FieldW)));
    EXPECT_EQ(d.txtField(FieldW)->text(), "210");
    EXPECT_EQ(d.txtField(FieldP)->text(), "9");

    dialogs.answerMessage(ui::vbOK);
    type(d.txtField(FieldW), "30");
    // 30 is below the minimum of 50 mm, so validation fails with a message.
    EXPECT_FALSE(d.ValidateField(d.txtField(FieldW)));
    EXPECT_EQ(dialogs.messages().back().text, "纸张尺寸不能小于50毫米！");

    dialogs.answerMessage(ui::vbOK);
    type(d.txtField(FieldCOPIES), "0");
    EXPECT_FALSE(d.ValidateField(d.txtField(FieldCOPIES)));
    // A refused number of copies is put back to 1, so the box does not keep the invalid 0.
    EXPECT_EQ(d.txtField(FieldCOPIES)->text(), "1");
}

TEST_F(PrnSetupDialog, SaveStoresTheBlockAndAddsAMissingBillRow)
{
    // With its row gone, saving has to insert one; an update alone would change nothing and the
    // read below would not match.
    execute("DELETE FROM MMBillGroup WHERE FBillType='缴纳单'");
    dlgPrnSetup& d = load("DR=标准单据");
    d.cboField(2)->setCurrentIndex(1); // 自定义单据
    d.cmd(2)->click();
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_EQ(services::GetItemValue(arg(4), "DR", "?"), "自定义单据");
    QString error;
    // The stored text must equal slot 4 as a whole, so the database and the caller hold the same
    // block.
    EXPECT_EQ(readBillSettings(connection(), PaymentBillType, error), arg(4));
    EXPECT_EQ(arg(2), QString()); // the dialog stays open
}

TEST_F(PrnSetupDialog, AClosedYearIsShownReadOnlyAndCannotBeSaved)
{
    execute("UPDATE MMAisSet SET FClosingFlag=-1");
    // SetUp has already loaded the settings, so the closing flag takes effect only after loading
    // them again.
    ASSERT_EQ(session::loadAisSet(), "");
    dlgPrnSetup& d = load("DR=标准单据", "316");
    EXPECT_EQ(d.windowTitle(), "打印参数设置（只读）");
    EXPECT_TRUE(d.txtField(5)->isReadOnly());
    EXPECT_FALSE(d.cmd(2)->isEnabled());
    EXPECT_EQ(d.cboField(2)->count(), 4); // report mode
}

TEST_F(PrnSetupDialog, AValueTheListLacksIsKeptAndEscCancels)
{
    dlgPrnSetup& d = load("DR=特定单据\r\nSCOPE=ROW");
    // A bill's list offers two styles and 特定单据 is not among them, so nothing is selected. The text
    // field behind the list keeps the value, and saving would not lose it.
    EXPECT_EQ(d.cboField(2)->currentIndex(), -1);
    EXPECT_EQ(d.txtField(FieldDR)->text(), "特定单据");
    EXPECT_EQ(d.txtField(FieldSCOPE)->text(), "ROW");
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // sendEvent delivers the key before it returns, so the result can be read on the next line.
    QApplication::sendEvent(&d, &escape);
    EXPECT_EQ(arg(2), "CANCEL");
    EXPECT_EQ(arg(4), "DR=特定单据\r\nSCOPE=ROW"); // fields are not written
}

// Enter on a focused button presses it, as in every dialog of the program;
// in a box it validates and presses nothing.
TEST_F(PrnSetupDialog, EnterPressesTheFocusedButtonOnly)
{
    const struct {
        int button; // -1: the first-page box
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* result;
    } cases[] = {
        {0, Qt::Key_Return, Qt::NoModifier, "OK"},
        {1, Qt::Key_Enter, Qt::KeypadModifier, "CANCEL"},
        {-1, Qt::Key_Return, Qt::NoModifier, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        dlgPrnSetup& d = load("DR=标准单据", PaymentBillType, "1");
        d.show();
        d.activateWindow();
        // Keyboard focus needs an active window, and activation is asynchronous; without the wait
        // the key could arrive before the focus is set.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d, 60000));
        QWidget* focus = c.button < 0 ? static_cast<QWidget*>(d.txtField(FieldFROM)) : d.cmd(c.button);
        focus->setFocus();
        QTest::keyClick(focus, c.key, c.modifiers);
        EXPECT_EQ(arg(2), c.result);
        // OK and Cancel close the dialog, whereas Enter in the box leaves it open with an empty
        // result.
        EXPECT_EQ(d.isVisible(), c.button < 0);
    }
}

TEST_F(PrnSetupDialog, CtrlTabGoesRoundThePages)
{
    dlgPrnSetup& d = load({}, PaymentBillType, "4");
    EXPECT_EQ(d.tbsOptions()->currentIndex(), 3);
    QKeyEvent ctrlTab(QEvent::KeyPress, Qt::Key_Tab, Qt::ControlModifier);
    QApplication::sendEvent(&d, &ctrlTab);
    // Index 3 is the last page, so one step forward wraps round to the first.
    EXPECT_EQ(d.tbsOptions()->currentIndex(), 0);
}

} // namespace
} // namespace wy::billprint
