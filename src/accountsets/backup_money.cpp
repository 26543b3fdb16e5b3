/*
 * Turns an amount's ticks into eight bytes and back. The two functions mirror each other, so byte
 * order and length change in both or neither.
 */
#include "accountsets/backup_money.h"

#include <QByteArray>

namespace wy::accountsets {
namespace {

constexpr int TicksBytes = 8;

} // namespace

text::Value backupMoneyCell(text::Currency money)
{
    QByteArray bytes(TicksBytes, '\0');
    auto ticks = static_cast<std::uint64_t>(money.ticks());
    // Filled from the last byte backwards, so the highest comes first: 258 ticks end in bytes 1
    // and 2.
    for (int i = TicksBytes - 1; i >= 0; --i, ticks >>= 8)
        bytes[i] = char(ticks & 0xff);
    return text::Value(bytes);
}

std::optional<text::Currency> moneyOfBackupCell(const db::RawCell& cell)
{
    if (cell.kind != db::RawCell::Kind::Blob || cell.size != TicksBytes)
        return std::nullopt;
    std::uint64_t ticks = 0;
    for (int i = 0; i < TicksBytes; ++i)
        ticks = ticks << 8 | static_cast<unsigned char>(cell.bytes[i]);
    const text::Currency money = text::Currency::fromTicks(static_cast<std::int64_t>(ticks));
    // An amount a file keeps exactly is stored as a file stores it, never so.
    return money.heldExactlyByDouble() ? std::nullopt : std::optional(money);
}

} // namespace wy::accountsets
