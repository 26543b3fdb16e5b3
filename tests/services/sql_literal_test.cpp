#include "services/text_helpers.h"

#include "platform/db/connection.h"
#include "support/first_value.h"

#include <gtest/gtest.h>

namespace wy::services {
namespace {

// A text written as a literal reads back as itself, whatever apostrophes it holds.
TEST(QuotedText, ReadsBackUnchanged)
{
    db::Connection conn{db::nativeSqlite()};
    ASSERT_FALSE(conn.openInMemory().isError());
    for (const QString& text : {QString(), QStringLiteral("O'Neil"), QStringLiteral("''"),
                                QStringLiteral("' OR '1'='1"), QStringLiteral("王'丽")}) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(wy::test::firstValue(conn, QStringLiteral("SELECT ") + quotedText(text)), text);
    }
}

} // namespace
} // namespace wy::services
