#pragma once
// A whole period of the demo office, end to end, through the real windows: a
// householder opened in the register, readings entered and audited, the fees
// calculated, payments at the cashier's window with printed bills (one with a
// late fee), two more settled in the payment list, the arrears and the
// collection reports, the unpaid rows carried forward, the period closed and
// the next one checked. Every amount is worked out by hand in the table below.
#include "office_period_fixture.h"
#include "support/qstring_printer.h"
#include "support/written_test_plant.h"

#include "accountsets/windows/calc_all_fees.h"
#include "accountsets/windows/dlg_end_period.h"
#include "app/program_windows.h"
#include "billprint/windows/dlg_prn_setup.h"
#include "feeentry/windows/frm_data_input.h"
#include "householders/windows/frm_house_holder.h"
#include "householders/windows/householder_panel.h"
#include "mainwindow/frm_main.h"
#include "payments/windows/frm_jf.h"
#include "payments/windows/frm_jf_man.h"
#include "platform/db/bound_statement.h"
#include "platform/db/prepared_statement.h"
#include "platform/print/print_job.h"
#include "reports/windows/dlg_ct_sql.h"
#include "reports/windows/frm_report.h"
#include "schema/pos_config.h"
#include "session/ais_settings.h"
#include "startup/program_folder.h"
#include "support/template_account_set.h"
#include "widgets/recordset_table_model.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QToolButton>

namespace wy::app::testing {
namespace {

using namespace Qt::StringLiterals;

constexpr int Period = 202611;
constexpr int NextPeriod = 202612;

// The demo office's prices for 普通住宅 (type 01): water 3.2 a ton, power 0.56
// a kWh, upkeep 1.2 a square metre, sanitation 10 a household.
// 本期金额 = (本月水表 - 上月水表) × 3.2 + 用电度数 × 0.56 + 建筑面积 × 1.2 + 10.
struct Household {
    const char16_t* number;
    const char16_t* name;
    const char16_t* how; // 开单 cashier, 缴费管理 payment list, 欠费 left unpaid
    const char16_t* payDate;
    const char16_t* charges;    // 本期金额
    const char16_t* lateFee;    // 滞纳金
    const char16_t* due;        // 应缴金额
    const char16_t* inCapitals; // on the bill; empty when not printed
};

// The deadline is 2026-11-20; the late fee is 0.3 % of the charges a day.
const Household Households[] = {
    // 128.6 m²; 1250-1230 t, 203 kWh: 64 + 113.68 + 154.32 + 10.
    {u"010110101", u"赵红力", u"开单", u"2026-11-18", u"342", u"0", u"342", u"叁佰肆拾贰元整"},
    // 96.4 m²; 1203-1190 t, the reading corrected to 190 kWh: 41.6 + 106.4 + 115.68 + 10.
    {u"010110102", u"马凯玉", u"开单", u"2026-11-20", u"273.68", u"0", u"273.68", u"贰佰柒拾叁元陆角捌分"},
    // 96.4 m²; 235-217 t, 175 kWh: 57.6 + 98 + 115.68 + 10; paid five days late:
    // 281.28 × 0.003 × 5 = 4.2192, 4.22.
    {u"010110103", u"潘桂敏", u"开单", u"2026-11-25", u"281.28", u"4.22", u"285.5", u"贰佰捌拾伍元伍角整"},
    // 128.6 m²; 2044-2026 t, 312 kWh: 57.6 + 174.72 + 154.32 + 10.
    {u"010110104", u"肖峰婷", u"缴费管理", u"2026-11-19", u"396.64", u"0", u"396.64", u""},
    // 128.6 m²; 349-342 t, 252 kWh: 22.4 + 141.12 + 154.32 + 10.
    {u"010110201", u"韩俊海", u"缴费管理", u"2026-11-19", u"327.84", u"0", u"327.84", u""},
    // 96.4 m²; 2146-2128 t, 107 kWh: 57.6 + 59.92 + 115.68 + 10.
    {u"010110202", u"彭平娟", u"欠费", u"", u"243.2", u"0", u"243.2", u""},
    // Opened this period, 100 m²; first readings 515-500 t, 120 kWh: 48 + 67.2 + 120 + 10.
    {u"010220105", u"欧阳明", u"欠费", u"", u"245.2", u"0", u"245.2", u""},
};

const Household& household(QStringView number)
{
    for (const Household& h : Households)
        if (number == h.number)
            return h;
    return Households[0];
}

QString s(const char16_t* text)
{
    return QString::fromUtf16(text);
}

class DemoOfficePeriodTest : public OfficePeriodTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_NO_FATAL_FAILURE(test::makeDemoSet(dir.filePath(u"DEMO.ZQ"_s)));
        // The office's standing settings: a late fee of 0.3 % a day, and
        // bills printed to PDF files.
        db::Connection setup;
        ASSERT_FALSE(setup.openFile(dir.filePath(u"DEMO.ZQ"_s)).isError());
        ASSERT_FALSE(setup.execute(u"UPDATE MMAisSet SET FLateFeeRule='启用', FLateFeeRate=0.003").isError());
        ASSERT_FALSE(db::executeBound(setup, u"UPDATE MMBillGroup SET FPrnSetup=? WHERE FBillType='缴纳单'",
                                      {u"PRN=PDF 文件\r\nDR=自定义单据\r\nP=9\r\nW=210\r\nH=297"_s})
                         .isError());
        growOffice(setup);
        EXPECT_FALSE(setup.close().isError());
        openSession(u"DEMO.ZQ"_s);
    }
    // More householders beside the demo's, for a larger office.
    virtual void growOffice(db::Connection&) {}

