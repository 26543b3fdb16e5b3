/*
 * Looks up the parts of a report layout: controls by name, sections by position or role. The
 * pointers returned point into the layout's own vectors, so adding or removing elements there can
 * invalidate them.
 */
#include "platform/print/report_layout.h"

using namespace Qt::StringLiterals;

namespace wy::print {

QString ReportControl::kindWord() const
{
    switch (kind) {
    case ControlKind::Label: return u"RptLabel"_s;
    case ControlKind::TextBox: return u"RptTextBox"_s;
    case ControlKind::Line: return u"RptLine"_s;
    case ControlKind::Box: return u"RptShape"_s;
    }
    return {};
}

ReportControl* ReportSection::control(const QString& controlName)
{
    // Casting const away is allowed because this overload runs on a non-const section.
    return const_cast<ReportControl*>(std::as_const(*this).control(controlName));
}

const ReportControl* ReportSection::control(const QString& controlName) const
{
    for (const ReportControl& c : controls)
        if (c.name.compare(controlName, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

ReportSection* ReportLayout::section(int position)
{
    // Position 1 is sections[0]; 0 and size + 1 both give nullptr.
    return position >= 1 && position <= int(sections.size()) ? &sections[position - 1] : nullptr;
}

ReportSection* ReportLayout::section(BandRole role)
{
    return const_cast<ReportSection*>(std::as_const(*this).section(role));
}

const ReportSection* ReportLayout::section(BandRole role) const
{
    // The first match wins: with nested groups, a second GroupHeader is reached only by position.
    for (const ReportSection& s : sections)
        if (s.role == role)
            return &s;
    return nullptr;
}

} // namespace wy::print
