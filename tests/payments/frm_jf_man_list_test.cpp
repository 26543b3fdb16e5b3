// The payment list as the clerk pages, seeks and marks it before its count,
// through the window and its keys, on a file and on a server, while another
// workstation writes. After every step:
// - no row is listed twice, and the rows known stand in the list's order;
// - a key, a wheel notch or a page shows the rows next to those shown before
//   it (never a row skipped between two screens), however the rows known
//   grew, joined or were counted meanwhile;
// - a step that moves nothing (the count arriving, a marking read, another
//   workstation's write) leaves the current row and the rows in view where
//   they were, on the same rows, even where the list was read again;
// - the marks are those the clerk gave, a marking by condition once its rows
//   are read, dropped only by a later mark command (rows the other
//   workstation wrote aside: whether they are marked depends on when).
// A still list paged from one end to the other shows every row, each screen
// next to the one before, in each order, count held or not.
// The random cases are seeded: a failure names the seed, the case and the
// step. PaymentListModelLong runs many of them (ctest -L long);
// WY_PAYMENT_LIST_SEED replays one seed, WY_PAYMENT_LIST_TRACE prints each step.
#include "payment_list_steps.h"

#include "support/screen_pass.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>

using namespace Qt::StringLiterals;

using namespace wy;
using namespace wy::payments;
using db::test::TestEngine;
using test::Key;
using test::ListShown;

