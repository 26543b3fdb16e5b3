/*
 * Drives the navigation screen inside the main window: sections on one side, and for the chosen
 * section a set of buttons, and in some a panel of report links. A test creates an account set,
 * registers fake windows for the commands it will trigger, and then opens the screen. Clicks run
 * through the program's dispatch, and the fakes record the arguments that arrive. Other tests
 * measure the layout, in twips or pixels, and follow the highlight from one section or button to
 * another.
 */
#include "main_window_fixture.h"
#include "mainwindow/frm_main_face.h"
#include "mainwindow/nav_label.h"
#include "platform/ui/twips.h"
#include "services/program_info.h"
#include "session/ais_settings.h"
#include "session/session.h"
#include "session/windows/ais_settings_shown.h"
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

using namespace wy::mainwindow;
using namespace wy::mainwindow::testing;

namespace {

class NavigationScreen : public MainWindowTest {
protected:
    // The account set, titles and fake windows a test needs have to be in place before this call.
    // The result can be null, so callers assert it before use.
    FrmMainFace* openScreen()
    {
        openMainWindow();
        return main_->navigationScreen();
    }
    static std::vector<int> shownCells(const FrmMainFace& nav)
    {
        std::vector<int> cells;
        // isVisibleTo() asks whether a cell would show if the screen did, so the answer does not
        // depend on the window being on display. Qt takes a non-const ancestor there, hence the
        // cast.
        for (int cell = 0; cell < ButtonCellCount; ++cell)
            if (nav.buttonIcon(cell)->isVisibleTo(const_cast<FrmMainFace*>(&nav)))
                cells.push_back(cell);
        return cells;
    }
    static int twips(double pixels) { return int(wy::ui::TwipsScale().toTwips(pixels)); }
};

// Closes the report context menu once it shows, noting that it did.
void dismissPopupWhenShown(bool* shown)
{
    // The timer has to be set before the click that opens the menu. A menu run modally keeps the
    // click from returning, and the timer then fires within the menu's own event loop.
    QTimer::singleShot(0, [shown] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            *shown = true;
            popup->close();
        }
    });
}

