#pragma once
// Registers the householder windows under the names their openers use.
namespace wy::householders {

void registerHouseholderWindows();

} // namespace wy::householders
