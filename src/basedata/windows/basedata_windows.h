#pragma once
// Registers the base-data windows under the names the dispatcher opens.
namespace wy::basedata {

void registerBaseDataWindows();

} // namespace wy::basedata
