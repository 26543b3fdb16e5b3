// On a server set whose operators log in as themselves, the program's own
// cores work for an operator with the right, as that operator's login, and
// the server refuses them to one without it: the fee calculation and the
// cashier's save, whose bill numbers come from the set's function; a fee
// item's change of shape, which goes through the set's owner once the server
// holds the operator's right.
#include "accountsets/fee_calculation.h"
#include "accountsets/own_logins.h"
#include "basedata/list_definitions.h"
#include "basedata/record_writer.h"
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

#include <gtest/gtest.h>

namespace wy::payments {
namespace {

using namespace Qt::StringLiterals;

const QString Householder = u"010110101"_s;

class OperatorsOwnLogins : public test::DemoSetOnServerTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(test::DemoSetOnServerTest::SetUp());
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

    basedata::RecordWriter feeItemWriter(db::Connection& connection) const
    {
        return {connection, u"MM收费项目"_s, u"常规收费项目"_s,
                basedata::recordColumnsOf(*basedata::listDefinition(u"MM收费项目"_s)), 0};
    }

    // What a fee item 98 leaves: its row, its column, its dictionary row.
    QString feeItem98()
    {
        return test::firstValue(owner,
                                u"SELECT concat_ws('|', (SELECT count(*) FROM \"MM收费项目\" WHERE "
                                "\"取费代码\" = '98'), (SELECT count(*) FROM information_schema.columns WHERE "
                                "table_name = 'IC交费' AND column_name = '98'), (SELECT count(*) FROM "
                                "\"MMFieldInfo\" WHERE \"Field_Name\" = '98'))"_s);
    }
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

// Only the set's owner may change IC交费's shape and the fee views: an
// operator's fee item goes through the owner's connection, which asks the
// server for the operator's right first; a refusal leaves nothing of it.
TEST_F(OperatorsOwnLogins, AFeeItemIsAddedAndDroppedThroughTheOwnerWhileTheServerHoldsTheOperatorsRight)
{
    const QString login = database.name() + u"_op_0001"_s;
    const QString refusal = u"您无“收费项目维护”权限！"_s;
    QStringList item{u"N"_s, u"98"_s,  u"代收费"_s, u"使用"_s, {},        u"12"_s,  u"98"_s, {},
                     {},     u"Yes"_s, {},          {},        u"货币"_s, u"Yes"_s, {}};
    ASSERT_NO_FATAL_FAILURE(giveRights(u"王丽"_s, u"0001"_s, u"SERVER=T,SFXM=T"_s));
    const QString none = u"0|0|0"_s;
    ASSERT_EQ(feeItem98(), none);

    // The operator's own login writes the row the right allows, and the server refuses the column.
    db::Connection head;
    ASSERT_NO_FATAL_FAILURE(openAs(u"0001"_s, head));
    QStringList typed = item;
    EXPECT_EQ(feeItemWriter(head).add(typed).kind, basedata::RecordOutcome::Kind::Failed);
    EXPECT_EQ(feeItem98(), none);

    db::Connection asOwner;
    ASSERT_TRUE(session::OpenDB(u"ACCESS"_s, asOwner, database.connectionString()).isEmpty());
    basedata::RecordWriter writer = feeItemWriter(asOwner);
    writer.writeForLogin(login, u"SFXM"_s, refusal);
    typed = item;
    const basedata::RecordOutcome added = writer.add(typed);
    ASSERT_EQ(added.kind, basedata::RecordOutcome::Kind::Saved) << added.message.toStdString();
    EXPECT_EQ(feeItem98(), u"1|1|1"_s);
    db::Recordset view;
    const db::DbError readError = view.open(u"SELECT [98] FROM 交费", head);
    EXPECT_FALSE(readError.isError()) << readError.description.toStdString();

    // The right taken away is the server's refusal at the next write; given back, the item goes whole.
    ASSERT_NO_FATAL_FAILURE(giveRights(u"王丽"_s, u"0001"_s, u"SERVER=T"_s));
    const basedata::RecordOutcome refused = writer.remove(item);
    EXPECT_EQ(refused.kind, basedata::RecordOutcome::Kind::Refused);
    EXPECT_EQ(refused.message, refusal);
    EXPECT_EQ(feeItem98(), u"1|1|1"_s);
    ASSERT_NO_FATAL_FAILURE(giveRights(u"王丽"_s, u"0001"_s, u"SERVER=T,SFXM=T"_s));
    const basedata::RecordOutcome dropped = writer.remove(item);
    ASSERT_EQ(dropped.kind, basedata::RecordOutcome::Kind::Saved) << dropped.message.toStdString();
    EXPECT_EQ(feeItem98(), none);
}

} // namespace
} // namespace wy::payments
