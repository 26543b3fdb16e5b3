// The statement of an account: its rows and total as the account gives them
// (a period charged at 0 owing nothing), its pages (the headings again on
// every page a long account runs onto, whose it is, the date and the page's
// number at every foot) and its workbook, cell for cell.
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

// Builds accounts in the fixture's database and reads them back, so the statements are made from
// what the account calculation really gives.
class AccountStatementTest : public test::PaymentSetTest {
protected:
    // Earlier paid on 2004-12-03 by 王丽 with bill 1, the current period owed on 2004-12-10.
    HouseholderAccount paidAndOwed()
    {
        addRow(Code, Earlier, "0", "200", "0", "2004-11-30");
        addRow(Code, Current, "12.34", "100", "0", "2004-12-05");
        // Paid three days after the deadline of 2004-11-30, which adds a late fee of 200 × 0.3 % ×
        // 3 = 1.80.
        const PaymentOutcome paid =
            savePayment(connection, {{{read(Code, Earlier), true}}, u"2004-12-03"_s, u"王丽"_s, settings});
        EXPECT_TRUE(paid.committed()) << paid.error.toStdString();
        HouseholderAccount account;
        // The reading date sets the late fee of what is still owed: 2004-12-10 is 5 days after the
        // current period's deadline.
        const db::DbError error = readHouseholderAccount(connection, Code, {2004, 12, 10}, settings, account);
        EXPECT_FALSE(error.isError()) << error.description.toStdString();
        return account;
    }

    // Collects the texts of a page in the order they were drawn and leaves out other items.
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
    // The rows are indexed below, so a wrong number has to end the test here.
    ASSERT_EQ(content.periodRows.size(), 2u);
    EXPECT_EQ(shownCells(content.periodRows[0], u"0.00"_s).join(u'|'),
              u"202411|0.00|200.00|1.80|201.80|201.80|2004-12-03|0000000001|王丽"_s)
        << "the bill number as the printed bill gives it";
    // 112.34 and 5 days at 0.3 % of 100; the current period's paid amount in whole units.
    EXPECT_EQ(shownCells(content.periodRows[1], u"0.00"_s).join(u'|'), u"202412|12.34|100.00|1.50|113.84||未缴||"_s);
    ASSERT_EQ(content.arrearsRows.size(), 1u);
    // The due amount is 12.34 + 100.00 + 1.50 = 113.84, and the amount to pay is that in whole
    // units, 114.00. The 12.34 bears no late fee.
    EXPECT_EQ(shownCells(content.arrearsRows[0], u"0.00"_s).join(u'|'),
              u"202412|2004-12-05|100.00|1.50|113.84|114.00"_s);
    // The total uses the rounded 114.00, while the due amount in the brackets keeps its cents.
    EXPECT_EQ(content.totalLine,
              u"欠费合计：114.00（共 1 期，应缴金额 113.84，其中滞纳金 1.50，按 2004-12-10 缴纳计）"_s);
    EXPECT_EQ(statementJobName(Code), u"对账单 O'1"_s);
}

// A period the calculation charged at 0 is unpaid but asks nothing: it is no
// period owed, alone or beside one that is.
TEST_F(AccountStatementTest, APeriodChargedAtZeroIsNotOwed)
{
    addRow(Code, Earlier, "0", "0", "0", "2004-11-30");
    // The update has no condition and marks every row there is. The current period is added only
    // afterwards, so it stays unmarked.
    exec(u"UPDATE IC交费 SET FCalculated=-1");
    HouseholderAccount account;
    ASSERT_FALSE(readHouseholderAccount(connection, Code, {2004, 12, 10}, settings, account).isError());
    ASSERT_EQ(account.periods.size(), 1u);
    // Unpaid and owed are separate: a period charged at 0 was not paid, yet it must not appear in
    // the arrears.
    EXPECT_TRUE(account.periods[0].unpaid);
    EXPECT_FALSE(account.periods[0].owed);
    StatementContent content = statementContent(account, u"阳光物业"_s, u"0.00"_s);
    EXPECT_EQ(content.totalLine, u"截至 2004-12-10 无欠费。"_s);
    EXPECT_TRUE(content.arrearsRows.empty());

    // The deadline lies after the reading date, so the period is owed without a late fee.
    addRow(Code, Current, "0", "100", "0", "2004-12-31");
    ASSERT_FALSE(readHouseholderAccount(connection, Code, {2004, 12, 10}, settings, account).isError());
    content = statementContent(account, u"阳光物业"_s, u"0.00"_s);
    EXPECT_EQ(content.totalLine,
              u"欠费合计：100.00（共 1 期，应缴金额 100.00，其中滞纳金 0.00，按 2004-12-10 缴纳计）"_s);
    // The zero period is still in the account, but only the current one may reach the arrears.
    ASSERT_EQ(content.arrearsRows.size(), 1u);
    EXPECT_EQ(content.arrearsRows[0][0].toText(), u"202412"_s);
}

