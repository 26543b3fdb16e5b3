#include "platform/ui/wait_apart.h"

#include "platform/ui/modal_wait.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QPushButton>

#include <atomic>
#include <thread>

using namespace Qt::StringLiterals;

namespace wy::ui {
namespace {

// The wait stands until the work has ended: Esc and the close box ask it to stop, as 取消 does.
class StoppingWait : public QProgressDialog {
public:
    StoppingWait(const QString& text, QWidget* parent) : QProgressDialog(text, u"取消"_s, 0, 0, parent)
    {
        // The dialog's own answer to 取消 hides it.
        disconnect(this, SIGNAL(canceled()), this, SLOT(cancel()));
    }

    void reject() override { emit canceled(); }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        event->ignore();
        emit canceled();
    }
};

} // namespace

void waitApart(const QString& title, const QString& text, const std::function<void(const StopAsked&)>& work,
               QWidget* parent)
{
    std::atomic<bool> stop{false};
    StoppingWait wait(text, parent);
    makeModalWait(wait, title);
    QObject::connect(&wait, &QProgressDialog::canceled, &wait, [&] {
        if (stop.exchange(true))
            return;
        wait.setLabelText(u"正在取消，请稍等......"_s);
        if (auto* cancel = wait.findChild<QPushButton*>())
            cancel->setEnabled(false);
    });
    wait.show();
    QEventLoop ended;
    std::thread worker([&] {
        work([&stop] { return stop.load(); });
        QMetaObject::invokeMethod(&ended, &QEventLoop::quit, Qt::QueuedConnection);
    });
    ended.exec();
    worker.join();
}

} // namespace wy::ui
