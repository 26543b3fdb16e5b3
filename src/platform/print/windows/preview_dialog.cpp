/*
 * Shows print pages on screen one at a time, painted by the same paintPage that the printer output
 * uses. Buttons, shortcuts and callers turn pages through showPage, which clamps the number, has
 * the view read that page, scrolls to its top and updates the label and buttons. The dialog counts
 * pages from 1, while the view and the page source count from 0. The constructor wires the
 * controls and sizes the window before it shows page 1.
 */
#include "platform/print/windows/preview_dialog.h"

#include "platform/print/page_painter.h"
#include "platform/ui/twips.h"

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>

#include <functional>

using namespace Qt::StringLiterals;

namespace wy::print {

// The paper of one page at the preview's zoom.
class PageView : public QWidget {
public:
    explicit PageView(const PageSource& pages) : pages_(pages) {}

    // Reads the page shown, the only one kept.
    void setPage(int index)
    {
        // With an empty source, showPage still passes index 0, which fails this test and leaves
        // -1; pagesAdded relies on that to know that the page has yet to be read.
        shown_ = index >= 0 && index < pages_.pageCount() ? index : -1;
        page_ = pages_.page(index);
        update();
    }
    int pageShown() const { return shown_; } // -1: none yet
    void setZoom(double zoom)
    {
        zoom_ = zoom;
        // The scroll area leaves the widget's size alone, so the view resizes itself for the
        // scroll bars to match the new zoom.
        resize(sizeHint());
        update();
    }
    double zoom() const { return zoom_; }

    QSize sizeHint() const override
    {
        // The conversion to int cuts off a fraction, and the extra pixel makes up for it: 11906
        // twips at 15 twips per pixel are 793.7, which gives 794.
        return {int(pages_.paperWidth() * pixelsPerTwip()) + 1, int(pages_.paperHeight() * pixelsPerTwip()) + 1};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        paintPage(painter, page_, pixelsPerTwip());
    }

private:
    // Sizing and painting share this factor, so the page fills its widget at each zoom. At 15
    // twips per pixel, a zoom of 1.5 gives 0.1 pixel per twip.
    double pixelsPerTwip() const { return zoom_ / ui::TwipsScale::of(this).twipsPerPixel(); }

