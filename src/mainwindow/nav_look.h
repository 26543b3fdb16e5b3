#pragma once
// The look of the navigation screen: the layout chosen by the workstation's
// look settings, and the geometry of the picture area and the section column
// that each layout gives. Positions are twips unless a name says pixels.
#include <QColor>
#include <QPoint>
#include <QRect>
#include <optional>

class QImage;
class QString;

namespace wy::mainwindow {

enum class NavLayout {
    Default,       // "默认", and any value not named below
    CustomPicture, // "自定义图片"
    Custom640,     // "自定义640"
    Custom800,     // "自定义800"
    None,          // no look settings could be read
};

struct NavLook {
    NavLayout layout = NavLayout::None;
    bool storedBackground = false; // the stored picture FNavPic replaces the built-in one
    bool drawLogo = false;
    QRect logoPixels{27, 14, 100, 50}; // a width or height of 0 takes the picture's own
    bool titleVisible = true;
    std::optional<QPoint> titlePixels;
    qint64 titleColor = 0xFFFFFF;
    bool companyVisible = true;
    std::optional<int> companyTopPixels;
    qint64 darkDivider = 0;
    qint64 lightDivider = 0xFFC0C0;
};

// The settings texts are the unscrambled FNavSet and FLogoPicSet2; the flags
// say whether FNavPic and FLogoPic2 hold a picture.
NavLayout navLayoutOf(const QString& navSet);
// Applies what the layout's own settings ask, to a look that has its layout.
void applyDefaultLogo(NavLook& look, const QString& logoSet, bool hasLogoPicture);
void applyCustomLook(NavLook& look, const QString& navSet, bool hasNavPicture, bool hasLogoPicture);

struct NavGeometry {
    int areaWidth = 11760;
    int areaHeight = 7020;
    int dividerLeft = 135;
    int dividerRight = 2050;
    int darkY = 1185;
    int lightY = 1185;
    int titleShift = 0; // how far the title label moves right
};
NavGeometry navGeometry(NavLayout layout);

inline constexpr QPoint DesignedTitle{2040, 270};
// The company line is red where red reads on the picture behind it; on a
// dark band, where red has too little contrast, it is a light warm gold, so
// that it still stands apart from the white title.
QColor companyLineColour(const QImage& behind);

inline constexpr int CompanyLeft = 2655;
inline constexpr int CompanyTop = 750;
inline constexpr int TitleMaxWidth = 5600;
inline constexpr int TitleFontSize = 20;
inline constexpr qint64 NavBackColor = 0x808080;

} // namespace wy::mainwindow
