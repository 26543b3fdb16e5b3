#include "platform/print/word_wrap.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace wy::print {

namespace {

bool closesClause(QChar ch)
{
    static const QString marks = u"。，、；：！？）》」』"_s;
    return marks.contains(ch);
}

// Lines of one paragraph (a text without line breaks).
void wrapParagraph(const QString& paragraph, int width, const PrintFont& font, const TextMetrics& metrics,
                   QStringList& lines)
{
    QString line;
    int lastBlank = -1; // index in line just after the last blank, where a break may come
    for (const QChar ch : paragraph) {
        const QString longer = line + ch;
        const bool insideWord =
            !line.isEmpty() && ch.unicode() < 0x2E80 && !line.back().isSpace() && line.back().unicode() < 0x2E80;
        if (!line.isEmpty() && !ch.isSpace() && metrics.width(longer, font) > width && (!insideWord || lastBlank > 0)) {
            if (lastBlank > 0 && ch.unicode() < 0x2E80) {
                // Break after the blank; the word begun since moves to the next line.
                lines << line.left(lastBlank).trimmed();
                line = line.mid(lastBlank) + ch;
            } else if (closesClause(ch) && line.size() > 1 && line.back().unicode() >= 0x2E80) {
                // A closing mark never starts a line: the character before it goes along.
                lines << line.chopped(1).trimmed();
                line = line.right(1) + ch;
            } else {
                lines << line.trimmed();
                line = QString(ch);
            }
            lastBlank = -1;
            continue;
        }
        line = longer;
        if (ch.isSpace() || ch.unicode() >= 0x2E80)
            lastBlank = int(line.size());
    }
    lines << line.trimmed();
}

} // namespace

QStringList wrapText(const QString& text, int width, const PrintFont& font, const TextMetrics& metrics)
{
    static const QRegularExpression lineBreak(u"\r\n|\n|\r"_s);
    QStringList lines;
    for (const QString& paragraph : text.split(lineBreak)) {
        if (width <= 0 || metrics.width(paragraph, font) <= width)
            lines << paragraph;
        else
            wrapParagraph(paragraph, width, font, metrics, lines);
    }
    return lines;
}

} // namespace wy::print
