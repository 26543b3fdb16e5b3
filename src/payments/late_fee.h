#pragma once
// The late fee of one fee row: the period's own charges times the daily rate
// times the days the payment date lies after the row's deadline, rounded half
// away from zero to the late-fee decimals, as the amount mask rounds. A payment
// on the deadline day is on time.
#include "platform/text/currency.h"

#include <QString>

#include <optional>

namespace wy::payments {

struct LateFeeRule {
    bool enabled = false; // FLateFeeRule "启用", and the cashier has not waived it
    double rate = 0;      // fraction of the charges per day
    int decimals = 2;
};

// Zero unless the rule is on and both texts are dates with the payment after
// the deadline; exact over decades of days (the charges times the days may
// pass the money range where the fee does not), nothing where the fee itself
// passes it.
std::optional<text::Currency> lateFee(const LateFeeRule& rule, text::Currency charges, const QString& deadline,
                                      const QString& payDate);

} // namespace wy::payments
