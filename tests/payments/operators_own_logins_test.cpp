// On a server set whose operators log in as themselves, the program's own
// cores work for an operator with the right, as that operator's login, and
// the server refuses them to one without it: the fee calculation and the
// cashier's save, whose bill numbers come from the set's function.
#include "accountsets/fee_calculation.h"
#include "accountsets/own_logins.h"
#include "payments/bill_row.h"
#include "payments/payment_save.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/set_logins.h"
#include "session/database_connections.h"
#include "session/server_location.h"
#include "startup/own_server_password.h"
#include "support/demo_set_on_server.h"
#include "support/first_value.h"
#include "support/pg_test_database.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace wy::payments {
namespace {

using namespace Qt::StringLiterals;

const QString Householder = u"010110101"_s;

class OperatorsOwnLogins : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        ASSERT_NO_FATAL_FAILURE(test::copyDemoSetToServer(folder.path(), database.connectionString()));
        ASSERT_FALSE(owner.openServer(database.connectionString()).isError());
        const accountsets::OwnLoginsMove moved = accountsets::moveToOwnLogins(owner, u"lobby-pw"_s, u"admin-pw"_s);
        ASSERT_FALSE(moved.error.isError()) << moved.error.description.toStdString();
        ASSERT_NO_FATAL_FAILURE(test::askPasswordsOfSetLogins(owner, database.name()));
        // Each operator replaces the one-time password at the first login; the layer keeps the new one.
        for (const accountsets::GivenLogin& given : moved.given)
            ASSERT_EQ(
                startup::changeOwnServerPassword(sourceOf(given.number), given.oneTimePassword, u"pw-"_s + given.number)
                    .outcome,
                startup::OwnPasswordChange::Outcome::Changed);
    }

    QString sourceOf(const QString& number) const
    {
        return session::serverLoginAs(database.connectionString(), database.name() + u"_op_"_s + number);
    }

    // The operator's own connection, as the program's session opens it after the login.
    void openAs(const QString& number, db::Connection& connection) const
    {
        ASSERT_TRUE(session::OpenDB(u"ACCESS"_s, connection, sourceOf(number)).isEmpty());
    }

    PaymentRequest paying(db::Connection& connection)
    {
        const int period = test::firstValue(owner, u"SELECT \"FCurrPeriod\" FROM \"MMAisSet\""_s).toInt();
        db::Recordset rows;
        EXPECT_FALSE(rows.open(u"SELECT * FROM 交费 WHERE 用户编号=? AND 期间=?", connection, db::CursorType::Static,
                               db::LockType::ReadOnly, {Householder, period})
                         .isError());
        EXPECT_FALSE(rows.eof());
        PaymentRequest request;
        if (rows.eof())
            return request;
        request.marked = {{billRowOf(rows), true}};
        request.payDate = QDate::currentDate().toString(Qt::ISODate);
        request.operatorName = u"陈明"_s;
        request.settings.currPeriod = period;
        return request;
    }

    void giveRights(const QString& name, const QString& number, const QString& rights)
    {
        long long changed = 0;
        const QString held =
            test::firstValue(owner, u"SELECT \"权限\" FROM \"MMEmployee\" WHERE \"FNo\" = '"_s + number + u"'"_s);
        ASSERT_FALSE(db::saveOperatorRights(owner, name, held, rights, changed).isError());
        ASSERT_EQ(changed, 1);
    }

    QTemporaryDir folder;
    test::PgTestDatabase database;
    db::Connection owner{db::nativeSqlite()};
};

TEST_F(OperatorsOwnLogins, WithTheRightTheCoresWorkAndWithoutItTheServerRefuses)
{
    // 王丽 (0001) may calculate; 陈明 (0002) may take payments.
    db::Connection head;
    ASSERT_NO_FATAL_FAILURE(openAs(u"0001"_s, head));
    const QString calculated = accountsets::calculateFees(head);
    ASSERT_TRUE(calculated.isEmpty()) << calculated.toStdString();
    db::Connection cashier;
    ASSERT_NO_FATAL_FAILURE(openAs(u"0002"_s, cashier));
    const PaymentOutcome paid = savePayment(cashier, paying(cashier));
    ASSERT_TRUE(paid.committed()) << paid.error.toStdString();
    ASSERT_EQ(paid.billNumbers.size(), 1U);
    const QString counter = u"SELECT \"FBillLastNo\" FROM \"MM单据编号\""_s;
    EXPECT_EQ(test::firstValue(owner, counter), QString::number(paid.billNumbers.front()));
    EXPECT_EQ(test::firstValue(owner,
                               u"SELECT count(*) FROM \"MM审计记录\" WHERE \"登录角色\" = '"_s + database.name()
                                   + u"_op_0002' AND \"用户编号\" = '"_s + Householder + u"'"_s),
              u"1"_s);

    // With the right to log in alone, the same cores are the server's refusal, and nothing is written.
    ASSERT_NO_FATAL_FAILURE(giveRights(u"陈明"_s, u"0002"_s, u"SERVER=T"_s));
    ASSERT_FALSE(
        owner.execute(u"UPDATE \"IC交费\" SET \"FFlag\" = '', \"缴纳期间\" = -1 WHERE \"FFlag\" = 'Y'").isError());
    EXPECT_FALSE(savePayment(cashier, paying(cashier)).committed());
    EXPECT_EQ(test::firstValue(owner, counter), QString::number(paid.billNumbers.front()));
    EXPECT_FALSE(accountsets::calculateFees(cashier).isEmpty());
}

} // namespace
} // namespace wy::payments
