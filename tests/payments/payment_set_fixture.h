/*
 * Builds a fresh account set for each test and gives the test bodies short ways to plant rows, run
 * SQL and read results back. Setup makes the set as a file in a temporary directory, then hands it
 * to the engine holder, which decides whether the shared connection stays on that file or moves to
 * a server. The helpers all work through that one connection, so they must run after setup and see
 * what it sees.
 */
#pragma once
// A small account set for the payment statements: the template with one
// householder whose number and name hold an apostrophe, and fee rows of an
// earlier and the current period, unpaid or paid as each test needs; a file,
// or a database on the server as the engine keeps it.
#include "payments/bill_row.h"
#include "payments/payment_settings.h"
#include "platform/db/bound_statement.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/sql_literal.h"
#include "services/text_helpers.h"
#include "support/engine_account_set.h"
#include "support/first_value.h"
#include "support/template_account_set.h"
#include "support/written_test_plant.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace wy::test {

using namespace Qt::StringLiterals;

class PaymentSetTest : public ::testing::Test {
protected:
    static constexpr int Current = 202412;
    static constexpr int Earlier = 202411;
    static inline const QString Code = u"O'1"_s;

    explicit PaymentSetTest(db::test::TestEngine engine = db::test::TestEngine::Sqlite) : set(engine) {}

    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        path = QDir(folder.path()).filePath(u"pay.ZQ"_s);
        ASSERT_NO_FATAL_FAILURE(
            makeTemplateSet(path, connection,
                            {u"Insert into MM区域 (区号,名称) Values ('A1','甲区')"_s,
                             u"Insert into MM楼座 (楼号,名称,区号) Values ('01','甲1','A1')"_s,
                             u"Insert into MMHouseType (FHouseTypeNo,FHouseType) Values ('01','住宅')"_s,
                             u"UPDATE MMAisSet SET FCurrPeriod="_s + QString::number(Current)}));
        // Added before the set is placed, so that the server's copy holds this householder too.
        addHouseholder(Code, u"O'Neil"_s);
        ASSERT_NO_FATAL_FAILURE(set.place(path));
        if (!set.server().isEmpty()) { // the test works on the server's copy from here on
            ASSERT_FALSE(connection.close().isError());
            ASSERT_FALSE(set.open(connection).isError());
        }
        settings.currPeriod = Current;
        settings.decimalsSJ = 0;
        // With these values 200 due on 2004-11-30 and paid on 2004-12-03 bears 200 * 0.003 * 3
        // days = 1.8.
        settings.lateFee = {true, 0.003, 2};
    }

    // A failed assertion leaves only this helper; the calling test runs on unless it checks for
    // fatal failures itself.
    void exec(const db::Sql& sql)
    {
        const db::DbError error = connection.execute(sql);
        ASSERT_FALSE(error.isError()) << sql.text().toStdString() << ": " << error.description.toStdString();
    }

    void execBound(const db::Sql& sql, const std::vector<text::Value>& values)
    {
        const db::DbError error = db::executeBound(connection, sql, values);
        ASSERT_FALSE(error.isError()) << sql.text().toStdString() << ": " << error.description.toStdString();
    }

    void addHouseholder(const QString& code, const QString& name)
    {
        execBound(u"Insert into MM用户 (用户编号,用户名称,区号,楼号,FHouseTypeNo) Values (?,?,'A1','01','01')",
                  {code, name});
    }

    static text::Currency money(const char* amount) { return *text::Currency::parse(QString::fromLatin1(amount)); }

    // An unpaid row: opening balance, charges, closing balance and deadline.
    void addRow(const QString& code, int period, const char* opening, const char* amount, const char* closing = "0",
                const char* deadline = nullptr)
    {
        // The amount due is derived as opening plus charges, so 12.34 and 100 store 112.34. The
        // closing balance is stored as given, not computed, and no deadline means Null. The paid
        // flag and bill number are left to the table's defaults.
        execBound(u"Insert Into IC交费 (FPeriod,用户编号,期初结余,本期金额,应缴金额,期末结余,缴费期限) "
                  "Values (?,?,?,?,?,?,?)",
                  {period, code, money(opening), money(amount), money(opening).plus(money(amount)).value(),
                   money(closing), deadline ? text::Value(QString::fromLatin1(deadline)) : text::Value::null()});
    }

    // The result is a snapshot: a test that changes the row afterwards holds a stale one, which is
    // how refused saves are provoked. Failures are EXPECTs because a fatal assertion cannot be
    // used in a function returning a value.
    payments::BillRow read(const QString& code, int period)
    {
        db::Recordset rows;
        const db::DbError error =
            rows.open(wy::db::Sql::asWritten(u"SELECT * FROM 交费 WHERE 期间="_s + QString::number(period)
                                                 + u" AND 用户编号='"_s + services::FixQuote(code) + u'\'',
                                             wy::db::Sql::Written::TestPlant{}),
                      connection);
        EXPECT_FALSE(error.isError()) << error.description.toStdString();
        EXPECT_FALSE(rows.eof());
        return payments::billRowOf(rows);
    }

    QString value(const QString& sql) { return firstValue(connection, sql); }

    // Declared first so that it is destroyed last: the connection is gone before the directory is
    // deleted.
    QTemporaryDir folder;
    QString path;
    db::Connection connection;
    payments::PaymentSettings settings;
    EngineAccountSet set;
};

} // namespace wy::test
