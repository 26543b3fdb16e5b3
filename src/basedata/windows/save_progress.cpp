/*
 * Keeps a progress window alive during a long save. The connection's interrupt check and the
 * calculation's progress callback both process events and report a cancel, sharing one timer.
 */
#include "basedata/windows/save_progress.h"

#include "platform/db/connection.h"
#include "platform/ui/modal_wait.h"

#include <QApplication>

namespace wy::basedata {

using namespace Qt::StringLiterals;

namespace {

constexpr int EventIntervalMs = 50;

} // namespace

SaveProgress::SaveProgress(QWidget* parent, db::Connection& connection)
    : connection_(connection),
      dialog_(u"正在保存收费项目，并试算本期的费用综合计算，请稍等......"_s, u"取消"_s, 0, 0, parent)
{
    ui::makeModalWait(dialog_, u"保存收费项目"_s);
    dialog_.show();
    QApplication::processEvents();
    sinceEvents_.start();
    // Set last, once the window and the timer it uses are ready.
    connection_.setInterruptCheck([this] { return !goOn(); });
}

SaveProgress::~SaveProgress()
{
    // The check captures this object, so it must be gone before the object is.
    connection_.setInterruptCheck({});
}

bool SaveProgress::goOn()
{
    // Limits event handling to once per 50 ms, however often the connection asks.
    if (!dialog_.wasCanceled() && sinceEvents_.elapsed() >= EventIntervalMs) {
        QApplication::processEvents();
        sinceEvents_.restart();
    }
    return !dialog_.wasCanceled();
}

accountsets::CalculationProgress SaveProgress::calculationProgress()
{
    return [this](int done, int total) {
        dialog_.setMaximum(total);
        dialog_.setValue(done);
        // Between two statements the events are handed on at once: 取消 takes effect before the next.
        QApplication::processEvents();
        sinceEvents_.restart();
        return !dialog_.wasCanceled();
    };
}

} // namespace wy::basedata
