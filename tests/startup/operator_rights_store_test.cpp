#include "startup/operator_rights_store.h"

#include "account_set_fixture.h"

namespace wy::startup {
namespace {

class RightsStoreOnAccountSet : public testing::AccountSetFile {
protected:
    void SetUp() override
    {
        AccountSetFile::SetUp();
        addOperator(QStringLiteral("0002"), QStringLiteral("陈明"), "", QStringLiteral("XTSZ=T"));
        addOperator(QStringLiteral("0001"), QStringLiteral("O'Neil"), "", QString());
        execute(QStringLiteral("Insert into MMEmployee (FNo,FName,工作) Values ('0003','门卫','保安')"));
    }
};

TEST_F(RightsStoreOnAccountSet, SystemOperatorsInNumberOrder)
{
    QStringList names;
    ASSERT_FALSE(loadOperatorNames(connection, names).isError());
    EXPECT_EQ(names, (QStringList{QStringLiteral("O'Neil"), QStringLiteral("陈明")}));
}

TEST_F(RightsStoreOnAccountSet, ReadAndSaveByName)
{
    OperatorRights found = ReadOperatorRights(connection, QStringLiteral("  O'Neil "));
    ASSERT_EQ(found.outcome, OperatorRights::Outcome::Found) << found.error.description.toStdString();
    EXPECT_EQ(found.name, QStringLiteral("O'Neil"));
    EXPECT_EQ(found.rights, QString());

    ASSERT_FALSE(saveOperatorRights(connection, QStringLiteral("O'Neil"), QString(), QStringLiteral("XQ=T,打印样式=T"))
                     .isError());
    found = ReadOperatorRights(connection, QStringLiteral("O'Neil"));
    EXPECT_EQ(found.rights, QStringLiteral("XQ=T,打印样式=T"));
    EXPECT_EQ(ReadOperatorRights(connection, QStringLiteral("陈明")).rights, QStringLiteral("XTSZ=T"));

    EXPECT_EQ(ReadOperatorRights(connection, QStringLiteral("张三")).outcome, OperatorRights::Outcome::NotFound);
    const OperatorRights none = ReadOperatorRights(connection, QStringLiteral("   "));
    EXPECT_EQ(none.outcome, OperatorRights::Outcome::Found);
    EXPECT_TRUE(none.name.isEmpty());
}

// The rights are stored over the row as the editor read it: a row another
// workstation changed or deleted meanwhile is not overwritten.
TEST_F(RightsStoreOnAccountSet, ARowChangedSinceItWasReadIsNotOverwritten)
{
    const struct {
        const char* name;
        const char* readRights;
    } cases[] = {
        {"陈明", "XQ=T"}, // another workstation changed the rights
        {"张三", ""},     // or deleted the operator
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const db::DbError error = saveOperatorRights(connection, QString::fromUtf8(c.name),
                                                     QString::fromUtf8(c.readRights), QStringLiteral("ALL=T"));
        EXPECT_EQ(error.category, db::ErrorCategory::RowChanged);
    }
    EXPECT_EQ(ReadOperatorRights(connection, QStringLiteral("陈明")).rights, QStringLiteral("XTSZ=T"));
    EXPECT_FALSE(connection.inTransaction());
}

TEST_F(RightsStoreOnAccountSet, ReportTitlesCaptionTheReportBoxes)
{
    execute(QStringLiteral("Insert into OUTINI (ID,Node,Example) Values (110,'方案','欠费用户清单')"));
    execute(QStringLiteral("Insert into OUTINI (ID,Node,Example) Values (110,'表','交费')"));
    execute(QStringLiteral("Insert into OUTINI (ID,Node,Example) Values (111,'方案',Null)"));
    execute(QStringLiteral("Insert into OUTINI (ID,Node,Example) Values (500,'方案','范围外')"));
    QMap<int, QString> titles;
    ASSERT_FALSE(loadReportTitles(connection, titles).isError());
    EXPECT_EQ(reportBoxCaption(titles, 110), QStringLiteral("欠费用户清单"));
    EXPECT_EQ(reportBoxCaption(titles, 111), QString());
    EXPECT_EQ(reportBoxCaption(titles, 112), QStringLiteral("<未使用>"));
    EXPECT_EQ(reportBoxCaption(titles, 316), QStringLiteral("用户资料查询")); // the template's
    EXPECT_FALSE(titles.contains(500));
}

} // namespace
} // namespace wy::startup
