// The cashier's window offscreen on a copy of the demo account set: a payment
// taken with the keyboard alone and its bill printed to PDF, the view-only and
// refused operators, the name search through the picker, and the deadline.
// The cases that take payments, late fees and bill numbers run on a file and
// on a server.
#include "payments/windows/frm_jf.h"

#include "payment_window_fixture.h"
#include "platform/db/bound_statement.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/text/clock.h"
#include "platform/ui/scripted_dialogs.h"
#include "platform/ui/window_opener.h"
#include "platform/ui/window_registry.h"
#include "session/ais_connection.h"
#include "session/ais_settings.h"
#include "session/ais_settings_cache.h"
#include "session/session.h"
#include "support/command_keys.h"
#include "support/qstring_printer.h"
#include "widgets/entry_text.h"
#include "widgets/flex_grid_model.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QToolButton>

#include <functional>

using namespace Qt::StringLiterals;

using namespace wy;
using namespace wy::payments;

namespace {

const QString Householder = u"010110101"_s;
const QString Other = u"010110102"_s;

class FrmJFTest : public test::PaymentWindowTest<FrmJF> {
protected:
    using PaymentWindowTest::PaymentWindowTest;

    void SetUp() override
    {
        PaymentWindowTest::SetUp();
        const QString settings = u"PRN=PDF 文件\r\nDR=自定义单据\r\nP=9\r\nW=210\r\nH=297"_s;
        ASSERT_FALSE(db::executeBound(session::AisConn(),
                                      u"UPDATE MMBillGroup SET FPrnSetup=? WHERE FBillType='缴纳单'", {settings})
                         .isError());
    }
    int currentPeriod() const { return period; }

    static void type(QWidget* box, const QString& text)
    {
        box->setFocus();
        static_cast<QLineEdit*>(box)->setText(text);
        QTest::keyClick(box, Qt::Key_Return);
    }

    // The householder and the other one each owe 100 this period.
    void chargeTwo()
    {
        ASSERT_FALSE(db::executeBound(session::AisConn(),
                                      u"UPDATE IC交费 SET 本期金额=100, 应缴金额=100 WHERE 用户编号 IN (?, ?)",
                                      {Householder, Other})
                         .isError());
    }

