#pragma once
// The paper list of the settings dialog: the fixed papers and, last, the
// custom paper whose size changes with what the operator types.
#include <QString>

namespace wy::billprint {

using namespace Qt::StringLiterals;

class PaperTable {
public:
    static constexpr int Rows = 15;
    static constexpr int CustomRow = 14;

    QString name(int row) const;
    int code(int row) const;
    QString width(int row) const;
    QString height(int row) const;
    void setCustomSize(const QString& width, const QString& height);

    // The first row of that code; -1 when none has it.
    int rowOfCode(int code) const;
    // FindPaperIndex: the first row whose width and height equal the
    // arguments; otherwise the custom row, which takes them as its size.
    int findPaperIndex(double width, double height);

private:
    QString customWidth_ = u"100"_s;
    QString customHeight_ = u"100"_s;
};

} // namespace wy::billprint
