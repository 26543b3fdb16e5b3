#pragma once
// The standard bill laid out over the demo account set with a measure that
// does not depend on the installed fonts.
#include "billprint/bill_account_set.h"
#include "billprint/standard_bill.h"
#include "platform/print/fixed_metrics.h"

namespace wy::billprint::testing {

class StandardBillLayout : public BillAccountSet {
protected:
    using BillAccountSet::BillAccountSet;

    print::LayoutResult layOut(const QString& mode, const QString& settings = {}, int pageWidth = 11906)
    {
        return layOutStandardBills(connection(), {mode, condition(), settings, "阳光物业管理有限公司收费收据"},
                                   pageWidth, 16838, metrics);
    }

    print::testing::FixedMetrics metrics;
};

} // namespace wy::billprint::testing
