#include "platform/print/report_layout.h"

namespace wy::print {

QString ReportControl::kindWord() const
{
    switch (kind) {
    case ControlKind::Label: return QStringLiteral("RptLabel");
    case ControlKind::TextBox: return QStringLiteral("RptTextBox");
    case ControlKind::Line: return QStringLiteral("RptLine");
    case ControlKind::Box: return QStringLiteral("RptShape");
    }
    return {};
}

ReportControl* ReportSection::control(const QString& controlName)
{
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
    return position >= 1 && position <= int(sections.size()) ? &sections[position - 1] : nullptr;
}

ReportSection* ReportLayout::section(BandRole role)
{
    return const_cast<ReportSection*>(std::as_const(*this).section(role));
}

const ReportSection* ReportLayout::section(BandRole role) const
{
    for (const ReportSection& s : sections)
        if (s.role == role)
            return &s;
    return nullptr;
}

} // namespace wy::print
