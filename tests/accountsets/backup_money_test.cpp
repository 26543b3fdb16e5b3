// How a backup keeps money beyond a file's range: the 8 bytes of its money
// cell give the amount back to the ten-thousandth, at the Currency range's
// ends too, and the copy's checksum counts them as that amount; any other
// bytes are no money.
#include "accountsets/backup_money.h"
#include "accountsets/set_tally.h"

#include <gtest/gtest.h>

#include <limits>

namespace wy::accountsets {
namespace {

using text::Currency;

db::RawCell blobCell(const QByteArray& bytes)
{
    db::RawCell cell;
    cell.kind = db::RawCell::Kind::Blob;
    cell.bytes = bytes.constData();
    cell.size = int(bytes.size());
    return cell;
}

std::uint64_t checksumOf(const text::Value& value, const db::RawCell* cell)
{
    RowTally row;
    if (cell)
        EXPECT_TRUE(row.addCell(*cell, db::AdoType::Currency));
    else
        row.addValue(value);
    TableTally table;
    table.addRow(row);
    return table.checksum;
}

TEST(BackupMoney, ACellBeyondAFilesRangeGivesItsAmountBack)
{
    constexpr std::int64_t Most = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t Least = std::numeric_limits<std::int64_t>::min();
    for (const std::int64_t ticks : {Most, Least, Currency::DoubleExactTicks + 1, -Currency::DoubleExactTicks - 1,
                                     std::int64_t(0x0102030405060708)}) {
        SCOPED_TRACE(ticks);
        const text::Value stored = backupMoneyCell(Currency::fromTicks(ticks));
        ASSERT_EQ(stored.kind(), text::Value::Kind::Bytes);
        const QByteArray bytes = stored.asBytes();
        const db::RawCell cell = blobCell(bytes);
        const std::optional<Currency> money = moneyOfBackupCell(cell);
        ASSERT_TRUE(money.has_value());
        EXPECT_EQ(money->ticks(), ticks);
        EXPECT_EQ(checksumOf({}, &cell), checksumOf(text::Value(Currency::fromTicks(ticks)), nullptr));
    }
    // The form is the backup's own: a backup written today is read so for good.
    EXPECT_EQ(backupMoneyCell(Currency::fromTicks(0x0102030405060708)).asBytes(),
              QByteArray("\x01\x02\x03\x04\x05\x06\x07\x08", 8));
}

TEST(BackupMoney, OtherBytesAreNoMoney)
{
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"an amount a file keeps exactly", backupMoneyCell(Currency::fromTicks(Currency::DoubleExactTicks)).asBytes()},
        {"its negative", backupMoneyCell(Currency::fromTicks(-Currency::DoubleExactTicks)).asBytes()},
        {"nothing", backupMoneyCell(Currency::fromTicks(0)).asBytes()},
        {"7 bytes", QByteArray("\x7f\xff\xff\xff\xff\xff\xff", 7)},
        {"9 bytes", QByteArray("\x7f\xff\xff\xff\xff\xff\xff\xff\xff", 9)},
        {"no bytes", QByteArray()},
    };
    for (const auto& c : cases) {
        const db::RawCell cell = blobCell(c.bytes);
        EXPECT_FALSE(moneyOfBackupCell(cell).has_value()) << c.name;
        RowTally row;
        EXPECT_FALSE(row.addCell(cell, db::AdoType::Currency)) << c.name;
    }
    // The same bytes as a text, or in a column of another type, are no money either.
    const QByteArray most("\x7f\xff\xff\xff\xff\xff\xff\xff", 8);
    db::RawCell text = blobCell(most);
    text.kind = db::RawCell::Kind::Text;
    EXPECT_FALSE(moneyOfBackupCell(text).has_value());
    RowTally row;
    EXPECT_FALSE(row.addCell(blobCell(most), db::AdoType::Double));
}

} // namespace
} // namespace wy::accountsets
