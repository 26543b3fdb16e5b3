/*
 * Matches a text against a LIKE pattern with %, _ and [...] classes, ignoring letter case. The
 * constructor parses the pattern once into a list of elements, and matches then walks that list
 * along each value. Pattern and value go through the same folding, which is what makes the
 * comparison of single characters blind to case.
 */
#include "platform/db/dialect/like_pattern.h"
#include <QList>
#include <algorithm>

namespace wy::db::dialect {

namespace {

std::vector<char32_t> folded(const QString& text)
{
    // UCS-4 makes a character outside the 16-bit range one unit, so that _ takes it whole instead
    // of half a surrogate pair.
    const QList<uint> codes = text.toCaseFolded().toUcs4();
    return std::vector<char32_t>(codes.begin(), codes.end());
}

} // namespace

bool LikePattern::Element::matches(char32_t c) const
{
    switch (kind) {
    case Kind::Literal: return c == literal;
    case Kind::AnyOne: return true;
    // A run takes no character through this call; LikePattern::matches handles it before asking.
    case Kind::AnyRun: return false;
    case Kind::Class:
        for (const Range& r : ranges)
            if (c >= r.low && c <= r.high)
                return !negated;
        return negated;
    }
    return false;
}

LikePattern::LikePattern(const QString& pattern)
{
    const std::vector<char32_t> p = folded(pattern);
    for (std::size_t i = 0; i < p.size(); ++i) {
        Element e;
        e.kind = Element::Kind::Literal;
        if (p[i] == U'%') {
            if (!elements_.empty() && elements_.back().kind == Element::Kind::AnyRun)
                continue;
            e.kind = Element::Kind::AnyRun;
        } else if (p[i] == U'_') {
            e.kind = Element::Kind::AnyOne;
        } else if (p[i] == U'[') {
            // Looks for the closing bracket first, as without one the "[" is literal. In "[]a]"
            // the search starts after the first "]", so the class holds "]" and "a".
            std::size_t close = i + 1;
            if (close < p.size() && p[close] == U'!')
                ++close;
            if (close < p.size())
                ++close; // a "]" right after "[" or "[!" is a member
            while (close < p.size() && p[close] != U']')
                ++close;
            if (close >= p.size()) {
                e.literal = p[i]; // no closing bracket: an ordinary "["
            } else {
                e.kind = Element::Kind::Class;
                std::size_t k = i + 1;
                if (p[k] == U'!' && k + 1 < close) {
                    e.negated = true;
                    ++k;
                }
                for (; k < close; ++k) {
                    // A "-" makes a range only with a member on both sides: "[a-]" holds "a" and
                    // "-". Reversed ends are swapped, so "[c-a]" equals "[a-c]".
                    if (k + 2 < close && p[k + 1] == U'-') {
                        e.ranges.push_back({std::min(p[k], p[k + 2]), std::max(p[k], p[k + 2])});
                        k += 2;
                    } else {
                        e.ranges.push_back({p[k], p[k]});
                    }
                }
                i = close;
            }
        } else {
            e.literal = p[i];
        }
        elements_.push_back(std::move(e));
    }
}

// Each element but "%" takes exactly one character, so backtracking to the
// last "%" finds every match.
bool LikePattern::matches(const QString& value) const
{
    const std::vector<char32_t> s = folded(value);
    std::size_t p = 0, i = 0;
    // The element count as runAt means no % has been met yet.
    std::size_t runAt = elements_.size(), resumeAt = 0;
    while (i < s.size()) {
        if (p < elements_.size() && elements_[p].kind == Element::Kind::AnyRun) {
            runAt = p++;
            resumeAt = i;
            continue;
        }
        if (p < elements_.size() && elements_[p].matches(s[i])) {
            ++p;
            ++i;
            continue;
        }
        if (runAt == elements_.size())
            return false;
        // Lets the last % take one more character and retries what follows it. For "%ab" on "aab",
        // "b" fails at index 1, so matching resumes there with "a" and succeeds.
        p = runAt + 1;
        i = ++resumeAt;
    }
    // A trailing % also matches nothing, so it may be left when the value ends; other leftover
    // elements mean no match.
    while (p < elements_.size() && elements_[p].kind == Element::Kind::AnyRun)
        ++p;
    return p == elements_.size();
}

} // namespace wy::db::dialect
