#pragma once
// The periods that the fee rows of the account set hold.
namespace wy::session {

// The highest period number of the year among the fee rows (IC交费) of the
// open account set; 0 when the year has none or the rows cannot be read.
int highestFeePeriod(int year);

} // namespace wy::session
