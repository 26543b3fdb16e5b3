#pragma once
// Text extents in twips for a print font. The Qt measure takes the installed
// fonts at printer resolution; tests put in a fixed measure so that positions
// in their expectations do not depend on the font files of the machine.
#include "platform/print/page_model.h"
#include <QFont>
#include <QString>

namespace wy::print {

class TextMetrics {
public:
    virtual ~TextMetrics() = default;
    virtual int width(const QString& text, const PrintFont& font) const = 0;
    // The pitch of the lines of a text: what the printer object's TextHeight gives.
    virtual int lineHeight(const PrintFont& font) const = 0;
};

// Measures with the fonts the program draws with.
class QtTextMetrics : public TextMetrics {
public:
    int width(const QString& text, const PrintFont& font) const override;
    int lineHeight(const PrintFont& font) const override;
};

const TextMetrics& qtTextMetrics();

// The Qt font a print font stands for; its size is in points, so every device scales it.
QFont toQFont(const PrintFont& font);

} // namespace wy::print
