/*
 * Shows the navigation screen: a column of section captions on a background picture and, for the
 * chosen section, its icon buttons, an oval around them or a panel of report links. The
 * constructor creates one fixed set of labels, and load() then reads the look, builds the sections
 * and their titles and shows the default section. ShowSection clears those labels and fills them
 * again, recording in placed_ and linkTags_ what each now stands for, and the mouse handlers go by
 * these records. Button clicks leave as signals, while a left click on a report link opens the
 * report window directly. Positions are kept in twips and become pixels when a control is placed.
 */
#include "mainwindow/frm_main_face.h"

#include "mainwindow/nav_canvas.h"
#include "mainwindow/nav_label.h"
#include "mainwindow/nav_pictures.h"
#include "mainwindow/outini_titles.h"
#include "mainwindow/report_opening.h"
#include "platform/ui/fonts.h"
#include "platform/ui/twips.h"
#include "platform/ui/win_color.h"
#include "services/program_info.h"
#include "session/ais_settings_cache.h"
#include "session/session.h"
#include "startup/program_folder.h"
#include "widgets/transparent_draw.h"
#include <QCloseEvent>
#include <QCoreApplication>
#include <QMdiSubWindow>
#include <QPainter>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace wy::mainwindow {

using wy::ui::songTi;

namespace {

constexpr int CaptionGap = 10; // twips between an icon and its caption
constexpr QRect ReportPanelTwips{2460, 5325, 6630, 1380};
// The links stand in three columns of three, filled downwards: slot 5 is column 5 / 3 = 1 and row
// 5 % 3 = 2, so it starts at 2535, 945 within the panel. The arrays have room for nine slots, so a
// larger ReportLinkCount needs more entries here.
constexpr std::array<int, 3> LinkLefts = {375, 2535, 4710};
constexpr std::array<int, 3> LinkWidths = {1995, 2055, 1815};
constexpr std::array<int, 3> LinkTops = {345, 645, 945};
constexpr int LinkHeight = 210;

// Changes the text colour alone and keeps the label's other palette roles. The palette is copied
// and set again because a widget hands out its palette read-only.
void setTextColour(QLabel* label, const QColor& colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

} // namespace

// An empty reader is replaced by one that reads the look from the configuration path. Neither runs
// here: the look is first read in load(), so until then the controls have no final text or place.
FrmMainFace::FrmMainFace(LookReader reader) : reader_(std::move(reader))
{
    if (!reader_)
        reader_ = [] { return readNavLook(wy::startup::posConfigPath()); };
    setWindowTitle(u"业务导航"_s);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, wy::ui::fromWinColor(NavBackColor));
    setPalette(palette);
    buildControls();
}

// Callers that need just a position pass zero for the width and height and take the corner or one
// coordinate of the result.
QRect FrmMainFace::twips(int left, int top, int width, int height) const
{
    return wy::ui::TwipsScale::of(this).toPixels(QRect(left, top, width, height));
}

