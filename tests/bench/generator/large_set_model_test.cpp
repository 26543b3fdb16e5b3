/*
 * Exercises the in-memory model that large benchmark sets are written from, with no database
 * involved. A test builds a LargeSetModel from a small spec and then looks at its periods, its fee
 * items or the fee rows of one householder after another. The BillCounters object is handed to
 * feeRows again and again, so the bill numbers it deals out run on across householders; a model's
 * rows must therefore be asked for with that model's own counters.
 */
#include "generator/large_set_model.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace Qt::StringLiterals;

namespace wy::bench {
namespace {

using text::Currency;

// Fourteen periods are the least that reach from February 2025 back to January 2024. The seed is
// the one parameter, so specs made here differ in nothing else.
LargeSetSpec smallModelSpec(std::uint64_t seed = 7)
{
    LargeSetSpec spec;
    spec.householders = 250;
    spec.feeItems = 20;
    spec.periods = 14;
    spec.currentPeriod = 202502;
    spec.seed = seed;
    return spec;
}

TEST(LargeSetModel, PeriodsRunBackAcrossTheYearEnd)
{
    const LargeSetModel model(smallModelSpec());
    ASSERT_EQ(model.periods().size(), 14u);
    // Two months of 2025 and the twelve of 2024 make 14, so the list starts at 202401, and index
    // 11 is the December just before the year changes.
    EXPECT_EQ(model.periods().front(), 202401);
    EXPECT_EQ(model.periods()[11], 202412);
    EXPECT_EQ(model.periods().back(), 202502);
}

TEST(LargeSetModel, OneSeedGivesOneSetAndAnotherSeedAnother)
{
    const LargeSetModel a(smallModelSpec(7)), b(smallModelSpec(7)), c(smallModelSpec(8));
    // Separate counters keep the models from advancing one another's bill numbers; with a shared
    // object the billNo comparison of a and b would fail.
    BillCounters ca(a.periods()), cb(b.periods()), cc(c.periods());
    bool differs = false;
    for (int i = 0; i < 50; ++i) {
        const Householder ha = a.householder(i), hb = b.householder(i), hc = c.householder(i);
        EXPECT_EQ(ha.no, hb.no);
        EXPECT_EQ(ha.name, hb.name);
        EXPECT_EQ(ha.floorArea, hb.floorArea);
        EXPECT_EQ(ha.no, hc.no); // numbers follow the position, not the seed
        const auto ra = a.feeRows(i, ca), rb = b.feeRows(i, cb), rc = c.feeRows(i, cc);
        for (std::size_t p = 0; p < ra.size(); ++p) {
            EXPECT_EQ(ra[p].items, rb[p].items);
            EXPECT_EQ(ra[p].billNo, rb[p].billNo);
            // Single values may agree by chance under two seeds, so one difference anywhere in the
            // 50 householders is enough.
            differs = differs || ra[p].items != rc[p].items;
        }
        differs = differs || ha.name != hc.name;
    }
    EXPECT_TRUE(differs);
}

TEST(LargeSetModel, FeeItemsAreWholeGroupsFilledUpWithAmounts)
{
    // The counts cover the empty list, sizes that may end in the middle of a group, and 99, the
    // last one whose codes still fit two digits.
    for (int count : {0, 1, 3, 17, 20, 40, 99}) {
        const auto items = largeSetFeeItems(count);
        ASSERT_EQ(int(items.size()), count);
        QSet<QString> codes;
        for (std::size_t i = 0; i < items.size(); ++i) {
            const FeeItemDef& item = items[i];
            // Codes are the one-based position padded to two digits: index 0 gives 01, index 98
            // gives 99.
            EXPECT_EQ(item.code, u"%1"_s.arg(i + 1, 2, 10, QChar(u'0')));
            codes.insert(item.code);
            if (item.kind == ItemKind::MeterPrevious) {
                // A previous reading needs its current reading and at least one further item
                // behind it, so a group cut off by the count fails here. The assertion also guards
                // the access to i + 1 below.
                ASSERT_LT(i + 2, items.size());
                EXPECT_EQ(items[i + 1].kind, ItemKind::MeterCurrent);
                EXPECT_EQ(item.carryExpression, u'[' + items[i + 1].code + u']');
            }
            // A negative source means the item has none. Otherwise it is an index into items, and
            // the expression must name that item's code in brackets.
            if (item.source >= 0) {
                EXPECT_TRUE(item.valueExpression.contains(u'[' + items[item.source].code + u']'));
            }
            EXPECT_EQ(item.payable, item.dataType == u"货币"_s);
        }
        EXPECT_EQ(codes.size(), count);
    }
}

// The rows obey the rules of the fee calculation, the period-end closing and
// payment, so that benchmarks meet data the program could have written.
TEST(LargeSetModel, RowsKeepTheBalanceAndReadingRules)
{
    const LargeSetModel model(smallModelSpec());
    // One object serves the whole loop, since bill numbers have to be unique across householders,
    // not just within one.
    BillCounters counters(model.periods());
    QSet<QPair<int, int>> bills;
    const auto& items = model.items();
    for (int i = 0; i < model.spec().householders; ++i) {
        const auto rows = model.feeRows(i, counters);
        ASSERT_EQ(rows.size(), model.periods().size());
        for (std::size_t p = 0; p < rows.size(); ++p) {
            const FeeRow& row = rows[p];
            Currency payable;
            for (std::size_t k = 0; k < items.size(); ++k) {
                if (items[k].payable && row.items[k])
                    payable = payable.plus(Currency::fromDouble(*row.items[k])).value();
                // The first period has no earlier row to carry from. Both sides are optionals, so
                // two missing readings also count as equal.
                if (items[k].kind == ItemKind::MeterPrevious && p > 0) {
                    EXPECT_EQ(row.items[k], rows[p - 1].items[k + 1]);
                }
                // The previous reading sits directly before the current one, hence k - 1. Equal
                // readings, meaning no consumption, are allowed.
                if (items[k].kind == ItemKind::MeterCurrent) {
                    EXPECT_GE(*row.items[k], *row.items[k - 1]);
                }
            }
            EXPECT_EQ(row.charge, payable);
            EXPECT_EQ(row.opening, p == 0 ? Currency() : rows[p - 1].closing);
            EXPECT_EQ(row.due, row.opening.plus(row.charge).value().rounded(2));
            EXPECT_EQ(row.closing, row.due.minus(row.toPay));
            // A payment may leave a small remainder of up to 0.05 in either direction; the 1e-9
            // absorbs the error of the conversion to double.
            EXPECT_LT(std::abs(row.closing.toDouble()), 0.05 + 1e-9);
            if (row.paid) {
                EXPECT_GE(row.payingPeriod, row.period);
                // Periods are year * 100 + month, so a payment on a day in February 2025 belongs
                // to 202502.
                EXPECT_EQ(row.paidOn.year() * 100 + row.paidOn.month(), row.payingPeriod);
                // The key is the pair, because the same bill number may occur again in another
                // paying period.
                EXPECT_FALSE(bills.contains({row.payingPeriod, row.billNo}));
                bills.insert({row.payingPeriod, row.billNo});
            } else {
                EXPECT_EQ(row.payingPeriod, -1);
            }
        }
    }
    // Guards against a model in which no bill falls in the current period, where the uniqueness
    // check would prove little.
    EXPECT_GT(counters.last(model.periods().back()), 0);
}

} // namespace
} // namespace wy::bench