namespace {

// ---- A still list, from one end to the other ----

struct StillPass {
    const char* name;
    const char* sort; // the menu's item
    const char16_t* order;
    bool up; // from the last row by page ups, else from the first by page downs
    bool countHeld;
};

void PrintTo(const StillPass& pass, std::ostream* out)
{
    *out << pass.name;
}

const StillPass StillPasses[] = {
    {"ByCodeDownCountHeld", "SORT_NO", u"用户编号", false, true},
    {"ByCodeDownCountComing", "SORT_NO", u"用户编号", false, false},
    {"ByCodeUpCountHeld", "SORT_NO", u"用户编号", true, true},
    {"ByCodeUpCountComing", "SORT_NO", u"用户编号", true, false},
    {"ByNameDownCountHeld", "SORT_NAME", u"用户名称, 用户编号", false, true},
    {"ByNameDownCountComing", "SORT_NAME", u"用户名称, 用户编号", false, false},
    {"ByNameUpCountHeld", "SORT_NAME", u"用户名称, 用户编号", true, true},
    {"ByNameUpCountComing", "SORT_NAME", u"用户名称, 用户编号", true, false},
    {"ByAreaDownCountHeld", "SORT_LZ", u"区域号+楼座号, 用户编号", false, true},
    {"ByAreaDownCountComing", "SORT_LZ", u"区域号+楼座号, 用户编号", false, false},
    {"ByAreaUpCountHeld", "SORT_LZ", u"区域号+楼座号, 用户编号", true, true},
    {"ByAreaUpCountComing", "SORT_LZ", u"区域号+楼座号, 用户编号", true, false},
};

using PaymentListStill = test::OnEnginesWith<test::PaymentListSteps, StillPass>;

TEST_P(PaymentListStill, EveryScreenIsNextToTheLastAndEveryRowIsShown)
{
    const StillPass& pass = testCase();
    FrmJFMan& w = openList(QString::fromLatin1(pass.sort), pass.countHeld);
    const bool held = hold.parked(); // not where the list counts at once (openList)
    const std::vector<QString> rows =
        rowsInOrder(db::Sql::asWritten(QString::fromUtf16(pass.order), db::Sql::Written::TestPlant{}));
    test::ScreenPass screens(rows, [&w](int row) { return test::paymentRowKey(w, row); });
    const auto& model = *qobject_cast<widgets::RecordsetTableModel*>(w.grid()->model());
    if (pass.up)
        press(Key::CtrlEnd);
    ASSERT_EQ(screens.take(*w.grid(), model), "");
    const int end = pass.up ? 0 : int(rows.size()) - 1;
    for (int step = 0; step < 2 * int(rows.size()) && (pass.up ? screens.firstInView() : screens.lastInView()) != end;
         ++step) {
        press(pass.up ? Key::PageUp : Key::PageDown);
        ASSERT_EQ(screens.take(*w.grid(), model), "") << "current row " << w.grid()->currentRow();
    }
    EXPECT_EQ(screens.unseen(), std::vector<int>());
    EXPECT_EQ(w.list().recordCountPending(), held) << "the count held stays held";
}

INSTANTIATE_TEST_SUITE_P(FrmJFMan, PaymentListStill,
                         testing::Combine(testing::ValuesIn(test::BothEngines), testing::ValuesIn(StillPasses)),
                         test::engineAndCaseName<StillPass>);

// ---- The model: steps, what each does, what holds after it ----

enum class Act { Press, Seek, MarkCurrent, MarkUnpaid, Invert, Unmark, Write, LetTheCountCome, AwaitTheMarking };
enum class Write { Insert, Delete, Pay };
// Where another workstation writes, among the rows known when it does.
enum class Place { FirstRows, LastRows, Between, AtTheJoin };

struct Step {
    Act act = Act::Press;
    Key key = Key::PageDown;
    Write write = Write::Insert;
    Place place = Place::Between;
    bool insideTheCount = false; // the write waits for the count held between two chunks, and comes there
    int pick = 0;                // which row, among those the place offers
};

std::string describe(const Step& step)
{
    static const char* const keys[] = {"PageDown", "PageUp",   "Down",      "Up", "WheelDown",
                                       "WheelUp",  "Ctrl+End", "Ctrl+Home", "End"};
    static const char* const writes[] = {"insert", "delete", "pay"};
    static const char* const places[] = {"the first rows", "the last rows", "between", "at the join"};
    switch (step.act) {
    case Act::Press: return keys[int(step.key)];
    case Act::Seek: return "查找 " + std::to_string(step.pick);
    case Act::MarkCurrent: return "选择当前记录";
    case Act::MarkUnpaid: return "选择全部未缴纳记录";
    case Act::Invert: return "反向选择全部记录";
    case Act::Unmark: return "取消全部记录选择";
    case Act::Write:
        return std::string("another workstation: ") + writes[int(step.write)] + " at " + places[int(step.place)] + " #"
            + std::to_string(step.pick) + (step.insideTheCount ? " inside the count" : "");
    case Act::LetTheCountCome: return "the count let come";
    case Act::AwaitTheMarking: return "the marking waited for";
    }
    return {};
}

bool movesDown(Key key)
{
    return key == Key::PageDown || key == Key::Down || key == Key::WheelDown;
}

bool movesUp(Key key)
{
    return key == Key::PageUp || key == Key::Up || key == Key::WheelUp;
}

class PaymentListCases : public test::PaymentListSteps {
protected:
    using PaymentListSteps::PaymentListSteps;

