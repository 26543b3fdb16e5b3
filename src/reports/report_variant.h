#pragma once
// What tells the report window and the list print window apart; everything
// else of a report is one code. Decided once here:
// - money decimals: both windows take a money column's decimals by its column
//   name (AvgInprc, Inprc, Snprc, else FDecimalJE), which gives FDecimalJE to
//   every money column of the fee tables;
// - table words: both run only the tables of the designer's catalogue, and
//   both limit the period views 交费, 分摊费用 and 用户 to the window's period;
// - ORDER BY of a money column shown as formatted text: by its number, "升序"
//   ascending, "降序" descending, any other word not sorted, in both windows;
// - RepPara slots 5 and 6 and the extra condition: below.
#include <QString>

namespace wy::reports {

using namespace Qt::StringLiterals;

struct ReportVariant {
    QString caption;          // the window's caption before its first build
    bool documentWindow;      // a document window of the main window, with the please-wait window
    bool rightForEveryReport; // asks "RP" + ID for every report; else only for 8888 and 9999
    // Reads an extra condition from RepPara(5) and empties slots 5 and 6: a
    // field, operator and value ("区域号|=|01") joined by "|", which goes
    // through the same condition code as a stored condition.
    bool extraConditionSlot;
    // Fee slips: the page number and page count as wide as their text; else as designed.
    bool measuredSlipPageNumbers;
};

inline const ReportVariant ReportWindowVariant{u"报表窗口"_s, true, true, false, true};
inline const ReportVariant ListPrintVariant{u"报表窗口"_s, false, false, true, false};

} // namespace wy::reports
