#pragma once
// Which rows a grid has read while it waits for the operator's next key:
// the screens the way it last moved first, nearest first, then the one the
// other way, so that the next page there paints rows already read.
#include <vector>

namespace wy::widgets {

class ReadAheadScreens {
public:
    struct Rows {
        int first = 0;
        int last = 0; // inclusive
        bool operator==(const Rows&) const = default;
    };

    // The rows to read with top the first row shown and screen the rows one
    // shows; screensAhead of them the way the grid moved (down until it has
    // moved up), and one the other way. Rows before the first are left out.
    std::vector<Rows> next(int top, int screen, int screensAhead);

private:
    int lastTop_ = 0;
    bool up_ = false;
};

} // namespace wy::widgets
