// The report context menu, shown from a report button or a report link of the
// navigation screen: which report window each command opens and with which
// arguments, and what deleting a report takes away and refreshes.
#include "main_window_fixture.h"
#include "mainwindow/frm_main_face.h"
#include "mainwindow/menu_model.h"
#include "mainwindow/nav_label.h"
#include "platform/db/recordset.h"
#include "platform/db/row_pass.h"
#include "session/ais_connection.h"
#include "session/session.h"
#include "support/written_test_plant.h"
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

using namespace wy::mainwindow;
using namespace wy::mainwindow::testing;

namespace {

enum class Source { ReportButton, ReportLink };
enum class Command { Open, Create, Delete };

// One run of the test: where the menu is opened, what is chosen in it and which report window
// should follow.
struct ContextCase {
    const char* name;
    Source source;
    Command command;
    // The report window's arguments (slots 1 to 4); empty when none opens.
    std::vector<QString> opened;
};

// The menu's actions are found by this text, so it has to match the menu's wording exactly.
QString caption(Command command)
{
    switch (command) {
    case Command::Open: return u"打开报表"_s;
    case Command::Create: return u"建立报表"_s;
    case Command::Delete: return u"删除报表"_s;
    }
    return {};
}

// Chooses the command once the context menu shows.
void chooseWhenShown(Command command, bool* shown)
{
    // Queued before the click, because the menu is up only while the click is being handled. The
    // timer has to fire within that time, and the flag behind the pointer has to live until then.
    QTimer::singleShot(0, [command, shown] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        *shown = true;
        for (QAction* action : menu->actions())
            if (action->text() == caption(command))
                action->trigger();
        // Triggering an action from code does not close the popup. Closing it here, whether or not
        // an action matched, lets the click return.
        menu->close();
    });
}

// The charging section's first report button stands for report 400; link 2
// of the second section for report 112.
constexpr int ButtonReport = 400;
// The two reports differ in id and place, so each case can also check that the other one stays
// untouched.
constexpr int LinkReport = 112;

class ReportContext : public MainWindowTest, public ::testing::WithParamInterface<ContextCase> {
protected:
    // Counts the rows of a report in OUTINI over the shared account set connection, which is
    // opened and closed here. The count is made by stepping through the rows, and the recordset is
    // closed before its connection.
    int countRows(int id)
    {
        EXPECT_TRUE(wy::session::OpenAisConn().isEmpty());
        wy::db::Recordset rows;
        EXPECT_FALSE(rows.open(wy::db::Sql::asWritten(u"SELECT * FROM OUTINI WHERE ID = %1"_s.arg(id),
                                                      wy::db::Sql::Written::TestPlant{}),
                               wy::session::AisConn())
                         .isError());
        int count = 0;
        for (; !rows.eof(); wy::db::nextRow(rows))
            ++count;
        rows.close();
        wy::session::CloseAisConn();
        return count;
    }
};

