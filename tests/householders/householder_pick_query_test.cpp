// The picker's query on an account-set file: filters by area, building, name
// and number pattern (apostrophes included), and a register larger than a
// 16-bit count.
#include "householders/householder_pick_query.h"
#include "support/written_test_plant.h"

#include "platform/db/connection.h"
#include "platform/db/prepared_statement.h"
#include "platform/db/recordset.h"
#include "platform/db/row_pass.h"
#include "support/template_account_set.h"

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace wy;
using namespace wy::householders;
using namespace Qt::StringLiterals;

namespace {

// Each test gets its own account-set file with three areas, four buildings and five householders.
// Building 01 stands in both area 01 and area 02, and area 0'A with building 9'9 puts an
// apostrophe in the codes.
class PickQueryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        const QString path = QDir(folder.path()).filePath(u"pick.ZQ"_s);
        ASSERT_NO_FATAL_FAILURE(test::makeTemplateSet(path, connection));
        // The householders go in out of number order, so the expected lists also prove the
        // sorting. Type 99 of 0102 has no row in MMHouseType, and 0201 and A01 name no type.
        for (const char* sql : {
                 "Insert into MM区域 (区号,名称) Values ('02','二区')",
                 "Insert into MM区域 (区号,名称) Values ('01','')",
                 "Insert into MM区域 (区号,名称) Values ('0''A','撇号区')",
                 "Insert into MM楼座 (楼号,名称,区号) Values ('01','1号楼','01')",
                 "Insert into MM楼座 (楼号,名称,区号) Values ('02','','01')",
                 "Insert into MM楼座 (楼号,名称,区号) Values ('01','二区1号楼','02')",
                 "Insert into MM楼座 (楼号,名称,区号) Values ('9''9','撇号楼','0''A')",
                 "Insert into MMHouseType (FHouseTypeNo,FHouseType) Values ('01','住宅')",
                 "Insert into MM用户 (用户编号,用户名称,区号,楼号,FHouseTypeNo) Values "
                 "('0103','O''Neil','01','02','01')",
                 "Insert into MM用户 (用户编号,用户名称,区号,楼号,FHouseTypeNo) Values "
                 "('0101','欧''阳','01','01','01')",
                 "Insert into MM用户 (用户编号,用户名称,区号,楼号,FHouseTypeNo,注销日期) "
                 "Values ('0102','欧阳','01','01','99',#2024-01-31#)",
                 "Insert into MM用户 (用户编号,用户名称,区号,楼号) Values ('0201','王','02','01')",
                 "Insert into MM用户 (用户编号,用户名称,区号,楼号) Values ('A01','撇','0''A','9''9')",
             }) {
            // The texts run as written, so their apostrophes are already doubled here. One
            // statement at a time lets a failure name its own text.
            const db::DbError error =
                connection.execute(db::Sql::asWritten(QString::fromUtf8(sql), db::Sql::Written::TestPlant{}));
            ASSERT_FALSE(error.isError()) << sql << ": " << error.description.toStdString();
        }
    }

    // code|name|type of each listed row.
    QStringList listed(const PickFilter& filter)
    {
        db::Recordset list;
        const db::DbError error = openPickList(connection, filter, list);
        // The error becomes a row of its own, so a query that fails cannot pass for one that
        // matches nothing.
        if (error.isError())
            return {u"error: "_s + error.description};
        QStringList rows;
        for (; !list.eof(); wy::db::nextRow(list))
            rows << QStringList{list.value(CodeColumn).toText(), list.value(NameColumn).toText(),
                                list.value(3).toText()}
                        .join(u'|');
        return rows;
    }

    QTemporaryDir folder;
    db::Connection connection;
};

TEST_F(PickQueryTest, FiltersByAreaBuildingAndPatterns)
{
    struct Case {
        PickFilter filter;
        QStringList codes;
    };
    // The filter's parts stand in the order area, building, name pattern, number pattern, and the
    // parts given must all match. Area 01 with 欧% and %2 leaves only 0102: 0101 has the name but
    // not the ending. In the last case the apostrophes must stay part of the pattern; if they
    // ended the text, the Or would list every householder.
    const Case cases[] = {
        {{}, {u"0101"_s, u"0102"_s, u"0103"_s, u"0201"_s, u"A01"_s}}, // cancelled 0102 included
        {{u"01"_s, {}, {}, {}}, {u"0101"_s, u"0102"_s, u"0103"_s}},
        {{u"01"_s, u"01"_s, {}, {}}, {u"0101"_s, u"0102"_s}},
        {{u"0'A"_s, u"9'9"_s, {}, {}}, {u"A01"_s}},
        {{{}, {}, u"欧'阳"_s, {}}, {u"0101"_s}},
        {{{}, {}, u"O'N%"_s, {}}, {u"0103"_s}},
        {{{}, {}, u"欧%"_s, {}}, {u"0101"_s, u"0102"_s}},
        {{{}, {}, {}, u"01%"_s}, {u"0101"_s, u"0102"_s, u"0103"_s}},
        {{u"01"_s, {}, u"欧%"_s, u"%2"_s}, {u"0102"_s}},
        {{{}, {}, u"x' Or '1'='1"_s, {}}, {}},
    };
    for (const Case& c : cases) {
        QStringList codes;
        // Only the code is compared, cut off before the first bar. An error text comes through
        // this cut too and fails even the case that expects no rows.
        for (const QString& row : listed(c.filter))
            codes << row.section(u'|', 0, 0);
        EXPECT_EQ(codes, c.codes) << pickStatement(c.filter).text.text().toStdString();
    }
}

TEST_F(PickQueryTest, RowsCarryNameAndTypeWithEmptyTypeWhenUnmatched)
{
    // The type comes from another table, and 0102 must stay in the list although its type 99 is
    // not found there.
    EXPECT_EQ(listed({u"01"_s, {}, {}, {}}),
              (QStringList{u"0101|欧'阳|住宅"_s, u"0102|欧阳|"_s, u"0103|O'Neil|住宅"_s}));
}

TEST_F(PickQueryTest, ListsMoreHouseholdersThanASixteenBitCount)
{
    // A signed 16-bit count ends at 32767, so 40000 rows would overflow it. They go into area 03,
    // which no row of SetUp uses, so the count must be exactly this number.
    constexpr int extra = 40000;
    ASSERT_FALSE(connection.beginTrans().isError());
    db::PreparedStatement insert;
    ASSERT_FALSE(connection.prepare(u"Insert into MM用户 (用户编号,用户名称,区号,楼号) Values (?,?,'03','01')", insert)
                     .isError());
    for (int i = 0; i < extra; ++i) {
        // Six digits with leading zeros make the order of the texts the order of the numbers: the
        // rows run from X000000 to X039999, and the last one can be foretold.
        EXPECT_FALSE(insert.bind(0, text::Value(u"X%1"_s.arg(i, 6, 10, QChar(u'0')))).isError());
        EXPECT_FALSE(insert.bind(1, text::Value(u"张%1"_s.arg(i))).isError());
        ASSERT_FALSE(insert.execute().isError());
    }
    insert.finalize();
    ASSERT_FALSE(connection.commitTrans().isError());

    db::Recordset list;
    ASSERT_FALSE(openPickList(connection, {u"03"_s, {}, {}, {}}, list).isError());
    EXPECT_EQ(list.recordCount(), extra);
    // The count alone could be right while the rows stop short, so the last row is read as well.
    ASSERT_FALSE(list.moveLast().isError());
    EXPECT_EQ(list.value(CodeColumn).toText(), u"X039999"_s);
}

} // namespace
