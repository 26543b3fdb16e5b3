// A list's reader held between its reads apart is lent again only when idle,
// to one holder at a time, and closes with the list.
#include "db_test_support.h"
#include "platform/db/connection.h"
#include "platform/db/connection_access.h"
#include "platform/db/engine/engine.h"
#include "platform/db/engine/spare_reader.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace wy::db {
namespace {

class SpareReaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = dir.filePath(u"spare.ZQ"_s);
        ASSERT_OK(createFileWith(path, {"CREATE TABLE t (n REAL)", "INSERT INTO t VALUES (1)"}));
        ASSERT_OK(conn.openFile(path));
        const ConnectionCore::ReaderOpener plain = ConnectionAccess::core(conn)->readerOpener();
        ASSERT_TRUE(plain);
        opener = SpareReader::lending(
            spare, [this, plain](std::function<bool()> stop, std::shared_ptr<ConnectionCore>& reader) {
                ++opened;
                return plain(std::move(stop), reader);
            });
    }

    std::shared_ptr<ConnectionCore> lend(std::function<bool()> stop = [] { return false; })
    {
        std::shared_ptr<ConnectionCore> reader;
        EXPECT_OK(opener(std::move(stop), reader));
        return reader;
    }

    QTemporaryDir dir;
    QString path;
    Connection conn;
    std::shared_ptr<SpareReader> spare = std::make_shared<SpareReader>();
    ConnectionCore::ReaderOpener opener;
    int opened = 0;
};

TEST_F(SpareReaderTest, AnIdleReaderIsLentAgainAndOnlyToOneHolder)
{
    ConnectionCore* first = nullptr;
    {
        // Its stop check says stop: the next holder's statements must not hear it.
        const std::shared_ptr<ConnectionCore> reader = lend([] { return true; });
        first = reader.get();
    }
    {
        const std::shared_ptr<ConnectionCore> again = lend();
        EXPECT_EQ(again.get(), first);
        EXPECT_OK(again->engine().run("SELECT count(*) FROM t"));
        const std::shared_ptr<ConnectionCore> beside = lend();
        EXPECT_NE(beside.get(), again.get());
        EXPECT_EQ(opened, 2);
    }
    EXPECT_EQ(opened, 2);
}

// Stopped in the middle of its read, a reader may hold a transaction open:
// it is closed, never lent with it.
TEST_F(SpareReaderTest, AReaderLeftInATransactionIsNotLentAgain)
{
    {
        const std::shared_ptr<ConnectionCore> reader = lend();
        ASSERT_OK(reader->engine().run("BEGIN"));
        ASSERT_OK(reader->engine().run("SELECT count(*) FROM t"));
    }
    const std::shared_ptr<ConnectionCore> next = lend();
    EXPECT_FALSE(next->engine().inTransaction());
    EXPECT_EQ(opened, 2);
}

// The list gone before its reader's work ends: the reader closes with its
// work, nothing held, whichever goes first.
TEST_F(SpareReaderTest, AReaderBackAfterTheListIsGoneIsClosed)
{
    std::shared_ptr<ConnectionCore> reader = lend();
    const std::weak_ptr<SpareReader> list = spare;
    spare.reset();
    EXPECT_TRUE(list.expired());
    reader.reset();
    std::shared_ptr<ConnectionCore> after;
    EXPECT_OK(opener([] { return false; }, after));
    EXPECT_EQ(opened, 2);
}

} // namespace
} // namespace wy::db
