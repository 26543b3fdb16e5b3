/*
 * Lists the system operators, reads and saves an operator's rights by name, and finds the captions
 * of report boxes in the OUTINI table. A save is given the rights as they were read as well as the
 * new ones, which ties it to an earlier read of the same row. The tests write their rows by SQL
 * and then check both the returned values and what is left in the set.
 */
#include "startup/operator_rights_store.h"

#include "account_set_fixture.h"

using namespace Qt::StringLiterals;

namespace wy::startup {
namespace {

class RightsStoreOnAccountSet : public testing::AccountSetFile {
protected:
    void SetUp() override
    {
        AccountSetFile::SetUp();
        // Number 0002 goes in before 0001, so a list in order of insertion would fail the test.
        // Employee 0003 has another job and must not be listed.
        addOperator(u"0002"_s, u"陈明"_s, "", u"XTSZ=T"_s);
        addOperator(u"0001"_s, u"O'Neil"_s, "", QString());
        execute(u"Insert into MMEmployee (FNo,FName,工作) Values ('0003','门卫','保安')");
    }
};

TEST_F(RightsStoreOnAccountSet, SystemOperatorsInNumberOrder)
{
    QStringList names;
    ASSERT_FALSE(loadOperatorNames(connection, names).isError());
    EXPECT_EQ(names, (QStringList{u"O'Neil"_s, u"陈明"_s}));
}

TEST_F(RightsStoreOnAccountSet, ReadAndSaveByName)
{
    // Blanks around the name are dropped for the search, and the name comes back without them.
    OperatorRights found = ReadOperatorRights(connection, u"  O'Neil "_s);
    ASSERT_EQ(found.outcome, OperatorRights::Outcome::Found) << found.error.description.toStdString();
    EXPECT_EQ(found.name, u"O'Neil"_s);
    EXPECT_EQ(found.rights, QString());

    ASSERT_FALSE(saveOperatorRights(connection, u"O'Neil"_s, QString(), u"XQ=T,打印样式=T"_s).isError());
    found = ReadOperatorRights(connection, u"O'Neil"_s);
    EXPECT_EQ(found.rights, u"XQ=T,打印样式=T"_s);
    // The other operator's rights must be unaffected by the save.
    EXPECT_EQ(ReadOperatorRights(connection, u"陈明"_s).rights, u"XTSZ=T"_s);

    EXPECT_EQ(ReadOperatorRights(connection, u"张三"_s).outcome, OperatorRights::Outcome::NotFound);
    // A name of blanks only counts as found with an empty name, unlike an unknown name such as the
    // one above.
    const OperatorRights none = ReadOperatorRights(connection, u"   "_s);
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
    // The row of 陈明 holds XTSZ=T, not the XQ=T given as read, and 张三 has no row at all. Both end
    // in the same error category.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const db::DbError error =
            saveOperatorRights(connection, QString::fromUtf8(c.name), QString::fromUtf8(c.readRights), u"ALL=T"_s);
        EXPECT_EQ(error.category, db::ErrorCategory::RowChanged);
    }
    EXPECT_EQ(ReadOperatorRights(connection, u"陈明"_s).rights, u"XTSZ=T"_s);
    // A refused save must not leave its transaction open on the shared connection.
    EXPECT_FALSE(connection.inTransaction());
}

TEST_F(RightsStoreOnAccountSet, ReportTitlesCaptionTheReportBoxes)
{
    // The number picks the box and only the 方案 row gives its title, so the 表 row for 110 must not
    // replace it. A Null title, as for 111, gives an empty caption, while 112 has no row and reads
    // as unused.
    execute(u"Insert into OUTINI (ID,Node,Example) Values (110,'方案','欠费用户清单')");
    execute(u"Insert into OUTINI (ID,Node,Example) Values (110,'表','交费')");
    execute(u"Insert into OUTINI (ID,Node,Example) Values (111,'方案',Null)");
    execute(u"Insert into OUTINI (ID,Node,Example) Values (500,'方案','范围外')");
    QMap<int, QString> titles;
    ASSERT_FALSE(loadReportTitles(connection, titles).isError());
    EXPECT_EQ(reportBoxCaption(titles, 110), u"欠费用户清单"_s);
    EXPECT_EQ(reportBoxCaption(titles, 111), QString());
    EXPECT_EQ(reportBoxCaption(titles, 112), u"<未使用>"_s);
    EXPECT_EQ(reportBoxCaption(titles, 316), u"用户资料查询"_s); // the template's
    EXPECT_FALSE(titles.contains(500));
}

} // namespace
} // namespace wy::startup