TEST_F(AccountStatementTest, ALongAccountRunsOntoPagesEachWithItsHeadings)
{
    // Twelve months in three years give 36 periods, enough to fill more than a page. The months
    // are the outer loop, so the rows are not added in period order.
    for (int month = 1; month <= 12; ++month)
        for (int year : {2001, 2002, 2003})
            addRow(Code, year * 100 + month, "0", "10", "0", "2004-12-31");
    HouseholderAccount account;
    ASSERT_FALSE(readHouseholderAccount(connection, Code, {2004, 12, 10}, settings, account).isError());
    const StatementContent content = statementContent(account, u"阳光物业"_s, u"0.00"_s);
    print::PageModel model;
    print::PageCollector pages(model);
    ASSERT_FALSE(layStatement(content, u"0.00"_s, pages, metrics));
    // On a single page the checks for repeated headings and feet would prove nothing. The exact
    // number of pages is left open.
    ASSERT_GE(model.pages.size(), 2u);
    const QString whose = u"对账单    用户编号：O'1    用户名称：O'Neil    截至日期：2004-12-10"_s;
    const int count = int(model.pages.size());
    for (int p = 0; p < count; ++p) {
        const QStringList texts = pageTexts(model.pages[size_t(p)]);
        EXPECT_TRUE(texts.contains(u"应缴金额"_s)) << "the headings on every page";
        EXPECT_TRUE(texts.contains(whose)) << "whose and the date on page " << p + 1;
        // Each foot names its own page and the number of all pages, so the total has to be known
        // by the time the first foot is complete.
        EXPECT_TRUE(texts.contains(u"第 %1 页 共 %2 页"_s.arg(p + 1).arg(count))) << qPrintable(texts.join(u'\n'));
    }
    // The title is looked for on the first page and the total on the last, where the account ends.
    EXPECT_TRUE(pageTexts(model.pages.front()).contains(u"对账单"_s));
    EXPECT_TRUE(pageTexts(model.pages.back()).contains(content.totalLine));
    int periodsPrinted = 0;
    // The pattern has to match a whole text and only the years 2001 to 2003, so deadlines such as
    // 2004-12-31 are not counted as periods.
    for (const print::Page& page : model.pages)
        periodsPrinted += int(pageTexts(page).filter(QRegularExpression(u"^200[123]\\d\\d$"_s)).size());
    EXPECT_EQ(periodsPrinted, 2 * 36) << "each period once in the periods and once in the arrears";
}

TEST_F(AccountStatementTest, TheWorkbookSaysWhoseAndHoldsThePeriodsTheArrearsAndTheTotal)
{
    // One paid and one owed period fix the layout: headings in row 7, periods in 8 and 9, arrears
    // headings in 11, their one row in 12 and the total in 14. Another period would shift the rows
    // below it.
    const StatementContent content = statementContent(paidAndOwed(), u"阳光物业"_s, u"0.00"_s);
    const QString file = QDir(folder.path()).filePath(u"对账单.xlsx"_s);
    ASSERT_EQ(exportStatement(file, content, u"#,##0.00"_s), QString());
    const std::map<QString, test::Cell> cells = test::readSheet(file);
    const std::vector<test::Style> styles = test::readStyles(file);
    const auto at = [&](const char* ref) {
        const auto it = cells.find(QString::fromLatin1(ref));
        return it == cells.end() ? u"<none>"_s : it->second.value;
    };
    // Follows the cell's style number into the list of styles. Unlike the value lookup above, this
    // one throws when the cell does not exist.
    const auto formatAt = [&](const char* ref) {
        return styles.at(std::size_t(cells.at(QString::fromLatin1(ref)).style)).format;
    };
    // Whose, where and on which date, under the office's line.
    const struct {
        const char* ref;
        QString value;
    } top[] = {{"A1", u"阳光物业"_s}, {"A2", u"对账单"_s},   {"A3", u"用户编号"_s},
               {"B3", u"O'1"_s},      {"C3", u"用户名称"_s}, {"D3", u"O'Neil"_s},
               {"A4", u"区域"_s},     {"C4", u"楼座"_s},     {"A5", u"截至日期"_s}};
    for (const auto& cell : top)
        EXPECT_EQ(at(cell.ref), cell.value) << cell.ref;
    // Workbook dates are day numbers with a date format on top, so both the number and the format
    // are checked.
    EXPECT_EQ(at("B5"), QString::number(38331)) << "2004-12-10 as a date";
    EXPECT_EQ(formatAt("B5"), u"yyyy-mm-dd"_s);

    EXPECT_EQ(at("A7"), u"期间"_s);
    EXPECT_EQ(at("F7"), u"实缴金额"_s);
    EXPECT_EQ(at("A8"), u"202411"_s);
    EXPECT_EQ(at("F8"), u"201.8"_s);
    // A cell without a type is a number by default; the format adds the final zero, so 201.8 is
    // shown as 201.80.
    EXPECT_EQ(cells.at(u"F8"_s).type, QString()) << "money as a number";
    EXPECT_EQ(formatAt("F8"), u"#,##0.00"_s) << "in the money format";
    EXPECT_EQ(at("G8"), QString::number(38324)) << "2004-12-03 as a date";
    EXPECT_EQ(formatAt("G8"), u"yyyy-mm-dd"_s);
    // The leading zeros show that the bill number is kept as text, since a number would be stored
    // as 1.
    EXPECT_EQ(at("H8"), u"0000000001"_s);
    // The column holds the payment date for a paid period and this word for an unpaid one.
    EXPECT_EQ(at("G9"), u"未缴"_s);
    EXPECT_EQ(at("A11"), u"期间"_s);
    EXPECT_EQ(at("F11"), u"应收金额"_s);
    EXPECT_EQ(at("F12"), u"114"_s);
    // The workbook repeats the statement's own total line, so paper and file cannot give different
    // wording.
    EXPECT_EQ(at("A14"), content.totalLine);
}

} // namespace
