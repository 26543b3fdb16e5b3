#pragma once
// What every dialog of the program shares: Enter on a focused push button
// presses it, as Space does. Enter elsewhere stays the dialog's own (the
// data-entry windows move to the next field with it). A focus moved by any
// key is drawn as after Tab, with its focus frame. A dialog of fixed size
// offers no minimise or maximise button.
#include <QDialog>

namespace wy::ui {

// A button Enter and Space press (push and tool buttons); check boxes and
// option buttons are fields, not buttons.
bool isPressButton(const QWidget* widget);

class DialogBase : public QDialog {
public:
    explicit DialogBase(QWidget* parent = nullptr);
    ~DialogBase() override;
    void setVisible(bool visible) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // A fixed-size dialog with a title bar and a close box, its inside
    // measured in twips as the windows' layouts are.
    void setFixedInnerSizeTwips(int widthTwips, int heightTwips);

private:
    bool inKeyPress_ = false; // one of this dialog's key presses is being handled
    QObject* keyPressWatch_ = nullptr;
};

} // namespace wy::ui