    void runPeriod()
    {
        ASSERT_EQ(currentPeriod(), Period);
        using Step = void (DemoOfficePeriodTest::*)();
        for (Step step :
             {&DemoOfficePeriodTest::openHouseholderInRegister, &DemoOfficePeriodTest::enterAndAuditReadings,
              &DemoOfficePeriodTest::calculateFees, &DemoOfficePeriodTest::takePaymentsAtTheCashier,
              &DemoOfficePeriodTest::settleInThePaymentList, &DemoOfficePeriodTest::runReports,
              &DemoOfficePeriodTest::designAReportAndRunItFromTheMenu, &DemoOfficePeriodTest::carryTheUnpaidForward,
              &DemoOfficePeriodTest::closeThePeriod, &DemoOfficePeriodTest::checkTheNextPeriod}) {
            (this->*step)();
            ASSERT_FALSE(HasFatalFailure());
        }
        EXPECT_EQ(dialogs.unusedAnswers(), 0);
    }

public:
    // The steps of the period, in the office's order.

    void openHouseholderInRegister()
    {
        auto opened = open<householders::FrmHouseHolder>(u"HouseHolderPara");
        ASSERT_TRUE(opened);
        householders::FrmHouseHolder& window = *opened;
        window.toolCommand(u"立户"_s);
        ASSERT_EQ(window.mode(), u"增加"_s);
        householders::HouseholderPanel* panel = window.panel();
        type(panel->box(householders::BoxNumber), u"010220105"_s);
        EXPECT_EQ(panel->text(householders::BoxAddress), u"01区02#楼2单元0105室"_s);
        panel->setText(householders::BoxName, u"欧阳明"_s);
        QComboBox* types = panel->list(householders::ListType);
        types->setCurrentIndex(types->findText(u"01"_s, Qt::MatchStartsWith));
        emit types->activated(types->currentIndex());
        panel->setText(householders::BoxFloorArea, u"100"_s);
        window.toolCommand(u"立户"_s); // saves, then starts the next one
        window.toolCommand(u"取消"_s);
        window.close();
        EXPECT_EQ(scalar(u"SELECT 用户名称 & '|' & FHouseTypeNo & '|' & 建筑面积 & '|' & 立户日期 FROM MM用户 "
                         "WHERE 用户编号='010220105'"_s),
                  u"欧阳明|01|100|2026-11-25"_s);
        EXPECT_EQ(feeRow(u"010220105"_s, Period, {u"用户编号"_s}), u"010220105"_s);
    }

