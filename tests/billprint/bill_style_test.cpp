// The one dispatch of the print style: the report windows' printers, the
// bills, nothing, or a refusal.
#include "billprint/windows/bill_style.h"

#include "platform/ui/scripted_dialogs.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace wy::billprint {
namespace {

// The block's DR key chooses the style and the default applies when it is missing: an empty block
// with 普通报表 reaches the ordinary printer.
TEST(PrintStyle, EachStyleReachesItsPrinterOrIsRefused)
{
    struct Case {
        const char* settings;
        const char* defaultStyle;
        bool reportWindow;
        const char* reached; // "ordinary", "slip", "refused" or ""
    };
    const Case cases[] = {
        {"", "普通报表", true, "ordinary"},
        {"DR=收费条", "普通报表", true, "slip"},
        {"DR=特定单据", "普通报表", true, ""},
        {"DR=图表", "普通报表", true, "refused"},
        {"DR=普通报表", "标准单据", false, "refused"},
        {"DR=收费条", "标准单据", false, "refused"},
        {"DR=特定单据", "标准单据", false, ""},
    };
    for (const Case& c : cases) {
        ui::ScriptedDialogs dialogs;
        const ui::ScopedDialogs scope(dialogs);
        QString reached;
        StyledPrint print;
        print.mode = u"预览"_s;
        print.settings = QString::fromUtf8(c.settings);
        print.defaultStyle = QString::fromUtf8(c.defaultStyle);
        // Without these two callbacks the styles that need them are refused. DR=收费条 thus gives
        // slip in a report window and refused outside one, while 特定单据 ends quietly in both.
        if (c.reportWindow) {
            print.ordinaryReport = [&reached] { reached = u"ordinary"_s; };
            print.feeSlip = [&reached] { reached = u"slip"_s; };
        }
        // The answer is queued before the call, since the message is raised while printByStyle
        // runs.
        if (QString::fromUtf8(c.reached) == u"refused"_s)
            dialogs.answerMessage(ui::vbOK);
        printByStyle(print);
        // A message overrides whatever was reached, so an unexpected refusal shows up as a
        // mismatch in the final comparison.
        if (!dialogs.messages().empty()) {
            EXPECT_EQ(dialogs.messages()[0].text, "指定报表打印模式不存在！") << c.settings;
            EXPECT_EQ(dialogs.messages()[0].title, "报表打印") << c.settings;
            reached = u"refused"_s;
        }
        EXPECT_EQ(reached, QString::fromUtf8(c.reached)) << c.settings << " " << c.defaultStyle;
    }
}

} // namespace
} // namespace wy::billprint
