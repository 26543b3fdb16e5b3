// A text assigned to a date column is stored as the date it reads as, written
// "yyyy-MM-dd" (with the time when there is one); a text that reads as no date
// is refused. A text already written so is stored as it stands: the result
// must be the same as reading it and writing it again, for every edge of the
// form and of the calendar.
#include "dialect_db.h"
#include "platform/text/dates.h"
#include <gtest/gtest.h>

namespace wy::db::test {
namespace {

const char* const DateTexts[] = {
    "2024-12-20",  "2024-02-29",  "2023-02-29",          "2024-02-30",       "2024-04-31",       "2024-12-31",
    "2024-13-01",  "2024-00-10",  "2024-01-00",          "0000-01-01",       "0001-01-01",       "0999-12-31",
    "9999-12-31",  "2024-1-05",   "2024-01-5",           "2024/01/05",       "2024-01/05",       "20240105",
    " 2024-01-05", "2024-01-05 ", "2024-01-05 00:00:00", "2024-01-05 13:45", "2024-01-05 24:00", "２０２４-01-05",
    "2024-0a-05",  "2024--1-05",  "-024-01-05",          "2024-01-05x",      "x2024-01-0",       "",
    "abc"};

TEST(DateAssignment, StoresTheDateTheTextReadsAs)
{
    DialectDb db;
    for (const char* text : DateTexts) {
        const Outcome stored = db.runNative(std::string("SELECT acc_cv(7, '") + text + "')");
        const auto date = text::parseDateText(QString::fromUtf8(text).trimmed());
        if (!date) {
            EXPECT_TRUE(stored.error.isError()) << text << " gave " << stored.rows;
            continue;
        }
        ASSERT_FALSE(stored.error.isError()) << text << ": " << stored.error.description.toStdString();
        EXPECT_EQ(stored.rows, "'" + text::dateTimeText(*date).toStdString() + "'") << text;
    }
}

} // namespace
} // namespace wy::db::test
