#include "widgets/theme_picture.h"

#include <QIcon>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace wy::widgets {
namespace {

// A plain X session names "hicolor" as its theme and its fallback; it has
// none of the program's pictures, which must still come from somewhere.
TEST(ThemePicture, FoundUnderAThemeWithoutThePictures)
{
    for (const char* theme : {"hicolor", ""}) {
        QIcon::setThemeName(QString::fromLatin1(theme));
        QIcon::setFallbackThemeName(u"hicolor"_s);
        for (const char* name : {"dialog-password", "go-home", "document-print", "appointment-soon"}) {
            const QPixmap picture = themePicture(QString::fromLatin1(name), 32);
            EXPECT_FALSE(picture.isNull()) << "theme '" << theme << "', icon " << name;
        }
    }
    EXPECT_TRUE(themePicture(u"no-such-picture-anywhere"_s, 32).isNull());
    EXPECT_TRUE(themePicture(QString(), 32).isNull());
}

// The login's picture waits for the window's first paint, then comes.
TEST(ThemePicture, ComesOnceItsLabelHasBeenPainted)
{
    QWidget window;
    auto* label = new QLabel(&window);
    label->setGeometry(0, 0, 32, 32);
    showThemePictureAfterFirstPaint(label, u"dialog-password"_s);
    QCoreApplication::processEvents();
    EXPECT_TRUE(label->pixmap().isNull()) << "read before the label was painted";
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 60000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !label->pixmap().isNull(); }, 60000));
    EXPECT_EQ(label->pixmap().toImage(), themePicture(u"dialog-password"_s, 32).toImage());
}

} // namespace
} // namespace wy::widgets
