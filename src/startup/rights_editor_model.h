#pragma once
// What the rights editor holds and does, without its window: one value per
// rights box, the chosen operator with the rights string last loaded or saved,
// and the view and edit states.
#include "startup/rights_boxes.h"
#include <QString>
#include <array>

namespace wy::startup {

class RightsEditorModel {
public:
    enum class State { View, Edit };

    // The value a box's holder has now: "T", "F" or whatever the stored entry held.
    const QString& holder(int box) const { return holders_[std::size_t(box)]; }
    bool ticked(int box) const { return holder(box) == u"T"; }

    // Shows a rights string: each holder takes its own key's entry (default
    // "F"); only the ALL box reflects an "ALL=T" entry.
    void applyRights(const QString& rights);
    // A box the operator ticked or cleared.
    void setTicked(int box, bool ticked);
    // "全选" and "取消" on one group, its hidden boxes included.
    void setGroupTicked(RightsGroup group, bool ticked);

    // The chosen operator, as found in the staff table (both empty when none),
    // and the rights string last loaded or saved for that operator.
    void chooseOperator(const QString& name, const QString& rights);
    const QString& operatorName() const { return operatorName_; }
    const QString& operatorRights() const { return operatorRights_; }

    State state() const { return state_; }
    // "修改": false when no operator is chosen; the state stays.
    bool beginEdit();
    // "取消" while editing: back to the last loaded or saved rights.
    void cancelEdit();
    // After the string from rightsToSave() was stored.
    void saved(const QString& rights);

    // The string to store: KEY=T for each ticked box in box order, then the
    // granted entries of keys that have no box, carried over from the stored string.
    QString rightsToSave() const;

private:
    std::array<QString, RightsBoxCount> holders_{};
    QString operatorName_;
    QString operatorRights_;
    State state_ = State::View;
};

// The granted entries of a rights string whose keys have no box, as KEY=T in
// their stored order, each key once.
QString rightsWithoutBox(const QString& rights);

} // namespace wy::startup