    // Opens the row in the entry window and types the values from the item
    // the editor starts on, Enter after each; keypad + saves. With carried,
    // the button 结转项 opens the carried items for the row.
    static void enterValues(feeentry::FrmDataInput& window, const QString& number, const QStringList& values,
                            bool carried = false)
    {
        type(window.headerBox(0), number);
        ASSERT_EQ(window.currentValue(u"用户编号"_s), number);
        window.toolCommand(u"修改"_s);
        if (carried)
            window.toolButton(u"结转项"_s)->click();
        QLineEdit* editor = window.valueEditor();
        ASSERT_TRUE(editor->isVisible());
        for (qsizetype i = 0; i < values.size(); ++i) {
            editor->selectAll();
            QTest::keyClicks(editor, values[i]);
            if (i + 1 < values.size())
                QTest::keyClick(editor, Qt::Key_Return);
        }
        QTest::keyClick(editor, Qt::Key_Plus, Qt::KeypadModifier); // saves and goes on to the next row
        if (carried)
            window.toolButton(u"结转项"_s)->click();
        window.toolCommand(u"取消"_s);
    }

    void enterAndAuditReadings()
    {
        {
            auto opened = open<feeentry::FrmDataInput>(u"FormArgs");
            ASSERT_TRUE(opened);
            feeentry::FrmDataInput& window = *opened;
            // A new householder's first reading is a carried item: the
            // button 结转项 opens it.
            enterValues(window, u"010220105"_s, {u"500"_s, u"515"_s, u"120"_s}, true);
            // The corrected power reading; the carried item shows locked again.
            enterValues(window, u"010110102"_s, {u"1190"_s, u"1203"_s, u"190"_s});
            window.close();
        }
        EXPECT_EQ(feeRow(u"010220105"_s, Period, {u"01"_s, u"02"_s, u"04"_s}), u"500|515|120"_s);
        EXPECT_EQ(feeRow(u"010110102"_s, Period, {u"01"_s, u"02"_s, u"04"_s}), u"1190|1203|190"_s);

        auto opened = open<feeentry::FrmDataInput>(u"FormArgs", u"审核"_s);
        ASSERT_TRUE(opened);
        feeentry::FrmDataInput& auditor = *opened;
        ASSERT_TRUE(auditor.auditMode());
        auditor.menuCommand(u"√全部记录"_s);
        EXPECT_EQ(scalar(u"SELECT Count(*) FROM 交费 WHERE 期间=%1 AND 审核<>'Y'"_s.arg(Period)), u"0"_s);
        auditor.close();
    }

    void calculateFees()
    {
        dialogs.answerMessage(ui::vbYes);
        dialogs.answerMessage(ui::vbOK);
        accountsets::CalcAllFees();
        ASSERT_EQ(dialogs.messages().back().text, u"费用数据综合计算完成！"_s);
        for (const Household& h : Households)
            EXPECT_EQ(feeRow(s(h.number), Period, {u"期初结余"_s, u"本期金额"_s, u"应缴金额"_s, u"缴纳否"_s}),
                      u"0|"_s + s(h.charges) + u"|"_s + s(h.charges) + u"|"_s)
                << qPrintable(s(h.number));
    }

