// On a server whose operators log in as themselves, the period-end closing
// and the fee calculation run on the operator's own login: the closing's
// writes go through the set's function, which checks the right and the period
// the closing saw on the server; the calculation's through the right's
// privileges. Without the right the server refuses both, with nothing written.
#include "accountsets/fee_calculation.h"
#include "accountsets/period_end_closing.h"
#include "platform/db/bound_statement.h"
#include "platform/db/connection.h"
#include "platform/db/connection_string.h"
#include "session/period_guard.h"
#include "session/server_location.h"
#include "startup/right_grants.h"
#include "support/demo_set_on_server.h"
#include "support/first_value.h"
#include "support/pg_test_database.h"
#include "support/server_database.h"

#include <gtest/gtest.h>

namespace wy::accountsets {
namespace {

using namespace Qt::StringLiterals;

const QString OperatorPassword = u"结帐-0001-pass"_s;

class ServerClosing : public wy::test::DemoSetOnServerTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(wy::test::DemoSetOnServerTest::SetUp());
        ASSERT_FALSE(office.openServer(database.connectionString()).isError());
        // The middle of a year: no year-end copy, which the operator's login may not make.
        current = {QDate::currentDate().year(), 6};
        const db::Sql moves[] = {u"UPDATE IC交费 SET FPeriod = ?", u"UPDATE IC分摊费用 SET FPeriod = ?",
                                 u"UPDATE 楼座单元居住户数 SET FPeriod = ?"};
        for (const db::Sql& moved : moves) {
            ASSERT_FALSE(db::executeBound(office, moved, {current.code()}).isError());
        }
        ASSERT_FALSE(db::executeBound(office, u"UPDATE MMAisSet SET FCurrPeriod = ?, FCurrYear = ?",
                                      {current.code(), current.year})
                         .isError());
        ASSERT_EQ(calculateFees(office), QString());
        ASSERT_NO_FATAL_FAILURE(wang.install(startup::rightGrants()));
    }

    void giveRights(const QString& rights) { wang.giveRights(rights); }
    QString login() const { return wang.login(); }

    // The operator's own connection, as the program opens it after the login dialog.
    void openAsOperator(db::Connection& connection) const
    {
        const db::DbError opened = connection.openServer(session::serverLoginAs(database.connectionString(), login())
                                                         + u' ' + db::serverSetting(u"password"_s, OperatorPassword));
        ASSERT_FALSE(opened.isError()) << opened.description.toStdString();
    }

    ClosingRequest request() const
    {
        const PeriodCode next = nextPeriod(current, 12);
        return {current, 12, periodFirstDay(next, 12), periodLastDay(next, 12)};
    }

    QString count(const QString& sql) { return wy::test::firstValue(office, sql); }
    QString period() { return count(u"SELECT FCurrPeriod FROM MMAisSet"_s); }

    db::Connection office; // the owner's too, in the program's dialect, as the cores speak it
    wy::test::DemoOperatorLogin wang{owner, database.name(), OperatorPassword};
    PeriodCode current;
};

TEST_F(ServerClosing, TheOperatorsClosingIsTheServersToAllowAndWritesWhatTheClosingCarries)
{
    struct Case {
        const char* what;
        const char16_t* rights;
        bool closes;
    };
    const Case cases[] = {
        // Every right that writes fee rows or the settings, but not the closing's.
        {"without it", u"SERVER=T,FYCXJS=T,DATA-SET=T,JFD-SET=T,CLIENT-SET=T,XTSZ=T,ZTSX=T", false},
        {"with 期末结帐", u"SERVER=T,QMJZ=T", true},
    };
    const QString next = QString::number(nextPeriod(current, 12).code());
    const QString active = count(u"SELECT Count(*) FROM 交费 WHERE 期间=%1 AND 注销日期 IS NULL"_s.arg(current.code()));
    // The demo's items carry this period's meter reading into the next one's first.
    const QString readings =
        count(u"SELECT Sum([02]) FROM 交费 WHERE 期间=%1 AND 注销日期 IS NULL"_s.arg(current.code()));
    ASSERT_NE(active, u"0"_s);
    ASSERT_NE(readings, QString());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(giveRights(QString::fromUtf16(c.rights)));
        db::Connection desk;
        ASSERT_NO_FATAL_FAILURE(openAsOperator(desk));
        const ClosingResult result = PeriodEndClosing(desk).close(request());
        if (!c.closes) {
            EXPECT_TRUE(result.error.contains(u"没有访问数据库的权限"_s)) << result.error.toStdString();
            EXPECT_EQ(period(), QString::number(current.code()));
            EXPECT_EQ(count(u"SELECT Count(*) FROM IC交费 WHERE FPeriod=%1"_s.arg(next)), u"0"_s);
            continue;
        }
        ASSERT_EQ(result.error, QString());
        EXPECT_EQ(period(), next);
        EXPECT_EQ(count(u"SELECT Count(*) FROM IC交费 WHERE FPeriod=%1"_s.arg(next)), active);
        EXPECT_EQ(count(u"SELECT Sum([01]) FROM IC交费 WHERE FPeriod=%1"_s.arg(next)), readings);
        EXPECT_EQ(count(u"SELECT FBillLastNo FROM MM单据编号"_s), u"0"_s);
        // The trail names the operator for the rows the function wrote.
        EXPECT_EQ(count(u"SELECT Count(*) FROM MM审计记录 WHERE 表名='IC交费' AND 操作='新增' AND 登录角色='%1'"_s.arg(
                      login())),
                  active);
        // The period the closing saw is gone: a second closing from it writes nothing.
        const ClosingResult again = PeriodEndClosing(desk).close(request());
        EXPECT_TRUE(session::isPeriodChanged(again.error)) << again.error.toStdString();
        EXPECT_EQ(period(), next);
    }
}

