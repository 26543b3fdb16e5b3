#pragma once
// The account-set properties "帐套属性": the identity and the period state of
// the open set as its settings row holds them at opening; read-only, not
// refreshed. AisInfoPara: (1) emptied by the opener, "ERROR" when the window
// cannot show the properties.
#include "platform/ui/dialog_base.h"
#include "platform/ui/window_opener.h"
#include <map>

class QLabel;
class QPushButton;

namespace wy::accountsets {

class dlgAisInfo : public ui::DialogBase, public ui::LoadableWindow {
public:
    dlgAisInfo();

    void load() override;
    QString resultSlot() const override;

    QLabel* labTitle() const { return labTitle_; }
    // A value label by its name: "lblPrjName", "lblCurrPeriod"...
    QLabel* value(const QString& name) const { return values_.at(name); }
    QPushButton* closeButton() const { return closeButton_; }

private:
    QString fill();

    QLabel* labTitle_ = nullptr;
    std::map<QString, QLabel*> values_;
    QPushButton* closeButton_ = nullptr;
};

} // namespace wy::accountsets
