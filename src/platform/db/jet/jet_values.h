#pragma once
// Jet's stored values in the layer's forms: texts as UTF-8, dates as the
// layer's date texts, exact money. Plain functions over bytes, no libmdb.
// Internal to the layer.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace wy::db::jet {

// A Jet 4 text: UCS-2, or its compressed form (FF FE, then one byte a
// character, a zero switching to two bytes a character and back). A lone
// surrogate comes in three bytes of its own, so that the text is no UTF-8.
std::string textOfJet4(std::string_view bytes);
// A Jet 3 text in the code page the file's header names; nullopt when the
// code page has no converter or the bytes are not of it.
std::optional<std::string> textOfCodePage(std::string_view bytes, int codePage);
// An Access serial date (days since 1899-12-30, the time a fraction of the
// day's sign, counted forward from the day's start) as "yyyy-mm-dd", with
// " hh:mm:ss" when it has a time, rounded to the second; nullopt beyond what
// Access holds (100-01-01 to 9999-12-31 23:59:59) once rounded.
std::optional<std::string> dateTextOfSerial(double serial);
// A Decimal's 17 bytes (a sign, then 128 bits as four 32-bit words, the
// highest first): unscaled, when it fits 64 bits.
std::optional<std::int64_t> unscaledDecimal(const unsigned char* bytes);
// The same, every digit, its point placed by the scale: "-1.0050", "0.000001", "12".
std::string decimalText(const unsigned char* bytes, int scale);

} // namespace wy::db::jet
