/*
 * Formats decimal digits by a number pattern. The pattern is resolved and split into sections, the
 * sign or a zero value picks one, and that section is parsed into a list of elements. Formatting
 * scales and rounds the digits, shares them out over the placeholders and then walks the elements
 * in order, so literals keep their place between digits. Signs are handled outside the section,
 * which sees only magnitudes.
 */
#include "platform/text/number_format.h"

#include "platform/text/format.h"
#include "platform/text/format_pattern.h"

namespace wy::text {

namespace {

// One section of a number pattern, read into its parts.
struct NumberSection {
    enum class Kind { Literal, IntegerDigit, Point, FractionDigit };
    struct Element {
        Kind kind;
        QChar ch; // the literal, or '0' / '#' for a digit
    };
    std::vector<Element> elements;
    int integerDigits = 0;
    int fractionDigits = 0;
    // In "#000" this is 1, so 5 shows as "005": the "#" stays blank and the zeros fill up.
    int firstIntegerZero = -1; // index among the integer digits; -1 when all are "#"
    int percents = 0;
    bool grouping = false;
    bool hasPoint = false;

    explicit NumberSection(QStringView section)
    {
        for (const PatternChar& p : patternChars(section)) {
            // Quoted and escaped characters are taken first, so a literal "%" neither scales the
            // value nor a literal "0" takes a digit.
            QChar c = p.ch;
            if (p.literal) {
                elements.push_back({Kind::Literal, c});
            } else if (c == u'0' || c == u'#') {
                if (hasPoint) {
                    elements.push_back({Kind::FractionDigit, c});
                    ++fractionDigits;
                } else {
                    if (c == u'0' && firstIntegerZero < 0)
                        firstIntegerZero = integerDigits;
                    elements.push_back({Kind::IntegerDigit, c});
                    ++integerDigits;
                }
            } else if (c == u'.' && !hasPoint) {
                hasPoint = true;
                elements.push_back({Kind::Point, c});
            } else if (c == u',') {
                // A comma is never copied to the output. Before the point it switches grouping on,
                // wherever it stands; after the point it has no effect.
                grouping = grouping || !hasPoint;
            } else {
                // "%" both scales and shows, and each one multiplies by 100 again. Any other
                // character, a second point included, is copied as it stands.
                if (c == u'%')
                    ++percents;
                elements.push_back({Kind::Literal, c});
            }
        }
    }

    QString format(const DecimalDigits& magnitude) const
    {
        // Scaling must come before rounding: 0.125 under "0%" becomes 12.5 and then "13%", while
        // rounding first would lose the digits.
        DecimalDigits value =
            magnitude.scaledByPowerOfTen(2 * percents).rounded(fractionDigits, Rounding::HalfAwayFromZero);
        const std::string integer = value.integerDigits();
        const std::string fraction = shownFraction(value.fractionDigits(fractionDigits));

        // Digits right-aligned on the integer placeholders; surplus digits go to
        // the first one, missing ones show as "0" from the first "0" placeholder on.
        std::vector<std::string> perPlaceholder(static_cast<std::size_t>(integerDigits));
        // 12345 under "#,##0" has five digits for four placeholders: the first takes the surplus
        // "1" and its own "2", the others take "3", "4" and "5".
        int count = int(integer.size());
        for (int j = 0; j < integerDigits; ++j) {
            int fromRight = integerDigits - 1 - j;
            std::string& out = perPlaceholder[std::size_t(j)];
            if (j == 0 && count > integerDigits)
                out = integer.substr(0, std::size_t(count - integerDigits));
            if (fromRight < count)
                out += integer[std::size_t(count - 1 - fromRight)];
            else if (firstIntegerZero >= 0 && j >= firstIntegerZero)
                out += '0';
        }
        // ".00" still shows the whole part; a section of literals only shows no digits.
        std::string unplaced = integerDigits == 0 && hasPoint ? integer : std::string();
        // Grouping needs the number of digits to be written, padding zeros included, before the
        // first one goes out.
        int total = int(unplaced.size());
        for (const auto& s : perPlaceholder)
            total += int(s.size());

        QString text;
        int written = 0;
        auto writeIntegerDigits = [&](const std::string& digits) {
            for (char d : digits) {
                text += QChar(d);
                ++written;
                // Commas are placed by the digits still to come, not by where the pattern has
                // them: after "12" of 12345 three remain, which gives "12,345". Literals between
                // digits do not count.
                int remaining = total - written;
                if (grouping && remaining > 0 && remaining % 3 == 0)
                    text += u',';
            }
        };
        int placeholder = 0, fractionIndex = 0;
        bool unplacedWritten = unplaced.empty();
        for (const Element& e : elements) {
            switch (e.kind) {
            case Kind::Literal: text += e.ch; break;
            case Kind::IntegerDigit: writeIntegerDigits(perPlaceholder[std::size_t(placeholder++)]); break;
            case Kind::Point:
                // With no integer placeholder the whole part goes directly before the point, so
                // 12.5 under ".00" shows as "12.50".
                if (!unplacedWritten) {
                    writeIntegerDigits(unplaced);
                    unplacedWritten = true;
                }
                // A point with no digit after it is left out ("0." formats 12 as "12").
                if (!fraction.empty())
                    text += u'.';
                break;
            case Kind::FractionDigit:
                // Placeholders whose trailing zeros were cut off write nothing, but literals after
                // them still appear.
                if (fractionIndex < int(fraction.size()))
                    text += QChar(fraction[std::size_t(fractionIndex)]);
                ++fractionIndex;
                break;
            }
        }
        if (!unplacedWritten)
            writeIntegerDigits(unplaced);
        return text;
    }

