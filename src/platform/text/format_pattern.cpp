/*
 * Splits a Format pattern into the pieces the formatters walk through. A named format is first
 * replaced by its pattern, the result is cut into sections, and each section is then read into
 * characters marked as literal or not. Quotes and backslashes must be read alike in both steps, or
 * a section could end inside a literal.
 */
#include "platform/text/format_pattern.h"

namespace wy::text {

std::vector<PatternChar> patternChars(QStringView section)
{
    std::vector<PatternChar> chars;
    for (qsizetype i = 0; i < section.size(); ++i) {
        QChar c = section[i];
        if (c == u'"') {
            // The inner loop stops on the closing quote and the outer loop steps past it, so
            // neither quote is output. An unclosed quote makes the rest of the section literal.
            for (++i; i < section.size() && section[i] != u'"'; ++i)
                chars.push_back({section[i], true});
        } else if (c == u'\\') {
            // A backslash at the very end has nothing to escape and is dropped.
            if (++i < section.size())
                chars.push_back({section[i], true});
        } else {
            chars.push_back({c, false});
        }
    }
    return chars;
}

// The sections are views into the caller's pattern, which must outlive them. There is at least
// one, even for an empty pattern, and "0;;" gives three, the last two empty.
std::vector<QStringView> patternSections(QStringView pattern)
{
    std::vector<QStringView> sections;
    qsizetype start = 0;
    bool quoted = false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        QChar c = pattern[i];
        if (c == u'"')
            quoted = !quoted;
        else if (c == u'\\' && !quoted)
            ++i;
        else if (c == u';' && !quoted) {
            sections.push_back(pattern.mid(start, i - start));
            start = i + 1;
        }
    }
    sections.push_back(pattern.mid(start));
    return sections;
}

QString resolvedPattern(const QString& pattern)
{
    // The program's fixed forms stand in for the desktop's regional settings.
    static const struct {
        const char16_t* name;
        const char16_t* pattern;
    } named[] = {
        {u"Currency", u"￥#,##0.00;-￥#,##0.00"},
        {u"Fixed", u"0.00"},
        {u"Standard", u"#,##0.00"},
        {u"Percent", u"0.00%"},
        {u"Yes/No", u"\"Yes\";\"Yes\";\"No\""},
        {u"True/False", u"\"True\";\"True\";\"False\""},
        {u"On/Off", u"\"On\";\"On\";\"Off\""},
        {u"Short Date", u"yyyy-mm-dd"},
        {u"Long Date", u"yyyy年m月d日"},
        {u"Short Time", u"hh:nn"},
        {u"Long Time", u"hh:nn:ss"},
    };
    for (const auto& entry : named)
        if (pattern.compare(QStringView(entry.name), Qt::CaseInsensitive) == 0)
            return QString::fromUtf16(entry.pattern);
    return pattern;
}

} // namespace wy::text