    // Runs the steps on a list opened with its count held (or not); stops at
    // the first fault, named with the step.
    void runCase(const std::vector<Step>& steps, bool countHeld, const std::string& name)
    {
        SCOPED_TRACE(name);
        period_ = int(session::GetAisSet(u"FCurrPeriod"_s).asInteger());
        openList(u"SORT_NO"_s, countHeld);
        const std::vector<QString> rows = rowsInOrder(db::Sql(u"用户编号"));
        all_ = {rows.begin(), rows.end()};
        const std::vector<QString> unpaid =
            rowsInOrder(db::Sql(u"用户编号"), db::Sql(u"(缴纳否<>'Y' OR 缴纳否 Is Null)"));
        unpaid_ = {unpaid.begin(), unpaid.end()};
        marks_.clear();
        written_.clear();
        deleted_.clear();
        marking_.reset();
        ListShown before = shown();
        ASSERT_NO_FATAL_FAILURE(expectWhole(before, "at open"));
        for (std::size_t at = 0; at < steps.size(); ++at) {
            const std::string where = "step " + std::to_string(at + 1) + " (" + describe(steps[at]) + ")";
            if (qEnvironmentVariableIsSet("WY_PAYMENT_LIST_TRACE")) {
                std::printf("%s ...\n", where.c_str()); // a step that never ends is named
                std::fflush(stdout);
            }
            ASSERT_NO_FATAL_FAILURE(take(steps[at], before)) << where;
            const ListShown after = shown();
            if (qEnvironmentVariableIsSet("WY_PAYMENT_LIST_TRACE")) {
                std::printf("%s: rows %d-%d, current %d, %zu known%s\n", where.c_str(), after.top, after.bottom,
                            after.current, after.keys.size(), after.countPending ? "" : ", counted");
                std::fflush(stdout);
            }
            ASSERT_NO_FATAL_FAILURE(expectAfter(steps[at], before, after, where));
            before = after;
        }
        // Whatever was left to come (the count, a marking) comes without moving anything.
        ASSERT_NO_FATAL_FAILURE(take(Step{Act::LetTheCountCome}, before));
        ASSERT_TRUE(test::waitUntil([this] {
            settle();
            return !window->list().requeryingApart() && !window->list().recordCountPending();
        }));
        ASSERT_NO_FATAL_FAILURE(completeMarking());
        ASSERT_NO_FATAL_FAILURE(expectAfter(Step{Act::LetTheCountCome}, before, shown(), "once counted"));
    }

    // Takes the step as the clerk (or the other workstation) takes it.
    void take(const Step& step, const ListShown& before)
    {
        FrmJFMan& w = *window;
        switch (step.act) {
        case Act::Press: press(step.key); break;
        case Act::Seek: {
            const std::vector<QString> keys(all_.begin(), all_.end());
            const QString& key = keys[size_t(step.pick) % keys.size()];
            const QString code = key.section(u'/', 0, 0);
            // 查找 lets a marking being read end first, in a wait of its own;
            // where the row's place is left to the count, it waits for the count.
            const test::ReleasedWhileWaiting released(hold);
            const bool found = w.seekRecord(code, u"用户编号"_s);
            // A row the other workstation deleted is found or not, as the read that seeks it falls.
            EXPECT_TRUE(found || deleted_.count(key)) << code.toStdString();
            settle();
            break;
        }
        case Act::MarkCurrent:
            marking_.reset(); // a later mark command is the clerk's last word
            if (!before.currentKey.isEmpty())
                marks_.insert(before.currentKey);
            w.menuCommand(u"SLT-CURR"_s);
            settle();
            break;
        case Act::MarkUnpaid:
            marking_ = unpaid_;
            w.menuCommand(u"SLT-ALL-NOJF"_s);
            settle();
            break;
        case Act::Invert: {
            marking_.reset();
            std::set<QString> inverted;
            std::set_difference(all_.begin(), all_.end(), marks_.begin(), marks_.end(),
                                std::inserter(inverted, inverted.end()));
            marks_ = std::move(inverted);
            w.menuCommand(u"SLT-FX"_s);
            settle();
            break;
        }
        case Act::Unmark:
            marking_.reset();
            marks_.clear();
            w.menuCommand(u"CANCEL-ALL"_s);
            settle();
            break;
        case Act::Write:
            if (step.insideTheCount && hold.parked()) {
                ASSERT_NO_FATAL_FAILURE(write(step, before));
                hold.release();
            } else {
                ASSERT_NO_FATAL_FAILURE(write(step, before));
            }
            settle();
            break;
        case Act::LetTheCountCome:
            hold.release();
            settle();
            break;
        case Act::AwaitTheMarking: // the count still held: the marking's read comes in first
            ASSERT_NO_FATAL_FAILURE(completeMarking());
            break;
        }
        if (marking_ && !w.list().requeryingApart())
            completeMarking();
    }