// The labels are owned by their Qt parents, so nothing here is deleted by hand. Later siblings lie
// above earlier ones, an order that the raise() calls change when a section is shown.
void FrmMainFace::buildControls()
{
    canvas_ = new NavCanvas(this);
    title_ = new QLabel(canvas_);
    company_ = new QLabel(canvas_);
    company_->setTextFormat(Qt::PlainText);
    highlight_ = new QLabel(canvas_);
    highlight_->setAutoFillBackground(true);
    QPalette boxPalette = highlight_->palette();
    boxPalette.setColor(QPalette::Window, wy::ui::fromWinColor(NavBackColor));
    highlight_->setPalette(boxPalette);
    highlight_->hide();

    for (int cell = 0; cell < ButtonCellCount; ++cell) {
        auto* icon = new NavLabel(canvas_);
        icon->setScaledContents(true);
        auto* caption = new NavLabel(canvas_);
        caption->setFont(songTi(10.5));
        setTextColour(caption, Qt::black);
        // Icon and caption share the same handlers with the cell number captured, so the mouse
        // acts on the pair as on one button.
        for (NavLabel* label : {icon, caption}) {
            label->hide();
            connect(label, &NavLabel::entered, this, [this, cell] { highlightButton(cell); });
            connect(label, &NavLabel::pressed, this, [this, cell] { pressButton(cell); });
            connect(label, &NavLabel::released, this, [this, cell](Qt::MouseButton b) { releaseButton(cell, b); });
        }
        icons_[cell] = icon;
        captions_[cell] = caption;
        const QPoint at = designedCell(cell);
        icon->setGeometry(twips(at.x(), at.y(), IconSize, IconSize));
    }

    reportPanel_ = new QLabel(canvas_);
    // The panel gets its size first, because its picture is made to that size.
    reportPanel_->setGeometry(
        twips(ReportPanelTwips.x(), ReportPanelTwips.y(), ReportPanelTwips.width(), ReportPanelTwips.height()));
    static_cast<QLabel*>(reportPanel_)->setPixmap(reportPanelPicture(reportPanel_->size()));
    reportPanel_->hide();
    for (int slot = 0; slot < ReportLinkCount; ++slot) {
        // The links are children of the panel, so their positions count from its corner and they
        // appear and vanish with it.
        auto* link = new NavLabel(reportPanel_);
        link->setFont(songTi(10.5));
        setTextColour(link, Qt::black);
        link->setGeometry(twips(LinkLefts[slot / 3], LinkTops[slot % 3], LinkWidths[slot / 3], LinkHeight));
        connect(link, &NavLabel::released, this, [this, slot](Qt::MouseButton b) { releaseLink(slot, b); });
        links_[slot] = link;
    }
}

// applyLook must come first because the rows are laid out by geometry_, and the titles are read
// for the sections that buildSections has made.
void FrmMainFace::load()
{
    applyLook(reader_());
    buildSections();
    // A title that cannot be read leaves its link empty; the screen still opens.
    static_cast<void>(LoadOUTINI_MainFace());
    ShowSection(-1);
}

void FrmMainFace::applyLook(const NavLookRead& read)
{
    look_ = read.look;
    geometry_ = navGeometry(look_.layout);
    const wy::ui::TwipsScale scale = wy::ui::TwipsScale::of(this);
    // The canvas is sized before the pictures, since the built-in background and the enlarged copy
    // below both take its size.
    canvas_->resize(scale.toPixels(geometry_.areaWidth), scale.toPixels(geometry_.areaHeight));

    QPixmap& background = canvas_->background();
    if (!read.background.isNull()) {
        background = QPixmap::fromImage(read.background);
    } else {
        background = builtInBackground(canvas_->size(), scale.toPixels(geometry_.dividerRight + 60),
                                       scale.toPixels(geometry_.darkY - 60));
    }
    if (look_.drawLogo && !read.logo.isNull()) {
        // Painting stops at the edge of a pixmap, so a background smaller than the canvas is first
        // copied onto a white one of the canvas's size. Otherwise a logo placed beyond the picture
        // would be cut off or lost.
        if (background.width() < canvas_->width() || background.height() < canvas_->height()) {
            QPixmap larger(canvas_->size());
            larger.fill(Qt::white);
            // The unnamed painter ends with this statement, so the new pixmap is no longer being
            // painted on when it is assigned.
            QPainter(&larger).drawPixmap(0, 0, background);
            background = larger;
        }
        QPainter painter(&background);
        wy::widgets::TransparentBlt(painter, read.logo, Qt::black, look_.logoPixels.x(), look_.logoPixels.y(),
                                    look_.logoPixels.width(), look_.logoPixels.height());
    }

    company_->setText(u"授权单位："_s + wy::services::programLook().oemCorpName);
    company_->setFont(wy::ui::heiTi(12));
    company_->adjustSize();
    const int companyTop = look_.companyTopPixels ? int(scale.toTwips(*look_.companyTopPixels)) : CompanyTop;
    company_->move(scale.toPixels(CompanyLeft), scale.toPixels(companyTop));
    // The colour of the company line depends on the background behind it, so text, font and
    // position must be settled and the logo painted before this point. A line wholly outside the
    // background gives an empty rectangle, and a null image is passed instead.
    const QRect behindCompany = company_->geometry().intersected(background.rect());
    setTextColour(company_,
                  companyLineColour(behindCompany.isEmpty() ? QImage() : background.copy(behindCompany).toImage()));
    company_->setVisible(look_.companyVisible);

    title_->setText(wy::services::AppTitle());
    setTextColour(title_, wy::ui::fromWinColor(look_.titleColor));
    // Takes the largest size, counting down from TitleFontSize, at which the title fits
    // TitleMaxWidth. A title still too wide at one point keeps that size, so the loop ends in any
    // case.
    for (int points = TitleFontSize;; --points) {
        title_->setFont(songTi(points, true));
        title_->adjustSize();
        if (scale.toTwips(title_->width()) <= TitleMaxWidth || points <= 1)
            break;
    }
    const QPoint titleTwips = look_.titlePixels
        ? QPoint(int(scale.toTwips(look_.titlePixels->x())), int(scale.toTwips(look_.titlePixels->y())))
        : DesignedTitle;
    // The shift for the layout is added to a configured position as well as to the designed one.
    title_->move(scale.toPixels(titleTwips.x() + geometry_.titleShift), scale.toPixels(titleTwips.y()));
    title_->setVisible(look_.titleVisible);
    canvas_->update();
}

