// Two workstations on one account set of 10,000 householders: the payment
// list on one, another workstation's writes on the other. For each bulk
// command over marked rows and each way of marking, the other workstation
// pays, reopens, pays again, changes an amount, moves a row out of the list's
// filter, deletes and adds rows, before the marking and after it, on the first
// screen and far past it. Every marked row unchanged since the marking is
// written exactly once, no other row is written, and the message's counts add
// up to the rows marked, the rows written among them.
#include "payments/windows/frm_jf_man.h"
#include "support/written_test_plant.h"

#include "generator/generated_set.h"
#include "generator/session_on_set.h"
#include "platform/db/bookmark_set.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/row_pass.h"
#include "platform/text/clock.h"
#include "platform/ui/scripted_dialogs.h"
#include "support/shown_window.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace Qt::StringLiterals;

namespace wy::payments {
namespace {

using Key = std::pair<int, QString>; // period, householder number
using Rows = std::map<Key, QString>; // every column of each fee row, as text

class MarkedRowsTwoWorkstations : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        bench::LargeSetSpec spec;
        spec.householders = 10000;
        spec.periods = 2;
        spec.feeItems = 6;
        set = new bench::GeneratedSet(bench::LargeSetModel(spec));
    }
    static void TearDownTestSuite()
    {
        delete set;
        set = nullptr;
    }

    void SetUp() override
    {
        ASSERT_EQ(set->failure(), QString());
        ASSERT_TRUE(set->fresh());
        ASSERT_FALSE(other.openFile(set->copy()).isError());
        // Every row calculated: a row awaiting the calculation is passed over apart.
        exec(u"UPDATE IC交费 SET FCalculated=-1");
        ASSERT_TRUE(bench::openSessionOn(set->copy(), u"王丽"_s));
        current = int(scalar(u"SELECT FCurrPeriod FROM MMAisSet"_s).toInt());
        area = scalar(u"SELECT Min(区号) FROM MM区域"_s);
    }
    void TearDown() override
    {
        window.reset();
        EXPECT_FALSE(other.close().isError());
        session::CloseAisConn();
    }

    void exec(const db::Sql& sql) { ASSERT_FALSE(other.execute(sql).isError()) << sql.text().toStdString(); }
    QString scalar(const QString& sql)
    {
        db::Recordset rs;
        EXPECT_FALSE(rs.open(wy::db::Sql::asWritten(sql, wy::db::Sql::Written::TestPlant{}), other).isError())
            << sql.toStdString();
        return rs.eof() ? QString() : rs.value(0).toText();
    }
    Rows rows()
    {
        Rows all;
        db::Recordset rs;
        EXPECT_FALSE(rs.open(u"SELECT * FROM IC交费", other).isError());
        for (; !rs.eof(); wy::db::nextRow(rs)) {
            QStringList cells;
            for (int i = 0; i < rs.fieldCount(); ++i)
                if (rs.field(i).name() != u"FStamp"_s)
                    cells << rs.value(i).toText();
            all[{int(rs.value(u"FPeriod"_s).asInteger()), rs.value(u"用户编号"_s).toText()}] = cells.join(u'|');
        }
        return all;
    }
    // The householder numbers of the area's unpaid (or paid) rows of the period, in the list's order.
    QStringList codes(bool paid, int count)
    {
        db::Recordset rs;
        EXPECT_FALSE(
            rs.open(wy::db::Sql::asWritten(
                        u"SELECT j.用户编号 FROM IC交费 AS j INNER JOIN MM用户 AS u ON j.用户编号=u.用户编号 "_s
                        "WHERE u.区号='%1' AND j.FPeriod=%2 AND %3 ORDER BY j.用户编号".arg(
                            area, QString::number(current), paid ? u"j.FFlag='Y'"_s : u"j.FFlag<>'Y'"_s),
                        wy::db::Sql::Written::TestPlant{}),
                    other)
                .isError());
        QStringList all;
        for (; !rs.eof(); wy::db::nextRow(rs))
            all << rs.value(0).toText();
        QStringList picked;
        for (int i = 0; i < count && !all.isEmpty(); ++i) // from the first screen to far past it
            picked << all[(all.size() - 1) * i / std::max(1, count - 1) / (i % 2 ? 1 : 3)];
        return picked;
    }
    QString where(const QString& code) const { return u" WHERE FPeriod=%1 AND 用户编号='%2'"_s.arg(current).arg(code); }
    // A new householder of the area with a fee row of the period, unpaid.
    void addRow(const QString& code)
    {
        exec(db::Sql::asWritten(
            u"INSERT INTO MM用户 (用户编号, 用户名称, 区号, 楼号) SELECT '%1', '新户', 区号, 楼号 FROM MM用户 "
            "WHERE 区号='%2' LIMIT 1"_s.arg(code, area),
            db::Sql::Written::TestPlant{}));
        exec(db::Sql::asWritten(
            u"INSERT INTO IC交费 (FPeriod, 用户编号, FFlag, 本期金额, 应缴金额, 期末结余, FCalculated) "
            "VALUES (%1, '%2', '', 10, 10, 10, -1)"_s.arg(QString::number(current), code),
            db::Sql::Written::TestPlant{}));
    }

