#pragma once
// The writes of fee data entry on one householder's fee row, and the audit
// of every listed row. Each call is one immediate transaction on the
// connection; every statement states the row as the window read it (not
// paid, audited or not) in its WHERE and must change exactly the rows it
// names: when another workstation paid or audited the row meanwhile, nothing
// of the call stays and the failure says so. Each call is refused, nothing
// written, once the set stands at another period than the settings' current
// period (the one the window was shown). Every value is bound.
#include "feeentry/fee_items.h"
#include "feeentry/fee_list_query.h"

#include <QString>
#include <functional>
#include <utility>
#include <vector>

namespace wy::db {
class Connection;
} // namespace wy::db

namespace wy::feeentry {

// What the writes read of the account set's settings.
struct FeeEntrySettings {
    int currentPeriod = 0;
    QString lateDate; // FLateJFDate in the stored date form; empty when Null or not a date
    int decimalsJE = 2;
    int decimalsSJ = 2;
    int decimalsQty = 2;
};

// From a lookup of MMAisSet columns by name (the settings cache).
FeeEntrySettings feeEntrySettings(const std::function<text::Value(const QString&)>& setting);

// What the operator changed on the row since it was shown.
struct RowEdits {
    std::vector<std::pair<QString, QString>> inputs; // changed input items: code, text as typed
    std::vector<std::pair<QString, int>> yesNo;      // clicked yes/no input items: code, 0 or 1
    QString remark;
};

// An input value as it is stored and shown again: a payable item's number
// with the amount decimals, any other value trimmed.
QString storedInputText(const QString& typed, bool payable, int decimalsJE);

enum class AuditAction { Set, Clear };

// Why a row marked paid is left as it is by the audit of that one row: its
// payment settles it, so it is not audited, and an audited one keeps its mark.
QString paidRowAuditNote(const QString& householder, int period, AuditAction action);

class FeeRowWriter {
public:
    FeeRowWriter(db::Connection& connection, const FeeItemLists& items, const FeeEntrySettings& settings,
                 QString operatorName);

    // Saves the edits of an unpaid, unaudited row of the current period and
    // works its amounts out again. Empty when committed, else the message:
    // the step that failed, a line feed, a carriage return and the reason.
    QString save(const QString& householder, int period, const RowEdits& edits);
    // Sets or clears the audit mark of an unpaid row read unaudited or audited.
    QString audit(const QString& householder, int period, AuditAction action);
    // Sets or clears the mark of every unpaid row of the period in the
    // variant's view that the filter lists and that is not yet (or is)
    // audited; rows receives how many changed.
    QString auditAll(const FeeEntryVariant& variant, int period, const FeeFilter& filter, AuditAction action,
                     long long& rows);

private:
    db::Connection& connection_;
    const FeeItemLists& items_;
    FeeEntrySettings settings_;
    QString operatorName_;
};

} // namespace wy::feeentry