    // The marking being read, once in, gives its marks.
    void completeMarking()
    {
        if (!marking_)
            return;
        ASSERT_TRUE(test::waitUntil([this] {
            settle();
            return !window->list().requeryingApart();
        }));
        marks_.insert(marking_->begin(), marking_->end());
        marking_.reset();
    }

    // Another workstation writes a row the place offers among the rows known now.
    void write(const Step& step, const ListShown& before)
    {
        const std::vector<QString>& keys = before.keys;
        const int first = int(window->list().knownRecordCount() - window->list().knownRecordsFromTheEnd());
        int at = 0;
        switch (step.place) {
        case Place::FirstRows: at = step.pick % std::max(1, first); break;
        case Place::LastRows: at = int(keys.size()) - 1 - step.pick % 40; break;
        case Place::Between: at = first + step.pick % 40; break;
        case Place::AtTheJoin: at = first - 1 + step.pick % 2; break;
        }
        at = std::clamp(at, 0, int(keys.size()) - 1);
        const QString key = step.place == Place::Between && at >= first
            ? nextCodeAfter(keys[size_t(first - 1)].section(u'/', 0, 0), step.pick)
            : keys[size_t(at)];
        const QString code = key.section(u'/', 0, 0);
        const QString where = u" WHERE FPeriod="_s + key.section(u'/', 1) + u" AND 用户编号='"_s + code + u'\'';
        switch (step.write) {
        case Write::Insert: {
            const QString added = code + u'9' + QString::number(++inserted_).rightJustified(2, u'0');
            desk.run(u"INSERT INTO MM用户 (用户编号,用户名称,通讯地址,区号,楼号,楼层,单元,建筑面积,联系电话,"
                     "FHouseTypeNo,房型,概况,立户日期,备注,制单人) SELECT '"_s
                     + added
                     + u"',用户名称,通讯地址,区号,楼号,楼层,单元,建筑面积,联系电话,FHouseTypeNo,房型,概况,"
                       "立户日期,备注,制单人 FROM MM用户 WHERE 用户编号='"_s
                     + code + u'\'');
            desk.run(u"INSERT INTO IC交费 (FPeriod,用户编号) VALUES ("_s + QString::number(period_) + u",'"_s + added
                     + u"')"_s);
            written_.insert(added + u'/' + QString::number(period_));
            break;
        }
        case Write::Delete:
            desk.run(u"DELETE FROM IC交费"_s + where);
            written_.insert(key);
            deleted_.insert(key);
            break;
        case Write::Pay:
            desk.run(u"UPDATE IC交费 SET FFlag='Y', 缴纳期间=FPeriod, 实缴金额=0"_s + where);
            written_.insert(key);
            break;
        }
    }
    // A code of the list after the one given, not yet known: among the rows between the stretches.
    QString nextCodeAfter(const QString& code, int pick) const
    {
        const auto after = all_.upper_bound(code + u"/~"_s);
        auto at = after;
        for (int i = 0; i < pick % 20 && at != all_.end(); ++i)
            ++at;
        return at == all_.end() ? *all_.rbegin() : *at;
    }

    // What holds of the rows known, whatever the step.
    void expectWhole(const ListShown& list, const std::string& where)
    {
        std::set<QString> seen;
        for (std::size_t p = 0; p < list.keys.size(); ++p) {
            ASSERT_TRUE(seen.insert(list.keys[p]).second)
                << where << ": row " << p << " listed twice: " << list.keys[p].toStdString();
            // In the list's order: by 用户编号, the period's rows one each.
            if (p > 0) {
                ASSERT_LT(list.keys[p - 1], list.keys[p])
                    << where << ": rows " << p - 1 << " and " << p << " out of the list's order";
            }
        }
        std::set<QString> marked;
        std::set<QString> modelled;
        std::set_difference(list.marked.begin(), list.marked.end(), written_.begin(), written_.end(),
                            std::inserter(marked, marked.end()));
        std::set_difference(marks_.begin(), marks_.end(), written_.begin(), written_.end(),
                            std::inserter(modelled, modelled.end()));
        if (marked != modelled) {
            std::ostringstream diff;
            for (const QString& key : modelled)
                if (!marked.count(key))
                    diff << " lost " << key.toStdString();
            for (const QString& key : marked)
                if (!modelled.count(key))
                    diff << " gained " << key.toStdString();
            FAIL() << where << ": the marks are not those given (" << marked.size() << " shown, " << modelled.size()
                   << " given, " << list.keys.size() << " rows known):" << diff.str().substr(0, 400);
        }
    }

