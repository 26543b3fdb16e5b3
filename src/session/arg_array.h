#pragma once
// A window's argument array: process-wide texts numbered from 1. The opener
// writes the slots it uses before loading the window; the window answers in
// its result slot.
#include <QString>
#include <vector>

namespace wy::session {

class ArgArray {
public:
    // Slot n (from 1) for writing; the array grows to hold it.
    QString& operator[](int slot);
    // Slot n as it reads now; empty for a slot never written.
    QString value(int slot) const;
    int size() const { return int(slots_.size()); }

private:
    std::vector<QString> slots_;
};

} // namespace wy::session
