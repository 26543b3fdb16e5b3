#pragma once
// A long piece of work the operator waits for, run on a thread of its own
// while a modal wait (modal_wait.h) stands: the program keeps painting and
// answering meanwhile, 取消 (or Esc, or the close box) asks the work to stop,
// and the wait then says it is stopping until the work has ended. The work
// touches no widget; what it found is shown once it is over.
#include <QString>

#include <functional>

class QWidget;

namespace wy::ui {

// Whether the person has asked the work to stop; asked from any thread.
using StopAsked = std::function<bool()>;

// Runs work apart under a wait titled title, saying text; returns once the
// work has ended, whether or not it was asked to stop.
void waitApart(const QString& title, const QString& text, const std::function<void(const StopAsked&)>& work,
               QWidget* parent = nullptr);

} // namespace wy::ui
