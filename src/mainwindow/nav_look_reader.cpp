#include "mainwindow/nav_look_reader.h"

#include "platform/db/connection.h"
#include "platform/ui/dialogs.h"
#include "session/database_connections.h"
#include "startup/oem_look.h"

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
    const QString opened = wy::session::OpenDB(QStringLiteral("ACCESS"), posConfig, posConfigPath, false);
    if (!opened.isEmpty()) {
        wy::ui::criticalMessage(opened + QStringLiteral("\r\n") + QStringLiteral("打开POS设置数据库错误。"));
        return read;
    }
    wy::startup::OemLook row;
    if (wy::startup::readOemLook(posConfig, row).isError()) {
        wy::ui::criticalMessage(QStringLiteral("打开POS设置数据库错误。"));
    } else if (row.hasRow()) {
        const QString navSet = row.text(QStringLiteral("FNavSet"));
        read.look.layout = navLayoutOf(navSet);
        const bool hasNavPicture = row.hasPicture(QStringLiteral("FNavPic"));
        const bool hasLogoPicture = row.hasPicture(QStringLiteral("FLogoPic2"));
        if (read.look.layout == NavLayout::Default)
            applyDefaultLogo(read.look, row.text(QStringLiteral("FLogoPicSet2")), hasLogoPicture);
        else
            applyCustomLook(read.look, navSet, hasNavPicture, hasLogoPicture);
        const bool backgroundRead =
            !read.look.storedBackground || loadPicture(row, QStringLiteral("FNavPic"), read.background);
        const bool logoRead = !read.look.drawLogo || loadPicture(row, QStringLiteral("FLogoPic2"), read.logo);
        if (!backgroundRead || !logoRead) {
            read.look.storedBackground = read.look.storedBackground && backgroundRead;
            read.look.drawLogo = read.look.drawLogo && logoRead;
            wy::ui::criticalMessage(QStringLiteral("读取POS设置数据库失败。"));
        }
    }
    wy::session::CloseDB(posConfig, false);
    return read;
}

} // namespace wy::mainwindow
