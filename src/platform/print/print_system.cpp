#include "platform/print/print_system.h"

#include <QPainter>

using namespace Qt::StringLiterals;

namespace wy::print {
namespace {

// What answers until the program puts its print system in place: no
// scheduler, so no queue and no job.
class NoPrintSystem : public PrintSystem {
public:
    QStringList queues() override { return {}; }
    QString defaultQueue() override { return {}; }
    QueueState queueState(const QString&) override { return {QueueState::Kind::Unreachable, {}}; }
    bool pointAt(QPrinter&, const QString&) override { return false; }
    QString endJob(QPainter& painter, const QString&) override
    {
        painter.end();
        return u"打印系统没有应答。"_s;
    }
    // No printer is pointed at a queue here, so there is none to hand a job to.
    void abandonJob(QPainter& painter, const QString&) override { painter.end(); }
};

PrintSystem*& systemInUse()
{
    static NoPrintSystem none;
    static PrintSystem* inUse = &none;
    return inUse;
}

} // namespace

PrintSystem& printSystem()
{
    return *systemInUse();
}

ScopedPrintSystem::ScopedPrintSystem(PrintSystem& replacement) : previous_(systemInUse())
{
    systemInUse() = &replacement;
}

ScopedPrintSystem::~ScopedPrintSystem()
{
    systemInUse() = previous_;
}

} // namespace wy::print
