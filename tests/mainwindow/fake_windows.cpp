/*
 * Stands in for windows that the main window opens by name, so that tests can see how they were
 * called. add() registers a factory; each window it makes appends a record in load() and completes
 * that record when it is shown. Loading therefore has to come before showing. The records live in
 * FakeWindows and outlast the windows themselves.
 */
#include "fake_windows.h"

#include "platform/ui/program_hooks.h"
#include "session/session.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiSubWindow>

using namespace Qt::StringLiterals;

namespace wy::mainwindow::testing {

namespace {

class FakeWindow : public QDialog, public wy::ui::LoadableWindow {
public:
    FakeWindow(FakeBehaviour behaviour, std::vector<FakeOpening>& openings)
        : behaviour_(std::move(behaviour)), openings_(openings)
    {
    }

    void load() override
    {
        FakeOpening opening;
        if (!behaviour_.arguments.isEmpty()) {
            // Slots count from 1 but the record from 0, so slot 2 is found at arguments[1]. They
            // are copied before the result slot is overwritten below.
            const wy::session::ArgArray& array = args();
            for (int slot = 1; slot <= array.size(); ++slot)
                opening.arguments.push_back(array.value(slot));
            if (behaviour_.failLoad)
                args()[behaviour_.resultSlot] = u"ERROR"_s;
            else
                args()[behaviour_.resultSlot].clear();
        }
        openings_.push_back(opening);
    }
    QString resultSlot() const override
    {
        return behaviour_.arguments.isEmpty() ? QString() : args().value(behaviour_.resultSlot);
    }

protected:
    void showEvent(QShowEvent* event) override
    {
        QDialog::showEvent(event);
        // The last record is the one this window's load() appended.
        FakeOpening& opening = openings_.back();
        opening.shown = true;
        opening.modal = windowModality() == Qt::ApplicationModal;
        opening.owned = parentWidget() && parentWidget() == static_cast<QWidget*>(wy::ui::mainWindow());
        opening.document = qobject_cast<QMdiSubWindow*>(parentWidget()) != nullptr;
        if (opening.modal) {
            // A modal window would block the test, so it closes itself once the event loop runs. A
            // null answer leaves the result slot as it is; an empty one that is not null is
            // written.
            QTimer::singleShot(0, this, [this] {
                if (!behaviour_.arguments.isEmpty() && !behaviour_.answer.isNull())
                    args()[behaviour_.resultSlot] = behaviour_.answer;
                close();
            });
        }
    }

private:
    wy::session::ArgArray& args() const { return wy::session::argArray(behaviour_.arguments); }

    FakeBehaviour behaviour_;
    std::vector<FakeOpening>& openings_;
};

} // namespace

void FakeWindows::add(const QString& name, FakeBehaviour behaviour)
{
    behaviours_[name] = behaviour;
    // The factory keeps this reference. Elements of a std::map stay in place when others are
    // added, so it remains valid as long as the FakeWindows object lives.
    std::vector<FakeOpening>& openings = openings_[name];
    wy::ui::registerWindow(name, [behaviour, &openings] {
        auto* window = new FakeWindow(behaviour, openings);
        return wy::ui::CreatedWindow{window, window};
    });
}

} // namespace wy::mainwindow::testing
