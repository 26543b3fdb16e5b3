// The server's trail writes a statement of a few rows (a cashier's save) and
// one of many (the calculation) each its own way; a householder's row leaves
// the same trail either way. A set of the version before gets the current
// trail at its upgrade.
#include "platform/db/connection.h"
#include "platform/db/database_catalogue.h"
#include "platform/db/recordset.h"
#include "platform/db/row_pass.h"
#include "schema/account_set_template.h"
#include "schema/account_set_upgrade.h"
#include "support/demo_set_on_server.h"
#include "support/pg_test_database.h"
#include "support/qstring_printer.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace wy::startup {
namespace {

using namespace Qt::StringLiterals;

const QString Householder = u"010110101"_s;

class ServerTrail : public test::DemoSetOnServerTest {
protected:
    // The householder's rows of the trail that the statement writes, undone after.
    QStringList trailOf(const QString& statement)
    {
        QStringList rows;
        EXPECT_FALSE(owner.beginTrans().isError());
        const db::DbError error = owner.execute(db::Sql::asWritten(statement, db::Sql::Written::TestPlant{}));
        EXPECT_FALSE(error.isError()) << error.description.toStdString() << " " << error.jetText.toStdString();
        db::Recordset trail;
        EXPECT_FALSE(
            trail
                .open(u"SELECT concat_ws('|', \"表名\", \"操作\", \"键\", \"用户编号\", \"修改前\", \"修改后\") "
                      "FROM \"MM审计记录\" WHERE \"用户编号\" = ?",
                      owner, db::CursorType::Static, db::LockType::ReadOnly, {Householder})
                .isError());
        for (; !trail.eof(); db::nextRow(trail))
            rows << trail.value(0).toText();
        trail.close();
        EXPECT_FALSE(owner.rollbackTrans().isError());
        rows.sort();
        return rows;
    }
};

// A write that changes no value, the change stamp aside, leaves no row either way.
TEST_F(ServerTrail, AHouseholdersRowLeavesTheSameTrailAloneAndAmongManyRows)
{
    struct Case {
        const char* what;
        const char16_t* sql; // %1: the rows it writes
        bool leavesRows;
    };
    const Case cases[] = {
        {"values changed, one to Null, texts to quote",
         u"UPDATE \"IC交费\" SET \"实缴金额\" = \"实缴金额\" + 1, \"实收大写\" = NULL, "
         "\"备注信息\" = '说明\"\\' WHERE %1",
         true},
        {"the key changed", u"UPDATE \"IC交费\" SET \"FPeriod\" = 209901 WHERE %1", true},
        {"rows deleted", u"DELETE FROM \"IC交费\" WHERE %1", true},
        {"rows inserted",
         u"INSERT INTO \"IC交费\" (\"FPeriod\", \"用户编号\", \"期初结余\", \"备注信息\") "
         "SELECT 209901, \"用户编号\", 1.5, NULL FROM \"IC交费\" WHERE %1",
         true},
        {"values set to themselves",
         u"UPDATE \"IC交费\" SET \"实缴金额\" = \"实缴金额\", \"备注信息\" = \"备注信息\" WHERE %1", false},
        {"the change stamp alone", u"UPDATE \"IC交费\" SET \"FStamp\" = \"FStamp\" + 1 WHERE %1", false},
    };
    const QString alone = u"\"用户编号\" = '%1'"_s.arg(Householder);
    const QString amongMany = u"\"FPeriod\" = (SELECT \"FCurrPeriod\" FROM \"MMAisSet\")"_s;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList written = trailOf(QString::fromUtf16(c.sql).arg(alone));
        EXPECT_EQ(!written.isEmpty(), c.leavesRows);
        EXPECT_EQ(trailOf(QString::fromUtf16(c.sql).arg(amongMany)), written);
    }
}

TEST_F(ServerTrail, ASetOfTheVersionBeforeWritesTheCurrentTrailOnceUpgraded)
{
    // The version before wrote the trail with a function of its own, here one that writes nothing.
    const QString update =
        u"UPDATE \"IC交费\" SET \"实缴金额\" = \"实缴金额\" + 1 WHERE \"用户编号\" = '%1'"_s.arg(Householder);
    const QStringList current = trailOf(update);
    ASSERT_FALSE(current.isEmpty());
    ASSERT_FALSE(owner
                     .execute(db::Sql::asWritten(u"CREATE OR REPLACE FUNCTION \"MM审计记录_记下\"() RETURNS trigger "
                                                 "LANGUAGE plpgsql AS $$ BEGIN RETURN NULL; END $$"_s,
                                                 db::Sql::Written::TestPlant{}))
                     .isError());
    ASSERT_FALSE(db::markSetVersion(owner, schema::kTrailWrittenCheaperVersion - 1).isError());
    ASSERT_EQ(trailOf(update), QStringList());

    const schema::UpgradeResult upgraded = schema::upgradeAccountSet(database.connectionString());
    ASSERT_EQ(upgraded.failure, QString());
    EXPECT_EQ(trailOf(update), current);
}

} // namespace
} // namespace wy::startup
