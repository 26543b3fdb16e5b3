#pragma once
// Reads the navigation screen's look from the workstation's configuration
// database: the first row of MMOemSet, its scrambled settings texts and its
// pictures. Failures are shown and leave the look as far as it was read.
#include "mainwindow/nav_look.h"
#include <QImage>
#include <QString>

namespace wy::mainwindow {

struct NavLookRead {
    NavLook look;
    QImage background; // the stored background, when the look uses it
    QImage logo;       // the stored logo, when the look draws it
};

// From the configuration database at the path (POS_CONFIG.ZQ).
NavLookRead readNavLook(const QString& posConfigPath);

} // namespace wy::mainwindow
