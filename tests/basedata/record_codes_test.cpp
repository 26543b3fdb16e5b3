#include "basedata/record_codes.h"
#include "support/qstring_printer.h"

#include <gtest/gtest.h>

namespace wy::basedata::testing {
namespace {

using namespace Qt::StringLiterals;

TEST(RecordCodes, TheNextCodeCountsTheTrailingDigitsUpAndPreviousUndoesIt)
{
    struct Case {
        QString code;
        QString next;
    };
    const Case cases[] = {
        {u"A009"_s, u"A010"_s},
        {u"0099"_s, u"0100"_s},
        {u"12"_s, u"13"_s},
        {u"999"_s, u"1000"_s},
        {u"L1-9"_s, u"L1-10"_s},
        {u"B12C"_s, u"B12C"_s},
        {{}, {}},
        {u"A00000000000000000000009"_s, u"A00000000000000000000010"_s},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(nextCode(c.code), c.next) << c.code.toStdString();
        if (c.next != u"1000"_s && c.next != u"L1-10"_s) {
            EXPECT_EQ(previousCode(c.next), c.code) << c.next.toStdString();
        }
    }
    // A refused date on A010 shows A010 again after the proposal.
    EXPECT_EQ(nextCode(previousCode(u"A010"_s)), u"A010"_s);
    EXPECT_EQ(previousCode(u"A000"_s), u"A000"_s);
    // Full-width digits are no digits of the key's number.
    EXPECT_EQ(nextCode(u"A１"_s), u"A１"_s);
}

} // namespace
} // namespace wy::basedata::testing
