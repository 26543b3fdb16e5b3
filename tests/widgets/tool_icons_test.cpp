#include "widgets/tool_icons.h"

#include <QColor>
#include <QImage>
#include <gtest/gtest.h>

namespace wy::widgets {
namespace {

// A disabled tool button shows its picture greyed and light. An enabled one must not look so: its picture
// has some colour, or is dark enough on the whole.
TEST(ToolIcons, NoPictureLooksGreyedSoThatAnEnabledButtonLooksEnabled)
{
    for (const char* key :
         {"new",     "locate",  "sort_des", "SQL",     "edit",      "del2",   "insert", "delrow", "undodelrow",
          "undo",    "Refresh", "printer",  "close2",  "copy",      "calc",   "save",   "add",    "newstop",
          "newcont", "del",     "all",      "preview", "pagesetup", "export", "open"}) {
        const QIcon icon = toolIcon(QString::fromLatin1(key));
        ASSERT_FALSE(icon.isNull()) << key;
        // As the report windows' tool bar shows them, and the other windows'.
        for (const int size : {16, 24}) {
            const QImage image = icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
            float saturation = 0;
            float brightness = 0;
            int visible = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    const QColor pixel = image.pixelColor(x, y);
                    if (pixel.alpha() < 128)
                        continue;
                    saturation = std::max(saturation, pixel.hsvSaturationF());
                    brightness += pixel.valueF();
                    ++visible;
                }
            ASSERT_GT(visible, 0) << key;
            EXPECT_TRUE(saturation >= 0.2F || brightness / visible <= 0.7F)
                << key << " at " << size << ": greatest saturation " << saturation << ", mean brightness "
                << brightness / visible;
        }
    }
}

} // namespace
} // namespace wy::widgets
