#pragma once
// Registers the fee entry windows by name.
namespace wy::feeentry {

void registerFeeEntryWindows();

} // namespace wy::feeentry
