/*
 * Unpacks and packs colour numbers with red in the lowest byte: 255 is red, 16711680 blue.
 */
#include "platform/ui/win_color.h"

namespace wy::ui {

QColor fromWinColor(qint64 number)
{
    return QColor(int(number & 0xFF), int((number >> 8) & 0xFF), int((number >> 16) & 0xFF));
}

qint64 toWinColor(const QColor& color)
{
    return qint64(color.blue()) * 65536 + color.green() * 256 + color.red();
}

} // namespace wy::ui
