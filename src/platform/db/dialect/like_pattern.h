#pragma once
// Jet's LIKE with ANSI-92 wildcards: "%" any run, "_" one character, "[abc]",
// "[a-z]" and "[!abc]" classes; "*", "?" and "#" are ordinary characters.
// Letters compare without regard to case (all letters, not only ASCII).
#include <QString>
#include <vector>

namespace wy::db::dialect {

class LikePattern {
public:
    explicit LikePattern(const QString& pattern);
    bool matches(const QString& value) const;

private:
    struct Range {
        char32_t low, high;
    };
    struct Element {
        enum class Kind { Literal, AnyOne, AnyRun, Class } kind = Kind::Literal;
        char32_t literal = 0;
        std::vector<Range> ranges;
        bool negated = false;
        bool matches(char32_t c) const;
    };
    std::vector<Element> elements_;
};

} // namespace wy::db::dialect