TEST_P(ReportContext, CommandActsOnTheReportOfItsSource)
{
    const ContextCase& c = GetParam();
    // Each report gets two rows, one with its name (方案) and one with its print settings (打印), so a
    // delete that misses either shows up in the count. They are written before the main window
    // opens, as its menu and screen show the names.
    createAccountSet(true,
                     {
                         u"INSERT INTO OUTINI (ID, Node, Example) VALUES (400, '方案', '收费月报')"_s,
                         u"INSERT INTO OUTINI (ID, Node, Example) VALUES (400, '打印', 'X=1')"_s,
                         u"INSERT INTO OUTINI (ID, Node, Example) VALUES (112, '方案', '欠费明细')"_s,
                         u"INSERT INTO OUTINI (ID, Node, Example) VALUES (112, '打印', 'X=1')"_s,
                     });
    windows_.add(u"FrmReport"_s, {u"RepPara"_s, 1});
    frmMain* main = openMainWindow();
    auto* nav = main_->navigationScreen();
    ASSERT_NE(nav, nullptr);
    QWidget* target = nullptr;
    int id = 0;
    if (c.source == Source::ReportButton) {
        // Cell 6 holds report 400 only in the charging section, so the test first makes sure the
        // screen opened there.
        ASSERT_EQ(nav->sectionCaption(nav->currentSection()), u"收费管理"_s);
        target = nav->buttonCaption(6);
        id = ButtonReport;
    } else {
        // Sections count from 0, so 1 is the second section, the one whose link 2 stands for
        // report 112.
        nav->ShowSection(1);
        target = nav->reportLink(2);
        id = LinkReport;
    }
    const int otherId = id == ButtonReport ? LinkReport : ButtonReport;
    // The answer has to be ready before the click, since the question comes up while the click is
    // still running.
    if (c.command == Command::Delete)
        dialogs_.answerMessage(wy::ui::vbYes);

    bool shown = false;
    chooseWhenShown(c.command, &shown);
    QTest::mouseClick(target, Qt::RightButton);
    // Without this check, a menu that did not appear would let a case expecting no report window
    // pass for the wrong reason.
    ASSERT_TRUE(shown);

    const auto& reports = windows_.openings(u"FrmReport"_s);
    if (c.opened.empty()) {
        EXPECT_TRUE(reports.empty());
    } else {
        ASSERT_EQ(reports.size(), 1u);
        std::vector<QString> expected = c.opened;
        // The cases leave the second argument empty, as the report id follows from the source: 400
        // for the button, 112 for the link.
        expected[1] = QString::number(id);
        // Only the first four arguments are compared; those after them are left open.
        EXPECT_EQ(std::vector<QString>(reports[0].arguments.begin(), reports[0].arguments.begin() + 4), expected);
        EXPECT_TRUE(reports[0].document);
    }

    const bool deleted = c.command == Command::Delete;
    EXPECT_EQ(countRows(id), deleted ? 0 : 2) << "every row of the report goes: definition and print settings";
    // Deleting one report must leave both rows of the other.
    EXPECT_EQ(countRows(otherId), 2);
    // The menu item and the navigation button of report 400, and the link of 112.
    const bool buttonGone = deleted && id == ButtonReport;
    const bool linkGone = deleted && id == LinkReport;
    // Checked in all six cases: the menu item changes to 未定义 only when report 400 is deleted
    // through its button, and keeps its name when the link's report goes.
    EXPECT_EQ(main->functionPad(2)->actions()[FirstReportItem]->text(), buttonGone ? u"未定义"_s : u"收费月报"_s);
    // The names are held by section and link, so [1][2] is the link clicked above. A deleted link
    // becomes empty, while a deleted button reads 未定义.
    EXPECT_EQ(wy::session::current().navRepNames[1][2], linkGone ? QString() : u"欠费明细"_s);
    if (c.source == Source::ReportButton)
        EXPECT_EQ(nav->buttonCaption(6)->text(), buttonGone ? u"未定义"_s : u"收费月报"_s);
    else
        EXPECT_EQ(nav->reportLink(2)->text(), linkGone ? QString() : u"欠费明细"_s);
}

// The case name becomes the last part of the test's name, so it has to be unique and may hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    SourcesAndCommands, ReportContext,
    ::testing::Values(
        ContextCase{"button_open", Source::ReportButton, Command::Open, {u"PERIOD"_s, {}, u"用户"_s, QString()}},
        ContextCase{"button_create", Source::ReportButton, Command::Create, {u"SETUP"_s, {}, QString(), QString()}},
        ContextCase{"button_delete", Source::ReportButton, Command::Delete, {}},
        ContextCase{"link_open", Source::ReportLink, Command::Open, {u"PERIOD"_s, {}, u"用户"_s, QString()}},
        ContextCase{"link_create", Source::ReportLink, Command::Create, {u"SETUP"_s, {}, QString(), QString()}},
        ContextCase{"link_delete", Source::ReportLink, Command::Delete, {}}),
    [](const ::testing::TestParamInfo<ContextCase>& info) { return std::string(info.param.name); });

} // namespace
