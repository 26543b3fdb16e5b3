#pragma once
// The bills' jobs as the operator meets them, on the shared connection and
// the chosen printer: the custom bill (custom_bill.h) and the standard bill
// (standard_bill.h) drawn or laid out by the core, then previewed or printed,
// with every failure shown in a box.
#include "platform/db/sql_fragment.h"

#include <QString>

namespace wy::billprint {

// The custom bill's job: printing only.
void PrintCustomBill(const QString& mode, const db::SqlFragment& condition, const QString& settings,
                     const QString& title, bool storesCapitals = true);

// The standard bill's job: preview and/or print as the mode says.
void PrintStandardBill(const QString& mode, const db::SqlFragment& where, const QString& settings,
                       const QString& title);

} // namespace wy::billprint
