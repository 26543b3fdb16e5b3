/*
 * Checks how settings text becomes the look of the navigation screen. navLayoutOf() picks a layout
 * from the text, applyCustomLook() or applyDefaultLogo() then fills a NavLook from its keys, and
 * navGeometry() gives the measurements for the layout alone. companyLineColour() works from the
 * picture behind the line instead.
 */
#include "mainwindow/nav_look.h"
#include <QImage>
#include <QString>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace wy::mainwindow;

TEST(NavLook, LayoutWordChoosesTheLayout)
{
    EXPECT_EQ(navLayoutOf(u"方式=自定义图片"_s), NavLayout::CustomPicture);
    EXPECT_EQ(navLayoutOf(u"LOGO显示否=T,方式=自定义800"_s), NavLayout::Custom800);
    EXPECT_EQ(navLayoutOf(u"方式=自定义640"_s), NavLayout::Custom640);
    // An unknown word and an empty text both end in the default layout, so no setting can leave
    // the screen without one.
    EXPECT_EQ(navLayoutOf(u"方式=其他"_s), NavLayout::Default);
    EXPECT_EQ(navLayoutOf(QString()), NavLayout::Default);
}

TEST(NavLook, CustomLayoutWithoutKeysHidesTitleCompanyAndLogo)
{
    NavLook look;
    look.layout = NavLayout::Custom800;
    // The text holds nothing but the layout word, so what is checked here are the values for
    // absent keys: title, company and logo stay off, and the dividers get 0 and 16777215.
    applyCustomLook(look, u"方式=自定义800"_s, false, true);
    EXPECT_FALSE(look.titleVisible);
    EXPECT_FALSE(look.companyVisible);
    EXPECT_FALSE(look.drawLogo);
    EXPECT_FALSE(look.storedBackground);
    EXPECT_EQ(look.darkDivider, 0);
    EXPECT_EQ(look.lightDivider, 16777215);
}

TEST(NavLook, CustomKeysPlaceLogoTitleAndCompany)
{
    NavLook look;
    look.layout = NavLayout::CustomPicture;
    applyCustomLook(look,
                    u"方式=自定义图片,LOGO显示否=T,LOGOX=12.6,LOGOY=8,SN显示否=T,SNX=40,SNY=30,"
                    "SNC=255,CORP显示否=T,CORPY=90,分割线C0=8421504,分割线C=65280"_s,
                    true, true);
    EXPECT_TRUE(look.storedBackground);
    EXPECT_TRUE(look.drawLogo);
    // LOGOX=12.6 is rounded to 13, not cut to 12. The text gives no width or height, which leaves
    // both at 0.
    EXPECT_EQ(look.logoPixels, QRect(13, 8, 0, 0)) << "no size: the picture's own";
    EXPECT_TRUE(look.titleVisible);
    EXPECT_EQ(look.titlePixels, QPoint(40, 30));
    EXPECT_EQ(look.titleColor, 255);
    EXPECT_EQ(look.companyTopPixels, 90);
    EXPECT_EQ(look.darkDivider, 8421504);
    EXPECT_EQ(look.lightDivider, 65280);

    NavLook noPicture;
    // Both flags are false here, so LOGO显示否=T alone must not draw a logo.
    applyCustomLook(noPicture, u"LOGO显示否=T"_s, false, false);
    EXPECT_FALSE(noPicture.drawLogo);
}

TEST(NavLook, DefaultLayoutDrawsAStoredLogoInItsFixedPlace)
{
    NavLook look;
    look.layout = NavLayout::Default;
    applyDefaultLogo(look, u"方式=自定义图片"_s, true);
    EXPECT_TRUE(look.drawLogo);
    EXPECT_EQ(look.logoPixels, QRect(27, 14, 100, 50));
    // The same look is used again, so the call has to switch drawLogo back off and not just leave
    // it alone.
    applyDefaultLogo(look, u"方式=自定义图片"_s, false);
    EXPECT_FALSE(look.drawLogo);
}

TEST(NavLook, GeometryPerLayout)
{
    struct Case {
        NavLayout layout;
        int width, left, right, darkY, lightY, shift;
    };
    // Custom640 shares the figures of Default, and None those of Custom800. CustomPicture differs
    // from Default only in its divider ends. In the wide layouts both dividers lie at 1185 and the
    // title is not shifted.
    const Case cases[] = {
        {NavLayout::Default, 9600, 105, 1820, 2010, 2025, 200},
        {NavLayout::CustomPicture, 9600, 0, 1700, 2010, 2025, 200},
        {NavLayout::Custom640, 9600, 105, 1820, 2010, 2025, 200},
        {NavLayout::Custom800, 11760, 135, 2050, 1185, 1185, 0},
        {NavLayout::None, 11760, 135, 2050, 1185, 1185, 0},
    };
    for (const Case& c : cases) {
        const NavGeometry g = navGeometry(c.layout);
        EXPECT_EQ(g.areaWidth, c.width);
        EXPECT_EQ(g.areaHeight, 7020);
        EXPECT_EQ(g.dividerLeft, c.left);
        EXPECT_EQ(g.dividerRight, c.right);
        EXPECT_EQ(g.darkY, c.darkY);
        EXPECT_EQ(g.lightY, c.lightY);
        EXPECT_EQ(g.titleShift, c.shift);
    }
}

TEST(NavLook, CompanyLineKeepsRedWhereItReadsAndTurnsGoldOnADarkBand)
{
    const struct {
        QColor background;
        QColor line;
    } cases[] = {
        {QColor(40, 84, 144), QColor(255, 204, 102)}, // the built-in dark band
        {Qt::black, QColor(255, 204, 102)},
        {Qt::white, QColor(255, 0, 0)},
        {QColor(230, 236, 245), QColor(255, 0, 0)}, // a light stored picture
    };
    for (const auto& c : cases) {
        QImage behind(40, 10, QImage::Format_RGB32);
        behind.fill(c.background);
        EXPECT_EQ(companyLineColour(behind), c.line) << c.background.name().toStdString();
    }
    // A null image has no pixels to judge by, and the line then keeps its red.
    EXPECT_EQ(companyLineColour(QImage()), QColor(255, 0, 0));
}