// Under another UIVersion the section list stays empty, and ShowSection then does nothing. The
// labels are appended without clearing earlier ones, so this is to run once for each screen.
void FrmMainFace::buildSections()
{
    if (wy::services::UIVersion != QLatin1String("2.0"))
        return;
    // The state is read once here and kept in initState_; a later change of AisState does not
    // reach a screen already built.
    initState_ = wy::session::argArray(u"AisState").value(1).compare(QLatin1String("Init"), Qt::CaseInsensitive) == 0;
    const NavSections built = navSections(initState_);
    sections_ = built.sections;
    defaultSection_ = built.defaultSection;
    rowPitch_ = initState_ ? 450 : 550;
    for (int i = 0; i < int(sections_.size()); ++i) {
        auto* label = new NavLabel(canvas_);
        label->setFont(songTi(10.5, true));
        setTextColour(label, Qt::white);
        label->setText(sections_[i].caption);
        label->adjustSize();
        connect(label, &NavLabel::released, this, [this, i](Qt::MouseButton button) {
            if (button == Qt::LeftButton)
                ShowSection(i);
        });
        sectionLabels_.push_back(label);
    }
    layoutRows();
}

void FrmMainFace::layoutRows()
{
    const int columnWidth = geometry_.dividerRight - geometry_.dividerLeft;
    for (int i = 0; i < int(sectionLabels_.size()); ++i)
        placeCaptionInRow(i);
    // The box is 15 twips lower than a row: 535 of 550, or 435 of 450 in the INIT state.
    highlight_->setGeometry(twips(geometry_.dividerLeft, geometry_.lightY, columnWidth, rowPitch_ - 15));
    updateLines();
}

// A caption off the highlight lies in its row: at the column's left edge, or
// centred across the column in the INIT state.
void FrmMainFace::placeCaptionInRow(int index)
{
    const wy::ui::TwipsScale scale = wy::ui::TwipsScale::of(this);
    NavLabel* label = sectionLabels_[index];
    const int columnWidth = geometry_.dividerRight - geometry_.dividerLeft;
    const double labelWidth = scale.toTwips(label->width());
    const double labelHeight = scale.toTwips(label->height());
    const double left = initState_ ? geometry_.dividerLeft + (columnWidth - labelWidth) / 2 : geometry_.dividerLeft;
    // With a pitch of 550, the caption of row 2 at 210 twips high starts 1100 + (550 - 210) / 2 =
    // 1270 twips below darkY.
    const double top = geometry_.darkY + rowPitch_ * index + (rowPitch_ - labelHeight) / 2;
    label->move(scale.toPixels(left), scale.toPixels(top));
}

