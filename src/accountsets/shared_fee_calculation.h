#pragma once
// The fee calculation of the command "费用综合计算" on the session's shared
// connection, which it opens for the calculation and gives back after. Asks
// and shows nothing: the command's window asks first and reports after.
#include "accountsets/fee_calculation.h"

#include <QString>

namespace wy::accountsets {

struct SharedCalculation {
    bool opened = true; // false: the shared connection could not be opened, nothing ran
    QString failure;    // why it did not end; empty when every fee was calculated
    QString closing;    // why giving the connection back failed; empty when it did not
};

SharedCalculation calculateOnSharedConnection(const FeeCalculationSettings& settings);

} // namespace wy::accountsets
