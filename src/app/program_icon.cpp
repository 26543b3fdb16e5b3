#include "app/program_icon.h"

#include <QIconEngine>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace wy::app {
namespace {

constexpr int PictureSizes[] = {48, 256};

// The icon's pictures are read when a window first asks for one, not at
// start: the start does not wait on their decoding, and a platform that shows
// no icon (offscreen) never reads them.
class ProgramIconEngine final : public QIconEngine {
public:
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        loaded().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return loaded().pixmap(size, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return loaded().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> sizes;
        for (const int size : PictureSizes)
            sizes << QSize(size, size);
        return sizes;
    }
    QString key() const override { return u"wuye-program-icon"_s; }
    QIconEngine* clone() const override { return new ProgramIconEngine; }

private:
    const QIcon& loaded()
    {
        if (pictures_.isNull())
            for (const int size : PictureSizes)
                pictures_.addFile(u":/icons/wuye-%1.png"_s.arg(size), QSize(size, size));
        return pictures_;
    }

    QIcon pictures_;
};

} // namespace

QIcon programIcon()
{
    return QIcon(new ProgramIconEngine);
}

} // namespace wy::app
