#pragma once
// The fee items a fee entry window shows, read once when it starts from its
// item table in 计算顺序 order and sorted into its lists: input items, the
// calculated ones, the yes/no items (check boxes) and the apportioned ones;
// beside them the items not in use (emptied by every save) and those not
// shown (their list columns hidden). Also the auxiliary charges offered
// below the items, held in memory for the window's life.
#include "feeentry/fee_entry_variant.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace wy::db {
class Connection;
} // namespace wy::db

namespace wy::feeentry {

struct FeeItem {
    QString code; // also its column in the fee view
    QString name;
    QString unit;
    QString dataType; // 货币, 数量, 数值, 是否
    QString expression;
    QString carryForward; // 结转; empty when not carried forward
    bool payable = false; // 缴费否: part of 本期金额, shown as money
    bool input = false;   // 输入值否
    bool calculated = false;
    bool shown = true;

    bool carried() const { return !carryForward.trimmed().isEmpty(); }
};

struct FeeItemLists {
    std::vector<FeeItem> inputs;
    std::vector<FeeItem> calculated;
    std::vector<FeeItem> yesNo;
    std::vector<FeeItem> apportioned; // not shown; their payable values count in 本期金额
    QStringList inactiveCodes;        // 状态 off
    QStringList hiddenCodes;          // 显示 off
};

// Empty on success, else the database's description.
QString readFeeItemLists(db::Connection& connection, const FeeEntryVariant& variant, FeeItemLists& lists);

struct AuxCharge {
    QString code; // stored in lower case
    QString name;
    QString amount; // the default amount as text; empty when Null
};

QString readAuxCharges(db::Connection& connection, std::vector<AuxCharge>& charges);
// The charge whose code is the typed text in lower case, else the first whose
// name is the typed text (compared without regard to case, as the database
// compares); nullptr when none.
const AuxCharge* findAuxCharge(const std::vector<AuxCharge>& charges, const QString& typed);

} // namespace wy::feeentry
