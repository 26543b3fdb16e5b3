/*
 * Collects text and lines as drawn items on the last page of a pending document, which endDoc
 * hands over and killDoc drops. Pages are made on first use, through currentPage. Either ending
 * leaves paper size, font and line width as they were, so the surface can start another document.
 */
#include "platform/print/print_surface.h"

#include <cmath>

namespace wy::print {

namespace {
int twips(double value)
{
    return int(std::lround(value));
}
} // namespace

PrintSurface::PrintSurface(int paperWidth, int paperHeight, const TextMetrics& metrics) : metrics_(metrics)
{
    document_.paperWidth = paperWidth;
    document_.paperHeight = paperHeight;
}

Page& PrintSurface::currentPage()
{
    if (document_.pages.empty())
        document_.pages.emplace_back();
    drawn_ = true;
    return document_.pages.back();
}

void PrintSurface::print(const QString& text)
{
    // Empty text still moves down a line but makes no page, so a document of nothing else stays
    // undrawn.
    if (!text.isEmpty())
        currentPage().items.push_back(DrawnItem::textAt(twips(currentX), twips(currentY), text, font));
    currentX = 0;
    currentY += textHeight();
}

void PrintSurface::line(double x1, double y1, double x2, double y2)
{
    currentPage().items.push_back(DrawnItem::line(twips(x1), twips(y1), twips(x2), twips(y2), drawWidth));
    currentX = x2;
    currentY = y2;
}

void PrintSurface::newPage()
{
    // Makes the first page if there is none: newPage on an empty surface leaves two pages, the
    // first blank.
    currentPage();
    document_.pages.emplace_back();
    currentX = 0;
    currentY = 0;
}

PageModel PrintSurface::endDoc()
{
    PageModel done{document_.paperWidth, document_.paperHeight, {}};
    if (drawn_)
        done.pages = std::move(document_.pages);
    killDoc();
    return done;
}

void PrintSurface::killDoc()
{
    document_.pages.clear();
    drawn_ = false;
    currentX = 0;
    currentY = 0;
}

} // namespace wy::print
