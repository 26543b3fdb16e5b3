#pragma once
// A stored report layout: bands (sections) of labels, text boxes, lines and
// boxes over the rows of a recordset, positions in twips from the top-left
// corner of their band. The layout engine turns a layout and its rows into
// the page model.
#include "platform/print/page_model.h"
#include <QString>
#include <optional>
#include <vector>

namespace wy::print {

enum class ControlKind { Label, TextBox, Line, Box };
enum class TextAlign { Left, Right, Centre };

struct ReportControl {
    ControlKind kind = ControlKind::Label;
    QString name;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool visible = true;
    QString caption;               // label; "%p" prints the page number, "%P" the page count
    QString dataField;             // text box: the column whose value it prints
    QString format;                // text box: a Format pattern for numbers and dates; empty for general
    std::optional<PrintFont> font; // none: the report's default font
    TextAlign align = TextAlign::Left;
    // A control that grows downwards to hold all its wrapped lines; otherwise
    // the lines that do not fit its height are not printed (one always is).
    bool canGrow = false;

    // The kind word of the layout component: "RptLabel", "RptTextBox", "RptLine" or "RptShape".
    QString kindWord() const;
};

enum class BandRole { ReportHeader, PageHeader, GroupHeader, Detail, GroupFooter, PageFooter, ReportFooter };

struct ReportSection {
    QString name;
    BandRole role = BandRole::Detail;
    // Height in twips; a band lower than its visible controls need is made just high enough.
    int height = 0;
    QString groupField; // group bands: a new group starts where this column's value changes
    std::vector<ReportControl> controls;

    // The control of that name, compared without regard to case; nullptr when there is none.
    ReportControl* control(const QString& controlName);
    const ReportControl* control(const QString& controlName) const;
};

struct ReportLayout {
    QString name;
    int width = 0; // twips between the left and right margins
    int leftMargin = 1440;
    int rightMargin = 1440;
    int topMargin = 1440;
    int bottomMargin = 1440;
    PrintFont defaultFont;
    QString previewCaption;
    int previewWidth = 0; // twips of the preview window's client area
    int previewHeight = 0;
    std::vector<ReportSection> sections; // in page order; group bands pair outermost first

    // The section at a position from 1; nullptr beyond the sections.
    ReportSection* section(int position);
    ReportSection* section(BandRole role);
    const ReportSection* section(BandRole role) const;
};

} // namespace wy::print
