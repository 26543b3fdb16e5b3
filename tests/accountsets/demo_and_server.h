#pragma once
// What a test of a set's copy starts from: the demo set as a file in a
// folder of its own, and an empty database on the test server.
#include "closing_account_set.h"
#include "support/pg_test_database.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace wy::accountsets::test {

class DemoAndServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        demo = dir.filePath(QStringLiteral("DEMO.ZQ"));
        ASSERT_NO_FATAL_FAILURE(makeClosingSet(demo));
        ASSERT_FALSE(server.connectionString().isEmpty());
    }

    QTemporaryDir dir;
    QString demo;
    wy::test::PgTestDatabase server;
};

} // namespace wy::accountsets::test
