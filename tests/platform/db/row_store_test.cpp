#include "platform/db/engine/row_store.h"

#include "platform/db/engine/field_values.h"
#include "platform/db/engine/row_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <numeric>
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
    const std::string blob("\0\1\2", 3);
    RowStore store;
    RowEncoder row;
    const std::int64_t integers[] = {0,         -1,       127, -128, 128, 32767, -32769, 2147483647, -2147483648LL - 1,
                                     INT64_MAX, INT64_MIN};
    for (int copy = 0; copy < 200; ++copy) {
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
    for (RowStore::RowId id : {0u, 1u, 2u, 3u, 199u}) {
        RowStore::decode(store.data(id), 17, cells);
        for (int i = 0; i < 11; ++i) {
            EXPECT_EQ(cells[i].kind, RawCell::Kind::Integer);
            EXPECT_EQ(cells[i].integer, integers[i]);
        }
        EXPECT_EQ(cells[11].kind, RawCell::Kind::Null);
        EXPECT_EQ(cells[12].real, -0.5);
        EXPECT_EQ(std::string(cells[13].bytes, cells[13].size), shortText);
        EXPECT_EQ(cells[14].kind, RawCell::Kind::Text);
        EXPECT_EQ(cells[14].size, 0);
        EXPECT_EQ(cells[15].kind, RawCell::Kind::Text);
        EXPECT_EQ(cells[15].size, lengths[id % 4]);
        EXPECT_EQ(std::string(cells[15].bytes, cells[15].size), longText.substr(0, cells[15].size));
        EXPECT_EQ(cells[16].kind, RawCell::Kind::Blob);
        EXPECT_EQ(std::string(cells[16].bytes, cells[16].size), blob);
    }
}

TEST(RowStore, GivesBackEveryRealExactly)
{
    // Money with four decimals is kept shorter; every real must read back bit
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
        EXPECT_EQ(std::memcmp(&cells[i].real, &reals[i], sizeof(double)), 0) << reals[i];
        EXPECT_EQ(fieldValueOfCell(cells[i], AdoType::Currency), text::Value(text::Currency::fromDouble(reals[i])))
            << reals[i];
    }
}

TEST(RowStore, ReplacesARowAndKeepsTheOldCellsReadable)
{
    RowStore store;
    RowEncoder row;
    row.addText("old", 3);
    const RowStore::RowId id = store.append(row);
    std::vector<RawCell> before;
    RowStore::decode(store.data(id), 1, before);
    row.clear();
    row.addInteger(7);
    store.replace(id, row);
    std::vector<RawCell> after;
    RowStore::decode(store.data(id), 1, after);
    EXPECT_EQ(after[0].integer, 7);
    EXPECT_EQ(std::string(before[0].bytes, before[0].size), "old");
}

// The order kept as rows made less rows removed gives every position and row
// as a plain array of the rows does, whichever rows are removed.
TEST(RowOrder, AgreesWithAPlainArrayOfTheRows)
{
    struct Case {
        const char* name;
        RowOrder::RowId made;
        std::vector<RowOrder::RowId> removed; // in the order removed
    };
    std::vector<RowOrder::RowId> scattered;
    for (RowOrder::RowId k = 1; k <= 800; ++k) // distinct rows in a scattered order: 2003 is prime
        scattered.push_back(k * 7919 % 2003);
    const std::vector<Case> cases = {
        {"none removed", 10, {}},
        {"the first and the last", 10, {0, 9}},
        {"a run at the start", 10, {2, 0, 1}},
        {"a run at the end", 10, {7, 9, 8}},
        {"every row", 5, {4, 0, 2, 1, 3}},
        {"twice the same, and one never made", 10, {5, 5, 12}},
        {"scattered over many", 2003, scattered},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RowOrder order;
        order.makeThrough(c.made);
        std::vector<RowOrder::RowId> plain(c.made);
        std::iota(plain.begin(), plain.end(), RowOrder::RowId(0));
        for (const RowOrder::RowId row : c.removed) {
            order.remove(row);
            std::erase(plain, row);
        }
        ASSERT_EQ(order.size(), int(plain.size()));
        for (int position = 0; position < order.size(); ++position)
            ASSERT_EQ(order.at(position), plain[position]) << position;
        for (RowOrder::RowId row = 0; row <= c.made + 1; ++row) {
            const auto at = std::lower_bound(plain.begin(), plain.end(), row);
            ASSERT_EQ(order.positionOf(row), int(at - plain.begin())) << row;
            ASSERT_EQ(order.contains(row), at != plain.end() && *at == row) << row;
        }
        // A row made after the removals follows the others.
        order.makeThrough(c.made + 1);
        ASSERT_EQ(order.at(order.size() - 1), c.made);
    }
}

// Runs of rows become runs of positions and back as a plain array of the
// rows says, across removed rows: a run spanning one is a row shorter, runs
// that meet once it is gone join.
TEST(RowOrder, RunsOfRowsAndOfPositionsAgreeAcrossRemovedRows)
{
    RowOrder order;
    order.makeThrough(20);
    for (const RowOrder::RowId row : {3u, 4u, 9u, 15u})
        order.remove(row);
    std::vector<RowOrder::RowId> plain;
    for (RowOrder::RowId row = 0; row < 20; ++row)
        if (order.contains(row))
            plain.push_back(row);
    const auto positionsByHand = [&](const RowOrder::Runs& rows) {
        std::vector<int> positions;
        for (const auto& [first, last] : rows)
            for (int p = 0; p < int(plain.size()); ++p)
                if (plain[p] >= first && plain[p] <= last)
                    positions.push_back(p);
        std::sort(positions.begin(), positions.end());
        return positions;
    };
    const auto expand = [](const RowOrder::Runs& runs) {
        std::vector<int> positions;
        for (const auto& [begin, end] : runs)
            for (auto p = begin; p < end; ++p)
                positions.push_back(int(p));
        return positions;
    };
    const std::vector<RowOrder::Runs> cases = {
        {{0, 19}}, {{2, 5}}, {{3, 4}}, {{0, 2}, {5, 8}}, {{8, 10}, {14, 16}}, {{19, 40}}, {{25, 30}},
    };
    for (const RowOrder::Runs& rows : cases) {
        const RowOrder::Runs positions = order.positionsOf(rows);
        EXPECT_EQ(expand(positions), positionsByHand(rows));
        for (std::size_t i = 1; i < positions.size(); ++i)
            EXPECT_LT(positions[i - 1].second, positions[i].first) << "runs apart";
    }
    for (int from = 0; from < order.size(); ++from)
        for (int to = from; to < order.size(); ++to) {
            std::vector<int> byHand;
            for (int p = from; p <= to; ++p)
                byHand.push_back(p);
            ASSERT_EQ(expand(order.positionsOf(order.rowsBetween(from, to))), byHand) << from << ' ' << to;
        }
}

// Rows fetched a page at a time far apart, let go of and fetched again read
// their own cells; a row let go of reads as not known.
TEST(RowStore, KeepsCellsOfRowsAdoptedFarApart)
{
    RowStore store;
    store.appendPending(100000);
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
    store.release(1);
    store.release(1024);
    EXPECT_EQ(store.data(1), nullptr);
    EXPECT_EQ(store.data(1024), nullptr);
    RowStore::decode(store.data(1023), 1, cells);
    EXPECT_EQ(cells[0].integer, 1023);
    RowEncoder added;
    added.addText("new", 3);
    EXPECT_EQ(store.append(added), RowStore::RowId(100000));
    EXPECT_EQ(store.size(), 100001u);
}

} // namespace
} // namespace wy::db
