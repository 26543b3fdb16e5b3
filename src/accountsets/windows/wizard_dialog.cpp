/*
 * Builds the fixed frame of a wizard and moves between its pages. The constructor stacks hidden
 * page frames in one spot, wires the three buttons and shows page 0. From then on page_ changes
 * only in showPage, which keeps it within the pages and brings the buttons into line. The derived
 * wizard takes part through leavePage, finish, cancel and pageShown.
 */
#include "accountsets/windows/wizard_dialog.h"

#include "platform/ui/fonts.h"
#include "platform/ui/twips.h"
#include "widgets/theme_picture.h"
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

namespace wy::accountsets {

using namespace Qt::StringLiterals;

namespace {

// Twips, 1440 to the inch. The pages end at 2520 + 4575 = 7095 across and 180 + 3420 = 3600 down,
// clear of the line at 3780.
constexpr int Width = 7215;
constexpr int Height = 4530;
constexpr int PageLeft = 2520;
constexpr int PageTop = 180;
constexpr int PageWidth = 4575;
constexpr int PageHeight = 3420;
constexpr int ButtonTop = 3960;

} // namespace

QLabel* pageText(QWidget* page, const QString& text, int left, int top, int width, int height)
{
    auto* label = new QLabel(text, page);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ui::placeTwips(label, left, top, width, height);
    return label;
}

WizardDialog::WizardDialog(const QString& caption, int pageCount)
{
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(ui::songTi(9));
    const ui::TwipsScale scale = ui::TwipsScale::of(this);
    setFixedSize(scale.toPixels(Width), scale.toPixels(Height));

    // Image1, the left third: a decoration only.
    auto* image = new QLabel(this);
    image->setObjectName(u"Image1"_s);
    image->setAlignment(Qt::AlignCenter);
    image->setAutoFillBackground(true);
    QPalette palette = image->palette();
    palette.setColor(QPalette::Window, QColor(0, 64, 128));
    image->setPalette(palette);
    ui::placeTwips(image, 0, 0, 2280, 3780);
    image->setPixmap(widgets::themePicture(u"system-software-install"_s, scale.toPixels(960)));

    // At least one page is needed, since showPage(0) below indexes pages_ at once.
    for (int i = 0; i < pageCount; ++i) {
        auto* frame = new QWidget(this);
        ui::placeTwips(frame, PageLeft, PageTop, PageWidth, PageHeight);
        frame->hide();
        pages_.push_back(frame);
    }

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    ui::placeTwips(line, 0, 3780, Width, 30);

    const char16_t* captions[] = {u"上一步(&P)", u"下一步(&N)", u"取消"};
    const int lefts[] = {2880, 4200, 5760};
    for (int i = 0; i < 3; ++i) {
        cmd_[i] = new QPushButton(QString::fromUtf16(captions[i]), this);
        ui::placeTwips(cmd_[i], lefts[i], ButtonTop, 1215, 375);
        // Focus on another button then leaves "下一步" as the default, so Enter still goes forward.
        cmd_[i]->setAutoDefault(false);
    }
    cmd_[1]->setDefault(true);
    connect(cmd_[0], &QPushButton::clicked, this, [this] { showPage(page_ - 1); });
    connect(cmd_[1], &QPushButton::clicked, this, [this] { next(); });
    connect(cmd_[2], &QPushButton::clicked, this, [this] { cancel(); });
    // Inside this constructor the virtual pageShown resolves to the empty one here, so a derived
    // wizard prepares page 0 itself.
    showPage(0);
}

void WizardDialog::next()
{
    // The last page goes straight to finish() without leavePage, so its checks belong in finish().
    if (page_ == pageCount() - 1)
        finish();
    else if (leavePage(page_))
        showPage(page_ + 1);
}

void WizardDialog::showPage(int page)
{
    pages_[std::size_t(page_)]->hide();
    // With three pages, 5 becomes 2 and -1 becomes 0.
    page_ = std::clamp(page, 0, pageCount() - 1);
    pages_[std::size_t(page_)]->show();
    cmd_[0]->setEnabled(page_ > 0);
    const bool last = page_ == pageCount() - 1;
    cmd_[1]->setText(last ? u"完成(&S)"_s : u"下一步(&N)"_s);
    // Done before pageShown, which can still move the focus elsewhere.
    if (last)
        cmd_[1]->setFocus();
    pageShown(page_);
}

void WizardDialog::pageShown(int)
{
}

// Esc is the cancel button.
void WizardDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        cmd_[2]->click();
        return;
    }
    DialogBase::keyPressEvent(event);
}

} // namespace wy::accountsets