    void expectAfter(const Step& step, const ListShown& before, const ListShown& after, const std::string& where)
    {
        ASSERT_NO_FATAL_FAILURE(expectWhole(after, where));
        const bool moves = step.act == Act::Press || step.act == Act::Seek;
        // A key moves on from the current row, a wheel notch from the rows in
        // view: a key whose current row was scrolled out of view shows it again.
        const bool fromCurrent = step.key != Key::WheelDown && step.key != Key::WheelUp;
        const bool currentInView = before.current >= before.top && before.current <= before.bottom;
        if (step.act == Act::Press && fromCurrent && after.current >= 0) {
            ASSERT_TRUE(after.current >= after.top && after.current <= after.bottom)
                << where << ": the current row " << after.current << " is out of view (rows " << after.top << "-"
                << after.bottom << ")";
        }
        if (step.act == Act::Press && (movesDown(step.key) || movesUp(step.key)) && (!fromCurrent || currentInView)) {
            // The rows shown before, where they stand now.
            const int top = after.placeOf(before.topKey);
            const int bottom = before.bottom >= 0 && before.bottom < int(before.keys.size())
                ? after.placeOf(before.keys[size_t(before.bottom)])
                : -1;
            if (top >= 0 && bottom >= 0 && movesDown(step.key)) {
                ASSERT_TRUE(after.top >= top && after.top <= bottom + 1)
                    << where << ": rows " << top << "-" << bottom << " in view became " << after.top << "-"
                    << after.bottom << ": rows skipped";
            }
            if (top >= 0 && bottom >= 0 && movesUp(step.key)) {
                ASSERT_TRUE(after.bottom <= bottom && after.bottom >= top - 1)
                    << where << ": rows " << top << "-" << bottom << " in view became " << after.top << "-"
                    << after.bottom << ": rows skipped";
            }
        }
        if (moves)
            return;
        // Nothing the clerk moved: the current row stays on its row, and the
        // rows in view stay in view, where they still are, unless rows the
        // list gained, read again, came above them in view and pushed them off its bottom.
        if (!before.currentKey.isEmpty() && after.placeOf(before.currentKey) >= 0) {
            ASSERT_EQ(after.currentKey, before.currentKey) << where << ": the current row moved";
        }
        const auto gainedInViewAbove = [&](int place) {
            int gained = 0;
            for (int p = std::max(after.top, 0); p < place; ++p)
                gained += before.placeOf(after.keys[size_t(p)]) < 0 ? 1 : 0;
            return gained;
        };
        for (int row = before.top; row >= 0 && row <= before.bottom; ++row) {
            const int now = after.placeOf(before.keys[size_t(row)]);
            ASSERT_TRUE(now < 0 || (now >= after.top && now <= after.bottom + gainedInViewAbove(now)))
                << where << ": row " << row << " in view went out of view (rows " << before.top << "-" << before.bottom
                << " in view became " << after.top << "-" << after.bottom << ")";
        }
    }

