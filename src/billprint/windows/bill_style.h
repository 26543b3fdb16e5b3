#pragma once
// The one dispatch of the print style that a print settings block names under
// the key "DR", shared by the windows that print bills (fee entry, cashier,
// payment list) and the report windows: "普通报表" and "收费条" go to the
// report printers of a report window, "标准单据" to the standard bill,
// "自定义单据" to the custom bill, "特定单据" prints nothing, and any other
// style (a report style in a bill window among them) is refused with
// "指定报表打印模式不存在！". A missing key means the caller's default style.
// The bills' title is the office's name (FCorpName, trimmed) and "收费收据".
#include "platform/db/sql_fragment.h"

#include <QString>
#include <functional>

namespace wy::billprint {

using namespace Qt::StringLiterals;

QString billTitle();

struct StyledPrint {
    QString mode;              // "打印" or "预览"
    db::SqlFragment condition; // the bills' rows: a condition over 交费 without WHERE, empty for all
    QString settings;          // the print settings block
    QString defaultStyle = u"标准单据"_s;
    // The bill windows print standard bills without page numbers.
    bool billPageNumbers = false;
    // False for an operator who may only read: the custom bill writes nothing.
    bool storesCapitals = true;
    // The printers of a report window; a window without them refuses these styles.
    std::function<void()> ordinaryReport;
    std::function<void()> feeSlip;
};

void printByStyle(const StyledPrint& print);

} // namespace wy::billprint
