/*
 * Checks the menu of years and periods at two levels. The first tests give buildPeriodMenu a range
 * by hand and read the titles and codes it puts in a QMenu. The PeriodPopup tests fill the shared
 * settings cache instead, call PeriodPopupMenu, and drive the open menu with key events queued on
 * a timer. The caller's unique_ptr carries the menu from one call to the next.
 */
#include "session/ais_settings_cache.h"
#include "widgets/period_popup_menu.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>
#include <gtest/gtest.h>

using namespace wy::widgets;
using wy::session::PeriodRange;

namespace {

QStringList titles(const QMenu& menu)
{
    QStringList list;
    for (const QAction* action : menu.actions())
        list << action->text();
    return list;
}

TEST(PeriodMenu, OneSubmenuPerYearFromStartToCurrentPeriod)
{
    QMenu menu;
    // The first year is cut at its start (200503 leaves 03 to 12), the last at the current period
    // (200702 leaves 01 and 02), and the year between keeps all 12.
    buildPeriodMenu(menu, PeriodRange{2005, 200503, 2007, 200702, 12});
    ASSERT_EQ(titles(menu), QStringList({"2005年度", "2006年度", "2007年度"}));
    const QList<QAction*> years = menu.actions();
    EXPECT_EQ(titles(*years[0]->menu()).join(','), "03期,04期,05期,06期,07期,08期,09期,10期,11期,12期");
    EXPECT_EQ(years[1]->menu()->actions().size(), 12);
    EXPECT_EQ(titles(*years[2]->menu()), QStringList({"01期", "02期"}));
    // An action carries year * 100 + period, so index 6 of 2006, its seventh period, gives 200607.
    EXPECT_EQ(years[1]->menu()->actions()[6]->data().toInt(), 200607);
}

TEST(PeriodMenu, StartYearIsCurrentYear)
{
    QMenu menu;
    buildPeriodMenu(menu, PeriodRange{2024, 202404, 2024, 202406, 12});
    ASSERT_EQ(titles(menu), QStringList({"2024年度"}));
    EXPECT_EQ(titles(*menu.actions()[0]->menu()), QStringList({"04期", "05期", "06期"}));
}

// Periods per year -1 ("任意"): a past year runs to the highest period of its
// fee rows, or to 12 when it has none.
TEST(PeriodMenu, AnOpenPeriodCountFollowsTheFeeRows)
{
    QMenu menu;
    // 2005 runs from 11 to the 14 returned here, and 2006 gets 0 and so 12 periods; 2007 still
    // ends at its current period.
    buildPeriodMenu(menu, PeriodRange{2005, 200511, 2007, 200702, -1}, [](int year) { return year == 2005 ? 14 : 0; });
    const QList<QAction*> years = menu.actions();
    ASSERT_EQ(years.size(), 3);
    EXPECT_EQ(titles(*years[0]->menu()), QStringList({"11期", "12期", "13期", "14期"}));
    EXPECT_EQ(years[1]->menu()->actions().size(), 12);
    EXPECT_EQ(titles(*years[2]->menu()), QStringList({"01期", "02期"}));
}

class PeriodPopup : public ::testing::Test {
protected:
    void SetUp() override
    {
        wy::session::AisSetCache::instance().replace({{"FStartYear", 2005, 2},
                                                      {"FStartPeriod", 200503, 3},
                                                      {"FCurrYear", 2007, 2},
                                                      {"FCurrPeriod", 200702, 3},
                                                      {"FPeriodsPerYear", 12, 2}});
    }

    static void press(int key)
    {
        // Looked up again for each key: once a submenu opens it is the active popup, and the next
        // keys must go there.
        QWidget* popup = QApplication::activePopupWidget();
        ASSERT_NE(popup, nullptr);
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(popup, &event);
    }
};

TEST_F(PeriodPopup, PickReturnsThePeriodCodeAndTheMenuIsKept)
{
    std::unique_ptr<QMenu> menu;
    // The call below returns only when the menu closes, so the keys are queued first and run in
    // the menu's own event loop.
    QTimer::singleShot(0, [] {
        press(Qt::Key_Down);  // 2005年度
        press(Qt::Key_Down);  // 2006年度
        press(Qt::Key_Right); // opens it on 01期
        for (int i = 0; i < 6; ++i)
            press(Qt::Key_Down);
        press(Qt::Key_Return); // 07期
    });
    EXPECT_EQ(PeriodPopupMenu("弹出", menu, 10, 10, true), 200607);
    ASSERT_NE(menu, nullptr);
    QMenu* built = menu.get();

    QTimer::singleShot(0, [] { press(Qt::Key_Escape); });
    EXPECT_EQ(PeriodPopupMenu("弹出", menu, AtCursor, AtCursor, false), 0);
    EXPECT_EQ(menu.get(), built);

    // Releasing opens nothing, so no key is queued; a second release finds an empty pointer and
    // also gives 0.
    EXPECT_EQ(PeriodPopupMenu("释放", menu, AtCursor, AtCursor, false), 0);
    EXPECT_EQ(menu, nullptr);
    EXPECT_EQ(PeriodPopupMenu("释放", menu, AtCursor, AtCursor, false), 0);
    EXPECT_EQ(menu, nullptr);
}

TEST_F(PeriodPopup, NoMenuWithoutPeriodSettingsOrForAnotherAction)
{
    std::unique_ptr<QMenu> menu;
    EXPECT_EQ(PeriodPopupMenu("显示", menu, 0, 0, true), 0);
    EXPECT_EQ(menu, nullptr);
    // This changes the shared cache itself; SetUp writes the settings anew for each test.
    wy::session::AisSetCache::instance().find("FCurrYear")->value = wy::text::Value::null();
    EXPECT_EQ(PeriodPopupMenu("弹出", menu, 0, 0, true), 0);
    EXPECT_EQ(menu, nullptr);
}

} // namespace
