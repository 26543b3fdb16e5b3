#pragma once
// Reading a Format pattern: quoted literals "…", escaped characters \x and
// sections separated by ";". Shared by the number and the date patterns.
#include <QString>
#include <QStringView>
#include <vector>

namespace wy::text {

struct PatternChar {
    QChar ch;
    bool literal; // quoted or escaped: copied as it stands
};

std::vector<PatternChar> patternChars(QStringView section);

// The pattern's sections; the ";" inside quotes or after "\" does not split.
std::vector<QStringView> patternSections(QStringView pattern);

// The pattern a named format ("Fixed", "Short Date", …) stands for, compared
// without regard to case; the pattern itself when it names none.
QString resolvedPattern(const QString& pattern);

} // namespace wy::text
