#pragma once
// The drawing surface of programs that draw their pages themselves, in the
// manner of the runtime's printer object: a current font, a current position
// in twips, text printed at that position, straight lines, new pages, and a
// document that is ended (handed over as the page model) or discarded.
#include "platform/print/page_model.h"
#include "platform/print/text_metrics.h"

namespace wy::print {

class PrintSurface {
public:
    PrintSurface(int paperWidth, int paperHeight, const TextMetrics& metrics = qtTextMetrics());

    PrintFont font;
    double currentX = 0;
    double currentY = 0;
    int drawWidth = 1;

    int textWidth(const QString& text) const { return metrics_.width(text, font); }
    int textHeight() const { return metrics_.lineHeight(font); }

    // Prints at the current position; afterwards the position is at the left
    // edge, one line lower, as the printer object's Print leaves it.
    void print(const QString& text);
    void line(double x1, double y1, double x2, double y2);
    // Starts the next page of the document.
    void newPage();
    // The document so far, which the surface then forgets; no page when nothing was drawn.
    PageModel endDoc();
    // Discards the pending document.
    void killDoc();
    bool hasPendingDocument() const { return drawn_; }

private:
    Page& currentPage();

    const TextMetrics& metrics_;
    PageModel document_;
    bool drawn_ = false;
};

} // namespace wy::print