    // Must scale and round exactly as format() does, since it decides whether the shown number
    // deserves a minus sign.
    bool roundsToZero(const DecimalDigits& magnitude) const
    {
        return magnitude.scaledByPowerOfTen(2 * percents).rounded(fractionDigits, Rounding::HalfAwayFromZero).isZero();
    }

private:
    // Trailing zeros under "#" placeholders are not shown.
    std::string shownFraction(std::string digits) const
    {
        std::vector<QChar> kinds;
        for (const Element& e : elements)
            if (e.kind == Kind::FractionDigit)
                kinds.push_back(e.ch);
        // The digits were padded to one per fraction placeholder, so both indexes agree. Under
        // "0.0##" the value 1.5 gives "500": the last two zeros go, and the "0" placeholder would
        // keep its digit in any case.
        std::size_t keep = digits.size();
        while (keep > 0 && kinds[keep - 1] == u'#' && digits[keep - 1] == '0')
            --keep;
        digits.resize(keep);
        return digits;
    }
};

} // namespace

QString formatDigits(const DecimalDigits& value, const QString& pattern)
{
    if (pattern.isEmpty() || pattern.compare(u"General Number", Qt::CaseInsensitive) == 0)
        return QString::fromLatin1(value.standardText());
    // The sections are views into this string, so it has to live until the formatting is done.
    const QString resolved = resolvedPattern(pattern);
    const std::vector<QStringView> sections = patternSections(resolved);
    DecimalDigits magnitude = value;
    magnitude.negative = false;

    // Positive; negative (shown without its sign); zero. An empty section
    // falls back to the first.
    if (value.negative && sections.size() >= 2 && !sections[1].isEmpty())
        return NumberSection(sections[1]).format(magnitude);
    // This tests the value before rounding: 0.001 under "0.00;;\"none\"" is not zero, so it takes
    // the first section and shows "0.00".
    if (value.isZero() && sections.size() >= 3 && !sections[2].isEmpty())
        return NumberSection(sections[2]).format(magnitude);
    NumberSection first(sections[0]);
    QString text = first.format(magnitude);
    // A negative value that rounds away gets no sign: -0.001 under "0.00" shows "0.00", not
    // "-0.00".
    if (value.negative && !first.roundsToZero(magnitude))
        text.prepend(u'-');
    return text;
}

QString formatNumber(double value, const QString& pattern)
{
    return formatDigits(DecimalDigits::fromDouble(value), pattern);
}

} // namespace wy::text