    // A random case of the seed: its count held (mostly), its steps.
    static std::vector<Step> randomSteps(QRandomGenerator& random, int count)
    {
        std::vector<Step> steps;
        for (int i = 0; i < count; ++i) {
            Step step;
            const int roll = int(random.bounded(100));
            step.pick = int(random.bounded(1000));
            if (roll < 50) {
                step.act = Act::Press;
                step.key = Key(random.bounded(9));
            } else if (roll < 56) {
                step.act = Act::Seek;
            } else if (roll < 62) {
                step.act = Act::MarkCurrent;
            } else if (roll < 68) {
                step.act = Act::MarkUnpaid;
            } else if (roll < 71) {
                step.act = Act::Invert;
            } else if (roll < 73) {
                step.act = Act::Unmark;
            } else if (roll < 92) {
                step.act = Act::Write;
                step.write = Write(random.bounded(3));
                step.place = Place(random.bounded(4));
                step.insideTheCount = random.bounded(3) == 0;
            } else {
                step.act = Act::LetTheCountCome;
            }
            steps.push_back(step);
        }
        return steps;
    }

    // The seed of the random cases: the same for every case of a run, given or drawn.
    static quint32 baseSeed()
    {
        static const quint32 seed = qEnvironmentVariableIsSet("WY_PAYMENT_LIST_SEED")
            ? qEnvironmentVariable("WY_PAYMENT_LIST_SEED").toUInt()
            : quint32(QRandomGenerator::global()->generate());
        return seed;
    }
    void runRandomCase(int number, int steps)
    {
        QRandomGenerator random(baseSeed() + quint32(number));
        const bool countHeld = random.bounded(10) != 0;
        runCase(randomSteps(random, steps), countHeld,
                "WY_PAYMENT_LIST_SEED=" + std::to_string(baseSeed()) + " case " + std::to_string(number));
    }

