#pragma once
// Windows of later parts of the program as the dispatcher sees them: each
// registers under its window name, records the arguments it found at load and
// how it was shown, and may refuse to start or answer in its result slot.
#include "platform/ui/window_registry.h"
#include <QDialog>
#include <QString>
#include <QTimer>
#include <functional>
#include <map>
#include <vector>

namespace wy::mainwindow::testing {

struct FakeOpening {
    std::vector<QString> arguments; // slots 1.. as the load found them
    bool shown = false;
    bool modal = false;
    bool owned = false; // parent is the main window
    bool document = false;
};

struct FakeBehaviour {
    FakeBehaviour(QString arguments = {}, int resultSlot = 1, bool failLoad = false, QString answer = {})
        : arguments(std::move(arguments)), resultSlot(resultSlot), failLoad(failLoad), answer(std::move(answer))
    {
    }
    QString arguments; // the argument array by name; empty for none
    int resultSlot;
    bool failLoad;  // writes "ERROR" into the result slot
    QString answer; // written into the result slot when it closes
};

class FakeWindows {
public:
    ~FakeWindows()
    {
        for (const auto& [name, behaviour] : behaviours_)
            wy::ui::unregisterWindow(name);
    }
    void add(const QString& name, FakeBehaviour behaviour);
    std::vector<FakeOpening>& openings(const QString& name) { return openings_[name]; }

private:
    std::map<QString, FakeBehaviour> behaviours_;
    std::map<QString, std::vector<FakeOpening>> openings_;
};

} // namespace wy::mainwindow::testing
