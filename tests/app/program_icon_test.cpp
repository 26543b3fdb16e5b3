// Every window shows the icon the package installs for the menu entry.
#include "app/program_icon.h"

#include "mainwindow/frm_main.h"
#include "mainwindow/frm_main_face.h"

#include <QApplication>
#include <QImage>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace wy::app {
namespace {

TEST(ProgramIcon, IsThePackagesIconAtItsSizes)
{
    const QIcon icon = programIcon();
    // A window system that sends a window its icon asks for every size offered.
    EXPECT_EQ(icon.availableSizes(), (QList<QSize>{QSize(48, 48), QSize(256, 256)}));
    for (const int size : {48, 256}) {
        const QImage installed = QImage(QStringLiteral(WY_PACKAGING_DIR) + u"/wuye-%1.png"_s.arg(size))
                                     .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        ASSERT_FALSE(installed.isNull());
        EXPECT_EQ(icon.pixmap(QSize(size, size)).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
                  installed)
            << size;
    }
}

TEST(ProgramIcon, TheMainWindowAndTheNavigationScreenShowTheProgramsIcon)
{
    QApplication::setWindowIcon(programIcon());
    const qint64 programs = QApplication::windowIcon().cacheKey();
    {
        mainwindow::frmMain main;
        mainwindow::FrmMainFace face;
        EXPECT_EQ(main.windowIcon().cacheKey(), programs);
        EXPECT_EQ(face.windowIcon().cacheKey(), programs);
    }
    QApplication::setWindowIcon(QIcon());
}

} // namespace
} // namespace wy::app