    // The panel's note as the cashier sees it: shown whole inside the window,
    // maximised (it then covers the main window's status bar) or not.
    static QString seenNote(FrmJF& w, bool maximised = true)
    {
        QApplication::processEvents();
        const QLabel* note = w.note();
        const QRect inWindow(note->mapTo(&w, QPoint()), note->size());
        if (w.isMaximized() != maximised || !note->isVisible() || !w.rect().contains(inWindow))
            return u"<not seen>"_s;
        return note->text();
    }
};

using FrmJFOnEngines = test::OnEngines<FrmJFTest>;

QString pdfText(const QString& file)
{
    QProcess process;
    process.start(u"pdftotext"_s, {u"-layout"_s, file, u"-"_s});
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

TEST_P(FrmJFOnEngines, CashierTakesAPaymentByKeyboardAndPrintsTheBill)
{
    ASSERT_FALSE(db::executeBound(session::AisConn(),
                                  u"UPDATE IC交费 SET 期初结余=12.5, 本期金额=329.5, 应缴金额=342 "
                                  "WHERE 用户编号=? AND FPeriod=?",
                                  {Householder, currentPeriod()})
                     .isError());
    FrmJF& w = open();
    EXPECT_EQ(w.windowTitle(), u"缴费开单"_s);
    EXPECT_EQ(w.txtField(8)->text(), u"2026-12-20"_s);
    type(w.txtField(0), Householder);
    ASSERT_GT(w.bill().count(), 0);
    EXPECT_EQ(w.txtField(1)->text(), u"赵红力"_s);
    EXPECT_TRUE(w.chkZNJ()->isChecked());
    EXPECT_EQ(w.gridModel(0)->text(1, 0), u"※"_s);
    EXPECT_EQ(w.gridModel(0)->text(1, 1), u"Y"_s);
    const QString due = w.txtField(3)->text();
    ASSERT_FALSE(due.isEmpty());
    EXPECT_EQ(w.txtField(4)->text(), due);
    EXPECT_EQ(w.txtField(9)->text(), u"0.00"_s);
    const auto cell = [&w](const QString& heading) {
        for (int c = 1; c < w.gridModel(0)->cols(); ++c)
            if (w.gridModel(0)->text(0, c) == heading)
                return w.gridModel(0)->text(1, c);
        return u"no column "_s + heading;
    };
    EXPECT_EQ(cell(u"本期金额"_s) + u'|' + cell(u"期初结余"_s) + u'|' + cell(u"违约金"_s), u"329.50|12.50|0.00"_s);
    ASSERT_TRUE(w.toolButton(u"缴纳"_s)->isEnabled());
    w.toolCommand(u"缴纳"_s);
    EXPECT_EQ(w.gridModel(0)->text(1, 0), QString()) << "toggled back: no longer marked";
    EXPECT_EQ(w.txtField(3)->text(), u"0.00"_s);
    w.toolCommand(u"缴纳"_s);
    EXPECT_EQ(w.gridModel(0)->text(1, 0), u"※"_s);

    const QString pdf = dir.filePath(u"bill.pdf"_s);
    dialogs.answerFile(pdf);
    dialogs.answerMessage(ui::vbOK);
    QTest::keyClick(w.txtField(0), Qt::Key_Plus, Qt::KeypadModifier);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].text, u"已写入 PDF 文件“%1”。"_s.arg(pdf)) << "where the bill went";
    EXPECT_EQ(w.txtField(0)->text(), QString()) << "the bill is emptied for the next householder";
    EXPECT_EQ(seenNote(w), u"用户 010110101 的缴费已保存，单据编号 0000000001。"_s)
        << "told in the window, which covers the main window's status bar";
    EXPECT_EQ(scalar(u"SELECT 缴纳否 & '|' & 单据编号 & '|' & 缴费日期 & '|' & 收费操作人 FROM 交费 "
                     "WHERE 用户编号='010110101' AND 期间="_s
                     + QString::number(currentPeriod())),
              u"Y|1|2026-12-20|王丽"_s);
    const QString text = pdfText(pdf);
    EXPECT_EQ(due, u"342.00"_s) << "amounts show their cents, as fee entry shows them";
    for (const QString& expected : {u"阳光物业管理有限公司收费收据"_s, u"赵红力"_s, u"342.00"_s, u"叁佰肆拾贰元整"_s})
        EXPECT_TRUE(text.contains(expected)) << qPrintable(expected) << "\n" << qPrintable(text);
}

// The address and phone boxes are two lines high: the demo's addresses and a phone with its extension are
// longer than a line, wrap onto the second and show whole, where a one-line box cut them off.
TEST_F(FrmJFTest, LongAddressAndPhoneShowWholeInTheirTwoLineBoxes)
{
    const QString address = scalar(u"SELECT 通讯地址 FROM MM用户 WHERE 用户编号='%1'"_s.arg(Householder));
    const QString phone = u"0571-88886666-80120"_s;
    ASSERT_FALSE(
        db::executeBound(session::AisConn(), u"UPDATE MM用户 SET 联系电话=? WHERE 用户编号=?", {phone, Householder})
            .isError());
    FrmJF& w = open();
    type(w.txtField(0), Householder);
    const struct {
        int box;
        const QString& text;
    } cases[] = {{2, address}, {7, phone}};
    for (const auto& c : cases) {
        auto* box = qobject_cast<QPlainTextEdit*>(w.fieldBox(c.box));
        ASSERT_TRUE(box) << c.box << ": a box that wraps";
        EXPECT_EQ(box->toPlainText(), c.text);
        QApplication::processEvents();
        EXPECT_EQ(box->document()->lastBlock().layout()->lineCount(), 2) << c.box << ": longer than a line";
        EXPECT_EQ(box->verticalScrollBar()->maximum(), 0) << c.box << ": both lines show";
    }
}

// Every caption of the panel shows whole beside its box, the late fee's
// "（其中）违约金：" included, which its box covered up to the colon.
TEST_F(FrmJFTest, EveryButtonAndMenuItemHasItsCommand)
{
    FrmJF& w = open();
    EXPECT_EQ(w.toolBar()->itemKeys(u"打印"_s).size(), 3);
    EXPECT_EQ(test::keysWithoutCommand(*w.toolBar(), FrmJF::commands()), QStringList());
}