TEST_F(ServerClosing, TheSetsClosingMovesOnlyFromThePeriodTheCallerSawToTheNext)
{
    ASSERT_NO_FATAL_FAILURE(giveRights(u"SERVER=T,QMJZ=T"_s));
    const int now = current.code();
    const int next = nextPeriod(current, 12).code();
    struct Case {
        const char* what;
        int seen;
        int expected;
        const char* first;
        const char* last;
        const char16_t* state; // empty: nothing written, no refusal
    };
    const Case cases[] = {
        {"a period another desk closed", now - 1, now, "2001-01-01", "2001-01-31", u""},
        {"back to an earlier period", now, now - 1, "2001-01-01", "2001-01-31", u"22023"},
        {"over a period", now, next + 1, "2001-01-01", "2001-01-31", u"22023"},
        {"dates the wrong way round", now, next, "2001-01-31", "2001-01-01", u"22023"},
    };
    wy::test::LoginSession session(database.connectionString(), login(), OperatorPassword);
    ASSERT_FALSE(session.login().refused()) << session.login().message.toStdString();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const wy::test::ServerAnswer answer =
            session.run(u"SELECT wy_close_period(%1, %2, '%3', '%4', NULL, '{}', '{}')"_s.arg(c.seen)
                            .arg(c.expected)
                            .arg(QString::fromLatin1(c.first), QString::fromLatin1(c.last)));
        EXPECT_EQ(answer.state, QString::fromUtf16(c.state)) << answer.message.toStdString();
        EXPECT_EQ(period(), QString::number(now));
        EXPECT_EQ(count(u"SELECT Count(*) FROM IC交费 WHERE FPeriod<>%1"_s.arg(now)), u"0"_s);
    }
}

TEST_F(ServerClosing, TheCalculationOnTheOperatorsLoginNeedsItsRightOnTheServer)
{
    struct Case {
        const char* what;
        const char16_t* rights;
        bool calculates;
    };
    const Case cases[] = {
        {"with 费用综合计算", u"SERVER=T,FYCXJS=T", true},
        {"without it", u"SERVER=T,QMJZ=T,XTSZ=T", false},
    };
    const QString charged = u"SELECT Sum(本期金额) FROM IC交费 WHERE FPeriod=%1"_s.arg(current.code());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString before = count(charged);
        ASSERT_NO_FATAL_FAILURE(giveRights(QString::fromUtf16(c.rights)));
        // A changed unit price, which the calculation takes into every unpaid row.
        ASSERT_FALSE(office.execute(u"UPDATE MMHouseType SET 原单价3 = 原单价3 + 1").isError());
        db::Connection desk;
        ASSERT_NO_FATAL_FAILURE(openAsOperator(desk));
        const QString failure = calculateFees(desk);
        if (c.calculates) {
            EXPECT_EQ(failure, QString());
            EXPECT_NE(count(charged), before);
        } else {
            EXPECT_TRUE(failure.contains(u"没有访问数据库的权限"_s)) << failure.toStdString();
            EXPECT_EQ(count(charged), before);
        }
    }
}

} // namespace
} // namespace wy::accountsets