    const PageSource& pages_;
    Page page_;
    int shown_ = -1;
    double zoom_ = 1.0;
};

namespace {

// The constructor selects index 2 as 1.0, so a new entry placed before that one has to move the
// index too.
const double Zooms[] = {0.5, 0.75, 1.0, 1.5, 2.0};

} // namespace

PreviewDialog::PreviewDialog(PageModel model, const QString& caption, int clientWidth, int clientHeight,
                             QWidget* parent)
    : PreviewDialog(std::make_unique<ModelPages>(std::move(model)), nullptr, caption, clientWidth, clientHeight, parent)
{
}

PreviewDialog::PreviewDialog(const PageSource& pages, const QString& caption, int clientWidth, int clientHeight,
                             QWidget* parent)
    : PreviewDialog(nullptr, &pages, caption, clientWidth, clientHeight, parent)
{
}

// Both public constructors end here, with either owned or pages set. The initialisation of pages_
// reads owned_, which works because owned_ is declared first in the class.
PreviewDialog::PreviewDialog(std::unique_ptr<PageSource> owned, const PageSource* pages, const QString& caption,
                             int clientWidth, int clientHeight, QWidget* parent)
    : QDialog(parent), owned_(std::move(owned)), pages_(owned_ ? *owned_ : *pages)
{
    setWindowTitle(caption);
    setModal(true);
    auto* tools = new QHBoxLayout;
    firstButton_ = new QPushButton(u"首页"_s);
    previousButton_ = new QPushButton(u"上一页"_s);
    nextButton_ = new QPushButton(u"下一页"_s);
    lastButton_ = new QPushButton(u"末页"_s);
    pageLabel_ = new QLabel;
    zoomBox_ = new QComboBox;
    // The factor travels as item data, which the zoom handler and setZoom's findData read, so the
    // text shown can change freely.
    for (double zoom : Zooms)
        zoomBox_->addItem(u"%1%"_s.arg(zoom * 100), zoom);
    auto* closeButton = new QPushButton(u"关闭"_s);
    for (QWidget* w :
         {static_cast<QWidget*>(firstButton_), static_cast<QWidget*>(previousButton_),
          static_cast<QWidget*>(nextButton_), static_cast<QWidget*>(lastButton_), static_cast<QWidget*>(pageLabel_),
          static_cast<QWidget*>(new QLabel(u"缩放："_s)), static_cast<QWidget*>(zoomBox_)})
        tools->addWidget(w);
    tools->addStretch();
    tools->addWidget(closeButton);

    view_ = new PageView(pages_);
    scroll_ = new QScrollArea;
    scroll_->setWidget(view_);
    scroll_->setAlignment(Qt::AlignHCenter);
    scroll_->setBackgroundRole(QPalette::Dark);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(scroll_);

    // Each page key is the window's, taken before any control's own use of
    // it: the button disabled on the last page hands its focus on, to the zoom
    // list perhaps, which would otherwise take the key as a step of the zoom.
    const auto turnsPages = [this](QPushButton* button, QKeySequence keys, std::function<int()> page) {
        // The target is a function, called at the moment of the click or key, so it sees the
        // current page and pages added since. A shortcut still fires while its button is disabled;
        // on page 5 of 5, Page Down asks for 6 and showPage clamps it to 5.
        connect(button, &QPushButton::clicked, this, [this, page] { showPage(page()); });
        connect(new QShortcut(keys, this), &QShortcut::activated, this, [this, page] { showPage(page()); });
    };
    turnsPages(firstButton_, QKeySequence(Qt::ControlModifier | Qt::Key_Home), [] { return 1; });
    turnsPages(previousButton_, QKeySequence(Qt::Key_PageUp), [this] { return current_ - 1; });
    turnsPages(nextButton_, QKeySequence(Qt::Key_PageDown), [this] { return current_ + 1; });
    turnsPages(lastButton_, QKeySequence(Qt::ControlModifier | Qt::Key_End), [this] { return pageCount(); });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
    // Connected only after the list is filled and view_ exists: adding the first item already
    // changes the current index, and the handler uses view_.
    connect(zoomBox_, &QComboBox::currentIndexChanged, this,
            [this](int index) { view_->setZoom(zoomBox_->itemData(index).toDouble()); });

    const ui::TwipsScale scale = ui::TwipsScale::of(this);
    // The sizes are in twips; at 15 twips per pixel the default is 774 by 421 pixels.
    const QSize least(scale.toPixels(clientWidth > 0 ? clientWidth : 11610),
                      scale.toPixels(clientHeight > 0 ? clientHeight : 6315));
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    setGeometry(screen ? previewGeometry(screen->availableGeometry(), least) : QRect(QPoint(), least));
    zoomBox_->setCurrentIndex(2);
    view_->setZoom(1.0);
    showPage(1);
}

void PreviewDialog::showPage(int page)
{
    // The inner max keeps the upper bound at 1 or more, as std::clamp requires, when there are no
    // pages yet.
    current_ = std::clamp(page, 1, std::max(1, pageCount()));
    view_->setPage(current_ - 1);
    scroll_->verticalScrollBar()->setValue(0); // a page is read from its top
    refresh();
}

void PreviewDialog::pagesAdded()
{
    // The first page comes into view once there is one.
    if (view_->pageShown() < 0 && pageCount() > 0)
        showPage(current_);
    else
        refresh();
}

double PreviewDialog::zoom() const
{
    return view_->zoom();
}

void PreviewDialog::setZoom(double zoom)
{
    // A factor missing from the list, such as 1.25, goes straight to the view, and the combo box
    // keeps its earlier entry.
    const int index = zoomBox_->findData(zoom);
    if (index >= 0)
        zoomBox_->setCurrentIndex(index);
    else
        view_->setZoom(zoom);
}

void PreviewDialog::refresh()
{
    // The count is asked anew each time, since the source may have grown. With no pages, all four
    // buttons are off, as 1 is not below 0.
    pageLabel_->setText(u"第 %1 页 / 共 %2 页"_s.arg(current_).arg(pageCount()));
    firstButton_->setEnabled(current_ > 1);
    previousButton_->setEnabled(current_ > 1);
    nextButton_->setEnabled(current_ < pageCount());
    lastButton_->setEnabled(current_ < pageCount());
}

QRect previewGeometry(const QRect& available, const QSize& least)
{
    // A frame's worth of room on every side for the window manager's border.
    const int margin = std::max(available.height() / 20, 24);
    // On a 1920 by 1080 area the margin is 54, so the window is 1728 by 918 and lands at 96, 81.
    QSize size(available.width() * 9 / 10, available.height() - 3 * margin);
    // The screen bound comes last so that it wins over a least size larger than the screen.
    size = size.expandedTo(least).boundedTo(available.size());
    QRect placed(QPoint(), size);
    placed.moveCenter(available.center());
    return placed;
}

void showPreview(const PageModel& model, const QString& caption, int clientWidth, int clientHeight)
{
    // The dialog gets its own copy of the model. Without an active window the parent is null and
    // the primary screen is used.
    PreviewDialog dialog(model, caption, clientWidth, clientHeight, QApplication::activeWindow());
    dialog.exec();
}

} // namespace wy::print
