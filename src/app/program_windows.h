#pragma once
// Every window and procedure of the program registered under its name, as the
// program registers them at start; the tests that walk the whole program use
// the same list.
namespace wy::app {

void registerProgramWindows();

} // namespace wy::app
