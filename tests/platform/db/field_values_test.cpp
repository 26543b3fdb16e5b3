#include "platform/db/engine/field_values.h"

#include "db_test_support.h"

#include <gtest/gtest.h>

#include <bit>
#include <limits>
#include <string>

namespace wy::db {
namespace {

using text::Value;

RawCell integerCell(std::int64_t n)
{
    RawCell cell;
    cell.kind = RawCell::Kind::Integer;
    cell.integer = n;
    return cell;
}

RawCell realCell(double d)
{
    RawCell cell;
    cell.kind = RawCell::Kind::Real;
    cell.real = d;
    return cell;
}

RawCell textCell(const std::string& text)
{
    RawCell cell;
    cell.kind = RawCell::Kind::Text;
    cell.bytes = text.data();
    cell.size = static_cast<int>(text.size());
    return cell;
}

// The short ways of reading stored values must give what the general
// conversion gives, for every storage class and type, read once and again
// (recent dates are held).
TEST(FieldValues, ReadingAStoredValueIsTheGeneralConversion)
{
    const std::string texts[] = {"2024-03-15",
                                 "2024-02-29 08:30:05",
                                 "2023-02-29",
                                 "2024-3-5",
                                 "2024-03-15 24:00:00",
                                 "2024-03-15 00:00:00",
                                 "2024-12-05",
                                 "2024-05-12",
                                 "2024-13-01",
                                 "2024-99-99 99:99:99",
                                 "0000-00-00",
                                 "12.5",
                                 "abc",
                                 "",
                                 "True",
                                 "用户"};
    std::vector<RawCell> cells = {
        RawCell{},           integerCell(0),     integerCell(-1), integerCell(202405),         realCell(12.34),
        realCell(0.1 + 0.2), realCell(-0.00005), realCell(2.5),   realCell(123456789012.3456), realCell(1e300)};
    for (const std::string& text : texts)
        cells.push_back(textCell(text));
    const AdoType types[] = {AdoType::Empty,           AdoType::SmallInt, AdoType::Integer,  AdoType::Single,
                             AdoType::Double,          AdoType::Currency, AdoType::Date,     AdoType::Boolean,
                             AdoType::UnsignedTinyInt, AdoType::Numeric,  AdoType::VarWChar, AdoType::LongVarWChar,
                             AdoType::LongVarBinary};
    for (int pass = 0; pass < 2; ++pass) {
        for (const RawCell& cell : cells) {
            for (AdoType type : types) {
                EXPECT_EQ(fieldValueOfCell(cell, type), toFieldType(valueOfCell(cell), type))
                    << "cell kind " << int(cell.kind) << " type " << int(type) << " text "
                    << (cell.bytes ? std::string(cell.bytes, cell.size) : std::string());
            }
        }
    }
}

// More dates than are held, read over and over in turn: each reads as the
// general conversion reads it, whichever were held and whichever let go of.
TEST(FieldValues, ManyDatesReadAgainAreTheirOwn)
{
    std::vector<std::string> texts;
    const QDateTime start(QDate(2019, 12, 30), QTime(0, 0));
    for (int i = 0; i < 12000; ++i) {
        const QDateTime at = start.addDays(i % 4000).addSecs(i % 3 ? (i * 7919) % 86400 : 0);
        texts.push_back(at.toString(i % 3 ? u"yyyy-MM-dd HH:mm:ss" : u"yyyy-MM-dd").toStdString());
    }
    for (int pass = 0; pass < 3; ++pass) {
        for (std::size_t i = pass; i < texts.size(); i += 1 + pass) {
            const RawCell cell = textCell(texts[i]);
            ASSERT_EQ(fieldValueOfCell(cell, AdoType::Date), toFieldType(valueOfCell(cell), AdoType::Date)) << texts[i];
        }
    }
}

TEST(FieldValues, StoredMoneyReadsAsJetRoundsIt)
{
    for (double real : {12.34, 0.1 + 0.2, -0.00005, 0.00015, 2.5, 99999999999.9999, 1e15, -7.123456789}) {
        EXPECT_EQ(fieldValueOfCell(realCell(real), AdoType::Currency), Value(text::Currency::fromDouble(real))) << real;
    }
}

TEST(FieldValues, ValuesAreStoredAsTheLayerStoresThem)
{
    QByteArray holder;
    EXPECT_EQ(storageOf(Value(true), holder).integer, -1);
    EXPECT_EQ(storageOf(Value(false), holder).integer, 0);
    const RawCell money = storageOf(Value(text::Currency::fromTicks(123400)), holder);
    EXPECT_EQ(money.kind, RawCell::Kind::Real);
    EXPECT_EQ(money.real, 12.34);
    const RawCell date = storageOf(Value(QDateTime(QDate(2024, 5, 1), QTime(13, 5))), holder);
    EXPECT_EQ(std::string(date.bytes, date.size), "2024-05-01 13:05:00");
    EXPECT_EQ(storageOf(Value(), holder).kind, RawCell::Kind::Null);
}

// A cell said to be stored as it stands is the cell the plain way stores
// (its field's value, stored as the layer stores values), over every kind
// and type; a Yes/No other than -1 or 0 and money not in ten-thousandths are
// stored otherwise, and are not said to be.
TEST(FieldValues, ACellStoredAsItStandsIsWhatItsValueWouldStore)
{
    RawCell money;
    money.kind = RawCell::Kind::Real;
    money.tenThousandths = true;
    money.integer = -123456789;
    money.real = -12345.6789;
    RawCell mostMoney = money;
    mostMoney.integer = std::numeric_limits<std::int64_t>::max();
    mostMoney.real = double(mostMoney.integer) / 10000;
    const std::string text = "12";
    const RawCell cells[] = {RawCell{},
                             integerCell(0),
                             integerCell(-1),
                             integerCell(1),
                             integerCell(70000),
                             integerCell(std::numeric_limits<std::int64_t>::min()),
                             realCell(0.1 + 0.2),
                             realCell(-0.0),
                             realCell(4.9406564584124654e-324),
                             realCell(1.7976931348623157e308),
                             realCell(1234.5678),
                             money,
                             mostMoney,
                             textCell(text)};
    const AdoType types[] = {AdoType::Integer,  AdoType::SmallInt, AdoType::UnsignedTinyInt, AdoType::Boolean,
                             AdoType::Double,   AdoType::Single,   AdoType::Currency,        AdoType::Numeric,
                             AdoType::VarWChar, AdoType::Date,     AdoType::LongVarBinary};
    int stood = 0;
    for (const RawCell& cell : cells)
        for (const AdoType type : types) {
            if (!storedAsItStands(cell, type))
                continue;
            ++stood;
            QByteArray holder;
            const RawCell plain = storageOf(fieldValueOfCell(cell, type), holder);
            SCOPED_TRACE(testing::Message() << "kind " << int(cell.kind) << ", type " << int(type));
            ASSERT_EQ(plain.kind, cell.kind);
            const bool whole = cell.kind == RawCell::Kind::Integer || cell.tenThousandths;
            EXPECT_EQ(whole ? plain.integer : 0, whole ? cell.integer : 0);
            const bool real = cell.kind == RawCell::Kind::Real;
            EXPECT_EQ(real ? std::bit_cast<std::uint64_t>(plain.real) : 0,
                      real ? std::bit_cast<std::uint64_t>(cell.real) : 0);
            EXPECT_EQ(plain.tenThousandths, cell.tenThousandths);
        }
    EXPECT_GT(stood, 20);
    EXPECT_FALSE(storedAsItStands(integerCell(1), AdoType::Boolean));
    EXPECT_FALSE(storedAsItStands(realCell(1234.5678), AdoType::Currency));
    EXPECT_FALSE(storedAsItStands(textCell(text), AdoType::VarWChar));
}

} // namespace
} // namespace wy::db