TEST_F(FrmJFTest, PanelCaptionsShowWholeBesideTheirBoxes)
{
    FrmJF& w = open();
    QWidget* panel = w.txtField(0)->parentWidget();
    for (const QLabel* label : panel->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        if (label->text().isEmpty() || label->wordWrap())
            continue;
        SCOPED_TRACE(qPrintable(label->text()));
        EXPECT_LE(label->sizeHint().width(), label->width());
        for (const QWidget* box : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (qobject_cast<const QLineEdit*>(box) || qobject_cast<const QPlainTextEdit*>(box)) {
                EXPECT_FALSE(label->geometry().intersects(box->geometry()));
            }
        }
    }
}

// Tab or a click away from the code box leaves the bill as it is: only
// Enter, Down and Up load the householder typed there.
TEST_F(FrmJFTest, OnlyEnterDownOrUpLoadTheHouseholderTypedInTheCodeBox)
{
    FrmJF& w = open();
    QLineEdit* code = w.txtField(0);
    code->setFocus();
    code->setText(Householder);
    QTest::keyClick(code, Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), code) << "Tab leaves the box";
    EXPECT_EQ(w.bill().count(), 0) << "Tab";
    code->setFocus();
    QTest::keyClick(code, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(w.bill().count(), 0) << "Shift+Tab";
    code->setFocus();
    QLineEdit* date = w.txtField(8);
    QTest::mouseClick(w.windowHandle(), Qt::LeftButton, {}, date->mapTo(&w, date->rect().center()));
    EXPECT_EQ(w.bill().count(), 0) << "a click on the date box";

    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Down, Qt::Key_Up}) {
        code->setFocus();
        code->setText(QString());
        QTest::keyClick(code, key);
        ASSERT_EQ(w.bill().count(), 0) << key;
        code->setText(Householder);
        QTest::keyClick(code, key);
        EXPECT_GT(w.bill().count(), 0) << key;
    }
}

// Once the code or the name box no longer names the householder shown, his
// rows, particulars and totals go at once, however the box was changed and
// whether or not it was left: nothing on screen belongs to another householder
// than the boxes name, and the save key pressed in the box saves nothing. What
// the cashier typed stays, and Enter loads it.
TEST_F(FrmJFTest, ChangingTheCodeOrNameBoxDropsTheBillShownWithNothingSaved)
{
    ASSERT_NO_FATAL_FAILURE(chargeTwo());
    FrmJF& w = open();
    const auto tab = [](QLineEdit* box) { QTest::keyClick(box, Qt::Key_Tab); };
    const auto clickAway = [&w](QLineEdit*) {
        QLineEdit* date = w.txtField(8);
        QTest::mouseClick(w.windowHandle(), Qt::LeftButton, {}, date->mapTo(&w, date->rect().center()));
    };
    const auto stay = [](QLineEdit*) {};
    const struct {
        const char* what;
        int box;
        QString typed;
        std::function<void(QLineEdit*)> leave;
    } cases[] = {
        {"a name typed over", 1, u"w*"_s, tab},
        {"a digit taken off the code", 0, Householder.chopped(1), tab},
        {"another code, a click out", 0, Other, clickAway},
        {"another code, the box not left", 0, Other, stay},
        {"another code, Tab", 0, Other, tab},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        type(w.txtField(0), Householder);
        ASSERT_GT(w.bill().count(), 0);
        ASSERT_EQ(w.gridModel(0)->text(1, 0), u"※"_s);
        QLineEdit* box = w.txtField(c.box);
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, c.typed);
        c.leave(box);
        EXPECT_EQ(w.bill().count(), 0);
        EXPECT_EQ(box->text(), c.typed) << "what the cashier typed stays";
        EXPECT_EQ(w.txtField(1 - c.box)->text(), QString()) << "the other box named the householder shown";
        for (int particular : {2, 5, 6, 7})
            EXPECT_EQ(widgets::entryText(w.fieldBox(particular)), QString()) << particular;
        for (int total : {3, 4, 9})
            EXPECT_EQ(w.txtField(total)->text(), QString()) << total;
        EXPECT_EQ(w.gridModel(0)->text(1, 0) + w.gridModel(0)->text(1, 3), QString());
        EXPECT_FALSE(w.toolButton(u"缴纳"_s)->isEnabled());
        QTest::keyClick(w.txtField(0), Qt::Key_Minus, Qt::KeypadModifier);
        EXPECT_EQ(scalar(u"SELECT Count(*) FROM 交费 WHERE 缴纳否='Y'"_s), u"0"_s);
        EXPECT_EQ(scalar(u"SELECT FBillLastNo FROM MM单据编号"_s), u"0"_s);
    }

    QLineEdit* code = w.txtField(0);
    code->setFocus();
    QTest::keyClick(code, Qt::Key_Return);
    ASSERT_GT(w.bill().count(), 0) << "the other code, still in the box, loads with Enter";
    QTest::keyClick(code, Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_EQ(scalar(u"SELECT 用户编号 FROM 交费 WHERE 缴纳否='Y'"_s), Other);
}