TEST_F(NavigationScreen, InitStateOffersOnlyTheInitialisationButtons)
{
    // false leaves the account set in its initial state, in which the screen has a single section.
    createAccountSet(false);
    FrmMainFace* nav = openScreen();
    ASSERT_NE(nav, nullptr);
    EXPECT_EQ(nav->sectionCount(), 1);
    EXPECT_EQ(shownCells(*nav), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(nav->buttonCaption(5)->text(), u"启用帐套"_s);
    EXPECT_FALSE(nav->reportPanel()->isVisibleTo(nav));
    EXPECT_EQ(nav->rowPitch(), 450);
    EXPECT_EQ(nav->highlightBox()->height(), wy::ui::TwipsScale().toPixels(435));

    // Choosing the only section again must neither add nor lose buttons.
    nav->ShowSection(0);
    EXPECT_EQ(shownCells(*nav).size(), 6u);
}

// The selected caption lies at the highlight box's left edge, centred in its
// height; the INIT state's caption too, though its row centres it.
static bool captionInHighlight(const FrmMainFace& nav, int section)
{
    const QWidget* label = nav.sectionLabel(section);
    const QWidget* box = nav.highlightBox();
    // One pixel of difference is allowed, since centres of odd and even heights round differently.
    return label->x() == box->x() && std::abs(label->geometry().center().y() - box->geometry().center().y()) <= 1;
}

TEST_F(NavigationScreen, InitCaptionLiesAtTheHighlightsLeftEdge)
{
    createAccountSet(false);
    FrmMainFace* nav = openScreen();
    ASSERT_NE(nav, nullptr);
    EXPECT_TRUE(captionInHighlight(*nav, 0));
}

TEST_F(NavigationScreen, ASectionSwitchMovesTheCaptionIntoTheHighlightAndBack)
{
    createAccountSet();
    FrmMainFace* nav = openScreen();
    ASSERT_NE(nav, nullptr);
    const int before = nav->currentSection();
    // The test switches to section 0 and back, which would prove nothing if the screen already
    // started there.
    ASSERT_NE(before, 0);
    EXPECT_TRUE(captionInHighlight(*nav, before));
    // The place in the row is noted while another section is selected, because selecting section 0
    // moves its caption into the highlight box.
    const QPoint rowPlace = nav->sectionLabel(0)->pos();
    nav->ShowSection(0);
    EXPECT_TRUE(captionInHighlight(*nav, 0));
    nav->ShowSection(before);
    EXPECT_EQ(nav->sectionLabel(0)->pos(), rowPlace) << "back in its row";
}

TEST_F(NavigationScreen, ChargingSectionFollowsTheChargingModeAtEverySwitch)
{
    createAccountSet(true, {}, u"同步开单收费"_s);
    FrmMainFace* nav = openScreen();
    ASSERT_NE(nav, nullptr);
    EXPECT_EQ(nav->currentSection(), 2);
    EXPECT_EQ(nav->buttonCaption(4)->text(), u"用户缴费开单"_s);
    // In this mode cells 2 and 5 stay hidden. Cells 6 to 9 are shown even where no report is
    // defined, with 未定义 as caption.
    EXPECT_EQ(shownCells(*nav), (std::vector<int>{0, 1, 3, 4, 6, 7, 8, 9}));
    EXPECT_TRUE(nav->ovalShown());
    EXPECT_TRUE(nav->reportPanel()->isVisibleTo(nav));
    EXPECT_EQ(nav->buttonCaption(6)->text(), u"未定义"_s);

    // Changing the setting does not by itself redraw the screen; DefRefresh() applies it to the
    // section already shown.
    ASSERT_TRUE(wy::session::SetAisSet(u"FSF_Option"_s, u"异步开单收费"_s));
    nav->DefRefresh();
    EXPECT_EQ(nav->buttonCaption(4)->text(), u"缴费开单"_s);
    EXPECT_EQ(nav->buttonCaption(5)->text(), u"缴费管理"_s);

    nav->ShowSection(4);
    EXPECT_FALSE(nav->ovalShown());
    EXPECT_FALSE(nav->reportPanel()->isVisibleTo(nav));
    EXPECT_EQ(nav->buttonCaption(5)->text(), u"备    份"_s);
}

TEST_F(NavigationScreen, ButtonsSendTheirCommands)
{
    createAccountSet();
    // The second value is the result slot, which the fake clears at load. The fakes are registered
    // before any click can ask for them.
    windows_.add(u"dlgSet"_s, {u"SetPara"_s, 2});
    windows_.add(u"FrmReport"_s, {u"RepPara"_s, 1});
    FrmMainFace* nav = openScreen();
    ASSERT_NE(nav, nullptr);

    // A report button: the left button opens the report on its conditions,
    // the right one offers the context menu and sends nothing.
    QTest::mouseClick(nav->buttonIcon(6), Qt::LeftButton);
    ASSERT_EQ(windows_.openings(u"FrmReport"_s).size(), 1u);
    // The record counts from 0, so at(1) is slot 2, the report number.
    EXPECT_EQ(windows_.openings(u"FrmReport"_s)[0].arguments.at(1), u"400"_s);
    bool menuShown = false;
    dismissPopupWhenShown(&menuShown);
    QTest::mouseClick(nav->buttonCaption(3), Qt::RightButton);
    EXPECT_TRUE(menuShown);
    // The right button has already put the report number into RepPara, although no report was
    // opened: the count below is still 1.
    EXPECT_EQ(wy::session::argArray(u"RepPara").value(2), u"323"_s);
    EXPECT_EQ(windows_.openings(u"FrmReport"_s).size(), 1u);

    // Any other button sends its caption, whichever mouse button.
    nav->ShowSection(0);
    QTest::mouseClick(nav->buttonIcon(0), Qt::RightButton);
    const auto& baseData = windows_.openings(u"dlgSet"_s);
    ASSERT_EQ(baseData.size(), 1u);
    EXPECT_EQ(baseData[0].arguments.at(0), u"MM区域"_s);
    // The dialog opened by the last click may still be visible, and a window left open would carry
    // over into later tests.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w != main_)
            w->close();
}

TEST_F(NavigationScreen, ReportLinksCarryTheTitlesOfTheirSection)
{
    // An ID is 100 plus ten times the section plus the slot: 112 is section 1, slot 2, and 125 is
    // section 2, slot 5. 119 gives slot 9, one past the last of the nine links.
    createAccountSet(true,
                     {
                         u"INSERT INTO OUTINI (ID, Node, Example) VALUES (112, '方案', '欠费明细')"_s,
                         u"INSERT INTO OUTINI (ID, Node, Example) VALUES (119, '方案', '第十张')"_s,
                         u"INSERT INTO OUTINI (ID, Node, Example) VALUES (125, '方案', '收费汇总')"_s,
                         u"INSERT INTO OUTINI (ID, Node, Example) VALUES (105, '方案', '不属于')"_s,
                     });
    windows_.add(u"FrmReport"_s, {u"RepPara"_s, 1});
    FrmMainFace* nav = openScreen();
    ASSERT_NE(nav, nullptr);
    EXPECT_EQ(nav->reportLink(5)->text(), u"收费汇总"_s);
    EXPECT_EQ(wy::session::current().navRepNames[1][9], u"第十张"_s) << "kept, but no link shows it";

    nav->ShowSection(1);
    QStringList links;
    for (int slot = 0; slot < ReportLinkCount; ++slot)
        links << nav->reportLink(slot)->text();
    EXPECT_EQ(links.join(u'|'), u"||欠费明细||||||"_s);

    QTest::mouseClick(nav->reportLink(2), Qt::LeftButton);
    // This is a reference to the fake's list, so the second click further down shows up in it as
    // well.
    const auto& reports = windows_.openings(u"FrmReport"_s);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].arguments.at(0), u"BROWSER"_s);
    EXPECT_EQ(reports[0].arguments.at(1), u"112"_s);
    EXPECT_EQ(reports[0].arguments.at(2), u"交费"_s);
    EXPECT_EQ(reports[0].arguments.at(3), QString());

    // An empty link opens the report of its ID, to define it.
    QTest::mouseClick(nav->reportLink(4), Qt::LeftButton);
    EXPECT_EQ(reports.at(1).arguments.at(1), u"114"_s);
}

