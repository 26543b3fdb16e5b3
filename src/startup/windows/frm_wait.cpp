#include "startup/windows/frm_wait.h"

#include "platform/ui/fonts.h"
#include "platform/ui/screen_centre.h"
#include "platform/ui/twips.h"
#include "session/session.h"
#include "widgets/theme_picture.h"
#include <QCoreApplication>
#include <QEventLoop>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace wy::startup {
namespace {

QPointer<FrmWait>& current()
{
    static QPointer<FrmWait> window;
    return window;
}

constexpr int HeightTwips = 1275; // the box for one line
constexpr int TextTopTwips = 480; // a single line's top, before the text is known
constexpr int TextMarginTwips = 240;

// How long a shown window may take to be mapped before the work goes on unpainted.
constexpr int ExposeWaitMs = 1000;

// Ends a wait once the window it watches is exposed.
class ExposeWatch : public QObject {
public:
    ExposeWatch(QWindow* window, QEventLoop& loop) : window_(window), loop_(loop) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && window_ && window_->isExposed())
            loop_.quit();
        return false;
    }

private:
    QPointer<QWindow> window_;
    QEventLoop& loop_;
};

// A window just shown is painted only once the window system has mapped it,
// and the work that follows keeps the event loop away until it ends: wait for
// the mapping here, letting the windows uncovered meanwhile (the question just
// answered) repaint too. Input waits until the work is over.
void waitUntilMapped(QWidget* window)
{
    QWindow* handle = window->windowHandle();
    if (!handle || handle->isExposed())
        return;
    QEventLoop loop;
    const ExposeWatch watch(handle, loop);
    QTimer::singleShot(ExposeWaitMs, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

FrmWait::FrmWait() : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint)
{
    setAttribute(Qt::WA_DeleteOnClose);
    const ui::TwipsScale scale = ui::TwipsScale::of(this);
    setFixedSize(scale.toPixels(6870), scale.toPixels(HeightTwips));

    auto* picAVI = new QLabel(this);
    ui::placeTwips(picAVI, 420, 360, 570, 525);
    picAVI->setPixmap(widgets::themePicture(u"appointment-soon"_s, picAVI->height()));
    picAVI->setAlignment(Qt::AlignCenter);

    lblBT_ = new QLabel(u"正在进行数据处理，请稍等......"_s, this);
    lblBT_->setFont(ui::songTi(15, true));
    lblBT_->move(scale.toPixels(1425), scale.toPixels(TextTopTwips));
    lblBT_->adjustSize();
}

FrmWait::~FrmWait()
{
    session::ArgArray& para = session::argArray(u"WaitPara");
    for (int slot = 1; slot <= 3; ++slot)
        para[slot].clear();
}

bool FrmWait::load()
{
    session::ArgArray& para = session::argArray(u"WaitPara");
    for (int slot = 1; slot <= 3; ++slot)
        para[slot] = para.value(slot).trimmed();
    QFont font = lblBT_->font();
    if (!para.value(3).isEmpty()) {
        bool isNumber = false;
        const double size = para.value(3).toDouble(&isNumber);
        if (!isNumber || size <= 0)
            return false;
        font.setPointSizeF(size);
    }
    if (!para.value(1).isEmpty())
        lblBT_->setText(para.value(1));
    if (!para.value(2).isEmpty())
        font.setFamily(para.value(2));
    lblBT_->setFont(font);
    fitText();
    return true;
}

void FrmWait::fitText()
{
    // A caller's long text (a closing's, with its Esc) wraps within the box,
    // which grows to hold its lines, centred beside the picture.
    const ui::TwipsScale scale = ui::TwipsScale::of(this);
    const int room = width() - lblBT_->x() - scale.toPixels(TextMarginTwips);
    lblBT_->setWordWrap(false);
    lblBT_->adjustSize();
    if (lblBT_->width() > room) {
        lblBT_->setWordWrap(true);
        lblBT_->resize(room, lblBT_->heightForWidth(room));
    }
    const int height = std::max(scale.toPixels(HeightTwips), lblBT_->height() + 2 * scale.toPixels(TextMarginTwips));
    setFixedSize(width(), height);
    lblBT_->move(lblBT_->x(), (height - lblBT_->height()) / 2);
}

void FrmWait::paintEvent(QPaintEvent*)
{
    // A raised frame: white along the top and left, dark grey along the right and bottom.
    QPainter painter(this);
    const int w = width();
    const int h = height();
    painter.fillRect(0, 0, w, 3, Qt::white);
    painter.fillRect(0, 0, 3, h, Qt::white);
    const QColor shadow(64, 64, 64);
    painter.fillRect(w - 3, 0, 3, h, shadow);
    painter.fillRect(0, h - 3, w, 3, shadow);
}

bool ShowFrmWait()
{
    QPointer<FrmWait>& window = current();
    if (!window) {
        auto* created = new FrmWait;
        if (!created->load()) {
            delete created;
            return false;
        }
        window = created;
        ui::centreOnScreen(window);
    }
    window->show();
    window->raise();
    waitUntilMapped(window);
    if (window) // unless something it let run has closed it
        window->repaint();
    return true;
}

void UnloadFrmWait()
{
    if (QPointer<FrmWait>& window = current())
        delete window.data();
}

FrmWait* openFrmWait()
{
    return current();
}

} // namespace wy::startup