// Each lookup and save tells what it came to in the maximised window, and a
// note goes with the bill it speaks of: a code no householder has says so, a
// householder loaded replaces the note about the last save, and the save key
// pressed once the code box names another householder says nothing was saved.
TEST_F(FrmJFTest, EachLookupAndSaveIsToldInTheWindowAndItsNoteGoesWithItsBill)
{
    ASSERT_NO_FATAL_FAILURE(chargeTwo());
    FrmJF& w = open();
    QLineEdit* code = w.txtField(0);
    const auto typeOver = [code](const QString& text) {
        code->setFocus();
        code->selectAll();
        QTest::keyClicks(code, text);
    };
    const auto saveKey = [code] { QTest::keyClick(code, Qt::Key_Minus, Qt::KeypadModifier); };
    const struct {
        const char* what;
        std::function<void()> step;
        QString seen;
    } steps[] = {
        {"a code of no householder", [&] { type(code, u"0101101"_s); }, u"没有编号为 0101101 的用户。"_s},
        {"another", [&] { type(code, u"999999999"_s); }, u"没有编号为 999999999 的用户。"_s},
        {"a householder loaded", [&] { type(code, Householder); }, QString()},
        {"saved", saveKey, u"用户 010110101 的缴费已保存，单据编号 0000000001。"_s},
        {"the next householder loaded", [&] { type(code, Other); }, QString()},
        {"saved again", saveKey, u"用户 010110102 的缴费已保存，单据编号 0000000002。"_s},
        {"loaded with nothing left to pay", [&] { type(code, Other); }, u"用户 010110102 没有应缴的费用。"_s},
        {"his code typed over, the save key",
         [&] {
             typeOver(u"010110104"_s);
             saveKey();
         },
         u"没有载入用户的费用，未保存。输入用户编号后按回车键载入。"_s},
    };
    ASSERT_TRUE(w.isMaximized());
    for (const auto& s : steps) {
        s.step();
        EXPECT_EQ(seenNote(w), s.seen) << s.what;
    }
    EXPECT_EQ(scalar(u"SELECT Max(FBillLastNo) FROM MM单据编号"_s), u"2"_s) << "the last save key saved nothing";
}

// A householder whose row is already paid loads as a row marked Y with
// nothing due, and is told so at once, maximised or at the window's own size.
TEST_F(FrmJFTest, AHouseholderWithNothingDueIsToldSoAsHeLoads)
{
    const db::Sql paid =
        u"UPDATE IC交费 SET FFlag='Y', 缴纳期间=FPeriod, 实缴金额=应缴金额 WHERE 用户编号=? AND FPeriod=?";
    ASSERT_FALSE(db::executeBound(session::AisConn(), paid, {Householder, currentPeriod()}).isError());
    FrmJF& w = open();
    for (const bool maximised : {true, false}) {
        SCOPED_TRACE(maximised ? "maximised" : "at its own size");
        if (!maximised) {
            w.showNormal();
            ASSERT_TRUE(QTest::qWaitFor([&w] { return !w.isMaximized(); }, 60000));
            type(w.txtField(0), Other); // another householder between the two loads
        }
        type(w.txtField(0), Householder);
        ASSERT_EQ(w.bill().count(), 1);
        EXPECT_EQ(w.gridModel(0)->text(1, 1), u"Y"_s);
        EXPECT_EQ(w.txtField(3)->text(), u"0.00"_s);
        EXPECT_EQ(seenNote(w, maximised), u"用户 010110101 没有应缴的费用。"_s);
    }
}

