#pragma once
// The please-wait window that long operations show while they work. Its
// caller chooses the text and font through WaitPara: (1) text, (2) font
// name, (3) font size; an empty slot keeps the window's own.
#include <QLabel>
#include <QWidget>

namespace wy::startup {

class FrmWait : public QWidget {
public:
    FrmWait();
    ~FrmWait() override;

    // Trims the slots and applies those that are not empty. False when slot 3
    // is not a number: the window cannot be shown.
    bool load();

    QLabel* lblBT() const { return lblBT_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void fitText();

    QLabel* lblBT_;
};

// The callers' protocol: UnloadFrmWait(), fill WaitPara, ShowFrmWait(), do the
// work, UnloadFrmWait() on every way out.
//
// Shows the wait window and paints it before it returns, once the window
// system has mapped it (a second at most), so that it stands painted while
// the work holds the event loop. A window that is already loaded is shown as
// it is. False when its load failed.
bool ShowFrmWait();
// Closes the wait window if one is open; WaitPara is empty afterwards.
void UnloadFrmWait();
// The open wait window, or nullptr.
FrmWait* openFrmWait();

} // namespace wy::startup
