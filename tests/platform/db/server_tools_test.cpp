// The server's dump tools must be as new as the server: an older pg_dump
// cannot read its catalogue, and its archive would not restore there.
#include "platform/db/server_databases.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace wy::db {
namespace {

TEST(ServerTools, RefusedWhenOlderThanTheServer)
{
    const struct {
        QString version;
        int server;
        bool refused;
    } cases[] = {
        {u"pg_dump (PostgreSQL) 15.18 (Debian 15.18-0+deb12u1)\n"_s, 150004, false},
        {u"pg_dump (PostgreSQL) 17.2\n"_s, 150004, false},
        {u"pg_dump (PostgreSQL) 14.11\n"_s, 150004, true},
        {u"pg_dump (PostgreSQL) 9.6.24\n"_s, 100005, true},
        {u"not a version\n"_s, 150004, true},
    };
    for (const auto& c : cases) {
        const DbError error = serverToolsRefusal(c.version, c.server);
        EXPECT_EQ(error.isError(), c.refused) << c.version.toStdString();
        if (c.refused) {
            EXPECT_TRUE(error.description.contains(u"PostgreSQL %1"_s.arg(c.server / 10000)))
                << error.description.toStdString();
        }
    }
}

} // namespace
} // namespace wy::db