// The deadline button is reached with the keyboard: Shift+Tab from the
// payment date, then Enter.
TEST_F(FrmJFTest, TheDeadlineButtonIsReachedAndPressedByKeyboard)
{
    FrmJF& w = open();
    QLineEdit* date = w.txtField(8);
    date->setFocus();
    QTest::keyClick(date, Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), w.lateDateButton());
    dialogs.answerInput(u"2026-12-25"_s);
    QTest::keyClick(w.lateDateButton(), Qt::Key_Return);
    EXPECT_EQ(w.lateDateButton()->text(), u"本期缴费期限 2026-12-25"_s);

    // The box says how to have none in the clerk's words, with a button that answers as the stored word does.
    const ui::InputBoxRequest asked = dialogs.inputs().back();
    EXPECT_TRUE(asked.prompt.contains(u"要取消期限，请按“不设期限”"_s)) << asked.prompt.toStdString();
    EXPECT_FALSE(asked.prompt.contains(u"NULL"_s));
    EXPECT_EQ(asked.otherButton, u"不设期限"_s);
    dialogs.answerInput(asked.otherAnswer);
    QTest::keyClick(w.lateDateButton(), Qt::Key_Return);
    EXPECT_EQ(w.lateDateButton()->text(), u"本期缴费期限 <未设置>"_s);
}

// A householder whose only row awaits the calculation has nothing due: the
// save says so, writes nothing and leaves his bill on screen.
TEST_F(FrmJFTest, SavingABillWithNothingMarkedSaysNothingWasDueAndWritesNothing)
{
    ASSERT_FALSE(db::executeBound(session::AisConn(),
                                  u"UPDATE IC交费 SET 本期金额=0, 应缴金额=0, FCalculated=0 "
                                  "WHERE 用户编号=? AND FPeriod=?",
                                  {Householder, currentPeriod()})
                     .isError());
    const auto written = [this] {
        return scalar(u"SELECT Sum(FStamp) FROM IC交费"_s) + u'/'
            + scalar(u"SELECT Max(FBillLastNo) FROM MM单据编号"_s);
    };
    const QString stamps = written();
    FrmJF& w = open();
    type(w.txtField(0), Householder);
    ASSERT_EQ(w.bill().count(), 1);
    ASSERT_EQ(w.gridModel(0)->text(1, 0), QString()) << "the row awaiting the calculation is not marked";
    w.cmd(1)->click();
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_EQ(seenNote(w),
              u"用户 010110101 没有应缴的费用，未保存。第%1期的费用尚未计算，未标记缴纳。"_s.arg(currentPeriod()));
    EXPECT_EQ(written(), stamps) << "nothing written";
    EXPECT_EQ(w.txtField(0)->text(), Householder) << "the bill stays";
}

// After a closing a householder owes last period's arrears and his new row
// awaits the calculation: loading him marks the arrears alone and says which
// period was left, and one save takes the arrears.
TEST_F(FrmJFTest, ARowAwaitingTheCalculationIsLeftUnmarkedAndTheArrearsAreTakenInOneStep)
{
    const int earlier = currentPeriod() - 1;
    ASSERT_FALSE(db::executeBound(session::AisConn(),
                                  u"INSERT INTO IC交费 (FPeriod, 用户编号, 期初结余, 本期金额, 应缴金额, 实缴金额, "
                                  "期末结余, FFlag, FCalculated) VALUES (?, ?, 0, 281.28, 281.28, 281.28, 0, '', -1)",
                                  {earlier, Householder})
                     .isError());
    FrmJF& w = open();
    type(w.txtField(0), Householder);
    ASSERT_EQ(w.bill().count(), 2);
    EXPECT_EQ(w.gridModel(0)->text(1, 0) + w.gridModel(0)->text(1, 1), u"※Y"_s) << "the arrears";
    EXPECT_EQ(w.gridModel(0)->text(2, 0) + w.gridModel(0)->text(2, 1), QString()) << "the row not calculated";
    EXPECT_TRUE(w.bill().awaitsCalculation(1));
    EXPECT_EQ(w.bill().leftUnmarkedNote(), u"第%1期的费用尚未计算，未标记缴纳。"_s.arg(currentPeriod()));
    EXPECT_EQ(seenNote(w), w.bill().leftUnmarkedNote()) << "told in the window as he loads";
    EXPECT_EQ(w.txtField(4)->text(), u"281.28"_s);

    w.cmd(1)->click();
    EXPECT_TRUE(dialogs.messages().empty()) << qPrintable(dialogs.messages().at(0).text);
    EXPECT_EQ(scalar(u"SELECT 缴纳否 & '|' & 单据编号 FROM 交费 WHERE 用户编号='010110101' AND 期间="_s
                     + QString::number(earlier)),
              u"Y|1"_s);
    EXPECT_EQ(
        scalar(u"SELECT 缴纳否 FROM 交费 WHERE 用户编号='010110101' AND 期间="_s + QString::number(currentPeriod())),
        QString());
}