    int period_ = 0;
    int inserted_ = 0;
    std::set<QString> all_;                    // the list's rows at open
    std::set<QString> unpaid_;                 // its rows unpaid at open
    std::set<QString> marks_;                  // the marks the clerk gave
    std::optional<std::set<QString>> marking_; // a marking by condition being read: the rows it marks
    std::set<QString> written_;                // rows the other workstation wrote: their marks depend on when
    std::set<QString> deleted_;                // among them those it deleted
};

// The sequences that found the faults.
struct Sequence {
    const char* name;
    std::vector<Step> steps;
};

void PrintTo(const Sequence& sequence, std::ostream* out)
{
    *out << sequence.name;
}

const Step LetTheCountCome{Act::LetTheCountCome};
const Step CtrlEnd{Act::Press, Key::CtrlEnd};
const Step MarkUnpaid{Act::MarkUnpaid};

const Sequence Sequences[] = {
    {"CtrlEndMarkUnpaidThenTheCount", {CtrlEnd, MarkUnpaid, LetTheCountCome}},
    {"SeekThenARowAddedInsideTheCount",
     {Step{Act::Seek, Key::PageDown, Write::Insert, Place::Between, false, 1500},
      Step{Act::Write, Key::PageDown, Write::Insert, Place::Between, true, 3}}},
    {"MarkUnpaidFromTheEnd", {CtrlEnd, MarkUnpaid}},
    {"MarksOneByOneAndInvertedAfterARowDeletedAtTheEnd",
     {Step{Act::Press, Key::Down}, Step{Act::MarkCurrent}, CtrlEnd, Step{Act::Press, Key::Up}, Step{Act::MarkCurrent},
      Step{Act::Write, Key::PageDown, Write::Delete, Place::LastRows, false, 7}, Step{Act::Invert}, LetTheCountCome}},
    {"ARowAddedAtTheJoinThenPagesAndTheCount",
     {CtrlEnd, Step{Act::Press, Key::PageUp},
      Step{Act::Write, Key::PageDown, Write::Insert, Place::AtTheJoin, false, 0}, Step{Act::Press, Key::CtrlHome},
      Step{Act::Press, Key::PageDown}, Step{Act::MarkCurrent}, LetTheCountCome}},
    // A row added at the join leaves the place of a second row sought to the
    // count: 查找 waits for the count held, let go of while it waits.
    {"SeekLeftToTheCountAfterARowAddedAtTheJoin",
     {Step{Act::Seek, Key::PageDown, Write::Insert, Place::Between, false, 605}, CtrlEnd,
      Step{Act::Write, Key::PageDown, Write::Insert, Place::AtTheJoin, false, 851},
      Step{Act::Seek, Key::PageDown, Write::Insert, Place::Between, false, 257}}},
    // The count places the rows before the rows found and before those from
    // the end: the rows in view from the end stay in view.
    {"SeekCtrlEndThenTheCount",
     {Step{Act::Seek, Key::PageDown, Write::Insert, Place::Between, false, 637}, CtrlEnd, LetTheCountCome}},
    // A marking before the count reads the list again: the current row,
    // scrolled to the bottom where it shows in part, stays there with the rows in view.
    {"MarkUnpaidWithTheCurrentRowPartlyShown",
     {CtrlEnd, Step{Act::Press, Key::PageUp}, Step{Act::Press, Key::WheelUp}, MarkUnpaid, Step{Act::AwaitTheMarking}}},
    // 反向选择 counts the list itself, without a word to the grid: keys a
    // server read on meanwhile, taken in after it, find rows come between
    // every stretch shown, not after the first rows alone.
    {"SeekThenInvertBeforeTheCount",
     {Step{Act::Seek, Key::PageDown, Write::Insert, Place::Between, false, 991}, Step{Act::Invert}}},
    // A row added among those in view, once the list is read again, pushes the last row in view off its bottom.
    {"ARowAddedInViewThenMarkUnpaid",
     {Step{Act::Write, Key::PageDown, Write::Insert, Place::FirstRows, false, 12}, MarkUnpaid,
      Step{Act::AwaitTheMarking}}},
    // 查找 of a row another workstation deleted finds it or not.
    {"SeekARowAnotherWorkstationDeleted",
     {Step{Act::Write, Key::PageDown, Write::Delete, Place::FirstRows, false, 255},
      Step{Act::Seek, Key::PageDown, Write::Insert, Place::Between, false, 255}}},
};

using PaymentListSequence = test::OnEnginesWith<PaymentListCases, Sequence>;

TEST_P(PaymentListSequence, HoldsAfterEveryStep)
{
    runCase(testCase().steps, true, testCase().name);
}

INSTANTIATE_TEST_SUITE_P(FrmJFMan, PaymentListSequence,
                         testing::Combine(testing::ValuesIn(test::BothEngines), testing::ValuesIn(Sequences)),
                         test::engineAndCaseName<Sequence>);

// Random cases, each a list of its own: a few in the default run, many in the long label.
class RandomCases : public PaymentListCases, public testing::WithParamInterface<std::tuple<TestEngine, int>> {
protected:
    RandomCases() : PaymentListCases(std::get<0>(GetParam())) {}
};

std::string randomCaseName(const testing::TestParamInfo<std::tuple<TestEngine, int>>& info)
{
    return db::test::engineName(std::get<0>(info.param)) + '_' + std::to_string(std::get<1>(info.param));
}

class PaymentListModel : public RandomCases {};

TEST_P(PaymentListModel, HoldsAfterEveryStep)
{
    runRandomCase(std::get<1>(GetParam()), 20);
}

INSTANTIATE_TEST_SUITE_P(FrmJFMan, PaymentListModel,
                         testing::Combine(testing::ValuesIn(test::BothEngines), testing::Range(0, 3)), randomCaseName);

class PaymentListModelLong : public RandomCases {};

TEST_P(PaymentListModelLong, HoldsAfterEveryStep)
{
    runRandomCase(1000 + std::get<1>(GetParam()), 30);
}

INSTANTIATE_TEST_SUITE_P(FrmJFMan, PaymentListModelLong,
                         testing::Combine(testing::ValuesIn(test::BothEngines), testing::Range(0, 150)),
                         randomCaseName);

} // namespace
