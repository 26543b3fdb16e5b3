#include "startup/has_right.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace wy::startup {
namespace {

TEST(HasRight, RightsStrings)
{
    struct Case {
        const char* key;
        const char* rights;
        bool granted;
    } cases[] = {
        {"XTSZ", "ALL=T", true},
        {"NO-SUCH-KEY", "ALL=T", true}, // every key, also one no box names
        {"XTSZ", "XTSZ=T,ALL=F", true},
        {"QXSZ", "XTSZ=T,ALL=F", false},
        {"XTSZ", "", false},
        {"ALL", "", false},
        {"XTSZ", "XTSZ=t", false}, // only the exact letter T grants
        {"XTSZ", "XTSZ=TRUE", false},
        {"XTSZ", "XTSZ=T ", false}, // a blank after it counts
        {"XTSZ", "XTSZ= T", false},
        {"XTSZ", "all=T,XTSZ=F", false}, // the first entry needs the exact case
        {"XTSZ", "XTSZ=F,all=T", true},  // after a comma case is ignored
        {"QXSZ", "qxsz=T", false},
        {"QXSZ", "XTSZ=T,qxsz=T", true},
        {"qxsz", "QXSZ=T", false},
        {"RP110", "RP1100=T", false}, // whole entries only
        {"RP110", "XRP110=T", false},
        {"RP110", "RP1100=T,RP110=T", true},
        {"RP316", "RP316=T", true},
        {"XTSZ", "XTSZ=F,XTSZ=T", true}, // an entry after a comma wins over the first
        {"XTSZ", "XTSZ=T,XTSZ=F", false},
        {"XTSZ", "A=T,XTSZ=F,XTSZ=T", false}, // the first after a comma counts
        {"SERVER", "SERVER=T", true},
        {"打印样式", "XQ=T,打印样式=T", true},
        {"FJ&DJ-SET", "FJ&DJ-SET=T", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HasRight(QString::fromUtf8(c.key), QString::fromUtf8(c.rights)), c.granted)
            << c.key << " in \"" << c.rights << "\"";
}

TEST(HasRight, RefusalMessage)
{
    EXPECT_EQ(refusalMessage(u"系统登陆"_s), u"您无“系统登陆”权限！"_s);
}

} // namespace
} // namespace wy::startup
