#pragma once
// The about box: the program's title and version, and the company texts and
// logo of the look settings.
#include "platform/ui/dialog_base.h"
#include "platform/ui/window_opener.h"

class QLabel;
class QPlainTextEdit;

namespace wy::startup {

class OemLook;

class frmAbout : public ui::DialogBase, public ui::LoadableWindow {
public:
    frmAbout();

    void load() override;
    QString resultSlot() const override { return {}; }

    QLabel* imgBT() const { return imgBT_; }
    QLabel* lblTitle() const { return lblTitle_; }
    QLabel* lblVersion() const { return lblVersion_; }
    QLabel* labCorpName() const { return labCorpName_; }
    QPlainTextEdit* txtCorpInfo() const { return txtCorpInfo_; }

private:
    void applyLook(const OemLook& look);

    QLabel* imgBT_ = nullptr;
    QLabel* lblTitle_ = nullptr;
    QLabel* lblVersion_ = nullptr;
    QLabel* labCorpName_ = nullptr;
    QPlainTextEdit* txtCorpInfo_ = nullptr;
};

} // namespace wy::startup
