/*
 * Computes the contents of a generated account set in memory: the fee items, a householder for a
 * given index, and that householder's rows over the periods. The constructor fixes the item and
 * period lists; the other values come from hashing the seed with the index, a purpose and further
 * numbers. feeRows takes type and floor area from householder and walks the periods oldest first,
 * because meter readings and the rounding remainder pass from one period to the next. Bill numbers
 * come from the caller's BillCounters instead, so they depend on the order of the calls.
 */
#include "large_set_model.h"

#include <algorithm>

namespace wy::bench {

using namespace Qt::StringLiterals;
using text::Currency;

namespace {

// Spreads a small change in x over the whole result, so neighbouring indexes give unrelated draws.
// Unsigned arithmetic wraps by definition, and the steps can be undone, so different inputs never
// meet in one output.
std::uint64_t splitMix(std::uint64_t x)
{
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

Currency money(const char* text)
{
    return *Currency::parse(QString::fromLatin1(text));
}

struct ItemTemplate {
    QString name;
    QString unit;
    ItemKind kind;
    int priceSlot;
};

// Whole groups, in the order they are taken; items of a group read each other.
const std::vector<std::vector<ItemTemplate>>& itemGroups()
{
    // The order inside a group carries meaning: previous reading, current reading, charge, or
    // entry and then charge. completeItem and feeRows find the partners by neighbouring index, so
    // an item put between them would be read in their place. The groups hold 17 items in all.
    static const std::vector<std::vector<ItemTemplate>> groups = {
        {{u"上月水表"_s, u"吨"_s, ItemKind::MeterPrevious, 0},
         {u"本月水表"_s, u"吨"_s, ItemKind::MeterCurrent, 0},
         {u"水费"_s, u"元"_s, ItemKind::MeterCharge, 1}},
        {{u"上月电表"_s, u"度"_s, ItemKind::MeterPrevious, 0},
         {u"本月电表"_s, u"度"_s, ItemKind::MeterCurrent, 0},
         {u"电费"_s, u"元"_s, ItemKind::MeterCharge, 2}},
        {{u"物业费"_s, u"元"_s, ItemKind::AreaCharge, 3}},
        {{u"卫生费"_s, u"元"_s, ItemKind::FixedCharge, 4}},
        {{u"上月气表"_s, u"立方米"_s, ItemKind::MeterPrevious, 0},
         {u"本月气表"_s, u"立方米"_s, ItemKind::MeterCurrent, 0},
         {u"燃气费"_s, u"元"_s, ItemKind::MeterCharge, 5}},
        {{u"电梯费"_s, u"元"_s, ItemKind::AreaCharge, 6}},
        {{u"保安费"_s, u"元"_s, ItemKind::FixedCharge, 7}},
        {{u"车位数"_s, u"个"_s, ItemKind::Count, 0}, {u"停车费"_s, u"元"_s, ItemKind::CountCharge, 8}},
        {{u"有线电视"_s, u""_s, ItemKind::Flag, 0}, {u"收视费"_s, u"元"_s, ItemKind::FlagCharge, 9}},
    };
    return groups;
}

QString bracket(const FeeItemDef& item)
{
    return u'[' + item.code + u']';
}

// Fills in what follows from kind, source and priceSlot, so source must be set first. For the
// water charge, code 03, source is index 1 and the expression becomes ([02]-[01])*[单价1].
void completeItem(FeeItemDef& item, const std::vector<FeeItemDef>& items)
{
    const QString price = u"[单价%1]"_s.arg(item.priceSlot);
    switch (item.kind) {
    case ItemKind::MeterPrevious:
    case ItemKind::MeterCurrent:
        item.dataType = u"数量"_s;
        item.input = true;
        break;
    case ItemKind::Count:
        item.dataType = u"数值"_s;
        item.input = true;
        break;
    case ItemKind::Flag:
        item.dataType = u"是否"_s;
        item.input = true;
        break;
    case ItemKind::MeterCharge: {
        const FeeItemDef& previous = items[item.source - 1];
        const FeeItemDef& current = items[item.source];
        item.valueExpression = u"("_s + bracket(current) + u'-' + bracket(previous) + u")*"_s + price;
        break;
    }
    case ItemKind::AreaCharge: item.valueExpression = u"[建筑面积]*"_s + price; break;
    case ItemKind::FixedCharge: item.valueExpression = price; break;
    case ItemKind::CountCharge: item.valueExpression = bracket(items[item.source]) + u'*' + price; break;
    case ItemKind::FlagCharge:
        item.valueExpression = u"IIF("_s + bracket(items[item.source]) + u"=1,"_s + price + u",0)"_s;
        break;
    case ItemKind::OtherAmount:
        item.dataType = u"货币"_s;
        item.input = true;
        item.payable = true;
        break;
    }
    if (item.priceSlot > 0) {
        item.dataType = u"货币"_s;
        item.payable = true;
        item.calculated = true;
    }
}

} // namespace

std::vector<FeeItemDef> largeSetFeeItems(int count)
{
    // A count of 150 becomes 99 and a negative one gives an empty list. The spec keeps the number
    // asked for, so rely on the size of the list.
    count = std::clamp(count, 0, 99);
    std::vector<FeeItemDef> items;
    auto append = [&](const ItemTemplate& t) {
        FeeItemDef item;
        item.code = u"%1"_s.arg(items.size() + 1, 2, 10, QChar(u'0'));
        item.name = t.name;
        item.unit = t.unit;
        item.kind = t.kind;
        item.priceSlot = t.priceSlot;
        item.order = int(items.size()) + 1;
        // Charges read the item just before them (a meter's current reading, a count, a flag).
        if (t.kind == ItemKind::MeterCharge || t.kind == ItemKind::CountCharge || t.kind == ItemKind::FlagCharge)
            item.source = int(items.size()) - 1;
        items.push_back(item);
        completeItem(items.back(), items);
    };
    for (const auto& group : itemGroups()) {
        // Stops at the first group that does not fit, without trying smaller ones after it. With
        // count 5 the water group gives 3 items, electricity would make 6, and two entered amounts
        // fill the rest.
        if (int(items.size() + group.size()) > count)
            break;
        for (const ItemTemplate& t : group)
            append(t);
    }
    // A meter's previous reading is carried from its current reading.
    for (std::size_t i = 0; i + 1 < items.size(); ++i)
        if (items[i].kind == ItemKind::MeterPrevious)
            items[i].carryExpression = bracket(items[i + 1]);
    int other = 0;
    while (int(items.size()) < count) {
        const QString name = ++other == 1 ? u"其他费用"_s : u"其他费用%1"_s.arg(other);
        append({name, u"元"_s, ItemKind::OtherAmount, 0});
    }
    return items;
}

const std::vector<HouseholderType>& largeSetTypes()
{
    // Prices stand in slot order, the order of largeSetPriceNames. householder picks a type by
    // position, so adding or moving one here also means changing its tables of areas and layouts.
    static const std::vector<HouseholderType> types = {
        {u"01"_s,
         u"普通住宅"_s,
         {money("3.2"), money("0.56"), money("1.2"), money("10"), money("2.8"), money("0.3"), money("15"), money("150"),
          money("25")}},
        {u"02"_s,
         u"商铺"_s,
         {money("5.5"), money("0.95"), money("3.5"), money("30"), money("3.2"), money("0.5"), money("30"), money("200"),
          money("25")}},
        {u"03"_s,
         u"办公"_s,
         {money("4.8"), money("0.85"), money("2.8"), money("20"), money("3"), money("0.6"), money("25"), money("200"),
          money("25")}},
    };
    return types;
}

const std::array<const char16_t*, 9>& largeSetPriceNames()
{
    static const std::array<const char16_t*, 9> names = {u"水价",       u"电价",   u"物业费单价", u"卫生费", u"燃气价",
                                                         u"电梯费单价", u"保安费", u"车位租金",   u"收视费"};
    return names;
}

BillCounters::BillCounters(const std::vector<int>& periods) : periods_(periods), last_(periods.size(), 0)
{
}

// The period must be in the constructor's list, since the position found is used as it is. Numbers
// start at 1.
int BillCounters::next(int period)
{
    const auto at = std::find(periods_.begin(), periods_.end(), period) - periods_.begin();
    return ++last_[at];
}

int BillCounters::last(int period) const
{
    const auto at = std::find(periods_.begin(), periods_.end(), period) - periods_.begin();
    return at < std::ptrdiff_t(last_.size()) ? last_[at] : 0;
}

LargeSetModel::LargeSetModel(const LargeSetSpec& spec) : spec_(spec), items_(largeSetFeeItems(spec.feeItems))
{
    // Counts back from the current period and inserts at the front, which leaves the list oldest
    // first. For 202402 and 3 periods it adds 202402, 202401 and, stepping over January, 202312.
    int year = spec.currentPeriod / 100;
    int number = spec.currentPeriod % 100;
    for (int i = 0; i < spec.periods; ++i) {
        periods_.insert(periods_.begin(), year * 100 + number);
        if (--number == 0) {
            number = 12;
            --year;
        }
    }
}

int LargeSetModel::buildingCount() const
{
    // Rounds up, so a partly filled building counts: 101 householders give (101 + 99) / 100 = 2.
    return (spec_.householders + HouseholdersPerBuilding - 1) / HouseholdersPerBuilding;
}

int LargeSetModel::areaCount() const
{
    return (buildingCount() + BuildingsPerArea - 1) / BuildingsPerArea;
}

QString LargeSetModel::areaCode(int area) const
{
    return u"%1"_s.arg(area + 1, 3, 10, QChar(u'0'));
}

QString LargeSetModel::buildingCode(int building) const
{
    // Starts again at 01 in the next area, so it identifies a building only together with the area
    // code: building 20 is 01 in area 002.
    return u"%1"_s.arg(building % BuildingsPerArea + 1, 2, 10, QChar(u'0'));
}

std::uint64_t LargeSetModel::draw(std::uint64_t a, std::uint64_t b, std::uint64_t c) const
{
    // Equal arguments give an equal value, so two draws meant to be independent must differ in at
    // least one argument.
    return splitMix(splitMix(splitMix(spec_.seed ^ a) ^ b) ^ c);
}

int LargeSetModel::drawBetween(int low, int high, std::uint64_t a, std::uint64_t b, std::uint64_t c) const
{
    return low + int(draw(a, b, c) % std::uint64_t(high - low + 1));
}

namespace {

// What a draw is for, so that the draws of one householder stay independent.
enum Purpose : std::uint64_t {
    // Sits in the low eight bits that index << 8 leaves free, so values must stay below 256.
    // Renumbering them changes the data that a given seed produces.
    NameDraw = 1,
    TypeDraw,
    AreaDraw,
    PhoneDraw,
    OpenedDraw,
    LayoutDraw,
    ReadingDraw,
    UsageDraw,
    FlagDraw,
    CountDraw,
    AmountDraw,
    PayDraw,
    DayDraw,
};

const char16_t kSurnames[] =
    u"王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗郑梁谢宋唐许韩冯邓曹彭曾肖田董袁潘蒋蔡余杜叶程魏苏吕丁沈任姚卢";
const char16_t kGiven[] = u"伟芳娜敏静丽强磊军洋勇艳杰娟涛明超秀霞平刚桂英华玉萍红建文辉力斌宇浩凯健俊峰鹏飞琳雪梅兰婷"
                          u"晨阳欣怡子涵佳琪志国海波";

} // namespace

Householder LargeSetModel::householder(int index) const
{
    const std::uint64_t h = std::uint64_t(index) << 8;
    // A unit has twenty homes, two to a floor. Index 2145 is building 21, slot 45: area 002,
    // building 02, unit 3, floor 3, room 2, so its number is 0020230302.
    const int building = index / HouseholdersPerBuilding;
    const int slot = index % HouseholdersPerBuilding;
    Householder hh;
    hh.area = areaCode(building / BuildingsPerArea);
    hh.building = buildingCode(building);
    hh.unit = slot / 20 + 1;
    hh.floor = slot % 20 / 2 + 1;
    const int room = slot % 2 + 1;
    const QString floorRoom = u"%1%2"_s.arg(hh.floor, 2, 10, QChar(u'0')).arg(room, 2, 10, QChar(u'0'));
    hh.no = hh.area + hh.building + QString::number(hh.unit) + floorRoom;
    hh.address =
        hh.area + u"区"_s + hh.building + u"#楼"_s + QString::number(hh.unit) + u"单元"_s + floorRoom + u"室"_s;

    const int surnames = int(std::size(kSurnames)) - 1;
    const int given = int(std::size(kGiven)) - 1;
    hh.name = QChar(kSurnames[drawBetween(0, surnames - 1, h | NameDraw)]);
    // The draws for a name share one purpose and are told apart by the second number: 0 for the
    // surname, 1 for this length, 2 and 3 for the given characters.
    const int givenLength = drawBetween(1, 2, h | NameDraw, 1);
    for (int i = 0; i < givenLength; ++i)
        hh.name += QChar(kGiven[drawBetween(0, given - 1, h | NameDraw, 2 + i)]);

    const int typeRoll = drawBetween(0, 99, h | TypeDraw);
    hh.type = typeRoll < 85 ? 0 : typeRoll < 95 ? 1 : 2;
    static const int areaRange[3][2] = {{600, 1500}, {300, 1200}, {400, 2000}}; // tenths of m²
    hh.floorArea = drawBetween(areaRange[hh.type][0], areaRange[hh.type][1], h | AreaDraw) / 10.0;
    static const char16_t* const layouts[3][2] = {
        {u"两室一厅", u"三室两厅"}, {u"商铺", u"商铺"}, {u"写字间", u"写字间"}};
    hh.layout = QString::fromUtf16(layouts[hh.type][hh.floorArea > 100 ? 1 : 0]);
    hh.phone = u"13%1%2"_s.arg(drawBetween(0, 9, h | PhoneDraw))
                   .arg(drawBetween(0, 99999999, h | PhoneDraw, 1), 8, 10, QChar(u'0'));
    hh.opened = QDate(2015, 1, 1).addDays(drawBetween(0, 3000, h | OpenedDraw));
    return hh;
}

std::vector<FeeRow> LargeSetModel::feeRows(int index, BillCounters& counters) const
{
    const std::uint64_t h = std::uint64_t(index) << 8;
    const Householder hh = householder(index);
    const HouseholderType& type = largeSetTypes()[hh.type];
    const int periodCount = int(periods_.size());

    // Per-householder facts that last over the periods.
    std::vector<double> reading(items_.size(), 0);
    // Running meter state, kept at the index of the current reading; the slots of other items stay
    // unused.
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i].kind == ItemKind::MeterCurrent)
            reading[i] = drawBetween(0, 9999, h | ReadingDraw, i);
    auto itemPrice = [&](const FeeItemDef& item) { return type.prices[item.priceSlot - 1]; };