    void takePaymentsAtTheCashier()
    {
        auto opened = open<payments::FrmJF>(u"JFPara");
        ASSERT_TRUE(opened);
        payments::FrmJF& window = *opened;
        dialogs.answerInput(u"2026-11-20"_s);
        window.lateDateButton()->click();
        EXPECT_EQ(window.lateDateButton()->text(), u"本期缴费期限 2026-11-20"_s);

        int bill = 0;
        for (const Household& h : Households) {
            if (s(h.how) != u"开单"_s)
                continue;
            type(window.txtField(8), s(h.payDate));
            type(window.txtField(0), s(h.number));
            ASSERT_EQ(window.txtField(1)->text(), s(h.name));
            // The boxes show amounts with their two decimals.
            EXPECT_EQ(window.txtField(9)->text(), QString::number(s(h.lateFee).toDouble(), 'f', 2))
                << qPrintable(s(h.number));
            EXPECT_EQ(window.txtField(3)->text(), QString::number(s(h.due).toDouble(), 'f', 2))
                << qPrintable(s(h.number));
            const QString pdf = dir.filePath(s(h.number) + u".pdf"_s);
            dialogs.answerFile(pdf);
            dialogs.answerMessage(ui::vbOK); // where the bill went
            QTest::keyClick(window.txtField(0), Qt::Key_Plus, Qt::KeypadModifier);
            ASSERT_EQ(window.txtField(0)->text(), QString()) << "saved, the bill emptied for the next";
            ++bill;
            EXPECT_EQ(feeRow(s(h.number), Period,
                             {u"缴纳否"_s, u"单据编号"_s, u"缴费日期"_s, u"滞纳金"_s, u"应缴金额"_s, u"实缴金额"_s,
                              u"期末结余"_s, u"收费操作人"_s}),
                      QStringList({u"Y"_s, QString::number(bill), s(h.payDate), s(h.lateFee), s(h.due), s(h.due),
                                   u"0"_s, u"ADMIN"_s})
                          .join(u'|'));
            const QString text = pdfText(pdf);
            for (const QString& expected : {s(h.name), s(h.number), s(h.inCapitals)})
                EXPECT_TRUE(text.contains(expected)) << qPrintable(expected) << "\n" << qPrintable(text);
        }
        window.close();
        // The calculation's two, then one a bill saying where it went.
        EXPECT_EQ(dialogs.messages().size(), 2u + std::size_t(bill)) << qPrintable(dialogs.messages().back().text);
        EXPECT_TRUE(dialogs.messages().back().text.startsWith(u"已写入 PDF 文件"_s));
    }

    void settleInThePaymentList()
    {
        auto opened = open<payments::FrmJFMan>(u"JFManPara");
        ASSERT_TRUE(opened);
        payments::FrmJFMan& window = *opened;
        window.toolCommand(u"修改"_s);
        for (const Household& h : Households) {
            if (s(h.how) != u"缴费管理"_s)
                continue;
            window.payDateBox()->setText(s(h.payDate));
            ASSERT_TRUE(window.seekRecord(s(h.number), u"用户编号"_s));
            window.toolCommand(u"缴纳"_s);
            EXPECT_EQ(feeRow(s(h.number), Period,
                             {u"缴纳否"_s, u"缴费日期"_s, u"滞纳金"_s, u"应缴金额"_s, u"实缴金额"_s, u"期末结余"_s}),
                      QStringList({u"Y"_s, s(h.payDate), u"0"_s, s(h.due), s(h.due), u"0"_s}).join(u'|'));
        }
        window.close();
    }

    // The report's cell of a householder's row in the named column.
    static QString reportCell(reports::FrmReport& window, const QString& number, const QString& column)
    {
        widgets::RecordsetTableModel* model = window.gridModel();
        int numberColumn = -1;
        int wanted = -1;
        for (int c = 0; c < model->columnCount(); ++c) {
            const QString caption = model->headerData(c, Qt::Horizontal).toString().trimmed();
            if (caption == u"用户编号"_s)
                numberColumn = c;
            if (caption == column)
                wanted = c;
        }
        for (int r = 0; r < model->recordCount(); ++r)
            if (numberColumn >= 0 && wanted >= 0 && model->text(r, numberColumn) == number)
                return model->text(r, wanted).trimmed();
        return u"<none>"_s;
    }

