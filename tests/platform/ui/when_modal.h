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
    auto* poll = new QTimer;
    auto* tries = new int(0);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, tries, act = std::move(act)] {
        QWidget* modal = QApplication::activeModalWidget();
        const bool ready = modal && modal->isVisible();
        if (!ready && ++*tries < 400)
            return;
        poll->stop();
        poll->deleteLater();
        delete tries;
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
