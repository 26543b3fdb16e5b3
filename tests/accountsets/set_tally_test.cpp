// A table's tally: the same number held by any kind counts the same (an
// engine gives money, Yes/No or a whole number in a kind of its own), rows in
// any order count the same, and one tick, one bit of a real, one character
// or byte, a second of a date, or a Null for an empty text tells.
#include "accountsets/set_tally.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::StringLiterals;

namespace wy::accountsets {
namespace {

using text::Value;

std::uint64_t checksumOf(const std::vector<std::vector<Value>>& rows)
{
    TableTally tally;
    for (const std::vector<Value>& row : rows)
        tally.addRow(row);
    return tally.checksum;
}

TEST(SetTally, OneNumberInAnyKindCountsTheSame)
{
    const std::vector<Value> kinds[] = {
        {Value(5), Value(5.0), Value(text::Currency::fromInteger(5))},
        {Value(true), Value(-1), Value(-1.0), Value(text::Currency::fromInteger(-1))},
        {Value(12.34), Value(text::Currency::fromTicks(123400))},
    };
    for (const std::vector<Value>& same : kinds)
        for (const Value& value : same)
            EXPECT_EQ(checksumOf({{value}}), checksumOf({{same.front()}})) << value.toText().toStdString();
}

TEST(SetTally, RowsInAnyOrderCountTheSame)
{
    const std::vector<Value> a{Value(1), Value(u"甲"_s)};
    const std::vector<Value> b{Value(2), Value::null()};
    EXPECT_EQ(checksumOf({a, b}), checksumOf({b, a}));
    EXPECT_NE(checksumOf({a, b}), checksumOf({a, a}));
}

TEST(SetTally, OneSmallChangeTells)
{
    const QDateTime noon(QDate(2026, 12, 16), QTime(12, 0, 0));
    const std::pair<Value, Value> changes[] = {
        {Value(text::Currency::fromTicks(922337203685477580)), Value(text::Currency::fromTicks(922337203685477579))},
        {Value(2.7), Value(std::nextafter(2.7, 3.0))},
        {Value(double(2.7f)), Value(double(std::nextafter(2.7f, 3.0f)))},
        {Value(u"户号0001"_s), Value(u"户号0002"_s)},
        {Value(u""_s), Value::null()},
        {Value(QByteArray("\x00\x01", 2)), Value(QByteArray("\x00\x02", 2))},
        {Value(noon), Value(noon.addSecs(1))},
        {Value(1), Value(u"1"_s)},
    };
    for (const auto& [before, after] : changes)
        EXPECT_NE(checksumOf({{Value(7), before}}), checksumOf({{Value(7), after}})) << before.toText().toStdString();
    // A value moved to another column is another row.
    EXPECT_NE(checksumOf({{Value(1), Value::null()}}), checksumOf({{Value::null(), Value(1)}}));
}

} // namespace
} // namespace wy::accountsets