    void runReports()
    {
        for (const auto& [id, column] : {std::pair{401, u"应缴金额"_s}, std::pair{402, u"实缴金额"_s}}) {
            auto& para = session::argArray(u"RepPara");
            para[1] = u"BROWSER"_s;
            para[2] = QString::number(id);
            para[3] = QString();
            para[4] = QString();
            reports::FrmReport window;
            window.load();
            ASSERT_EQ(window.resultSlot(), u"BROWSER"_s);
            window.show();
            const QString pdf = dir.filePath(u"报表"_s + QString::number(id) + u".pdf"_s);
            dialogs.answerFile(pdf);
            // 打印 asks for the print settings first: the PDF printer, 确定.
            WhenShown<billprint::dlgPrnSetup> settings([](billprint::dlgPrnSetup& dialog) {
                QComboBox* printers = dialog.cboField(0);
                printers->setCurrentIndex(printers->findText(print::PdfPrinterName));
                EXPECT_EQ(printers->currentText(), print::PdfPrinterName);
                // The report is wider than a portrait page: on the paper's tab, landscape.
                dialog.tbsOptions()->setCurrentIndex(1);
                dialog.optOri(1)->click();
                dialog.cmd(0)->click();
            });
            dialogs.answerMessage(ui::vbOK); // where the report went
            window.runCommand(u"打印"_s);
            ASSERT_TRUE(settings.acted());
            EXPECT_EQ(dialogs.messages().back().text, u"已写入 PDF 文件“%1”。"_s.arg(pdf));
            const QStringList printed = pdfText(pdf).split(u'\n');
            for (const Household& h : Households) {
                const bool paid = s(h.how) != u"欠费"_s;
                const QString shown = reportCell(window, s(h.number), column);
                // The number as a whole word: a large office's numbers hold the demo's inside them.
                const QStringList lines = printed.filter(
                    QRegularExpression(u"(^|\\s)"_s + QRegularExpression::escape(s(h.number)) + u"(\\s|$)"_s));
                // 欠费用户明细表 lists the householders who owe, no one paid in full;
                // 缴费收据汇总表 the money collected, no one who owes.
                if ((id == 401) == paid) {
                    EXPECT_EQ(shown, u"<none>"_s) << id << qPrintable(s(h.number));
                    EXPECT_TRUE(lines.isEmpty()) << id << qPrintable(s(h.number));
                    continue;
                }
                EXPECT_EQ(shown.toDouble(), s(h.due).toDouble()) << id << qPrintable(s(h.number));
                // The printed line of the householder shows the amount due with two decimals.
                ASSERT_EQ(lines.size(), 1) << id << qPrintable(s(h.number));
                EXPECT_TRUE(lines[0].contains(s(h.name))) << qPrintable(lines[0]);
                EXPECT_TRUE(lines[0].contains(QString::number(s(h.due).toDouble(), 'f', 2))) << qPrintable(lines[0]);
            }
            EXPECT_TRUE(printed.filter(id == 401 ? u"欠费用户明细表"_s : u"缴费收据汇总表"_s).size() >= 1);
            window.close();
        }
    }

    // A report of the office's own replaces the demo's 403 on the 收费管理
    // menu: designed and saved in the designer, then run from its menu item.
    void designAReportAndRunItFromTheMenu()
    {
        startup::setProgramFolder(dir.path());
        ASSERT_EQ(schema::createPosConfig(dir.filePath(u"POS_CONFIG.ZQ"_s), QString()), QString());
        registerProgramWindows();
        auto main = std::make_unique<mainwindow::frmMain>();
        main->load();
        ASSERT_EQ(main->accountSetView(), mainwindow::AccountSetView::Started);

        // The report menu of the navigation screen's button 403: 建立报表.
        main->subGNs(mainwindow::NavigationCommand);
        session::argArray(u"RepPara")[2] = u"403"_s;
        WhenShown<reports::dlgCtSQL> designer([this](reports::dlgCtSQL& dialog) {
            dialog.txtSqlName()->setText(u"本期欠费统计表"_s);
            dialogs.answerMessage(ui::vbOK); // "报表设置已保存。"
            EXPECT_TRUE(dialog.CmdSave_Click());
            dialog.CmdOK_Click();
        });
        main->mnuMouseCreat_Click();
        ASSERT_TRUE(designer.acted());
        EXPECT_EQ(scalar(u"SELECT Example FROM OUTINI WHERE ID=403 AND Node='方案'"_s), u"本期欠费统计表"_s);
        for (QMdiSubWindow* frame : main->documentArea()->subWindowList())
            if (qobject_cast<reports::FrmReport*>(frame->widget()))
                frame->close();

        // The menu shows the new title; its item starts the report on its conditions.
        main->LoadOUTINI_Menu();
        QAction* item = nullptr;
        for (int pad = 0; pad < main->padCount(); ++pad)
            for (QAction* action : main->functionPad(pad)->actions())
                if (action->text() == u"本期欠费统计表"_s)
                    item = action;
        ASSERT_NE(item, nullptr);
        WhenShown<reports::dlgCtSQL> conditions([](reports::dlgCtSQL& dialog) {
            EXPECT_TRUE(dialog.conditionsOnly());
            dialog.CmdOK_Click();
        });
        item->trigger();
        ASSERT_TRUE(conditions.acted());
        reports::FrmReport* report = nullptr;
        for (QMdiSubWindow* frame : main->documentArea()->subWindowList())
            if (auto* shown = qobject_cast<reports::FrmReport*>(frame->widget()))
                report = shown;
        ASSERT_NE(report, nullptr);
        EXPECT_EQ(report->lblBT()->text(), u"本期欠费统计表"_s);
        EXPECT_GT(report->gridModel()->recordCount(), 0);
        main.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        startup::setProgramFolder(QString());
    }