TEST_F(NavigationScreen, OnlyTheLastHoveredCaptionIsHighlighted)
{
    createAccountSet();
    FrmMainFace* nav = openScreen();
    ASSERT_NE(nav, nullptr);
    // The signals are sent directly, so the result does not depend on where the real pointer is.
    // Icon and caption of a cell share one highlight: entering icon 3 marks caption 3 and sets
    // caption 1 back to plain black.
    emit nav->buttonCaption(1)->entered();
    emit nav->buttonIcon(3)->entered();
    EXPECT_EQ(nav->hotButton(), 3);
    EXPECT_TRUE(nav->buttonCaption(3)->font().underline());
    EXPECT_EQ(nav->buttonCaption(3)->palette().color(QPalette::WindowText), QColor(Qt::blue));
    EXPECT_FALSE(nav->buttonCaption(1)->font().underline());
    EXPECT_EQ(nav->buttonCaption(1)->palette().color(QPalette::WindowText), QColor(Qt::black));

    nav->ShowSection(3);
    EXPECT_EQ(nav->hotButton(), 0) << "a section switch puts the highlight on the first button";
}

TEST_F(NavigationScreen, LayoutsSizeThePictureAreaAndPlaceTheLabels)
{
    createAccountSet();
    openMainWindow();
    struct Case {
        NavLayout layout;
        int width;
        bool titleShown;
    };
    for (const Case c : {Case{NavLayout::None, 784, true}, Case{NavLayout::Default, 640, true},
                         Case{NavLayout::Custom800, 784, false}}) {
        NavLookRead read;
        read.look.layout = c.layout;
        // The custom layout needs its look filled in before the screen is built; the other two
        // need only the layout value.
        if (c.layout == NavLayout::Custom800)
            applyCustomLook(read.look, QString(), false, false);
        // The screen gets a function that supplies the look. It captures read by value, because
        // the screen may call it after this loop pass has ended.
        auto* nav = new FrmMainFace([read] { return read; });
        ASSERT_TRUE(wy::ui::openWindow(nav, wy::ui::ShowAs::Document));
        // The picture area is reached as the parent of the title label.
        EXPECT_EQ(nav->titleLabel()->parentWidget()->width(), c.width);
        EXPECT_EQ(nav->titleLabel()->isVisibleTo(nav), c.titleShown);
        EXPECT_EQ(nav->companyLabel()->isVisibleTo(nav), c.titleShown);
        const int titleLeft = twips(nav->titleLabel()->x());
        // 15 twips are one pixel at 96 dpi, so the tolerance covers the rounding of a position to
        // whole pixels.
        EXPECT_NEAR(titleLeft, c.layout == NavLayout::Default ? 2240 : 2040, 15);
    }
}

