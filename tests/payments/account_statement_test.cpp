// The statement of an account: its rows and total as the account gives them,
// its pages (the headings again on every page a long account runs onto) and
// its workbook, cell for cell.
#include "payment_set_fixture.h"
#include "payments/account_statement.h"
#include "payments/payment_save.h"
#include "platform/print/fixed_metrics.h"
#include "support/xlsx_cells.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

using namespace wy;
using namespace wy::payments;

namespace {

class AccountStatementTest : public test::PaymentSetTest {
protected:
    // Earlier paid on 2004-12-03 by 王丽 with bill 1, the current period owed on 2004-12-10.
    HouseholderAccount paidAndOwed()
    {
        addRow(Code, Earlier, "0", "200", "0", "2004-11-30");
        addRow(Code, Current, "12.34", "100", "0", "2004-12-05");
        const PaymentOutcome paid =
            savePayment(connection, {{{read(Code, Earlier), true}}, u"2004-12-03"_s, u"王丽"_s, settings});
        EXPECT_TRUE(paid.committed()) << paid.error.toStdString();
        HouseholderAccount account;
        const db::DbError error = readHouseholderAccount(connection, Code, {2004, 12, 10}, settings, account);
        EXPECT_FALSE(error.isError()) << error.description.toStdString();
        return account;
    }

    static QStringList pageTexts(const print::Page& page)
    {
        QStringList texts;
        for (const print::DrawnItem& item : page.items)
            if (item.kind == print::DrawnItem::Kind::Text)
                texts << item.text;
        return texts;
    }

    const print::testing::FixedMetrics metrics;
};

TEST_F(AccountStatementTest, ShowsEveryPeriodAndTheArrearsWithTheCashiersMoney)
{
    const StatementContent content = statementContent(paidAndOwed(), u"阳光物业"_s, u"0.00"_s);
    ASSERT_EQ(content.periodRows.size(), 2u);
    EXPECT_EQ(shownCells(content.periodRows[0], u"0.00"_s).join(u'|'),
              u"202411|0.00|200.00|1.80|201.80|201.80|2004-12-03|1|王丽"_s);
    // 112.34 and 5 days at 0.3 % of 100; the current period's paid amount in whole units.
    EXPECT_EQ(shownCells(content.periodRows[1], u"0.00"_s).join(u'|'), u"202412|12.34|100.00|1.50|113.84||未缴||"_s);
    ASSERT_EQ(content.arrearsRows.size(), 1u);
    EXPECT_EQ(shownCells(content.arrearsRows[0], u"0.00"_s).join(u'|'),
              u"202412|2004-12-05|100.00|1.50|113.84|114.00"_s);
    EXPECT_EQ(content.totalLine,
              u"欠费合计：114.00（共 1 期，应缴金额 113.84，其中滞纳金 1.50，按 2004-12-10 缴纳计）"_s);
    EXPECT_EQ(statementJobName(Code), u"对账单 O'1"_s);
}

TEST_F(AccountStatementTest, ALongAccountRunsOntoPagesEachWithItsHeadings)
{
    for (int month = 1; month <= 12; ++month)
        for (int year : {2001, 2002, 2003})
            addRow(Code, year * 100 + month, "0", "10", "0", "2004-12-31");
    HouseholderAccount account;
    ASSERT_FALSE(readHouseholderAccount(connection, Code, {2004, 12, 10}, settings, account).isError());
    const StatementContent content = statementContent(account, u"阳光物业"_s, u"0.00"_s);
    print::PageModel model;
    print::PageCollector pages(model);
    ASSERT_FALSE(layStatement(content, u"0.00"_s, pages, metrics));
    ASSERT_GE(model.pages.size(), 2u);
    for (const print::Page& page : model.pages)
        EXPECT_TRUE(pageTexts(page).contains(u"应缴金额"_s)) << "the headings on every page";
    EXPECT_TRUE(pageTexts(model.pages.front()).contains(u"对账单"_s));
    EXPECT_TRUE(pageTexts(model.pages.back()).contains(content.totalLine));
    int periodsPrinted = 0;
    for (const print::Page& page : model.pages)
        periodsPrinted += int(pageTexts(page).filter(QRegularExpression(u"^200[123]\\d\\d$"_s)).size());
    EXPECT_EQ(periodsPrinted, 2 * 36) << "each period once in the periods and once in the arrears";
}

TEST_F(AccountStatementTest, TheWorkbookHoldsThePeriodsTheArrearsAndTheTotal)
{
    const StatementContent content = statementContent(paidAndOwed(), u"阳光物业"_s, u"0.00"_s);
    const QString file = QDir(folder.path()).filePath(u"对账单.xlsx"_s);
    ASSERT_EQ(exportStatement(file, content), QString());
    const std::map<QString, test::Cell> cells = test::readSheet(file);
    const auto at = [&](const char* ref) {
        const auto it = cells.find(QString::fromLatin1(ref));
        return it == cells.end() ? u"<none>"_s : it->second.value;
    };
    EXPECT_EQ(at("A1"), u"期间"_s);
    EXPECT_EQ(at("F1"), u"实缴金额"_s);
    EXPECT_EQ(at("A2"), u"202411"_s);
    EXPECT_EQ(at("F2"), u"201.8"_s);
    EXPECT_EQ(cells.at(u"F2"_s).type, QString()) << "money as a number";
    EXPECT_EQ(at("G2"), u"2004-12-03"_s);
    EXPECT_EQ(at("G3"), u"未缴"_s);
    EXPECT_EQ(at("A5"), u"期间"_s);
    EXPECT_EQ(at("F5"), u"应收金额"_s);
    EXPECT_EQ(at("F6"), u"114"_s);
    EXPECT_EQ(at("A8"), content.totalLine);
}

} // namespace
