#include "platform/db/page_cache.h"

#include <gtest/gtest.h>

namespace wy::db {
namespace {

constexpr std::int64_t MB = 1024 * 1024;

// A large set is cached whole, within an eighth of the memory and 1 GiB; a
// small one keeps SQLite's default.
TEST(PageCache, FitsTheFileWithinTheMemory)
{
    struct Case {
        std::int64_t file, memory, kibibytes;
    };
    const Case cases[] = {
        {64 * 1024, 16384 * MB, 2000},      {100 * MB, 16384 * MB, 2000},      {128 * MB, 16384 * MB, 160 * 1024},
        {400 * MB, 16384 * MB, 500 * 1024}, {400 * MB, 2048 * MB, 256 * 1024}, {20000 * MB, 65536 * MB, 1024 * 1024},
        {400 * MB, 0, 500 * 1024},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pageCacheKibibytes(c.file, c.memory), c.kibibytes) << c.file << " " << c.memory;
}

} // namespace
} // namespace wy::db
