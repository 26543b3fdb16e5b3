/*
 * Checks that rows encoded into bytes and kept in a store decode to the same cells, and that an
 * order of rows turns runs of rows into runs of positions and back. In the store's tests a
 * RowEncoder gathers one row's cells, the store files the row under an id counted from 0, and
 * decode reads the cells from the pointer data() gives, told how many to expect. Rows can also be
 * made pending first and receive their bytes later through adopt; until then data() gives null for
 * them.
 */
#include "platform/db/engine/row_store.h"

#include "platform/db/engine/field_values.h"
#include "platform/db/engine/row_order.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace wy::db {
namespace {

TEST(RowStore, GivesBackEveryValueAsEncoded)
{
    const std::string shortText = "用户";
    const std::string longText(200000, 'x'); // larger than a block, length of three varint bytes
    // Texts of up to ShortTextLimit - 1 bytes carry their length in the tag.
    const int lengths[] = {200000, 130, ShortTextLimit - 1, ShortTextLimit};
    // The length is given because the first byte is zero: built from the pointer alone, the string
    // would end there and be empty.
    const std::string blob("\0\1\2", 3);
    RowStore store;
    RowEncoder row;
    // Values at or just past the ends of 8, 16, 32 and 64 bits, so that a width chosen one step
    // too narrow shows as a changed number.
    const std::int64_t integers[] = {0,         -1,       127, -128, 128, 32767, -32769, 2147483647, -2147483648LL - 1,
                                     INT64_MAX, INT64_MIN};
    for (int copy = 0; copy < 200; ++copy) {
        // The encoder is reused, so without this each row would begin with the cells of the rows
        // before it.
        row.clear();
        for (std::int64_t n : integers)
            row.addInteger(n);
        row.addNull();
        row.addReal(-0.5);
        row.addText(shortText.data(), static_cast<int>(shortText.size()));
        row.addText("", 0);
        row.addText(longText.data(), lengths[copy % 4]);
        row.addBlob(blob.data(), static_cast<int>(blob.size()));
        ASSERT_EQ(store.append(row), RowStore::RowId(copy));
    }
    std::vector<RawCell> cells;
    // Ids 0 to 3 take the four text lengths in turn; 199 is the last row, and 199 % 4 = 3 gives it
    // the length ShortTextLimit.
    for (RowStore::RowId id : {0u, 1u, 2u, 3u, 199u}) {
        // 17 cells: 11 integers, a Null, a real, three texts and a blob.
        RowStore::decode(store.data(id), 17, cells);
        for (int i = 0; i < 11; ++i) {
            EXPECT_EQ(cells[i].kind, RawCell::Kind::Integer);
            EXPECT_EQ(cells[i].integer, integers[i]);
        }
        EXPECT_EQ(cells[11].kind, RawCell::Kind::Null);
        EXPECT_EQ(cells[12].real, -0.5);
        EXPECT_EQ(std::string(cells[13].bytes, cells[13].size), shortText);
        // An empty text must stay a text of size 0 and not turn into a Null.
        EXPECT_EQ(cells[14].kind, RawCell::Kind::Text);
        EXPECT_EQ(cells[14].size, 0);
        EXPECT_EQ(cells[15].kind, RawCell::Kind::Text);
        EXPECT_EQ(cells[15].size, lengths[id % 4]);
        EXPECT_EQ(std::string(cells[15].bytes, cells[15].size), longText.substr(0, cells[15].size));
        EXPECT_EQ(cells[16].kind, RawCell::Kind::Blob);
        EXPECT_EQ(std::string(cells[16].bytes, cells[16].size), blob);
    }
}

// 214748.3647 is 2147483647 ten-thousandths, the largest signed 32-bit number, and 214748.3648 is
// one more; its negative is the smallest, so both ends of that range are tried.
TEST(RowStore, GivesBackEveryRealExactly)
{
    // Money with four decimals is held shorter; every real must read back bit
    // for bit, and as the money read from the real itself.
    const double reals[] = {
        0.0,         -0.0,  1.25,         -12345.6789,   0.1,     0.0001,   1e-5,   -0.0001,         214748.3647,
        214748.3648, 1e300, -214748.3648, -2147483648.0, 1.0 / 3, 99999.99, 1e-310, 3.14159265358979};
    RowEncoder row;
    for (double value : reals)
        row.addReal(value);
    RowStore store;
    std::vector<RawCell> cells;
    RowStore::decode(store.data(store.append(row)), static_cast<int>(std::size(reals)), cells);
    for (std::size_t i = 0; i < std::size(reals); ++i) {
        EXPECT_EQ(cells[i].kind, RawCell::Kind::Real);
        // Compared by bytes because == holds 0.0 and -0.0 equal and would miss a lost sign.
        EXPECT_EQ(std::memcmp(&cells[i].real, &reals[i], sizeof(double)), 0) << reals[i];
        EXPECT_EQ(fieldValueOfCell(cells[i], AdoType::Currency), text::Value(text::Currency::fromDouble(reals[i])))
            << reals[i];
    }
}

// Runs of rows become runs of positions and back, clamped to the rows made:
// runs that meet join, a run past the last row names none.
TEST(RowOrder, RunsOfRowsAndOfPositionsAgree)
{
    RowOrder order;
    order.makeThrough(20);
    // Runs of rows name their first and last row; runs of positions end one past the last. So rows
    // {2, 5} become positions {2, 6}.
    struct Case {
        RowOrder::Runs rows;
        RowOrder::Runs positions;
    };
    const Case cases[] = {
        {{{0, 19}}, {{0, 20}}},
        {{{2, 5}}, {{2, 6}}},
        {{{0, 2}, {3, 8}}, {{0, 9}}},
        {{{0, 2}, {5, 8}}, {{0, 3}, {5, 9}}},
        {{{-3, 1}}, {{0, 2}}},
        {{{19, 40}}, {{19, 20}}},
        {{{25, 30}}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(order.positionsOf(c.rows), c.positions);
        // Counted from the expected positions, so that countIn must clamp too: rows {-3, 1} count
        // 2, {19, 40} count 1 and {25, 30} count 0.
        long long count = 0;
        for (const auto& [begin, end] : c.positions)
            count += end - begin;
        EXPECT_EQ(order.countIn(c.rows), count);
    }
    // Tries all 210 pairs with from <= to; there and back must give one run, however rowsBetween
    // splits it.
    for (int from = 0; from < order.size(); ++from)
        for (int to = from; to < order.size(); ++to)
            ASSERT_EQ(order.positionsOf(order.rowsBetween(from, to)), (RowOrder::Runs{{from, to + 1}}))
                << from << ' ' << to;
    EXPECT_TRUE(order.rowsBetween(5, 4).empty());
    // A row past the last gets the position one past the end, here 20, which contains() refuses.
    EXPECT_EQ(order.positionOf(25), 20);
    EXPECT_FALSE(order.contains(20));
}

// Rows fetched a page at a time far apart, let go of and fetched again read
// their own cells; a row let go of reads as not known.
TEST(RowStore, KeepsCellsOfRowsAdoptedFarApart)
{
    RowStore store;
    store.appendPending(100000);
    // Holds the adopted bytes until the test ends. When the outer vector grows, the inner ones are
    // moved and their buffers stay where they are, so pointers already given to adopt remain good.
    std::vector<std::vector<std::uint8_t>> pages;
    const std::vector<RowStore::RowId> rows = {0, 1, 1023, 1024, 50000, 99999};
    for (const RowStore::RowId row : rows) {
        RowEncoder encoder;
        encoder.addInteger(row);
        const auto bytes = encoder.bytes();
        pages.emplace_back(bytes.begin(), bytes.end());
        store.adopt(row, pages.back().data());
    }
    std::vector<RawCell> cells;
    for (const RowStore::RowId row : rows) {
        RowStore::decode(store.data(row), 1, cells);
        EXPECT_EQ(cells[0].integer, row);
    }
    EXPECT_EQ(store.data(2), nullptr);
    EXPECT_EQ(store.data(70000), nullptr);
    // Rows 1 and 1024 each have an adopted neighbour, 0 and 1023; letting go of one row must not
    // take the next one's cells along.
    store.release(1);
    store.release(1024);
    EXPECT_EQ(store.data(1), nullptr);
    EXPECT_EQ(store.data(1024), nullptr);
    RowStore::decode(store.data(1023), 1, cells);
    EXPECT_EQ(cells[0].integer, 1023);
    RowEncoder added;
    added.addText("new", 3);
    // Pending rows use up ids 0 to 99999, and released ones keep theirs, so the appended row is
    // 100000 and the size 100001.
    EXPECT_EQ(store.append(added), RowStore::RowId(100000));
    EXPECT_EQ(store.size(), 100001u);
}

} // namespace
} // namespace wy::db
