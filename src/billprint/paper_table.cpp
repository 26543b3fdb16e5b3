/*
 * Presents the fixed papers and one editable custom paper as a single list addressed by row. The
 * getters read fixedPapers() for rows 0 to 13 and the members for the custom row, and the searches
 * go through those getters.
 */
#include "billprint/paper_table.h"

#include "billprint/print_settings.h"
#include "platform/text/numbers.h"

using namespace Qt::StringLiterals;

namespace wy::billprint {

QString PaperTable::name(int row) const
{
    // The custom row is tested first because 14 is one past the last index of fixedPapers().
    return row == CustomRow ? u"自定义纸型"_s : QString::fromUtf16(fixedPapers()[row].name);
}

int PaperTable::code(int row) const
{
    return row == CustomRow ? CustomPaperCode : fixedPapers()[row].code;
}

QString PaperTable::width(int row) const
{
    return row == CustomRow ? customWidth_ : QString::fromUtf16(fixedPapers()[row].width);
}

QString PaperTable::height(int row) const
{
    return row == CustomRow ? customHeight_ : QString::fromUtf16(fixedPapers()[row].height);
}

void PaperTable::setCustomSize(const QString& width, const QString& height)
{
    customWidth_ = width;
    customHeight_ = height;
}

int PaperTable::rowOfCode(int paperCode) const
{
    for (int row = 0; row < Rows; ++row)
        if (code(row) == paperCode)
            return row;
    return -1;
}

int PaperTable::findPaperIndex(double paperWidth, double paperHeight)
{
    // The custom row is searched too, so a size it already holds matches there. 210 by 297 returns
    // row 1.
    for (int row = 0; row < Rows; ++row)
        if (text::val(height(row)) == paperHeight && text::val(width(row)) == paperWidth)
            return row;
    setCustomSize(text::numberText(paperWidth), text::numberText(paperHeight));
    return CustomRow;
}

} // namespace wy::billprint
