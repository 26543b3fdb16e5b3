#pragma once
// Dates as Jet holds them: OLE serial numbers (held with the date texts in
// platform/text) and the canonical texts they are stored as.
#include "platform/text/dates.h"
#include <QDateTime>
#include <optional>
#include <string>
#include <string_view>

namespace wy::db::dialect {

using wy::text::dateOfSerial;
using wy::text::serialOfDate;

// A date text as an operator writes it ("2004-12-1", "2024/3/5 14:20") in its
// stored form; nullopt when it is no date.
std::optional<std::string> canonicalDateText(std::string_view text);

// A #…# literal: the text between the #, read as Jet reads it: month first
// in "m/d/yyyy" (a two-digit year is 1930 … 2029), otherwise year first as
// canonicalDateText does; an optional time follows. Nullopt when it is no date.
std::optional<std::string> dateLiteralText(std::string_view text);

// The same for a literal compared with a date: "D 24:00" means the whole day
// and becomes "D 23:59:59".
std::optional<std::string> canonicalDateBound(std::string_view text);

} // namespace wy::db::dialect