void FrmMainFace::updateLines()
{
    const wy::ui::TwipsScale scale = wy::ui::TwipsScale::of(this);
    const QColor dark = wy::ui::fromWinColor(look_.darkDivider);
    const QColor light = wy::ui::fromWinColor(look_.lightDivider);
    const int left = scale.toPixels(geometry_.dividerLeft);
    const int right = scale.toPixels(geometry_.dividerRight);
    std::vector<NavCanvas::Line> lines;
    // The loop runs one past the last section, so that the last row also has a line pair below it:
    // four sections give five pairs.
    for (int row = 0; row <= int(sections_.size()); ++row) {
        const int darkY = scale.toPixels(geometry_.darkY + rowPitch_ * row);
        const int lightY = scale.toPixels(geometry_.lightY + rowPitch_ * row);
        lines.push_back({QLine(left, darkY, right, darkY), dark});
        lines.push_back({QLine(left, lightY, right, lightY), light});
    }
    canvas_->setLines(std::move(lines));
}

// An index outside the list gives an empty string, so callers can pass curSection_ without
// checking it.
QString FrmMainFace::sectionCaption(int index) const
{
    return index >= 0 && index < int(sections_.size()) ? sections_[index].caption : QString();
}

bool FrmMainFace::ovalShown() const
{
    return canvas_->ovalVisible();
}

void FrmMainFace::DefRefresh()
{
    ShowSection(-2);
}

// Accepts a section's index, -1 for the default section or -2 for the current one. Whatever is
// still out of range after that becomes 0, so 99 or -5 shows the first section.
void FrmMainFace::ShowSection(int index)
{
    if (sections_.empty())
        return;
    if (index == -1)
        index = defaultSection_;
    else if (index == -2)
        index = curSection_;
    if (index < 0 || index >= int(sections_.size()))
        index = 0;

    // The old content has to go before the new buttons are placed, because hideContent empties
    // every cell. Marking cell 0 takes the underline off the button last pointed at.
    moveHighlight(index);
    hideContent();
    highlightButton(0);

    const NavSection& section = sections_[index];
    const bool charging = !initState_ && section.caption == ChargingSection;
    // The option is fetched each time the section is shown, so DefRefresh rebuilds the buttons by
    // its present value.
    const QString chargingMode = charging ? wy::session::GetAisSet(u"FSF_Option"_s).toText() : QString();
    std::array<QString, 4> reportNames;
    std::copy_n(wy::session::current().menuRepNames.begin(), 4, reportNames.begin());
    const std::vector<NavButton> buttons = sectionButtons(section.caption, initState_, chargingMode, reportNames);
    for (const NavButton& button : buttons)
        placeButton(button);
    if (charging) {
        const Oval oval = chargingOval(buttons);
        // The oval is divided without rounding: at 15 twips to the pixel, a width of 1000 becomes
        // about 66.7 pixels.
        const double perPixel = wy::ui::TwipsScale::of(this).twipsPerPixel();
        canvas_->setOval(
            QRectF(oval.left / perPixel, oval.top / perPixel, oval.width / perPixel, oval.height / perPixel));
    }
    if (!initState_ && section.reportBase != -1)
        fillReportLinks(index);
    if (!initState_ && section.caption == CloseSection) {
        // The release that chose the section is still being handled.
        QWidget* window = qobject_cast<QMdiSubWindow*>(parentWidget()) ? parentWidget() : this;
        // Inside an MDI frame it is the frame that closes, taking the screen with it. The window
        // is also the receiver of the queued call, so Qt drops the call if the window is destroyed
        // first.
        QMetaObject::invokeMethod(window, &QWidget::close, Qt::QueuedConnection);
    }
}

