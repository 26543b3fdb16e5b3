#include "platform/db/sql_literal.h"

#include "db_test_support.h"
#include "platform/db/connection.h"
#include "support/first_value.h"

#include <gtest/gtest.h>

namespace wy::db {
namespace {

// A text written as a literal reads back as itself, whatever apostrophes it holds.
TEST(SqlLiteral, QuotedTextsReadBackUnchanged)
{
    Connection conn{nativeSqlite()};
    ASSERT_OK(conn.openInMemory());
    for (const QString& text : {QString(), QStringLiteral("O'Neil"), QStringLiteral("''"),
                                QStringLiteral("' OR '1'='1"), QStringLiteral("王'丽")}) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(wy::test::firstValue(conn, QStringLiteral("SELECT ") + quotedText(text)), text);
    }
}

} // namespace
} // namespace wy::db