    std::vector<FeeRow> rows;
    rows.reserve(periodCount);
    Currency carried;
    for (int p = 0; p < periodCount; ++p) {
        FeeRow row;
        row.period = periods_[p];
        row.items.assign(items_.size(), std::nullopt);
        for (std::size_t i = 0; i < items_.size(); ++i) {
            const FeeItemDef& item = items_[i];
            std::optional<double>& value = row.items[i];
            switch (item.kind) {
            // Read before the next item raises it, so this is still the reading the period before
            // ended with, or the starting one.
            case ItemKind::MeterPrevious: value = reading[i + 1]; break;
            case ItemKind::MeterCurrent:
                // The charge after the reading tells the meter: water, electricity or gas.
                reading[i] += drawBetween(0, items_[i + 1].priceSlot == 2 ? 400 : 30, h | UsageDraw, i, p);
                value = reading[i];
                break;
            case ItemKind::MeterCharge: {
                const double usage = *row.items[item.source] - *row.items[item.source - 1];
                // Usage is a whole number, as readings start and grow by whole draws. At 0.56 a
                // unit, 123 units cost 68.88.
                value = itemPrice(item).times(usage).value().rounded(2).value().toDouble();
                break;
            }
            case ItemKind::AreaCharge:
                value = itemPrice(item).times(hh.floorArea).value().rounded(2).value().toDouble();
                break;
            case ItemKind::FixedCharge: value = itemPrice(item).toDouble(); break;
            // Drawn without the period, like the count below, so a householder keeps the same
            // answer in all rows.
            case ItemKind::Flag: value = drawBetween(0, 99, h | FlagDraw, i) < 60 ? 1 : 0; break;
            case ItemKind::FlagCharge: value = *row.items[item.source] == 1 ? itemPrice(item).toDouble() : 0.0; break;
            case ItemKind::Count: {
                const int roll = drawBetween(0, 99, h | CountDraw, i);
                value = roll < 60 ? 0 : roll < 90 ? 1 : 2;
                break;
            }
            case ItemKind::CountCharge:
                value = itemPrice(item).times(std::int64_t(*row.items[item.source])).value().toDouble();
                break;
            case ItemKind::OtherAmount:
                // About one period in ten has an amount, from 10.00 to 200.00; otherwise the value
                // stays empty, not 0. Adding 1000 to p gives the amount a draw of its own, since
                // reusing the roll's draw would tie it to the low rolls.
                if (drawBetween(0, 99, h | AmountDraw, i, p) < 10)
                    value = drawBetween(1000, 20000, h | AmountDraw, i, p + 1000) / 100.0;
                break;
            }
            if (item.payable && value)
                row.charge = row.charge.plus(Currency::fromDouble(*value)).value();
        }
        row.opening = carried;
        row.due = row.opening.plus(row.charge).value().rounded(2).value();
        // The amount to pay has one decimal, and the remainder goes into the next opening with its
        // sign. Due 123.47 gives 123.5 to pay and -0.03 closing; a next charge of 50.00 then makes
        // 49.97 due. Whether the row is paid plays no part.
        row.toPay = row.due.rounded(CashDecimals).value();
        row.closing = row.due.minus(row.toPay).value();
        carried = row.closing;

        const bool current = p == periodCount - 1;
        // About 35 in 100 current rows are paid. Of earlier ones about 80 are paid in their own
        // period, 12 in the next and 8 not at all; the current period has no next one to pay in.
        const int roll = drawBetween(0, 99, h | PayDraw, p);
        int payingIndex = -1;
        if (roll < (current ? 35 : 80))
            payingIndex = p;
        else if (!current && roll < 92)
            payingIndex = p + 1;
        if (payingIndex >= 0) {
            row.paid = true;
            row.payingPeriod = periods_[payingIndex];
            // Days stop at 28 so that the date exists in February too.
            row.paidOn = QDate(row.payingPeriod / 100, row.payingPeriod % 100, drawBetween(1, 28, h | DayDraw, p));
            // Numbered in the period of payment, not that of the row: a 202401 row paid late takes
            // a 202402 number, before the householder's own 202402 row is reached.
            row.billNo = counters.next(row.payingPeriod);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace wy::bench