// The old caption is turned white and put back in its row while curSection_ still names it.
// Choosing the same section again passes through both steps and ends selected.
void FrmMainFace::moveHighlight(int index)
{
    if (curSection_ >= 0 && curSection_ < int(sectionLabels_.size())) {
        setTextColour(sectionLabels_[curSection_], Qt::white);
        placeCaptionInRow(curSection_);
    }
    curSection_ = index;
    NavLabel* label = sectionLabels_[index];
    setTextColour(label, Qt::black);
    highlight_->move(twips(geometry_.dividerLeft, geometry_.lightY + rowPitch_ * index, 0, 0).topLeft());
    // The selected caption lies in the box: at its left edge, vertically centred.
    label->move(highlight_->x(), highlight_->y() + (highlight_->height() - label->height()) / 2);
    highlight_->show();
    // The box is raised first and the caption after it; the other way round, the filled box would
    // cover the caption.
    highlight_->raise();
    label->raise();
}

void FrmMainFace::hideContent()
{
    for (int cell = 0; cell < ButtonCellCount; ++cell) {
        icons_[cell]->hide();
        captions_[cell]->hide();
        // An empty entry makes the cell inert: the press and release handlers return at once when
        // they find none.
        placed_[cell].reset();
    }
    canvas_->setOval(std::nullopt);
    reportPanel_->hide();
}

// The icon is sized before its picture is fetched, as the picture is requested at the icon's pixel
// width. The entry in placed_ keeps the position in twips, from which the handlers restore the
// icon.
void FrmMainFace::placeButton(const NavButton& button)
{
    NavLabel* icon = icons_[button.cell];
    NavLabel* caption = captions_[button.cell];
    placed_[button.cell] = button;
    icon->setGeometry(twips(button.topLeft.x(), button.topLeft.y(), IconSize, IconSize));
    icon->setPixmap(navIcon(button.icon, icon->width()));
    icon->show();
    icon->raise();
    caption->setText(button.caption);
    caption->adjustSize();
    caption->move(icon->x(), twips(0, button.topLeft.y() + IconSize + CaptionGap, 0, 0).y());
    caption->show();
    caption->raise();
}

// One caption at a time is marked: the previous one is reset first, which also works when both are
// the same cell. The mark stays after the pointer leaves, until another cell is entered or a
// section is shown.
void FrmMainFace::highlightButton(int cell)
{
    auto style = [](NavLabel* caption, bool hot) {
        QFont font = caption->font();
        font.setUnderline(hot);
        caption->setFont(font);
        // Windows colour values hold blue in the high byte, so 0xFF0000 is blue here, not red.
        setTextColour(caption, hot ? wy::ui::fromWinColor(0xFF0000) : QColor(Qt::black));
        caption->adjustSize();
    };
    style(captions_[hotButton_], false);
    hotButton_ = cell;
    style(captions_[hotButton_], true);
}

void FrmMainFace::pressButton(int cell)
{
    if (!placed_[cell])
        return;
    const QPoint at = placed_[cell]->topLeft;
    // The corner moves in by 10 twips and the size shrinks by 10, so the right and bottom edges
    // stay where they were.
    icons_[cell]->setGeometry(twips(at.x() + 10, at.y() + 10, IconSize - 10, IconSize - 10));
}

void FrmMainFace::releaseButton(int cell, Qt::MouseButton button)
{
    if (!placed_[cell])
        return;
    // A copy is taken because a receiver of the signals below may show another section, which
    // empties placed_ while this handler still runs.
    const NavButton pressed = *placed_[cell];
    icons_[cell]->setGeometry(twips(pressed.topLeft.x(), pressed.topLeft.y(), IconSize, IconSize));
    // In the charging section, a button with a report sends its command on a left click and asks
    // for the report menu on a right click; other mouse buttons do nothing. Elsewhere the caption
    // itself is the command, and the mouse button is not looked at.
    if (!initState_ && sectionCaption(curSection_) == ChargingSection && pressed.reportId != 0) {
        if (button == Qt::LeftButton)
            emit commandSent(pressed.command);
        else if (button == Qt::RightButton)
            emit reportMenuRequested(pressed.reportId);
        return;
    }
    emit commandSent(pressed.caption);
}

