#pragma once
// The one fixed date form of the program: "yyyy-MM-dd", and "yyyy-MM-dd HH:mm:ss"
// when the time is not midnight. Stored dates, texts in SQL and printed dates
// use it, whatever the desktop's locale.
#include <QDateTime>
#include <QString>
#include <optional>

namespace wy::text {

QString dateText(const QDate& date);              // "2024-05-10"
QString dateTimeText(const QDateTime& dateTime);  // time only when it is not 00:00:00

// Reads a date as an operator or a statement writes it: "2024-5-1", "2024-05-01",
// "2024/5/1", "2024.5.1", "20240501", each optionally followed by a time
// "H:mm" or "H:mm:ss". Nullopt for anything else or an impossible date.
std::optional<QDateTime> parseDateText(const QString& text);

} // namespace wy::text
