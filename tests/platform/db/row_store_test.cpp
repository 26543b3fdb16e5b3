#include "platform/db/row_store.h"

#include "platform/db/field_values.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>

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

} // namespace
} // namespace wy::db