TEST_F(FrmJFTest, ViewOnlyOperatorLooksButCannotMarkOrSave)
{
    session::current().op.rights = u"JFD-SEE=T"_s;
    FrmJF& w = open();
    EXPECT_EQ(w.windowTitle(), u"缴费单查看"_s);
    type(w.txtField(0), Householder);
    ASSERT_GT(w.bill().count(), 0);
    EXPECT_EQ(w.gridModel(0)->text(1, 0), QString()) << "no row is marked";
    EXPECT_FALSE(w.cmd(0)->isEnabled());
    EXPECT_FALSE(w.toolButton(u"缴纳"_s)->isEnabled());
    QTest::keyClick(w.txtField(0), Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(w.txtField(0)->text(), Householder) << "the + never reaches the box";
    EXPECT_EQ(scalar(u"SELECT Count(*) FROM 交费 WHERE 缴纳否='Y'"_s), u"0"_s);

    dialogs.answerMessage(ui::vbOK);
    w.lateDateButton()->click();
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].text, u"您无“设置本期缴费期限”权限！"_s);
}

TEST_F(FrmJFTest, OperatorWithoutEitherRightIsRefused)
{
    session::current().op.rights = u"JNGL=T"_s;
    dialogs.answerMessage(ui::vbOK);
    FrmJF w;
    w.load();
    EXPECT_EQ(w.resultSlot(), u"ERROR"_s);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].text, u"您无“缴费单查询”权限！"_s);
    EXPECT_EQ(dialogs.messages()[0].title, u"缴费单开单"_s);
}

// A picker that takes the first householder whose name the pattern matches
// and remembers the pattern it was given.
QString pickerPattern;

class StubPicker : public QWidget, public ui::LoadableWindow {
public:
    void load() override
    {
        session::ArgArray& para = session::argArray(u"WYPara");
        pickerPattern = para.value(7);
        para[1] = u"OK"_s;
        para[3] = Householder;
        close();
    }
    QString resultSlot() const override { return session::argArray(u"WYPara").value(1); }
};

TEST_F(FrmJFTest, NamePatternGoesToThePickerAsAPatternNotSql)
{
    ui::registerWindowClass<StubPicker>(u"dlgWY"_s);
    FrmJF& w = open();
    type(w.txtField(1), u"赵*' OR '1"_s);
    ui::unregisterWindow(u"dlgWY"_s);
    EXPECT_EQ(pickerPattern, u"%赵%' OR '1%"_s);
    EXPECT_EQ(w.txtField(0)->text(), Householder);
    EXPECT_GT(w.bill().count(), 0);
}

TEST_P(FrmJFOnEngines, DeadlineIsStoredCanonicalWithTheUnpaidRowsOfThePeriod)
{
    ASSERT_FALSE(session::AisConn().execute(u"UPDATE MMAisSet SET FLateFeeRule='启用', FLateFeeRate=0.003").isError());
    ASSERT_FALSE(db::executeBound(session::AisConn(), u"UPDATE IC交费 SET 本期金额=200 WHERE 用户编号=? AND FPeriod=?",
                                  {Householder, currentPeriod()})
                     .isError());
    ASSERT_EQ(session::loadAisSet(), "");
    FrmJF& w = open();
    dialogs.answerInput(u"2026-12-1"_s);
    w.lateDateButton()->click();
    EXPECT_EQ(w.lateDateButton()->text(), u"本期缴费期限 2026-12-01"_s);
    EXPECT_EQ(scalar(u"SELECT FLateJFDate FROM MMAisSet"_s), u"2026-12-01"_s);
    EXPECT_EQ(scalar(u"SELECT Count(*) FROM IC交费 WHERE 缴费期限='2026-12-01' AND FPeriod="_s
                     + QString::number(currentPeriod())),
              scalar(u"SELECT Count(*) FROM IC交费 WHERE FPeriod="_s + QString::number(currentPeriod())));

    type(w.txtField(0), Householder);
    EXPECT_EQ(w.txtField(9)->text(), u"11.40"_s) << "200 x 0.003 x 19 days after the deadline";

    dialogs.answerInput(u"null"_s);
    w.lateDateButton()->click();
    EXPECT_EQ(w.lateDateButton()->text(), u"本期缴费期限 <未设置>"_s);
    EXPECT_TRUE(session::GetAisSet(u"FLateJFDate"_s).isNull());

    dialogs.answerInput(u"2026-13-01"_s);
    dialogs.answerMessage(ui::vbOK);
    w.lateDateButton()->click();
    EXPECT_EQ(dialogs.messages().back().text, u"指定的日期无效。"_s);
}

