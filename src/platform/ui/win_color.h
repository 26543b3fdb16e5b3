#pragma once
// Colours as the windows' layouts and the look settings give them: Windows colour
// numbers, blue × 65536 + green × 256 + red.
#include <QColor>

namespace wy::ui {

QColor fromWinColor(qint64 number); // only the low 24 bits count
qint64 toWinColor(const QColor& color);

} // namespace wy::ui
