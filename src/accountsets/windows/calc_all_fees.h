#pragma once
// The command "费用综合计算": asks, shows the wait window while the fee
// calculation runs on the shared connection (shared_fee_calculation.h), and
// reports how it ended. The
// dispatcher checks the operator's right FYCXJS before it runs it.
namespace wy::accountsets {

void CalcAllFees();

// Registers CalcAllFees under its name, where the dispatcher finds it.
void registerCalcAllFees();

} // namespace wy::accountsets
