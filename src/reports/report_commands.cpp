/*
 * Works out plain values for printing and exporting a report: a file name, width ratios, the
 * printed report, narrowed bill settings and column cells. The functions keep no state and do not
 * call each other; printedReport takes ratios such as widthRatios makes.
 */
#include "reports/report_commands.h"

#include "platform/text/clock.h"
#include "platform/text/numbers.h"
#include "services/settings_text.h"
#include "session/ais_settings_cache.h"
#include "session/session.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace wy::reports {

// For example "水费/电费:1|2" becomes "水费_电费1_2".
QString exportFileName(const QString& title)
{
    QString name = title;
    name.replace(u'\\', u'-').replace(u'/', u'_');
    for (const QChar dropped : {u':', u'*', u'?', u'<', u'>'})
        name.remove(dropped);
    return name.replace(u'|', u'_');
}

std::vector<double> widthRatios(const std::vector<int>& columnTwips, double fontPoints)
{
    std::vector<double> ratios;
    ratios.reserve(columnTwips.size());
    // A font size of zero or less gives the ratio 0 instead of a division by zero; 1800 twips at 9
    // points give 200.
    for (int twips : columnTwips)
        ratios.push_back(fontPoints > 0 ? twips / fontPoints : 0);
    return ratios;
}

PrintedReport printedReport(const ReportState& state, std::vector<double> ratios, const QString& title)
{
    PrintedReport report;
    report.columns = state.query().columns;
    report.widthRatios = std::move(ratios);
    // One ratio per report column, whatever the caller passed: missing ones become 0 and surplus
    // ones are dropped. The totals are fitted to the same length below, with empty texts, so all
    // three lists share one index.
    report.widthRatios.resize(report.columns.size(), 0);
    report.totalsRow = state.totals().made;
    report.totals = state.totals().texts;
    report.totals.resize(report.columns.size());
    report.title = title;
    report.headRowTwips = state.query().headerTwips.value_or(0);
    const text::Value unit = session::GetAisSet(u"FPrjName"_s);
    report.unitName = unit.isNull() ? QString() : unit.toText();
    report.operatorName = session::OperatorName();
    report.printDate = text::Clock::today();
    return report;
}

QString narrowToRow(const QString& settings, const std::vector<ReportColumn>& columns,
                    const std::optional<std::vector<QString>>& rowTexts)
{
    const QString scope = u"SCOPE"_s;
    if (services::GetItemValue(settings, scope, u"ALL"_s) != QLatin1String("ROW"))
        return settings;
    std::optional<QString> householder;
    std::optional<long long> period;
    // Without row texts the loop does not run, and it stops at the shorter list. If a name occurs
    // twice, the later column wins.
    for (std::size_t c = 0; rowTexts && c < columns.size() && c < rowTexts->size(); ++c) {
        if (columns[c].name.compare(u"期间"_s, Qt::CaseInsensitive) == 0)
            period = std::llround(text::val((*rowTexts)[c]));
        else if (columns[c].name.compare(u"用户编号"_s, Qt::CaseInsensitive) == 0)
            householder = (*rowTexts)[c];
    }
    if (!householder || !period)
        return services::SetItemValue(settings, scope, u"ALL"_s);
    // SCOPE is left at "ROW" on this path; only the two row values are written in. The period was
    // rounded to a whole number, so it is stored without decimals.
    const QString withHouseholder = services::SetItemValue(settings, u"用户编号"_s, *householder);
    return services::SetItemValue(withHouseholder, u"期间"_s, QString::number(*period));
}

std::vector<text::Value> exportColumns(const std::vector<ReportColumn>& columns)
{
    std::vector<text::Value> cells;
    // The cells are flat and their order is fixed: those of column c, counted from 0, start at 5 ×
    // c, so the third column's caption is cell 10.
    cells.reserve(columns.size() * 5);
    for (const ReportColumn& column : columns) {
        cells.emplace_back(column.caption);
        cells.emplace_back(column.name);
        cells.emplace_back(column.type);
        cells.emplace_back(column.widthTwips);
        cells.emplace_back(column.totalled);
    }
    return cells;
}

} // namespace wy::reports
