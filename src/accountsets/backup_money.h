#pragma once
// How a backup keeps money: every amount a set holds, exactly, over a
// server's whole Currency range, where a set in a file keeps money as a
// Double, exact only under 100,000,000,000 either way. An amount a Double
// keeps exactly is stored as a set file stores it; one beyond is stored in
// its money cell as its ten-thousandths, 8 bytes big-endian, which SQLite
// keeps as given whatever the column's type and which no set file holds
// otherwise (every write of money into a file refuses such an amount). Only
// the copies into and out of a backup know the form: a restore reads such a
// cell as the amount it is, and bytes in a money cell that are not an amount
// beyond a file's range are no money.
#include "platform/db/raw_cell.h"
#include "platform/text/currency.h"
#include "platform/text/value.h"

#include <optional>

namespace wy::accountsets {

// The value a backup stores in a money cell for an amount beyond a file's range.
text::Value backupMoneyCell(text::Currency money);

// The amount a backup's money cell of that form holds; nullopt for any other cell.
std::optional<text::Currency> moneyOfBackupCell(const db::RawCell& cell);

} // namespace wy::accountsets
