// Recordsets over the Access dialect: writes of fields through views and
// tables, with Jet's conversions, and the types of expression columns.
#include "payment_row.h"
#include "platform/db/connection.h"
#include "platform/db/db_test_support.h"
#include "platform/db/fixture_f.h"
#include "platform/db/recordset.h"
#include <gtest/gtest.h>

#include <QStringList>

using namespace Qt::StringLiterals;

namespace wy::db::test {
namespace {

using text::Value;

const NotOnServer RecordsetRowsNotYet = {};

class AccessRecordsets : public ::testing::TestWithParam<TestEngine> {
protected:
    void SetUp() override
    {
        if (const char* reason = notHolding(GetParam(), RecordsetRowsNotYet))
            GTEST_SKIP() << reason;
        ASSERT_EQ(fixture_.failure(), "");
    }

    // The first column of the first row, read on the Access connection.
    Value scalar(const QString& sql)
    {
        Recordset rs;
        const DbError error = rs.open(sql, access_);
        EXPECT_FALSE(error.isError()) << error.description.toStdString();
        return error.isError() || rs.eof() ? Value() : rs.value(0);
    }

    FixtureF fixture_{GetParam()};
    Connection& plain_ = fixture_.plain();
    Connection& access_ = fixture_.connection();
};

TEST_P(AccessRecordsets, ExpressionColumnsOfAViewHaveJetTypes)
{
    Recordset rs;
    ASSERT_OK(rs.open(u"SELECT * FROM 交费 WHERE 1=0"_s, access_));
    EXPECT_EQ(rs.field(u"年度"_s).type(), AdoType::Double);
    EXPECT_EQ(rs.field(u"季度"_s).type(), AdoType::Double);
    EXPECT_EQ(rs.field(u"缴纳否"_s).type(), AdoType::VarWChar);
    EXPECT_EQ(rs.field(u"缴纳否"_s).definedSize(), 1);
    EXPECT_EQ(rs.field(u"期间"_s).type(), AdoType::Integer);
    EXPECT_EQ(rs.field(u"本期金额"_s).type(), AdoType::Currency);
    EXPECT_EQ(rs.field(u"缴费日期"_s).type(), AdoType::Date);
    EXPECT_EQ(rs.field(u"01"_s).type(), AdoType::Currency);
    EXPECT_GT(rs.field(u"备注信息"_s).definedSize(), 65535);
}

// A list read by page shows the rows and the order a snapshot shows, whether
// its keys come from the fee table alone or through the view, and whether its
// rows are counted through the base table, without the order or through the
// whole statement.
TEST_P(AccessRecordsets, AFeeListByPageShowsWhatASnapshotShows)
{
    const auto dump = [](Recordset& rs) {
        QStringList rows;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            rows << rs.value(u"期间"_s).toText() + u'|' + rs.value(u"用户编号"_s).toText() + u'|'
                    + rs.value(u"用户名称"_s).toText();
        return rows;
    };
    const struct {
        const char* select;
        std::vector<Value> values;
    } lists[] = {
        {"SELECT * FROM 交费 WHERE 期间 = 202405 ORDER BY 用户编号 DESC", {}},
        {"SELECT * FROM 交费 WHERE 期间 = ? ORDER BY 用户编号", {Value(202405)}},
        {"SELECT * FROM 交费 ORDER BY 期间, 用户编号", {}},
        {"SELECT * FROM 交费 WHERE 用户名称 <> '' ORDER BY 用户编号, 期间", {}},
        {"SELECT [用户编号], [期间], [用户名称] FROM 交费 WHERE 1=1  AND ( (缴纳否<>'Y' OR 缴纳否 Is Null) OR "
         "缴纳期间=202405) ORDER BY 用户编号",
         {}},
        {"SELECT * FROM 用户 WHERE 期间 = ? ORDER BY 用户编号 DESC", {Value(202405)}},
        {"SELECT MM用户.用户编号, 期间, MM用户.用户名称 FROM MM用户 LEFT JOIN 交费 ON 交费.用户编号 = MM用户.用户编号 "
         "ORDER BY MM用户.用户编号",
         {}},
        // A value bound in the items: the count, which leaves them out, cannot take the same values.
        {"SELECT ? AS 期间, 用户编号, 用户名称 FROM 交费 WHERE 期间 = ? ORDER BY 用户编号", {Value(7), Value(202405)}},
    };
    for (const auto& list : lists) {
        SCOPED_TRACE(list.select);
        Recordset byPage;
        Recordset snapshot;
        ASSERT_OK(byPage.open(QString::fromUtf8(list.select), access_, CursorType::Keyset, LockType::Optimistic,
                              list.values));
        ASSERT_OK(snapshot.open(QString::fromUtf8(list.select), access_, CursorType::Static, LockType::ReadOnly,
                                list.values));
        EXPECT_GE(byPage.recordCount(), 3);
        EXPECT_EQ(dump(byPage), dump(snapshot));
    }
}

// A date typed into a view's field reaches the base table in its stored
// form; Null clears it; a text that is no date fails and changes nothing.
TEST_P(AccessRecordsets, DateFieldThroughAView)
{
    Recordset rs;
    ASSERT_OK(rs.open(u"SELECT * FROM 用户 WHERE (期间= 202405)  ORDER BY 用户编号"_s, access_, CursorType::Keyset,
                      LockType::Optimistic));
    ASSERT_EQ(rs.value(u"用户编号"_s), Value("0001"));
    const QString stored = u"SELECT 注销日期 FROM MM用户 WHERE 用户编号='0001'"_s;

    ASSERT_OK(rs.setValue(u"注销日期"_s, Value("2024/5/10")));
    ASSERT_OK(rs.update());
    EXPECT_EQ(scalar(stored).toText(), u"2024-05-10"_s);

    ASSERT_OK(rs.setValue(u"注销日期"_s, Value::null()));
    ASSERT_OK(rs.update());
    EXPECT_TRUE(scalar(stored).isNull());

    ASSERT_OK(rs.setValue(u"注销日期"_s, Value("abc")));
    const DbError refused = rs.update();
    EXPECT_EQ(refused.category, ErrorCategory::Type) << refused.description.toStdString();
    rs.cancelUpdate();
    EXPECT_TRUE(scalar(stored).isNull());
}

// The statement selects no key column: the dialect adds the view's key as
// hidden columns, and each row is written back by it.
TEST_P(AccessRecordsets, RowsWithoutTheirKeyInTheList)
{
    Recordset rs;
    ASSERT_OK(rs.open(u"SELECT 实缴金额,实收大写 FROM 交费 WHERE len(实收大写)=0 AND (期间=202405)"_s, access_,
                      CursorType::Dynamic, LockType::Optimistic));
    EXPECT_EQ(rs.fieldCount(), 2);
    for (; !rs.eof(); rs.moveNext()) {
        ASSERT_OK(rs.setValue(u"实收大写"_s, Value("壹佰贰拾叁元肆角陆分")));
        ASSERT_OK(rs.update());
    }
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM IC交费 WHERE 实收大写='壹佰贰拾叁元肆角陆分'"_s), Value(1));
    EXPECT_EQ(scalar(u"SELECT 用户编号 FROM IC交费 WHERE 实收大写='壹佰贰拾叁元肆角陆分'"_s), Value("0001"));
}

// Inside a transaction the writes show at once; the rollback takes them back.
TEST_P(AccessRecordsets, PaymentInsideATransaction)
{
    ASSERT_OK(access_.beginTrans());
    {
        Recordset rows;
        ASSERT_OK(markFirstFeeRowPaid(rows, access_));
        ASSERT_OK(rows.update());
    }
    const QString paid = u"SELECT FFlag & '|' & 单据编号 & '|' & 缴费日期 FROM IC交费 "
                         "WHERE 用户编号='0001' AND FPeriod=202405"_s;
    EXPECT_EQ(scalar(paid).toText(), u"Y|7|2024-03-15"_s);
    ASSERT_OK(access_.rollbackTrans());
    EXPECT_EQ(scalar(paid).toText(), u"|0|"_s);
}

// Texts typed into number fields are stored as numbers (on SQLite, whose
// columns take any kind, in the numbers' kinds).
TEST_P(AccessRecordsets, SettingsRowTakesTextsAsNumbers)
{
    Recordset settings;
    ASSERT_OK(settings.open(u"SELECT * FROM MMAisSet"_s, access_, CursorType::Static, LockType::Optimistic));
    ASSERT_OK(settings.setValue(u"FDecimalJE"_s, Value("3")));
    ASSERT_OK(settings.setValue(u"FLateFeeRate"_s, Value("0.003")));
    ASSERT_OK(settings.update());
    Recordset stored;
    ASSERT_OK(stored.open(u"SELECT \"FDecimalJE\", \"FLateFeeRate\" FROM \"MMAisSet\""_s, plain_));
    EXPECT_EQ(stored.value(0).asInteger(), 3);
    EXPECT_DOUBLE_EQ(stored.value(1).asDouble(), 0.003);
    if (GetParam() == TestEngine::Sqlite) {
        Recordset kinds;
        ASSERT_OK(kinds.open(u"SELECT typeof(FDecimalJE), typeof(FLateFeeRate) FROM MMAisSet"_s, plain_));
        EXPECT_EQ(kinds.value(0), Value("integer"));
        EXPECT_EQ(kinds.value(1), Value("real"));
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, AccessRecordsets, ::testing::Values(TestEngine::Sqlite, TestEngine::Postgres),
                         [](const auto& info) { return engineName(info.param); });

} // namespace
} // namespace wy::db::test
