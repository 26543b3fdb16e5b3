#pragma once
// The one fixed date form of the program: "yyyy-MM-dd", and "yyyy-MM-dd HH:mm:ss"
// when the time is not midnight. Stored dates, texts in SQL and printed dates
// use it, whatever the desktop's locale.
#include <QDateTime>
#include <QString>
#include <optional>

namespace wy::text {

QString dateText(const QDate& date);             // "2024-05-10"
QString dateTimeText(const QDateTime& dateTime); // time only when it is not 00:00:00

// Reads a date as an operator or a statement writes it: "2024-5-1", "2024-05-01",
// "2024/5/1", "2024.5.1", "20240501", each optionally followed by a time
// "H:mm" or "H:mm:ss". Nullopt for anything else or an impossible date.
std::optional<QDateTime> parseDateText(const QString& text);

// OLE serial dates, as Jet and the program's values hold them: days since
// 1899-12-30, the time of day as the fraction. Before that day the integer part
// is negative and the fraction still counts forward: -1.25 is 1899-12-29 06:00.
// A serial beyond every date a QDate holds, or no number, gives an invalid date.
QDateTime dateOfSerial(double serial);
double serialOfDate(const QDateTime& moment);

} // namespace wy::text
