#pragma once
// The data of a large generated account set: householders, householder types,
// fee items and every period's fee rows, derived from a seed alone, so that
// two runs with one seed give the same set and any row can be computed
// without the others of its period.
#include "platform/text/currency.h"

#include <QDate>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace wy::bench {

struct LargeSetSpec {
    int householders = 100000;
    int feeItems = 20;
    int periods = 12; // periods of fee rows, the current one included
    std::uint64_t seed = 1;
    int currentPeriod = 202412; // period code; twelve periods a year
};

enum class ItemKind {
    MeterPrevious, // last period's reading, carried forward from the current reading
    MeterCurrent,  // this period's reading, entered
    MeterCharge,   // (current - previous) × unit price
    AreaCharge,    // floor area × unit price
    FixedCharge,   // the unit price
    Flag,          // yes/no entry (1 or 0)
    FlagCharge,    // the unit price when the flag is set
    Count,         // a number entered (parking spaces)
    CountCharge,   // count × unit price
    OtherAmount,   // an amount entered, payable
};

struct FeeItemDef {
    QString code; // two digits, also the column name in IC交费
    QString name;
    QString unit;
    QString dataType; // 货币, 数量, 数值 or 是否
    QString valueExpression;
    QString carryExpression;
    int order = 0;
    bool input = false;
    bool payable = false;
    bool calculated = false;
    ItemKind kind = ItemKind::OtherAmount;
    int priceSlot = 0; // 1..9 for items priced by a unit price
    int source = -1;   // index of the item this one reads
};

// count items, built from whole groups (a meter is three items) and filled
// up with amounts entered. At most 99 (two-digit codes).
std::vector<FeeItemDef> largeSetFeeItems(int count);

struct HouseholderType {
    QString no;
    QString name;
    std::array<text::Currency, 9> prices; // 原单价1..9
};

const std::vector<HouseholderType>& largeSetTypes();

// Unit-price slot names (单价名称 of 单价1..9).
const std::array<const char16_t*, 9>& largeSetPriceNames();

struct Householder {
    QString no; // 区号(3) 楼号(2) 单元(1) 楼层(2) 室号(2)
    QString name;
    QString address;
    QString area;
    QString building;
    int unit = 0;
    int floor = 0;
    double floorArea = 0;
    QString phone;
    int type = 0; // index into largeSetTypes()
    QString layout;
    QDate opened;
};

struct FeeRow {
    int period = 0;
    text::Currency opening;
    text::Currency charge;
    text::Currency due;
    text::Currency toPay;
    text::Currency closing;
    bool paid = false;
    int payingPeriod = -1;
    QDate paidOn;
    int billNo = 0;
    std::vector<std::optional<double>> items; // by item index; Null where empty
};

// Bill numbers restart in every paying period.
class BillCounters {
public:
    explicit BillCounters(const std::vector<int>& periods);
    int next(int period);
    int last(int period) const;

private:
    std::vector<int> periods_;
    std::vector<int> last_;
};

class LargeSetModel {
public:
    static constexpr int HouseholdersPerBuilding = 100; // 5 units × 10 floors × 2 rooms
    static constexpr int BuildingsPerArea = 20;
    static constexpr int CashDecimals = 1; // cash is paid to the jiao: the rest is carried

    explicit LargeSetModel(const LargeSetSpec& spec);

    const LargeSetSpec& spec() const { return spec_; }
    const std::vector<FeeItemDef>& items() const { return items_; }
    const std::vector<int>& periods() const { return periods_; }
    int buildingCount() const;
    int areaCount() const;
    QString areaCode(int area) const;
    QString buildingCode(int building) const; // within its area

    Householder householder(int index) const;
    // The householder's rows of every period, oldest first; paid rows take
    // their bill numbers from counters.
    std::vector<FeeRow> feeRows(int index, BillCounters& counters) const;

private:
    std::uint64_t draw(std::uint64_t a, std::uint64_t b = 0, std::uint64_t c = 0) const;
    int drawBetween(int low, int high, std::uint64_t a, std::uint64_t b = 0, std::uint64_t c = 0) const;

    LargeSetSpec spec_;
    std::vector<FeeItemDef> items_;
    std::vector<int> periods_;
};

} // namespace wy::bench
