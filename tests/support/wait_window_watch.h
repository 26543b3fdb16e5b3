#pragma once
// Answers a window's wait windows (modal_wait.h) as they are shown: notes
// each one's text, and presses its 取消 where told to, so that the command
// it waits on sees the cancel at its first look.
#include <QApplication>
#include <QEvent>
#include <QProgressDialog>
#include <QPushButton>
#include <QStringList>

namespace wy::test {

class WaitWindowWatch : public QObject {
public:
    // Cancels every wait when cancel is true, or only those whose text
    // begins with cancelAt when it is given.
    explicit WaitWindowWatch(bool cancel, const QString& cancelAt = {}) : cancel_(cancel), cancelAt_(cancelAt)
    {
        qApp->installEventFilter(this);
    }
    ~WaitWindowWatch() override { qApp->removeEventFilter(this); }
    WaitWindowWatch(const WaitWindowWatch&) = delete;
    WaitWindowWatch& operator=(const WaitWindowWatch&) = delete;

    QStringList shown;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* wait = qobject_cast<QProgressDialog*>(watched);
        if (!wait || event->type() != QEvent::Show)
            return false;
        shown << wait->labelText();
        if (cancel_ && wait->labelText().startsWith(cancelAt_))
            if (auto* button = wait->findChild<QPushButton*>())
                button->click();
        return false;
    }

private:
    const bool cancel_;
    const QString cancelAt_;
};

} // namespace wy::test
