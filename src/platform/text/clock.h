#pragma once
// The program's one clock. Tests set a fixed moment; otherwise it is local time.
#include <QDateTime>

namespace wy::text {

class Clock {
public:
    static QDateTime now();
    static QDate today() { return now().date(); }
    static void setFixed(const QDateTime& moment); // tests only
    static void reset();
};

} // namespace wy::text
