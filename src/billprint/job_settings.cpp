/*
 * Turns the text of a settings block into what a print job needs: printer, paper, orientation,
 * copies and page range. The job starts from the default printer and its defaults, and moves to
 * the block's own values when MRPRN is "F" or absent. Values are read as text with a fallback, and
 * the numeric ones then pass through settingNumber.
 */
#include "billprint/job_settings.h"

#include "billprint/print_settings.h"
#include "services/settings_text.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace wy::billprint {

namespace {

// The printer named as the system spells it; empty for the system's default.
QString printerNamed(const QString& name)
{
    const QString wanted = name.trimmed();
    if (wanted.isEmpty() || wanted == DefaultPrinterText)
        return {};
    for (const QString& printer : print::printerNames())
        if (printer.compare(wanted, Qt::CaseInsensitive) == 0)
            return printer;
    return wanted;
}

} // namespace

print::JobSetup jobFromSettings(const QString& block, const QString& documentName)
{
    print::JobSetup job;
    job.documentName = documentName;
    // The maximum covers text without a leading number: "3" gives 3, while "0" or "abc" gives 0
    // and is raised to 1.
    job.copies = std::max(1, int(settingNumber(services::GetItemValue(block, u"COPIES"_s, u"1"_s))));
    job.printer = print::defaultPrinterName();
    print::PrinterDefaults defaults = print::printerDefaults(job.printer);
    if (services::GetItemValue(block, u"MRPRN"_s, u"F"_s) == QLatin1String("F")) {
        const QString named = printerNamed(services::GetItemValue(block, u"PRN"_s, job.printer));
        if (!named.isEmpty() && named != job.printer) {
            job.printer = named;
            // The defaults must be read again for the new printer, because they are the fallbacks
            // for O, W and H below.
            defaults = print::printerDefaults(named);
        }
        const auto number = [&](const char* key, double fallback) {
            return settingNumber(services::GetItemValue(block, QString::fromLatin1(key), QString::number(fallback)));
        };
        // The fallback passes the enum as a number, so this relies on Landscape being numbered 2;
        // any other rounded number gives portrait.
        job.orientation = std::lround(number("O", int(defaults.orientation))) == 2 ? print::Orientation::Landscape
                                                                                   : print::Orientation::Portrait;
        job.paperWidthMM = number("W", defaults.paperWidthMM);
        job.paperHeightMM = number("H", defaults.paperHeightMM);
        return job;
    }
    job.orientation = defaults.orientation;
    job.paperWidthMM = defaults.paperWidthMM;
    job.paperHeightMM = defaults.paperHeightMM;
    return job;
}

PageRange pageRange(const QString& block)
{
    // The comparison is exact, so any text but "ALL" leads to the range: FROM=2 and TO=5 give {2,
    // 5}.
    if (services::GetItemValue(block, u"SCOPE"_s, u"ALL"_s) == QLatin1String("ALL"))
        return {};
    const auto page = [&block](const QString& key, const QString& fallback) {
        return int(settingNumber(services::GetItemValue(block, key, fallback)));
    };
    return {page(u"FROM"_s, u"1"_s), page(u"TO"_s, u"999"_s)};
}

} // namespace wy::billprint
