// The definition store's writes: a replacement is whole or nothing, keeps the
// print settings written beside it when asked, leaves the columns a node does
// not use Null, and the fee-item maintenance statements take any name.
#include "session/report_definitions.h"

#include "account_set_file.h"
#include "platform/db/recordset.h"
#include "support/stored_definition.h"

namespace wy::session {
namespace {

class ReportDefinitionStore : public fixtures::AccountSetTest {
protected:
    void SetUp() override
    {
        AccountSetTest::SetUp();
        ASSERT_EQ(OpenAisConn(false), "");
    }
    void TearDown() override
    {
        CloseAisConn(false);
        AccountSetTest::TearDown();
    }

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
    ReportRow title = row(QStringLiteral("方案"), QStringLiteral("月报"));
    title.width = 300;
    ReportRow condition = row(QStringLiteral("条件"), QStringLiteral("<全部>"), QStringLiteral("区域号"));
    condition.symbol = QStringLiteral("=");
    condition.serial = 1;
    ReportRow output = row(QStringLiteral("输出"), QStringLiteral("编号"), QStringLiteral("用户编号"));
    output.width = 1300;
    output.serial = 1;
    ASSERT_FALSE(writeReportDefinition(AisConn(), 400,
                                       {title, row(QStringLiteral("表"), QStringLiteral("交费")), condition, output})
                     .isError());
    EXPECT_EQ(stored(400),
              (QStringList{
                  QStringLiteral("[方案],[月报],[300],NULL,NULL,NULL,NULL,NULL,NULL,NULL"),
                  QStringLiteral("[表],[交费],NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL"),
                  QStringLiteral("[条件],[<全部>],NULL,[],[区域号],[=],[],[1],NULL,NULL"),
                  QStringLiteral("[输出],[编号],[1300],[],[用户编号],[],[],[1],[],[]"),
              }));
}

TEST_F(ReportDefinitionStore, AFailingReplacementLeavesTheOldDefinitionWhole)
{
    const ReportRows old{row(QStringLiteral("方案"), QStringLiteral("旧")),
                         row(QStringLiteral("表"), QStringLiteral("交费"))};
    ASSERT_FALSE(writeReportDefinition(AisConn(), 401, old).isError());
    const QStringList before = stored(401);
    {
        db::Connection native(db::nativeSqlite()); // a trigger is SQLite's own
        ASSERT_FALSE(native.openFile(dir.filePath("A.ZQ")).isError());
        ASSERT_FALSE(
            native
                .execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON OUTINI WHEN NEW.Example = '坏' "
                                        "BEGIN SELECT RAISE(ABORT, 'refused'); END"))
                .isError());
    }
    const db::DbError error = writeReportDefinition(
        AisConn(), 401,
        {row(QStringLiteral("方案"), QStringLiteral("新")), row(QStringLiteral("表"), QStringLiteral("坏"))});
    EXPECT_TRUE(error.isError());
    EXPECT_EQ(stored(401), before);
    EXPECT_FALSE(AisConn().inTransaction());
}

TEST_F(ReportDefinitionStore, KeepingThePrintSettingsWritesBackWhatIsStoredNow)
{
    const ReportRows design{row(QStringLiteral("方案"), QStringLiteral("表一")),
                            row(QStringLiteral("打印"), QStringLiteral("DR=普通报表"))};
    ASSERT_FALSE(writeReportDefinition(AisConn(), 402, design).isError());
    // The print settings dialog saves while the designer holds the older copy.
    ASSERT_FALSE(AisConn().beginTrans().isError());
    ASSERT_FALSE(saveReportPrintSettings(AisConn(), 402, QStringLiteral("DR=收费条")).isError());
    ASSERT_FALSE(AisConn().commitTrans().isError());

    ASSERT_FALSE(writeReportDefinition(AisConn(), 402, design, StoredPrintSettings::Keep).isError());
    QString print;
    ASSERT_FALSE(readReportPrintSettings(AisConn(), 402, print).isError());
    EXPECT_EQ(print, QStringLiteral("DR=收费条"));

    // Nothing stored yet: the given settings go in.
    ASSERT_FALSE(writeReportDefinition(AisConn(), 403, design, StoredPrintSettings::Keep).isError());
    ASSERT_FALSE(readReportPrintSettings(AisConn(), 403, print).isError());
    EXPECT_EQ(print, QStringLiteral("DR=普通报表"));
}

TEST_F(ReportDefinitionStore, FeeItemNamesWithApostrophesRenameAndRemoveOnlyTheirOwnRows)
{
    const QString odd = QStringLiteral("水费' OR '1'='1");
    ASSERT_FALSE(writeReportDefinition(AisConn(), 410,
                                       {row(QStringLiteral("表"), QStringLiteral("交费")),
                                        row(QStringLiteral("输出"), QStringLiteral("甲"), odd),
                                        row(QStringLiteral("输出"), QStringLiteral("乙"), QStringLiteral("电费"))})
                     .isError());
    ASSERT_FALSE(writeReportDefinition(AisConn(), 411,
                                       {row(QStringLiteral("表"), QStringLiteral("用户")),
                                        row(QStringLiteral("输出"), QStringLiteral("甲"), odd)})
                     .isError());

    ASSERT_FALSE(renameReportField(AisConn(), QStringLiteral("交费"), odd, QStringLiteral("水费'新")).isError());
    EXPECT_EQ(read(410)[1].fieldName, QStringLiteral("水费'新"));
    EXPECT_EQ(read(410)[2].fieldName, QStringLiteral("电费"));
    EXPECT_EQ(read(411)[1].fieldName, odd); // another table's definition keeps its field

    ASSERT_FALSE(removeReportField(AisConn(), QStringLiteral("交费"), QStringLiteral("水费'新")).isError());
    EXPECT_EQ(read(410).size(), 2u);
    EXPECT_EQ(read(411).size(), 2u);
}

TEST_F(ReportDefinitionStore, ADefinitionExistsByItsTitleRow)
{
    ASSERT_FALSE(writeReportDefinition(AisConn(), 412, {row(QStringLiteral("方案"), QStringLiteral("有"))}).isError());
    ASSERT_FALSE(writeReportDefinition(AisConn(), 413, {row(QStringLiteral("表"), QStringLiteral("交费"))}).isError());
    ASSERT_FALSE(
        writeReportDefinition(AisConn(), 1003, {row(QStringLiteral("方案"), QStringLiteral("副本"))}).isError());
    for (const auto& [id, expected] : {std::pair{412, true}, {413, false}, {414, false}, {1003, true}, {1004, false}}) {
        bool exists = !expected;
        ASSERT_FALSE(reportDefinitionExists(AisConn(), id, exists).isError());
        EXPECT_EQ(exists, expected) << id;
    }
    forgetWorkingCopies();
}

} // namespace
} // namespace wy::session