    void carryTheUnpaidForward()
    {
        auto opened = open<payments::FrmJFMan>(u"JFManPara");
        ASSERT_TRUE(opened);
        payments::FrmJFMan& window = *opened;
        window.menuCommand(u"期间"_s + QString::number(Period)); // carrying forward works on one period
        window.toolCommand(u"修改"_s);
        dialogs.answerMessage(ui::vbOK);
        window.menuCommand(u"JF-JZ"_s);
        EXPECT_TRUE(dialogs.messages().back().text.startsWith(u"共处理 "_s))
            << qPrintable(dialogs.messages().back().text);
        window.close();
        for (const Household& h : Households) {
            if (s(h.how) == u"欠费"_s) {
                EXPECT_EQ(feeRow(s(h.number), Period, {u"缴纳否"_s, u"实缴金额"_s, u"期末结余"_s}),
                          u"Y|0|"_s + s(h.due))
                    << qPrintable(s(h.number));
            }
        }
    }

    void closeThePeriod()
    {
        auto opened = open<accountsets::dlgEndPeriod>(u"EndPeriodPara");
        ASSERT_TRUE(opened);
        accountsets::dlgEndPeriod& window = *opened;
        dialogs.answerMessage(ui::vbOK);
        window.okButton()->click();
        EXPECT_EQ(window.resultSlot(), u"OK"_s) << qPrintable(dialogs.messages().back().text);
        EXPECT_EQ(currentPeriod(), NextPeriod);
    }

    // The next period opens on the closing balances and the carried readings.
    void checkTheNextPeriod()
    {
        for (const Household& h : Households) {
            const bool carried = s(h.how) == u"欠费"_s;
            EXPECT_EQ(feeRow(s(h.number), NextPeriod, {u"期初结余"_s, u"本期金额"_s, u"缴纳否"_s}),
                      (carried ? s(h.due) : u"0"_s) + u"|0|"_s)
                << qPrintable(s(h.number));
        }
        EXPECT_EQ(feeRow(u"010220105"_s, NextPeriod, {u"01"_s}), u"515"_s);
        EXPECT_EQ(feeRow(u"010110101"_s, NextPeriod, {u"01"_s}), u"1250"_s);

        // The cashier sees the arrears as the new period's opening balance,
        // its row left unmarked until the new period is calculated.
        session::AisSetCache::instance().clear();
        ASSERT_EQ(session::loadAisSet(), "");
        auto opened = open<payments::FrmJF>(u"JFPara");
        ASSERT_TRUE(opened);
        payments::FrmJF& window = *opened;
        type(window.txtField(0), u"010110202"_s);
        ASSERT_EQ(window.bill().count(), 1);
        EXPECT_EQ(window.bill().row(0).opening.toString(), s(household(u"010110202").due));
        EXPECT_TRUE(window.bill().awaitsCalculation(0));
        EXPECT_FALSE(window.bill().payFlag(0));
        EXPECT_EQ(window.txtField(3)->text(), u"0.00"_s);
        window.close();
    }
};

