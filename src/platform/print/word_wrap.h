#pragma once
// Breaks a text into the lines that fit a width: at line breaks in the text,
// after a blank where a word would cross the edge, and between any two
// Chinese characters. A word longer than the width is cut where it must be.
#include "platform/print/text_metrics.h"
#include <QStringList>

namespace wy::print {

QStringList wrapText(const QString& text, int width, const PrintFont& font, const TextMetrics& metrics);

} // namespace wy::print
