/*
 * Reads the look settings from the configuration database and loads just the pictures that the
 * resulting look uses. The steps run in order: open, read the row, choose the layout, apply its
 * settings, load pictures, close. A failure is shown in a message box and the function still
 * returns a result, so callers get a usable look in every case.
 */
#include "mainwindow/nav_look_reader.h"

#include "platform/db/connection.h"
#include "platform/ui/dialogs.h"
#include "session/database_connections.h"
#include "startup/oem_look.h"
#include "startup/program_folder.h"

using namespace Qt::StringLiterals;

namespace wy::mainwindow {

namespace {

// The stored picture; false when its bytes are no picture the loader knows.
bool loadPicture(const wy::startup::OemLook& row, const QString& column, QImage& image)
{
    return image.loadFromData(row.picture(column));
}

} // namespace

NavLookRead readNavLook(const QString& posConfigPath)
{
    NavLookRead read;
    wy::db::Connection posConfig;
    const QString opened = wy::session::OpenDB(u"ACCESS"_s, posConfig, posConfigPath);
    if (!opened.isEmpty()) {
        wy::ui::criticalMessage(wy::startup::posConfigUnreadable(posConfigPath, opened));
        // The look still has its initial values here, with layout None. A database that opens but
        // has no row gives the same result, without a message.
        return read;
    }
    wy::startup::OemLook row;
    if (const wy::db::DbError error = wy::startup::readOemLook(posConfig, row); error.isError()) {
        wy::ui::criticalMessage(wy::startup::posConfigUnreadable(posConfigPath, error.description));
    } else if (row.hasRow()) {
        const QString navSet = row.text(u"FNavSet"_s);
        read.look.layout = navLayoutOf(navSet);
        const bool hasNavPicture = row.hasPicture(u"FNavPic"_s);
        const bool hasLogoPicture = row.hasPicture(u"FLogoPic2"_s);
        if (read.look.layout == NavLayout::Default)
            applyDefaultLogo(read.look, row.text(u"FLogoPicSet2"_s), hasLogoPicture);
        else
            applyCustomLook(read.look, navSet, hasNavPicture, hasLogoPicture);
        // A picture the look does not use counts as read, so it cannot cause the message below.
        const bool backgroundRead = !read.look.storedBackground || loadPicture(row, u"FNavPic"_s, read.background);
        const bool logoRead = !read.look.drawLogo || loadPicture(row, u"FLogoPic2"_s, read.logo);
        if (!backgroundRead || !logoRead) {
            // Each flag survives only if its own picture loaded, so a bad logo does not cost the
            // background. One message covers both failures, and the flags never promise an image
            // that is not there.
            read.look.storedBackground = read.look.storedBackground && backgroundRead;
            read.look.drawLogo = read.look.drawLogo && logoRead;
            wy::ui::criticalMessage(u"读取POS设置数据库失败。"_s);
        }
    }
    wy::session::CloseDB(posConfig);
    return read;
}

} // namespace wy::mainwindow
