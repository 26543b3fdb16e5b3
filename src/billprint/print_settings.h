#pragma once
// The print settings block of a report or a bill type: a settings text of
// KEY=value lines (read and written with GetItemValue and SetItemValue), the
// paper table that gives its paper code a size, and where blocks are stored.
#include <QString>
#include <array>

namespace wy::db {
class Connection;
} // namespace wy::db

namespace wy::billprint {

using namespace Qt::StringLiterals;

inline const QString DefaultPrinterText = u"<系统默认打印机>"_s;
inline const QString PaymentBillType = u"缴纳单"_s;
inline const QString FeeBillType = u"交费单"_s;

struct Paper {
    const char16_t* name;
    int code;
    const char16_t* width;  // millimetres, as written into W
    const char16_t* height; // millimetres, as written into H
};

constexpr int CustomPaperCode = 256;

// The papers the settings dialog offers, in list order; the custom paper
// ("自定义纸型", code 256) follows them with a size of its own.
const std::array<Paper, 14>& fixedPapers();

// The page margins and the body row height, in millimetres, that the report
// printers take when a report's block lacks the key ("L", "R", "T", "B",
// "XJ1"); null for any other key. The settings dialog shows them for a
// report, so that confirming it unchanged prints what the preview showed.
const char16_t* reportLayoutDefault(QStringView key);

// The number a settings value begins with (blanks ignored); 0 when it begins with none.
double settingNumber(const QString& value);

// The block of a bill type: FPrnSetup of its first MMBillGroup row by FOrder;
// empty when there is none. error gets the database's description of a failure.
QString readBillSettings(db::Connection& connection, const QString& billType, QString& error);

// Stores the block of a bill type in every MMBillGroup row of that type, and
// adds the row when the account set has none, as one write. Empty on success,
// else the failure ("更新单据字表失败！", a line break, the description).
QString saveBillSettings(db::Connection& connection, const QString& billType, const QString& block);

// Replaces the '打印' row of a report definition as one write. Empty on
// success, else the failure ("更新报表设置表失败！", a line break, the description).
QString saveReportSettings(db::Connection& connection, long long reportId, const QString& block);

} // namespace wy::billprint
