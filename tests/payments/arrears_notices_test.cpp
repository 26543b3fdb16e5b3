// Arrears notices laid onto pages: one for each householder in arrears, in
// order, three or two to a page, each with its periods, total, the office's
// line and the date; the count and total of a counting pass equal to those
// laid; a run cancelled midway hands over no page after the 取消.
#include "payment_set_fixture.h"
#include "payments/arrears_notices.h"
#include "platform/print/fixed_metrics.h"

using namespace Qt::StringLiterals;

using namespace wy;
using namespace wy::payments;

namespace {

class ArrearsNoticesTest : public test::PaymentSetTest {
protected:
    // Seven householders A1…A7 who owe 10, 20, … 70 of the current period
    // (deadline 2004-12-31), one of them an earlier period too.
    void SetUp() override
    {
        PaymentSetTest::SetUp();
        for (int i = 1; i <= 7; ++i) {
            const QString code = u"A"_s + QString::number(i);
            addHouseholder(code, u"住户"_s + QString::number(i));
            addRow(code, Current, "0", QByteArray::number(10 * i).constData(), "0", "2004-12-31");
        }
        addRow(u"A3"_s, Earlier, "0", "100", "0", "2004-11-30");
        request.onDate = {2004, 12, 10};
        request.office = u"阳光物业"_s;
        request.ownText = u"请于本月底前到物业服务中心缴纳。"_s;
    }

    struct Laid {
        NoticeRun run;
        std::vector<QStringList> pages;
    };

    Laid lay(const NoticeProgress& goOn = {})
    {
        print::PageModel model;
        print::PageCollector pages(model);
        Laid laid;
        print::PrintError pageError;
        const db::DbError error = layNotices(connection, request, settings, pages, goOn, laid.run, pageError, metrics);
        EXPECT_FALSE(error.isError()) << error.description.toStdString();
        EXPECT_FALSE(pageError) << pageError.message.toStdString();
        for (const print::Page& page : model.pages) {
            QStringList texts;
            for (const print::DrawnItem& item : page.items)
                if (item.kind == print::DrawnItem::Kind::Text)
                    texts << item.text;
            laid.pages.push_back(texts);
        }
        return laid;
    }

    static QStringList householdersOn(const QStringList& page)
    {
        return page.filter(u"用户编号："_s).replaceInStrings(QRegularExpression(u"^用户编号：(\\S+).*$"_s), u"\\1"_s);
    }

    NoticeRequest request;
    const print::testing::FixedMetrics metrics;
};

TEST_F(ArrearsNoticesTest, OneNoticeEachThreeOrTwoToAPageInOrder)
{
    struct Case {
        int perPage;
        std::vector<QStringList> pages;
    } const cases[] = {
        {3, {{u"A1"_s, u"A2"_s, u"A3"_s}, {u"A4"_s, u"A5"_s, u"A6"_s}, {u"A7"_s}}},
        {2, {{u"A1"_s, u"A2"_s}, {u"A3"_s, u"A4"_s}, {u"A5"_s, u"A6"_s}, {u"A7"_s}}},
    };
    for (const Case& c : cases) {
        request.perPage = c.perPage;
        const Laid laid = lay();
        ASSERT_EQ(laid.pages.size(), c.pages.size()) << c.perPage;
        for (std::size_t p = 0; p < c.pages.size(); ++p) {
            EXPECT_EQ(householdersOn(laid.pages[p]), c.pages[p]) << c.perPage << " page " << p;
            EXPECT_EQ(laid.pages[p].count(request.ownText), c.pages[p].size()) << "the office's line on each notice";
            EXPECT_EQ(laid.pages[p].count(u"通知日期：2004-12-10"_s), c.pages[p].size());
        }
        EXPECT_EQ(laid.run.notices, 7);
        // 280 of this period, 100 + 10 days × 0.3 % of 100 of the earlier one.
        EXPECT_EQ(noticesDoneNote(laid.run, u"0.00"_s), u"已生成 7 张催缴通知单，欠费合计 383.00。"_s);
    }
    EXPECT_EQ(noticesJobName(7, request.onDate), u"催缴通知单 7 张 2004-12-10"_s);
}

TEST_F(ArrearsNoticesTest, TheNoticeShowsEachPeriodOwedAndItsTotal)
{
    request.filter.least = money("100");
    const Laid laid = lay();
    ASSERT_EQ(laid.pages.size(), 1u);
    const QStringList& page = laid.pages[0];
    EXPECT_EQ(householdersOn(page), QStringList{u"A3"_s}) << "the only one owing 100 or more";
    for (const QString& text : {u"阳光物业"_s, u"催缴通知单"_s, u"202411"_s, u"2004-11-30"_s, u"3.00"_s, u"103.00"_s,
                                u"202412"_s, u"30.00"_s, u"欠费合计：133.00（其中滞纳金 3.00，计至 2004-12-10）"_s})
        EXPECT_TRUE(page.contains(text)) << qPrintable(text) << "\n" << qPrintable(page.join(u'\n'));
}

// A period the calculation charged at 0 asks nothing: it is on no notice, and
// a householder with nothing else unpaid gets none.
TEST_F(ArrearsNoticesTest, APeriodChargedAtZeroIsOnNoNotice)
{
    addHouseholder(u"Z"_s, u"零户"_s);
    addRow(u"Z"_s, Current, "0", "0", "0", "2004-11-30");
    addRow(u"A1"_s, Earlier, "0", "0", "0", "2004-11-30");
    exec(u"UPDATE IC交费 SET FCalculated=-1");
    const Laid laid = lay();
    EXPECT_EQ(laid.run.notices, 7);
    QStringList texts;
    for (const QStringList& page : laid.pages)
        texts << page;
    EXPECT_FALSE(texts.join(u'\n').contains(u"零户"_s));
    EXPECT_EQ(texts.count(u"202411"_s), 1) << "A3's earlier period alone";
}

TEST_F(ArrearsNoticesTest, TheCountingPassAgreesAndACancelledRunHandsOverNoFurtherPage)
{
    NoticeRun counted;
    ASSERT_FALSE(countNotices(connection, request, settings, {}, counted).isError());
    const Laid whole = lay();
    EXPECT_EQ(counted.notices, whole.run.notices);
    EXPECT_EQ(counted.owed.paid, whole.run.owed.paid);
    EXPECT_EQ(counted.owed.lateFee, whole.run.owed.lateFee);

    const Laid cancelled = lay([](int done) { return done < 4; });
    EXPECT_TRUE(cancelled.run.cancelled);
    EXPECT_EQ(cancelled.run.notices, 4);
    ASSERT_EQ(cancelled.pages.size(), 1u) << "the full first page only";
    EXPECT_EQ(householdersOn(cancelled.pages[0]), (QStringList{u"A1"_s, u"A2"_s, u"A3"_s}));
}

TEST(NoticeText, TheOfficesLineIsKeptAsOneLine)
{
    EXPECT_EQ(oneLine(u"  请按时缴费。\r\nPRN=x  "_s), u"请按时缴费。 PRN=x"_s);
}

} // namespace
