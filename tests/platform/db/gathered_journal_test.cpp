// A file whose journal's records are gathered into larger writes is taken
// back as surely as one whose records go out one by one: a transaction whose
// pages already went to the file (its cache too small to hold them) rolls
// back to the file's very bytes, its journal read back as the engine wrote it.
#include "db_test_support.h"
#include "platform/db/sqlite/sqlite_open.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace wy::db {
namespace {

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
                                          : QByteArray();
}

TEST(GatheredJournal, ARollbackAfterThePagesWentOutLeavesTheFileAsItWas)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"gathered.ZQ"_s);
    ASSERT_OK(createFileWith(path,
                             {"CREATE TABLE t (n INTEGER, s TEXT)",
                              "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 4000) "
                              "INSERT INTO t SELECT i, printf('%0200d', i) FROM c"}));
    const QByteArray before = bytesOf(path);
    std::unique_ptr<SqliteEngine> engine;
    ASSERT_OK(openSqliteFile(
        path, FileAccess::ReadWrite, [](EngineConnection&) {}, engine, JournalWrites::Gathered));
    ASSERT_OK(engine->run("PRAGMA cache_size = 4"));
    ASSERT_OK(engine->run("BEGIN"));
    ASSERT_OK(engine->run("UPDATE t SET s = printf('%0200d', n * 7)"));
    ASSERT_OK(engine->run("DELETE FROM t WHERE n % 3 = 0"));
    ASSERT_NE(bytesOf(path), before) << "the changed pages went out before the end";
    ASSERT_TRUE(QFile::exists(path + u"-journal"_s));
    ASSERT_OK(engine->run("ROLLBACK"));
    ASSERT_OK(engine->close());
    EXPECT_EQ(bytesOf(path), before);
}

} // namespace
} // namespace wy::db
