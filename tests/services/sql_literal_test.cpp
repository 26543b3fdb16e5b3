#include "services/text_helpers.h"

#include "platform/db/connection.h"
#include "support/first_value.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace wy::services {
namespace {

// A text written as a literal reads back as itself, whatever apostrophes it holds.
TEST(QuotedText, ReadsBackUnchanged)
{
    db::Connection conn{db::nativeSqlite()};
    ASSERT_FALSE(conn.openInMemory().isError());
    for (const QString& text : {QString(), u"O'Neil"_s, u"''"_s, u"' OR '1'='1"_s, u"王'丽"_s}) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(wy::test::firstValue(conn, u"SELECT "_s + quotedText(text)), text);
    }
}

} // namespace
} // namespace wy::services
