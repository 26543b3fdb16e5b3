#pragma once
// Where the record editor puts its fields: what each table word sets in the
// editor's head (caption, field count, rows per column, row gap, offset of
// the second column, shift of the first field) and the placement of field i.
// All in twips.
#include <QPoint>
#include <QString>

#include <optional>

namespace wy::basedata {

// The designed places of the template label and box, and the box's height.
inline constexpr QPoint kLabelDesign{180, 285};
inline constexpr QPoint kBoxDesign{1095, 210};
inline constexpr int kBoxDesignWidth = 825;
inline constexpr int kBoxHeight = 300;

// Widths of the sections are multiples of this: the template box's width / 8.
inline constexpr int kWidthUnit = (kBoxDesignWidth + 4) / 8;

struct EditorHead {
    QString caption;
    int fields = 0;
    int rows = 7;      // fields per column
    int gap = 200;     // between the rows
    int column = 3700; // offset of the second column
    QPoint labelShift; // moves the template label, and with it every label
    QPoint boxShift;   // moves the template box, and with it every box
};

// The head of a table word (exact, as the list passes it); nothing for a word
// the editor has no layout for.
std::optional<EditorHead> editorHead(const QString& tableWord);

struct FieldPlace {
    QPoint label;
    QPoint box;
};

// Field i: fields 0 to rows - 1 down the first column, the rest down the second.
FieldPlace fieldPlace(const EditorHead& head, int i);

} // namespace wy::basedata
