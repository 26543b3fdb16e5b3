#pragma once
// Paints one page of the page model with a QPainter: onto a printer, a PDF
// file, an image or the preview, at any scale.
#include "platform/print/page_model.h"

class QPainter;

namespace wy::print {

// pixelsPerTwip: device pixels for one twip (the printer's resolution / 1440,
// or the screen's at the preview's zoom).
void paintPage(QPainter& painter, const Page& page, double pixelsPerTwip);

} // namespace wy::print
