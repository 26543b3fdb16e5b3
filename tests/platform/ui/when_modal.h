#pragma once
// Acts on the next modal window once it is shown: the test's hand on a dialog
// that blocks inside exec(). When none appears within two seconds the test
// fails and every open dialog is rejected, so that the test ends.
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

inline void whenModalShown(std::function<void(QWidget*)> act)
{
    auto* poll = new QTimer(qApp); // the application's, so that it goes with it when no event loop runs again
    QObject::connect(poll, &QTimer::timeout, poll, [poll, tries = 0, act = std::move(act)]() mutable {
        QWidget* modal = QApplication::activeModalWidget();
        const bool ready = modal && modal->isVisible();
        if (!ready && ++tries < 400)
            return;
        poll->stop();
        poll->deleteLater();
        if (ready) {
            act(modal);
            return;
        }
        ADD_FAILURE() << "no modal window appeared";
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<QDialog*>(window); dialog && dialog->isVisible())
                dialog->reject();
        }
    });
    poll->start(5);
}

// The same for the next modal window of class W, once it is the one in front (other modal windows may come and go
// before it, a database tool before the login that follows it); up to twenty seconds.
template <class W>
void whenModalShown(std::function<void(W*)> act)
{
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, tries = 0, act = std::move(act)]() mutable {
        auto* window = dynamic_cast<W*>(QApplication::activeModalWidget());
        const bool ready = window && window->isVisible();
        if (!ready && ++tries < 4000)
            return;
        poll->stop();
        poll->deleteLater();
        if (ready) {
            act(window);
            return;
        }
        ADD_FAILURE() << "the modal window looked for did not appear";
        for (QWidget* shown : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<QDialog*>(shown); dialog && dialog->isVisible())
                dialog->reject();
        }
    });
    poll->start(5);
}
