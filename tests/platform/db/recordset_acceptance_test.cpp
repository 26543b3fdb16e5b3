// The recordset rows of the acceptance table, one harness row each, on
// fixture F in each engine.
#include "db_test_support.h"
#include "fixture_f.h"
#include "platform/db/recordset.h"
#include "platform/db/row_pass.h"
#include "platform/text/currency.h"
#include "support/first_value.h"
#include "support/sorted_rows.h"
#include "support/written_test_plant.h"
#include "test_database.h"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

using namespace Qt::StringLiterals;

namespace wy::db::testing {
namespace {

using test::FixtureF;
using test::TestEngine;
using text::Value;

// The id names the generated test and is also the key looked up in AcceptanceNotYet. The function
// gets a fixture built for that one run, so it may change the data freely.
struct AcceptanceRow {
    const char* id;
    std::function<void(FixtureF&)> run;
};

// GoogleTest finds this through the namespace of AcceptanceRow. Without it a failing parameter
// would be printed as raw bytes.
void PrintTo(const AcceptanceRow& row, std::ostream* out)
{
    *out << row.id;
}

// Sharing its name with the namespace text does no harm: a name before :: is looked up without
// regard to functions, so text::Currency still resolves.
QString text(const Recordset& rs, const char* field)
{
    return rs.value(QString::fromUtf8(field)).toText();
}

// Each search is preceded by moveFirst, because find goes forward from the current row and would
// miss a match behind it.
void findStopsAtTheFirstMatchOrAtEof(FixtureF& f)
{
    Recordset rs;
    ASSERT_OK(rs.open(u"SELECT * FROM 用户 WHERE (期间= 202405)  ORDER BY 用户编号", f.connection(), CursorType::Static,
                      LockType::ReadOnly));
    EXPECT_FALSE(rs.moveFirst().isError());
    EXPECT_OK(rs.find(u"联系电话 Like '%138%'"_s));
    ASSERT_FALSE(rs.eof());
    EXPECT_EQ(text(rs, "用户编号"), "0001");
    EXPECT_FALSE(rs.moveFirst().isError());
    EXPECT_OK(rs.find(u"用户名称='李四'"_s));
    ASSERT_FALSE(rs.eof());
    EXPECT_EQ(text(rs, "用户编号"), "0002");
    EXPECT_FALSE(rs.moveFirst().isError());
    // No match is not an error: the call succeeds and the outcome is read from eof().
    EXPECT_OK(rs.find(u"用户编号='9999'"_s));
    EXPECT_TRUE(rs.eof());
}

void findHoldsEveryTermAndComparesNumbersAndCase(FixtureF& f)
{
    Recordset buildings;
    ASSERT_OK(buildings.open(u"SELECT * FROM 分摊费用 WHERE  (期间=202405)   ORDER BY 区域号,楼座号", f.connection()));
    EXPECT_OK(buildings.find(u"楼座号='0102' AND 区域号='01'"_s));
    ASSERT_FALSE(buildings.eof());
    EXPECT_EQ(text(buildings, "区域号"), "01");
    EXPECT_EQ(text(buildings, "楼座号"), "0102");
    // Every term must hold, not just the first.
    EXPECT_OK(buildings.find(u"楼座号='0201' AND 区域号='02'"_s));
    ASSERT_FALSE(buildings.eof());
    EXPECT_EQ(text(buildings, "楼座号"), "0201");
    EXPECT_FALSE(buildings.moveFirst().isError());
    // Each term matches some row, but no single row has both. The move to the first row makes EOF
    // mean absent rather than already passed.
    EXPECT_OK(buildings.find(u"楼座号='0102' AND 区域号='02'"_s));
    EXPECT_TRUE(buildings.eof());

    for (int line = 1; line <= 3; ++line)
        ASSERT_OK(f.plainExecute(Sql::asWritten(
            u"INSERT INTO \"MM打印样式主体\" (\"行号\", \"说明\", \"状态\") VALUES (%1, '行%1', -1)"_s.arg(line),
            Sql::Written::TestPlant{})));
    Recordset lines;
    ASSERT_OK(lines.open(u"SELECT * FROM MM打印样式主体 WHERE 状态=-1 ORDER BY 行号", f.connection()));
    EXPECT_OK(lines.find(u"行号 >= 2"_s));
    ASSERT_FALSE(lines.eof());
    EXPECT_EQ(lines.value(u"行号"_s), Value(2));

    ASSERT_OK(f.plainExecute(u"INSERT INTO \"MMEmployee\" (\"FNo\", \"FName\") VALUES ('a01', '钱七')"));
    Recordset staff;
    ASSERT_OK(staff.open(u"SELECT * FROM MMEmployee ORDER BY FNo", f.connection()));
    // Both the field name and the text differ in case from what is stored, and both must still
    // match.
    EXPECT_OK(staff.find(u"FNO='A01'"_s));
    ASSERT_FALSE(staff.eof());
    EXPECT_EQ(text(staff, "FName"), "钱七");

    Recordset dictionary;
    ASSERT_OK(dictionary.open(u"SELECT * FROM MMFieldInfo", f.connection()));
    // The quote inside the name ends the text early and leaves a remainder that is no criterion.
    // The error is returned from find, not shown as a search without a match.
    const DbError malformed = dictionary.find(u"HZ_XX = 'O'Neil'"_s);
    EXPECT_EQ(malformed.category, ErrorCategory::Syntax);
}

void feeViewGivesItsFieldsNamesTypesAndSizes(FixtureF& f)
{
    // The condition is never true, so names, types and sizes have to come from the statement's
    // description and not from a row.
    Recordset fees;
    ASSERT_OK(fees.open(u"SELECT * FROM 交费 WHERE 1=0", f.connection()));
    // Neighbouring literals are joined before the split, so each piece needs its closing space;
    // without it two field names would run together. The order counts as well, since the whole
    // lists are compared.
    const QStringList expected =
        u"缴纳否 审核 期间 用户编号 用户名称 通讯地址 用户类型 概况 建筑面积 本期金额 期初结余 滞纳金 应缴金额 "
        "实缴金额 "
        "期末结余 缴纳期间 缴费日期 缴费期限 单据编号 实收大写 01 02 03 单价1 单价2 单价3 单价4 单价5 单价6 单价7 "
        "单价8 "
        "单价9 原单价1 原单价2 原单价3 原单价4 原单价5 原单价6 原单价7 原单价8 原单价9 数据录入人 收费操作人 "
        "审核人 "
        "备注信息 年度 月份 季度 区域号 区域名称 楼座号 楼座名称 楼层 单元 房型 联系电话 立户日期 注销日期 "
        "楼座建筑面积"_s.split(QLatin1Char(' '));
    QStringList names;
    for (int i = 0; i < fees.fieldCount(); ++i)
        names << fees.field(i).name();
    EXPECT_EQ(names, expected);

    struct Expected {
        const char* field;
        AdoType type;
    };
    // Unit prices are plain numbers; balances and item columns are money.
    for (const Expected& e :
         {Expected{"期间", AdoType::Integer}, Expected{"本期金额", AdoType::Currency},
          Expected{"缴费日期", AdoType::Date}, Expected{"01", AdoType::Currency}, Expected{"单价1", AdoType::Double}}) {
        EXPECT_EQ(fees.field(QString::fromUtf8(e.field)).type(), e.type) << e.field;
    }
    EXPECT_EQ(fees.field(u"缴纳否"_s).type(), AdoType::VarWChar);
    EXPECT_EQ(fees.field(u"缴纳否"_s).definedSize(), 1);
    EXPECT_EQ(fees.field(u"备注信息"_s).type(), AdoType::LongVarWChar);
    EXPECT_GT(fees.field(u"备注信息"_s).definedSize(), 65535);

    // An empty result still has to know its fields: the recordset is at both ends and the field is
    // valid.
    Recordset definition;
    ASSERT_OK(definition.open(u"SELECT * FROM OUTINI where ID = 1 and Node = '输出'", f.connection()));
    EXPECT_TRUE(definition.bof() && definition.eof());
    EXPECT_TRUE(definition.field(u"FSerialNum"_s).isValid());
}

void feeViewExpressionColumnsAreDouble(FixtureF& f)
{
    // There is no first value to judge by here, so an expression column must get its type without
    // reading one.
    Recordset fees;
    ASSERT_OK(fees.open(u"SELECT * FROM 交费 WHERE 1=0", f.connection()));
    EXPECT_EQ(fees.field(u"年度"_s).type(), AdoType::Double);
    EXPECT_EQ(fees.field(u"季度"_s).type(), AdoType::Double);
}

void aRepeatedColumnKeepsBothFields(FixtureF& f)
{
    Recordset rs;
    ASSERT_OK(rs.open(u"SELECT 用户编号,用户编号,用户名称 FROM MM用户", f.connection()));
    EXPECT_EQ(rs.fieldCount(), 3);
    // Looking up a repeated name gives the first field; the second is reached by its index.
    EXPECT_EQ(rs.field(u"用户编号"_s).index(), 0);
    EXPECT_EQ(rs.field(1).name(), "用户编号");
    EXPECT_EQ(rs.field(1).value(), rs.field(0).value());
}

void valuesKeepTheirTypesAndNulls(FixtureF& f)
{
    Recordset fee;
    ASSERT_OK(fee.open(u"SELECT * FROM IC交费 WHERE FPeriod=202404 AND 用户编号='0001'", f.connection()));
    EXPECT_EQ(fee.value(u"缴费日期"_s), Value(QDateTime(QDate(2024, 3, 15), QTime(0, 0))));
    ASSERT_OK(fee.open(u"SELECT * FROM IC交费 WHERE FPeriod=202405 AND 用户编号='0001'", f.connection()));
    // Compared as Currency, so the amount must be exactly 12.34 and not a nearby floating-point
    // number.
    EXPECT_EQ(fee.value(u"期初结余"_s), Value(*text::Currency::parse(u"12.34"_s)));

    Recordset item;
    ASSERT_OK(item.open(u"SELECT 状态 FROM MM收费项目 WHERE 取费代码='01'", f.connection()));
    EXPECT_EQ(item.value(0), Value(true));

    // What NzField needs: a real Null and the type that picks its default.
    Recordset user;
    ASSERT_OK(user.open(u"SELECT 注销日期, 楼层, 联系电话 FROM MM用户 WHERE 用户编号='0001'", f.connection()));
    EXPECT_TRUE(user.value(0).isNull());
    ASSERT_OK(f.connection().execute(u"UPDATE MM用户 SET 楼层=NULL, 联系电话=NULL WHERE 用户编号='0001'"));
    // The open recordset was read before the update, so the nulls appear after reading again. The
    // types checked below come from the columns and must not change because the values are now
    // null.
    ASSERT_OK(user.requery());
    EXPECT_TRUE(user.value(1).isNull());
    EXPECT_EQ(user.field(1).type(), AdoType::SmallInt);
    EXPECT_TRUE(user.value(2).isNull());
    EXPECT_EQ(user.field(2).type(), AdoType::VarWChar);
}

void bookmarksMoveAndAClonePagesApart(FixtureF& f)
{
    ASSERT_OK(f.database().createTables({u"CREATE TABLE 五行 (n LONG)"_s}));
    for (int n = 1; n <= 5; ++n)
        ASSERT_OK(f.plainExecute(
            Sql::asWritten(u"INSERT INTO \"五行\" (n) VALUES (%1)"_s.arg(n), Sql::Written::TestPlant{})));
    Recordset rs;
    ASSERT_OK(rs.open(u"SELECT n FROM 五行 ORDER BY n", f.connection()));
    const Bookmark first = rs.bookmark();
    // The move counts from the bookmark: three rows on from the row with 1 is the row with 4.
    EXPECT_FALSE(rs.move(3, first).isError());
    EXPECT_EQ(rs.value(0), Value(4));
    ASSERT_OK(rs.setBookmark(first));
    EXPECT_EQ(rs.value(0), Value(1));

    // The clone starts on its own first row and runs to EOF, while the original must stay on 1.
    const std::unique_ptr<Recordset> clone = rs.clone();
    int seen = 0;
    for (; !clone->eof(); wy::db::nextRow(*clone))
        ++seen;
    EXPECT_EQ(seen, 5);
    EXPECT_EQ(rs.value(0), Value(1));
    EXPECT_EQ(rs.recordCount(), 5);
    EXPECT_FALSE(rs.moveLast().isError());
    EXPECT_FALSE(rs.moveNext().isError());
    EXPECT_TRUE(rs.eof());
}

void requerySeesAnotherConnectionsWrite(FixtureF& f)
{
    Recordset settings;
    ASSERT_OK(settings.open(u"SELECT * FROM MMAisSet", f.connection(), CursorType::Static));
    Connection other;
    ASSERT_OK(other.open(f.connection().connectionString()));
    ASSERT_OK(other.execute(u"UPDATE MMAisSet SET FCorpName='新公司'"));
    // The static cursor keeps the value read at open, although the other connection has already
    // written the new one.
    EXPECT_EQ(settings.value(u"FCorpName"_s), Value(""));
    ASSERT_OK(settings.requery());
    EXPECT_EQ(settings.value(u"FCorpName"_s), Value("新公司"));
}

// A new acceptance row needs an entry here to run; its id must be unique and valid as part of a
// test name.
const AcceptanceRow AcceptanceRows[] = {
    {"FindStopsAtTheFirstMatchOrAtEof", findStopsAtTheFirstMatchOrAtEof},
    {"FindHoldsEveryTermAndComparesNumbersAndCase", findHoldsEveryTermAndComparesNumbersAndCase},
    {"FeeViewGivesItsFieldsNamesTypesAndSizes", feeViewGivesItsFieldsNamesTypesAndSizes},
    {"FeeViewExpressionColumnsAreDouble", feeViewExpressionColumnsAreDouble},
    {"ARepeatedColumnKeepsBothFields", aRepeatedColumnKeepsBothFields},
    {"ValuesKeepTheirTypesAndNulls", valuesKeepTheirTypesAndNulls},
    {"BookmarksMoveAndAClonePagesApart", bookmarksMoveAndAClonePagesApart},
    {"RequerySeesAnotherConnectionsWrite", requerySeesAnotherConnectionsWrite},
};

// Rows that do not hold on PostgreSQL yet, with the reason.
const test::NotOnServer AcceptanceNotYet = {};

// Each parameter pairs an engine with a row, so eight rows on two engines make sixteen tests.
class RecordsetAcceptance : public ::testing::TestWithParam<std::tuple<TestEngine, AcceptanceRow>> {};

TEST_P(RecordsetAcceptance, GivesTheJetResult)
{
    const auto& [engine, row] = GetParam();
    // Asked before the fixture is built, so a row listed as not holding costs no database setup.
    if (const char* reason = notHolding(engine, AcceptanceNotYet, row.id))
        GTEST_SKIP() << reason;
    FixtureF fixture(engine);
    // A fixture that could not be set up ends the test here, before the row runs on incomplete
    // data.
    ASSERT_EQ(fixture.failure(), "");
    row.run(fixture);
}

INSTANTIATE_TEST_SUITE_P(Rows, RecordsetAcceptance,
                         ::testing::Combine(::testing::Values(TestEngine::Sqlite, TestEngine::Postgres),
                                            ::testing::ValuesIn(AcceptanceRows)),
                         [](const auto& info) {
                             // The server's tests get a suffix because both engines use the same
                             // ids and GoogleTest needs distinct names, as in
                             // RequerySeesAnotherConnectionsWrite and
                             // RequerySeesAnotherConnectionsWrite_OnServer.
                             return std::string(std::get<1>(info.param).id)
                                 + (std::get<0>(info.param) == TestEngine::Postgres ? "_OnServer" : "");
                         });

} // namespace
} // namespace wy::db::testing
