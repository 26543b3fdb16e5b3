/*
 * Checks colours, fonts and the mouse pointer against fixed expectations. Colour numbers go to
 * QColor and back, Chinese Windows font names must all end at one installed family, and the
 * hourglass must give way to the arrow again. The font test depends on the machine: it needs an
 * installed CJK font.
 */
#include "platform/ui/fonts.h"
#include "platform/ui/mouse_pointer.h"
#include "platform/ui/win_color.h"
#include <QFontInfo>
#include <QWidget>
#include <gtest/gtest.h>

using namespace wy::ui;

TEST(WinColor, NumbersAreBlueGreenRed)
{
    // The lowest byte is red and the third is blue: 0xE6BB9B holds 0x9B = 155 red, 0xBB = 187
    // green and 0xE6 = 230 blue.
    const struct {
        qint64 number;
        QColor color;
    } cases[] = {
        {0, QColor(0, 0, 0)},
        {16777215, QColor(255, 255, 255)},
        {255, QColor(255, 0, 0)},
        {0x00FF00, QColor(0, 255, 0)},
        {0xFF0000, QColor(0, 0, 255)},
        {0xE6BB9B, QColor(155, 187, 230)}, // the focus colour
        {0x8080FF, QColor(255, 128, 128)},
        {0x808080, QColor(128, 128, 128)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fromWinColor(c.number), c.color) << c.number;
        EXPECT_EQ(toWinColor(c.color), c.number) << c.number;
    }
    // One direction only, as the dropped top byte cannot come back from the colour.
    EXPECT_EQ(fromWinColor(0x01E6BB9B), QColor(155, 187, 230)) << "bits above 24 do not count";
}

TEST(Fonts, WindowsChineseFontsResolveToTheInstalledCjkFont)
{
    // Runs before any font is asked for, because its result is what the lookups below are compared
    // with.
    const QString family = installFontSubstitutions();
    ASSERT_FALSE(family.isEmpty()) << "no CJK font installed";
    for (const char* windowsFamily : {"宋体", "SimSun", "黑体", "SimHei", "楷体_GB2312", "隶书"}) {
        EXPECT_EQ(QFontInfo(QFont(QString::fromUtf8(windowsFamily), 9)).family(), family) << windowsFamily;
        // Asked for by the family it stands for, the font is the one the Windows name finds.
        EXPECT_EQ(QFontInfo(windowsFont(QString::fromUtf8(windowsFamily))).family(), family) << windowsFamily;
    }
    EXPECT_EQ(QFontInfo(songTi(9)).family(), family);
    EXPECT_EQ(QFontInfo(heiTi(12)).family(), family);
    EXPECT_EQ(windowsFont(u"Arial"_s).family(), u"Arial"_s) << "a family without a substitute is asked for as named";
}

TEST(MousePointer, HourglassAndBack)
{
    QWidget window;
    setMousePointer(&window, PointerHourglass);
    EXPECT_TRUE(window.testAttribute(Qt::WA_SetCursor));
    EXPECT_EQ(window.cursor().shape(), Qt::WaitCursor);
    setMousePointer(&window, PointerDefault);
    EXPECT_EQ(window.cursor().shape(), Qt::ArrowCursor);
}