    FrmJFMan& open()
    {
        window = std::make_unique<FrmJFMan>();
        window->load();
        showAndPaint(*window);
        // The list of one area: a householder moved to another leaves it.
        QComboBox* areas = window->areaList();
        for (int i = 0; i < areas->count(); ++i)
            if (areas->itemText(i).startsWith(area))
                areas->setCurrentIndex(i);
        window->confirmCondition();
        return *window;
    }
    void menu(const QString& key)
    {
        window->menuCommand(key);
        while (window->list().requeryingApart())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    // The rows marked, by key.
    std::set<Key> marked()
    {
        db::Recordset& list = window->list();
        const int period = list.fieldIndex(u"期间"_s);
        const int code = list.fieldIndex(u"用户编号"_s);
        std::set<Key> keys;
        const db::BookmarkSet marks = window->marks();
        for (long long p = 0; p < list.recordCount(); ++p)
            if (marks.contains(list.bookmarkAt(p))) {
                const auto key = list.keyOf(list.bookmarkAt(p));
                keys.insert({int(list.valueAt(p, period).asInteger()), list.valueAt(p, code).toText()});
                EXPECT_EQ(key.size(), 2u);
            }
        return keys;
    }

    static bench::GeneratedSet* set;
    db::Connection other{db::nativeSqlite()}; // the other workstation
    ui::ScriptedDialogs dialogs;
    ui::ScopedDialogs scope{dialogs};
    std::unique_ptr<FrmJFMan> window;
    int current = 0;
    QString area;
};

bench::GeneratedSet* MarkedRowsTwoWorkstations::set = nullptr;

TEST_F(MarkedRowsTwoWorkstations, EveryMarkedRowUnchangedSinceTheMarkingIsWrittenOnceAndEveryOtherCounted)
{
    struct Case {
        const char* command; // JF-SLT pays, JF-NOSLT reopens
        const char* marking; // SLT-ALL-NOJF, SLT-ALL-JF, SLT-FX, or SLT-CURR on a few rows
    };
    const Case cases[] = {
        {"JF-SLT", "SLT-ALL-NOJF"}, {"JF-SLT", "SLT-FX"},   {"JF-SLT", "SLT-CURR"},
        {"JF-NOSLT", "SLT-ALL-JF"}, {"JF-NOSLT", "SLT-FX"}, {"JF-NOSLT", "SLT-CURR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " over " + c.marking);
        TearDown();
        SetUp();
        const bool paying = QString::fromUtf8(c.command) == u"JF-SLT"_s;
        const QStringList unpaid = codes(false, 8);
        const QStringList paid = codes(true, 8);
        ASSERT_EQ(unpaid.size(), 8);
        ASSERT_EQ(paid.size(), 8);
        FrmJFMan& w = open();

        // Before the marking: a row paid, one reopened, one added; the marking sees them as they are then.
        exec(db::Sql::asWritten(u"UPDATE IC交费 SET FFlag='Y', 缴纳期间=%1, 单据编号=900001"_s.arg(current)
                                    + where(unpaid[0]),
                                db::Sql::Written::TestPlant{}));
        exec(db::Sql::asWritten(u"UPDATE IC交费 SET FFlag='', 缴纳期间=-1"_s + where(paid[0]),
                                db::Sql::Written::TestPlant{}));
        addRow(u"Z0000001"_s);

        const QString marking = QString::fromUtf8(c.marking);
        if (marking == u"SLT-CURR"_s) {
            db::Recordset& list = w.list();
            for (const QString& code : paying ? unpaid : paid) {
                const int at = int(list.fieldIndex(u"用户编号"_s));
                for (long long p = 0; p < list.recordCount(); ++p)
                    if (list.valueAt(p, at).toText() == code) {
                        ASSERT_FALSE(list.setBookmark(list.bookmarkAt(p)).isError());
                        menu(u"SLT-CURR"_s);
                    }
            }
        } else {
            if (marking == u"SLT-FX"_s)
                w.toolCommand(u"刷新"_s); // the rows written before the marking, as they are then
            menu(marking);
        }
        const std::set<Key> marks = marked();
        const Rows atMarking = rows();
        ASSERT_FALSE(marks.empty());

        // After the marking: the other workstation writes some marked rows and adds one.
        const QStringList& mine = paying ? unpaid : paid;
        const auto touch = [&](const QString& code, const QString& sql) {
            exec(db::Sql::asWritten(sql + where(code), db::Sql::Written::TestPlant{}));
        };
        touch(mine[1], u"UPDATE IC交费 SET FFlag='Y', 缴纳期间=%1, 单据编号=900002"_s.arg(current)); // paid
        touch(mine[2], u"UPDATE IC交费 SET FFlag='', 缴纳期间=-1"_s); // reopened, or left as it was
        exec(db::Sql::asWritten(u"UPDATE IC交费 SET FFlag='Y', 缴纳期间=%1, 单据编号=900003"_s.arg(current)
                                    + where(mine[3]),
                                db::Sql::Written::TestPlant{}));
        touch(mine[3], u"UPDATE IC交费 SET FFlag='', 缴纳期间=-1"_s); // paid again, then reopened
        touch(mine[4], u"UPDATE IC交费 SET 应缴金额=应缴金额+100"_s);
        touch(mine[6], u"DELETE FROM IC交费"_s);
        exec(db::Sql::asWritten(
            u"UPDATE MM用户 SET 区号=(SELECT Max(区号) FROM MM区域) WHERE 用户编号='%1'"_s.arg(mine[5]),
            db::Sql::Written::TestPlant{}));
        addRow(u"Z0000002"_s);
        const Rows before = rows();
        // Changed since the marking: a stored value other than the stamp, or the row gone;
        // moved out of the list's area, every period's row.
        std::set<Key> touched;
        for (const auto& [key, state] : atMarking)
            if (!before.contains(key) || before.at(key) != state || key.second == mine[5])
                touched.insert(key);

        // The truth: the marked rows the command applies to, unchanged since the marking.
        std::set<Key> expected;
        for (const Key& key : marks) {
            // IC交费's columns: FPeriod, 用户编号, FFlag, ..., 缴纳期间 the eleventh.
            const QStringList cells = atMarking.at(key).split(u'|');
            const bool wasPaid = cells[2] == u"Y"_s;
            const bool applies = paying ? !wasPaid : wasPaid && cells[10].toInt() == current;
            if (applies && !touched.contains(key))
                expected.insert(key);
        }
        const std::size_t said = dialogs.messages().size();
        dialogs.answerMessage(ui::vbOK);
        menu(QString::fromUtf8(c.command));
        const Rows after = rows();
        std::set<Key> written;
        for (const auto& [key, state] : after)
            if (!before.contains(key) || before.at(key) != state)
                written.insert(key);
        EXPECT_EQ(written, expected);
        for (const auto& [key, state] : before)
            EXPECT_TRUE(after.contains(key)) << "no row deleted: " << key.first << ' ' << key.second.toStdString();

        ASSERT_EQ(dialogs.messages().size(), said + 1);
        const QString message = dialogs.messages().back().text;
        EXPECT_TRUE(message.startsWith(u"共处理 %1 条记录。"_s.arg(expected.size()))) << message.toStdString();
        // Every marked row counted once, by one reason.
        long long counted = 0;
        for (const QString& line : message.split(u"\r\n"_s)) {
            if (line.startsWith(u"未处理的记录仍保持选择"_s))
                break; // the rows left, named
            if (!line.startsWith(u"其中"_s))
                counted += QRegularExpression(u"(\\d+) 条"_s).match(line).captured(1).toLongLong();
        }
        EXPECT_EQ(counted, (long long)marks.size()) << message.toStdString();
        const auto reason = [&](const QString& why) {
            const QRegularExpressionMatch m =
                QRegularExpression(u"(\\d+) 条记录"_s + QRegularExpression::escape(why)).match(message);
            return m.hasMatch() ? m.captured(1).toInt() : 0;
        };
        int touchedMarked = 0;
        for (const Key& key : touched)
            touchedMarked += marks.contains(key) ? 1 : 0;
        // A row marked one by one takes the fence of the list's read: one written after
        // the list was read and before the marking is refused as changed too.
        if (marking == u"SLT-CURR"_s)
            for (const QString& code : {unpaid[0], paid[0]})
                touchedMarked += marks.contains({current, code}) ? 1 : 0;
        EXPECT_GE(reason(u"已不在列表中"_s), marks.contains({current, mine[6]}) ? 1 : 0);
        EXPECT_LE(reason(u"已不在列表中"_s) + reason(u"在选择后已被其他用户修改"_s) + reason(u"已被其他用户修改"_s),
                  touchedMarked);
        window.reset();
    }
}

} // namespace
} // namespace wy::payments
