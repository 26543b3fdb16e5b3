// The definition store's writes: a replacement is whole or nothing, keeps the
// print settings written beside it when asked, leaves the columns a node does
// not use Null, and the fee-item maintenance statements take any name.
#include "session/report_definitions.h"

#include "account_set_file.h"
#include "platform/db/recordset.h"
#include "support/stored_definition.h"

using namespace Qt::StringLiterals;

namespace wy::session {
namespace {

class ReportDefinitionStore : public fixtures::AccountSetTest {
protected:
    void SetUp() override
    {
        AccountSetTest::SetUp();
        // One hold lasts for the whole test, so AisConn() can be used in it without opening again.
        ASSERT_EQ(OpenAisConn(), "");
    }
    void TearDown() override
    {
        // The test's hold goes back before the base class resets the connection.
        CloseAisConn();
        AccountSetTest::TearDown();
    }

    // Members not set here keep their defaults, such as width and serial, which the tests fill in
    // where a node uses them.
    static ReportRow row(const QString& node, const QString& example, const QString& field = {})
    {
        ReportRow made;
        made.node = node;
        made.example = example;
        made.fieldName = field;
        return made;
    }
    ReportRows read(int id)
    {
        ReportRows rows;
        EXPECT_FALSE(readReportDefinition(AisConn(), id, rows).isError());
        return rows;
    }
    QStringList stored(int id) { return test::storedDefinition(AisConn(), id); }
};

TEST_F(ReportDefinitionStore, ARowLeavesTheColumnsItsNodeDoesNotUseNull)
{
    ReportRow title = row(u"方案"_s, u"月报"_s);
    title.width = 300;
    ReportRow condition = row(u"条件"_s, u"<全部>"_s, u"区域号"_s);
    condition.symbol = u"="_s;
    condition.serial = 1;
    ReportRow output = row(u"输出"_s, u"编号"_s, u"用户编号"_s);
    output.width = 1300;
    output.serial = 1;
    ASSERT_FALSE(writeReportDefinition(AisConn(), 400, {title, row(u"表"_s, u"交费"_s), condition, output}).isError());
    // NULL marks a column the node does not use, [] a used one left empty. The condition row has
    // no width but keeps its symbol and serial, while the output row stores 1300 and an empty
    // symbol.
    EXPECT_EQ(stored(400),
              (QStringList{
                  u"[方案],[月报],[300],NULL,NULL,NULL,NULL,NULL,NULL,NULL"_s,
                  u"[表],[交费],NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL"_s,
                  u"[条件],[<全部>],NULL,[],[区域号],[=],[],[1],NULL,NULL"_s,
                  u"[输出],[编号],[1300],[],[用户编号],[],[],[1],[],[]"_s,
              }));
}

TEST_F(ReportDefinitionStore, AFailingReplacementLeavesTheOldDefinitionWhole)
{
    const ReportRows old{row(u"方案"_s, u"旧"_s), row(u"表"_s, u"交费"_s)};
    ASSERT_FALSE(writeReportDefinition(AisConn(), 401, old).isError());
    const QStringList before = stored(401);
    {
        // The trigger is saved in the file, so it also acts on the shared connection. It refuses
        // just the row whose Example is 坏.
        db::Connection native(db::nativeSqlite()); // a trigger is SQLite's own
        ASSERT_FALSE(native.openFile(dir.filePath("A.ZQ")).isError());
        ASSERT_FALSE(native
                         .execute(u"CREATE TRIGGER refuse BEFORE INSERT ON OUTINI WHEN NEW.Example = '坏' "
                                  "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                         .isError());
    }
    // The refused row is the second of two, so the replacement fails with part of its work done,
    // and that part has to be undone together with the removal of the old rows.
    const db::DbError error = writeReportDefinition(AisConn(), 401, {row(u"方案"_s, u"新"_s), row(u"表"_s, u"坏"_s)});
    EXPECT_TRUE(error.isError());
    EXPECT_EQ(stored(401), before);
    // A transaction left open after the failure would block the next write that begins its own.
    EXPECT_FALSE(AisConn().inTransaction());
}

TEST_F(ReportDefinitionStore, KeepingThePrintSettingsWritesBackWhatIsStoredNow)
{
    const ReportRows design{row(u"方案"_s, u"表一"_s), row(u"打印"_s, u"DR=普通报表"_s)};
    ASSERT_FALSE(writeReportDefinition(AisConn(), 402, design).isError());
    // The print settings dialog saves while the designer holds the older copy.
    ASSERT_FALSE(AisConn().beginTrans().isError());
    // The caller puts a transaction around this save, whereas writeReportDefinition is called
    // without one.
    ASSERT_FALSE(saveReportPrintSettings(AisConn(), 402, u"DR=收费条"_s).isError());
    ASSERT_FALSE(AisConn().commitTrans().isError());

    // The design still carries 普通报表 from before the save. With Keep, the stored 收费条 wins over it.
    ASSERT_FALSE(writeReportDefinition(AisConn(), 402, design, StoredPrintSettings::Keep).isError());
    QString print;
    ASSERT_FALSE(readReportPrintSettings(AisConn(), 402, print).isError());
    EXPECT_EQ(print, u"DR=收费条"_s);

    // Nothing stored yet: the given settings go in.
    ASSERT_FALSE(writeReportDefinition(AisConn(), 403, design, StoredPrintSettings::Keep).isError());
    ASSERT_FALSE(readReportPrintSettings(AisConn(), 403, print).isError());
    EXPECT_EQ(print, u"DR=普通报表"_s);
}

TEST_F(ReportDefinitionStore, FeeItemNamesWithApostrophesRenameAndRemoveOnlyTheirOwnRows)
{
    // Pasted into a statement as text, this name would turn the condition into one that is true
    // for every row. The 电费 row and definition 411 are there to show that no other row is touched.
    const QString odd = u"水费' OR '1'='1"_s;
    ASSERT_FALSE(
        writeReportDefinition(
            AisConn(), 410, {row(u"表"_s, u"交费"_s), row(u"输出"_s, u"甲"_s, odd), row(u"输出"_s, u"乙"_s, u"电费"_s)})
            .isError());
    ASSERT_FALSE(
        writeReportDefinition(AisConn(), 411, {row(u"表"_s, u"用户"_s), row(u"输出"_s, u"甲"_s, odd)}).isError());

    ASSERT_FALSE(renameReportField(AisConn(), u"交费"_s, odd, u"水费'新"_s).isError());
    // Rows come back in the order they were written, so index 1 is the first output row, after the
    // table row.
    EXPECT_EQ(read(410)[1].fieldName, u"水费'新"_s);
    EXPECT_EQ(read(410)[2].fieldName, u"电费"_s);
    EXPECT_EQ(read(411)[1].fieldName, odd); // another table's definition keeps its field

    ASSERT_FALSE(removeReportField(AisConn(), u"交费"_s, u"水费'新"_s).isError());
    // Definition 410 goes from three rows to two. Definition 411 keeps both, since its table row
    // names 用户 and not 交费.
    EXPECT_EQ(read(410).size(), 2u);
    EXPECT_EQ(read(411).size(), 2u);
}

TEST_F(ReportDefinitionStore, ADefinitionExistsByItsTitleRow)
{
    ASSERT_FALSE(writeReportDefinition(AisConn(), 412, {row(u"方案"_s, u"有"_s)}).isError());
    // This definition has a row but no title row, so it counts as absent, just like 414, which was
    // never written.
    ASSERT_FALSE(writeReportDefinition(AisConn(), 413, {row(u"表"_s, u"交费"_s)}).isError());
    ASSERT_FALSE(writeReportDefinition(AisConn(), 1003, {row(u"方案"_s, u"副本"_s)}).isError());
    for (const auto& [id, expected] : {std::pair{412, true}, {413, false}, {414, false}, {1003, true}, {1004, false}}) {
        // Starting from the opposite of the expected answer makes the check fail if the call
        // leaves the variable untouched.
        bool exists = !expected;
        ASSERT_FALSE(reportDefinitionExists(AisConn(), id, exists).isError());
        EXPECT_EQ(exists, expected) << id;
    }
    forgetWorkingCopies();
}

} // namespace
} // namespace wy::session
