#pragma once
// Breaks a text into the lines that fit a width: at line breaks in the text,
// after a blank where a word would cross the edge, and between any two
// Chinese characters, though never before a closing mark such as 。 or ，
// (the character before it goes along). A word of Latin letters or digits is
// never cut: one longer than the width stands alone on its line (a number
// stays whole).
#include "platform/print/text_metrics.h"
#include <QStringList>

namespace wy::print {

QStringList wrapText(const QString& text, int width, const PrintFont& font, const TextMetrics& metrics);

} // namespace wy::print