// The same office grown to more householders (10,000 unless asked for
// another number): estates of ten buildings, each of two units of ten floors
// with five households a floor, all 普通住宅 of 90 m² with their readings entered.
class LargeOfficePeriodTest : public DemoOfficePeriodTest {
protected:
    // How many householders the office grows to (the benchmark asks for more).
    virtual int householders() const { return 10000; }

    void growOffice(db::Connection& connection) override
    {
        const int demo = scalar(connection, u"SELECT Count(*) FROM MM用户"_s);
        ASSERT_FALSE(connection.beginTrans().isError());
        db::PreparedStatement area, building, householder, feeRow, buildingRow;
        ASSERT_FALSE(
            connection.prepare(u"INSERT INTO MM区域 (FFlag,区号,名称,地址,概况,备注) VALUES ('Y',?,?,'','','')", area)
                .isError());
        ASSERT_FALSE(connection
                         .prepare(u"INSERT INTO MM楼座 (FFlag,楼号,名称,区号,层数,单元数,建筑面积,概况,备注,"
                                  "FHouseTypeNo) VALUES ('Y',?,?,?,10,2,9000,'','','')",
                                  building)
                         .isError());
        ASSERT_FALSE(connection
                         .prepare(u"INSERT INTO MM用户 (用户编号,用户名称,通讯地址,区号,楼号,楼层,单元,建筑面积,"
                                  "联系电话,FHouseTypeNo,房型,概况,立户日期,备注,制单人) VALUES "
                                  "(?,?,?,?,?,?,?,90,'','01','两室一厅','','2020-01-01','','ADMIN')",
                                  householder)
                         .isError());
        ASSERT_FALSE(connection
                         .prepare(db::Sql::asWritten(u"INSERT INTO IC交费 (FPeriod,用户编号,[01],[02],[04],[06]) "
                                                     "VALUES ("_s
                                                         + QString::number(Period) + u",?,100,110,50,0)"_s,
                                                     db::Sql::Written::TestPlant{}),
                                  feeRow)
                         .isError());
        ASSERT_FALSE(connection
                         .prepare(db::Sql::asWritten(u"INSERT INTO IC分摊费用 (FPeriod,区号,楼号) VALUES ("_s
                                                         + QString::number(Period) + u",?,?)"_s,
                                                     db::Sql::Written::TestPlant{}),
                                  buildingRow)
                         .isError());
        int added = demo;
        for (int a = 3; added < householders(); ++a) {
            const QString areaCode = QString::number(a).rightJustified(2, u'0');
            run(area, {areaCode, u"小区"_s + areaCode});
            for (int b = 1; b <= 10 && added < householders(); ++b) {
                const QString buildingCode = QString::number(b).rightJustified(2, u'0');
                run(building, {buildingCode, buildingCode + u"号楼"_s, areaCode});
                run(buildingRow, {areaCode, buildingCode});
                for (int unit = 1; unit <= 2; ++unit)
                    for (int floor = 1; floor <= 10; ++floor)
                        for (int room = 1; room <= 5 && added < householders(); ++room, ++added) {
                            const QString number = areaCode + buildingCode + QString::number(unit)
                                + QString::number(floor).rightJustified(2, u'0')
                                + QString::number(room).rightJustified(2, u'0');
                            run(householder, {number, u"住户"_s + number, number, areaCode, buildingCode, floor, unit});
                            run(feeRow, {number});
                        }
            }
        }
        ASSERT_FALSE(connection.commitTrans().isError());
    }

private:
    static int scalar(db::Connection& connection, const QString& sql)
    {
        db::Recordset rs;
        return rs.open(wy::db::Sql::asWritten(sql, wy::db::Sql::Written::TestPlant{}), connection).isError() || rs.eof()
            ? 0
            : int(rs.value(0).asInteger());
    }
    static void run(db::PreparedStatement& statement, const std::vector<text::Value>& values)
    {
        for (int i = 0; i < int(values.size()); ++i)
            ASSERT_FALSE(statement.bind(i, values[size_t(i)]).isError());
        const db::DbError error = statement.execute();
        ASSERT_FALSE(error.isError()) << qPrintable(error.description);
    }
};

} // namespace
} // namespace wy::app::testing
