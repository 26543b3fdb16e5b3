/*
 * Draws the start window and, before it is shown, takes over the look stored in the POS
 * configuration database. load opens that database, reads the settings, applies the texts to the
 * program-wide look and puts a custom picture into image2_, then closes the database again.
 * paintEvent draws the built-in picture from those same program-wide values, so load has to run
 * before the window is shown. Whether image2_ is hidden decides which of the two pictures appears.
 */
#include "startup/windows/frm_splash.h"

#include "platform/db/connection.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/fonts.h"
#include "platform/ui/screen_centre.h"
#include "platform/ui/twips.h"
#include "services/program_info.h"
#include "session/database_connections.h"
#include "startup/oem_look.h"
#include "startup/program_folder.h"
#include <QPainter>

using namespace Qt::StringLiterals;

namespace wy::startup {
namespace {

// The look settings the program takes over; the start picture is the window's.
bool applyLook(const OemLook& look)
{
    // All five columns must exist before the first value is applied, so a table that lacks one
    // leaves the program's look entirely as it was.
    static const char* const used[] = {"FProductName", "FCorpName", "FProductVer", "FStartPicSet", "FStartPic"};
    for (const char* column : used)
        if (!look.hasColumn(QString::fromLatin1(column)))
            return false;
    if (!look.stored(u"FProductName"_s).isEmpty())
        services::setAppTitle(look.text(u"FProductName"_s));
    // Unlike the product name and version, which keep their present values when nothing is stored,
    // the company name is taken over even when empty.
    services::programLook().oemCorpName = look.text(u"FCorpName"_s);
    if (!look.stored(u"FProductVer"_s).isEmpty())
        services::programLook().appVersion = look.text(u"FProductVer"_s);
    return true;
}

} // namespace

frmSplash::frmSplash() : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    setAutoFillBackground(true);
    const ui::TwipsScale scale = ui::TwipsScale::of(this);
    setFixedSize(scale.toPixels(7200), scale.toPixels(4800));
    ui::centreOnScreen(this);

    image2_ = new QLabel(this);
    image2_->setScaledContents(true);
    image2_->setGeometry(rect());
    // Hidden explicitly, because showsCustomPicture reads this state; it therefore gives the right
    // answer even before the splash itself is shown.
    image2_->hide();
}

bool frmSplash::load()
{
    db::Connection posConfig;
    const QString openError = session::OpenDB(u"ACCESS"_s, posConfig, posConfigPath());
    if (!openError.isEmpty()) {
        ui::criticalMessage(posConfigUnreadable(posConfigPath(), openError));
        return false;
    }
    OemLook look;
    // A failed read only clears this flag, so that it still reaches the close below instead of
    // returning with the database open. A table without a row is no failure: the built-in look
    // stays.
    bool read = true;
    if (const db::DbError error = readOemLook(posConfig, look); error.isError()) {
        ui::criticalMessage(posConfigUnreadable(posConfigPath(), error.description));
        read = false;
    } else if (look.hasRow()) {
        if (!applyLook(look)) {
            ui::criticalMessage(u"读取POS设置数据库失败。"_s);
            read = false;
        } else if (look.usesCustomPicture(u"FStartPicSet"_s, u"FStartPic"_s)) {
            QPixmap picture;
            // Bytes that do not load as an image are passed over without a message, and the
            // built-in picture is drawn.
            if (picture.loadFromData(look.picture(u"FStartPic"_s))) {
                image2_->setPixmap(picture);
                image2_->show();
                image2_->raise();
            }
        }
    }
    if (!read) {
        // The operator has already been told why the read failed, so the result of this close is
        // not reported on top of it.
        session::CloseDB(posConfig);
        return false;
    }
    // After a good read a failed close counts as well: it is shown and ends start-up, although the
    // look has been applied by then.
    const QString closeError = session::CloseDB(posConfig);
    if (!closeError.isEmpty()) {
        ui::criticalMessage(closeError);
        return false;
    }
    return true;
}

void frmSplash::paintEvent(QPaintEvent*)
{
    // The built-in start picture: the product's name and version on a quiet band.
    if (showsCustomPicture())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // With a height of 320 pixels the band starts at 96 and is 96 high, the title is 38 pixels
    // tall, the version line starts at 203 and the company name at 272.
    const QRect band(0, height() * 3 / 10, width(), height() * 3 / 10);
    QLinearGradient gradient(band.topLeft(), band.topRight());
    gradient.setColorAt(0, QColor(32, 78, 150));
    gradient.setColorAt(1, QColor(90, 150, 215));
    painter.fillRect(band, gradient);

    QFont title = ui::windowsFont(u"黑体"_s);
    title.setPixelSize(band.height() * 2 / 5);
    painter.setFont(title);
    painter.setPen(Qt::white);
    painter.drawText(band, Qt::AlignCenter, services::AppTitle());

    // The small print in the windows' own font, which the login window then finds ready.
    painter.setFont(ui::songTi(9));
    painter.setPen(QColor(64, 64, 64));
    const QRect below(0, band.bottom() + 12, width() - 24, 24);
    painter.drawText(below, Qt::AlignRight | Qt::AlignVCenter, u"V"_s + services::programLook().appVersion);
    painter.drawText(QRect(0, height() - 48, width(), 24), Qt::AlignCenter, services::programLook().oemCorpName);
}

} // namespace wy::startup
