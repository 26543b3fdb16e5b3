#pragma once
// The page model: every printed page is a list of drawn items in twips,
// measured from the top-left corner of the paper. The drawing surface and the
// layout engine produce it; the renderers paint it onto a printer, a PDF file
// or the preview, so what is previewed is what is printed.
#include <QString>
#include <vector>

namespace wy::print {

using namespace Qt::StringLiterals;

struct PrintFont {
    QString family = u"宋体"_s;
    double points = 9;
    bool bold = false;
    bool italic = false;
    friend bool operator==(const PrintFont&, const PrintFont&) = default;
};

struct DrawnItem {
    enum class Kind { Text, Line, Box };
    Kind kind = Kind::Text;
    // Text: the top-left corner of the text's line box. Line: the two ends
    // (x, y) and (x2, y2). Box: the corner (x, y) and the opposite (x2, y2).
    int x = 0;
    int y = 0;
    int x2 = 0;
    int y2 = 0;
    QString text;
    PrintFont font;    // text only
    int lineWidth = 1; // lines and boxes, in pixels of the device as the printer object draws them

    static DrawnItem textAt(int x, int y, QString text, PrintFont font)
    {
        return {Kind::Text, x, y, 0, 0, std::move(text), std::move(font), 1};
    }
    static DrawnItem line(int x1, int y1, int x2, int y2, int width = 1)
    {
        return {Kind::Line, x1, y1, x2, y2, {}, {}, width};
    }
    static DrawnItem box(int left, int top, int right, int bottom, int width = 1)
    {
        return {Kind::Box, left, top, right, bottom, {}, {}, width};
    }
};

struct Page {
    std::vector<DrawnItem> items;
};

struct PageModel {
    int paperWidth = 0;  // twips
    int paperHeight = 0; // twips
    std::vector<Page> pages;
};

} // namespace wy::print
