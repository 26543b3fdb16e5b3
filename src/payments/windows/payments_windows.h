#pragma once
// Registers the payment windows under the names their openers use.
namespace wy::payments {

void registerPaymentWindows();

} // namespace wy::payments