// The caller has ruled out a base of -1. Tags follow the slots, so with a base of 20 slot 4 stands
// for report 24. The titles come from the session by section index and not from the file.
void FrmMainFace::fillReportLinks(int section)
{
    const int base = sections_[section].reportBase;
    for (int slot = 0; slot < ReportLinkCount; ++slot) {
        links_[slot]->setText(wy::session::current().navRepNames[section][slot]);
        linkTags_[slot] = base + slot;
    }
    reportPanel_->show();
    reportPanel_->raise();
}

void FrmMainFace::releaseLink(int slot, Qt::MouseButton button)
{
    if (button == Qt::LeftButton) {
        // openReportWindow takes no arguments and the request travels in the shared RepPara array,
        // so the entries must be set before the call. Entry 4 is cleared so that no value from an
        // earlier request remains.
        wy::session::ArgArray& para = wy::session::argArray(u"RepPara");
        para[1] = u"BROWSER"_s;
        para[2] = QString::number(linkTags_[slot]);
        para[3] = u"交费"_s;
        para[4] = QString();
        openReportWindow();
    } else if (button == Qt::RightButton) {
        emit reportMenuRequested(linkTags_[slot]);
    }
}

// Links already on screen keep their old text until fillReportLinks runs again, for instance
// through DefRefresh.
QString FrmMainFace::LoadOUTINI_MainFace()
{
    return readNavReportTitles(sections_, wy::session::current().navRepNames);
}

void FrmMainFace::closeEvent(QCloseEvent* event)
{
    // The signal goes out before the base class handles the event, so receivers still find the
    // screen and its controls in place.
    emit closing();
    QWidget::closeEvent(event);
}

void FrmMainFace::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The frame is looked up on showing because it becomes the parent after construction. Repeated
    // shows do no harm, as Qt keeps a filter installed twice on the same object just once.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        frame->installEventFilter(this);
    placePictureArea();
}

void FrmMainFace::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placePictureArea();
}

// The window state settles only after its change is handled (the main window
// passes its maximised document through the normal state while it resizes):
// the screen follows the state it ends in.
bool FrmMainFace::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::WindowStateChange)
        QMetaObject::invokeMethod(this, &FrmMainFace::fitWindowState, Qt::QueuedConnection);
    // The event is passed on, so the frame still handles its own state change.
    return QWidget::eventFilter(watched, event);
}

// A normal (not maximised) screen sits at the top left, just large enough
// for its picture area; a maximised one centres the area.
void FrmMainFace::fitWindowState()
{
    auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (frame && !frame->isMaximized() && !frame->isMinimized()) {
        const wy::ui::TwipsScale scale = wy::ui::TwipsScale::of(this);
        frame->setGeometry(0, 0, scale.toPixels(geometry_.areaWidth + 200), scale.toPixels(geometry_.areaHeight + 400));
    }
    // Called even after setGeometry, because a frame that already has that size sends no resize
    // event and the area would stay where the former state had put it.
    placePictureArea();
}

// A minimised frame leaves the area alone, and a normal one puts it 50 twips from the left. A
// maximised frame, or a screen without one, centres it: a width of 1000 with an 801-pixel canvas
// gives 99.5, rounded to 100. An area larger than the screen is held at 0, so its top left corner
// stays in view.
void FrmMainFace::placePictureArea()
{
    auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (frame && frame->isMinimized())
        return;
    if (frame && !frame->isMaximized()) {
        canvas_->move(wy::ui::TwipsScale::of(this).toPixels(50), 0);
        return;
    }
    canvas_->move(std::max(0, int(std::lround((width() - canvas_->width()) / 2.0))),
                  std::max(0, (height() - canvas_->height()) / 2));
}

} // namespace wy::mainwindow
