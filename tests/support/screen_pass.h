#pragma once
// A pass over a list as the clerk makes it, a step (a key, a wheel notch) at
// a time: after each step the rows in view, each named by a text of its own
// (its key), are rows next to each other in the list's order, and next to or
// over the rows in view before the step. A row in view is one the viewport
// shows, in part or whole. A pass that reaches the other end
// has shown every row of a list nobody wrote meanwhile.
#include "widgets/grid_view.h"
#include "widgets/recordset_table_model.h"

#include <QString>

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace wy::test {

class ScreenPass {
public:
    // The list's rows in its order, each by its name; name gives a row's
    // name as the grid shows it.
    ScreenPass(const std::vector<QString>& rows, std::function<QString(int row)> name) : name_(std::move(name))
    {
        for (std::size_t place = 0; place < rows.size(); ++place)
            placeOf_.emplace(rows[place], static_cast<int>(place));
        seen_.assign(rows.size(), false);
    }

    // Takes the rows in view; the fault found, empty where there is none.
    std::string take(const widgets::GridView& view, const widgets::RecordsetTableModel& model)
    {
        // Every row the viewport shows, the last perhaps in part.
        const int top = view.topRow();
        const int bottom = view.rowAt(view.viewport()->height() - 1);
        const int shown =
            (bottom < 0 ? model.recordCount() : std::min(model.recordCount(), model.windowStart() + bottom + 1)) - top;
        int first = -1;
        for (int line = 0; line < shown; ++line) {
            const QString name = name_(top + line);
            const auto place = placeOf_.find(name);
            if (place == placeOf_.end())
                return "line " + std::to_string(line) + " shows a row the list does not hold: " + name.toStdString();
            if (line == 0)
                first = place->second;
            else if (place->second != first + line)
                return "the rows in view are not next to each other at line " + std::to_string(line) + " (row "
                    + std::to_string(place->second) + " after row " + std::to_string(first + line - 1) + ")";
            seen_[static_cast<std::size_t>(place->second)] = true;
        }
        const int last = first + shown - 1;
        std::string fault;
        if (steps_ > 0 && shown > 0 && (first > last_ + 1 || last < first_ - 1))
            fault = "step " + std::to_string(steps_) + " moved from rows " + std::to_string(first_) + "-"
                + std::to_string(last_) + " to rows " + std::to_string(first) + "-" + std::to_string(last)
                + ": the rows between were never shown";
        ++steps_;
        first_ = first;
        last_ = last;
        return fault;
    }
    // The rows never shown, by their places in the list's order.
    std::vector<int> unseen() const
    {
        std::vector<int> rows;
        for (std::size_t place = 0; place < seen_.size(); ++place)
            if (!seen_[place])
                rows.push_back(static_cast<int>(place));
        return rows;
    }
    int firstInView() const { return first_; }
    int lastInView() const { return last_; }

private:
    std::function<QString(int)> name_;
    std::unordered_map<QString, int> placeOf_;
    std::vector<bool> seen_;
    int steps_ = 0;
    int first_ = -1;
    int last_ = -1;
};

} // namespace wy::test