// Another workstation raises the late-fee rate and lowers the paid decimals
// after the cashier was shown the totals, and this workstation reads the
// settings again: the save stores what was shown and collected.
TEST_F(FrmJFTest, SaveStoresTheAmountsShownWhenTheSettingsChangedMeanwhile)
{
    ASSERT_FALSE(session::AisConn()
                     .execute(u"UPDATE MMAisSet SET FLateFeeRule='启用', FLateFeeRate=0.003, "
                              "FDecimalSJ=2, FLateJFDate='2026-12-01'")
                     .isError());
    ASSERT_FALSE(db::executeBound(session::AisConn(),
                                  u"UPDATE IC交费 SET 期初结余=0.35, 本期金额=200, 缴费期限='2026-12-01' "
                                  "WHERE 用户编号=? AND FPeriod=?",
                                  {Householder, currentPeriod()})
                     .isError());
    ASSERT_EQ(session::loadAisSet(), "");
    FrmJF& w = open();
    type(w.txtField(0), Householder);
    ASSERT_EQ(w.txtField(9)->text(), u"11.40"_s);
    const QString received = w.txtField(4)->text();
    EXPECT_EQ(received, u"211.75"_s);

    db::Connection other;
    ASSERT_FALSE(openSet(other).isError());
    ASSERT_FALSE(other.execute(u"UPDATE MMAisSet SET FLateFeeRate=0.01, FDecimalSJ=0").isError());
    ASSERT_EQ(session::loadAisSet(), "");

    ASSERT_TRUE(w.saveJF(false));
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_EQ(scalar(u"SELECT 滞纳金 & '|' & 实缴金额 FROM 交费 WHERE 用户编号='010110101' AND 期间="_s
                     + QString::number(currentPeriod())),
              u"11.4|"_s + received);
}

// The window shows the refusal of a save after a closing elsewhere and offers
// to reopen the set; the bill stays as it was when the cashier declines.
TEST_P(FrmJFOnEngines, SaveAfterAClosingElsewhereIsRefusedAndOffersToReopen)
{
    ASSERT_FALSE(db::executeBound(session::AisConn(),
                                  u"UPDATE IC交费 SET 本期金额=100, 应缴金额=100 WHERE 用户编号=? AND FPeriod=?",
                                  {Householder, currentPeriod()})
                     .isError());
    FrmJF& w = open();
    type(w.txtField(0), Householder);
    ASSERT_GT(w.bill().count(), 0);
    db::Connection other;
    ASSERT_FALSE(openSet(other).isError());
    ASSERT_FALSE(other.execute(u"UPDATE MMAisSet SET FCurrPeriod=FCurrPeriod+1").isError());

    dialogs.answerMessage(ui::vbOK);
    dialogs.answerMessage(ui::vbNo);
    EXPECT_FALSE(w.saveJF(false));
    ASSERT_EQ(dialogs.messages().size(), 2u);
    EXPECT_EQ(dialogs.messages()[0].text,
              u"程序更新用户费用缴纳表失败！\n\r当前会计期间已被其他用户改变，请重新打开帐套。"_s);
    EXPECT_EQ(dialogs.messages()[1].buttons, ui::MsgButtons::YesNo);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.gridModel(0)->text(1, 0), u"※"_s) << "the marks stay for another try";
    EXPECT_EQ(scalar(u"SELECT FBillLastNo FROM MM单据编号"_s), u"0"_s);
}

INSTANTIATE_TEST_SUITE_P(Engines, FrmJFOnEngines, ::testing::ValuesIn(test::BothEngines), test::engineCaseName);

} // namespace
