#pragma once
// The account-set settings that taking and settling payments read: the current
// period, the decimals of amounts, paid amounts and late fees, and the late-fee
// rule, and how amounts are shown. Read from the settings cache at the moment
// of use.
#include "payments/late_fee.h"

#include <QString>

namespace wy::payments {

using namespace Qt::StringLiterals;

struct PaymentSettings {
    int currPeriod = 0;
    int decimalsJE = 2;              // amounts due
    int decimalsSJ = 2;              // amounts paid
    LateFeeRule lateFee;             // rate, decimals and whether the rule is on
    QString moneyFormat = u"0.00"_s; // FCurrencyFormat, the Format pattern amounts are shown with

    static PaymentSettings fromCache();
};

} // namespace wy::payments