TEST_F(NavigationScreen, ALongTitleShrinksToFitAndTheCompanyShowsItsAmpersand)
{
    createAccountSet();
    // Title and company name are set before the screen opens, so they are there when its labels
    // are laid out.
    wy::services::setAppTitle(u"某某市某某区某某街道物业服务中心收费管理系统"_s);
    wy::services::programLook().oemCorpName = u"安居&乐业物业"_s;
    FrmMainFace* nav = openScreen();
    ASSERT_NE(nav, nullptr);
    // The title may take at most 5600 twips. It gets there by a smaller font, below 20 points, and
    // not by losing text.
    EXPECT_LE(twips(nav->titleLabel()->width()), 5600);
    EXPECT_LT(nav->titleLabel()->font().pointSize(), 20);
    EXPECT_EQ(nav->companyLabel()->text(), u"授权单位：安居&乐业物业"_s);
    // Plain text keeps Qt from reading a company name as markup.
    EXPECT_EQ(nav->companyLabel()->textFormat(), Qt::PlainText);
    // Red has too little contrast on the built-in dark band.
    EXPECT_EQ(nav->companyLabel()->palette().color(QPalette::WindowText), QColor(255, 204, 102));
}

TEST_F(NavigationScreen, OnlyTheLeftButtonSwitchesSections)
{
    createAccountSet();
    FrmMainFace* nav = openScreen();
    ASSERT_NE(nav, nullptr);
    QTest::mouseClick(nav->sectionLabel(3), Qt::RightButton);
    // The right button leaves the screen on section 2, where it started.
    EXPECT_EQ(nav->currentSection(), 2);
    QTest::mouseClick(nav->sectionLabel(3), Qt::LeftButton);
    EXPECT_EQ(nav->currentSection(), 3);
    EXPECT_EQ(nav->buttonCaption(0)->text(), u"期末结帐"_s);
}

TEST_F(NavigationScreen, ThePictureAreaIsCentredWhenMaximisedAndFramedWhenNormal)
{
    createAccountSet();
    frmMain* main = openMainWindow();
    main->showNormal();
    main->setGeometry(0, 0, 1024, 720);
    // The resize has to be processed before anything is measured, or the old geometry would be
    // read.
    QCoreApplication::processEvents();
    FrmMainFace* nav = main_->navigationScreen();
    ASSERT_NE(nav, nullptr);
    QWidget* area = nav->titleLabel()->parentWidget();
    EXPECT_EQ(area->x(), (nav->width() - area->width()) / 2);

    // The screen is opened as a document, so its parent is the MDI frame that can be set to normal
    // size independently of the main window.
    auto* frame = qobject_cast<QMdiSubWindow*>(nav->parentWidget());
    ASSERT_NE(frame, nullptr);
    frame->showNormal();
    QCoreApplication::processEvents();
    const wy::ui::TwipsScale scale;
    EXPECT_EQ(frame->pos(), QPoint(0, 0));
    // At 15 twips a pixel, 11760 twips are the 784 pixels of the picture area. The frame adds 200
    // twips, and the area starts 50 twips from its left edge instead of being centred.
    EXPECT_EQ(frame->width(), scale.toPixels(11760 + 200));
    EXPECT_EQ(area->pos(), QPoint(scale.toPixels(50), 0));
}

} // namespace
