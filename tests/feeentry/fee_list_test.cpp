// The fee entry list without its window, on the demo set: seeking by number,
// whole name and part of a telephone number, coming back to the same row
// after another workstation wrote, and stepping on at the end.
#include "feeentry/fee_list.h"
#include "support/written_test_plant.h"

#include "fee_entry_fixture.h"

namespace wy::feeentry::testing {
namespace {

using namespace Qt::StringLiterals;

// Opens the list on the demo set before each test, in the current period and ordered by
// householder number.
class FeeListTest : public FeeEntryTest {
protected:
    void SetUp() override
    {
        FeeEntryTest::SetUp();
        // Period and order are set before open() reads the rows. The tests need at least four
        // rows, since fourth() steps on three times from the top.
        list.shownPeriod = period;
        list.order = u"用户编号";
        ASSERT_FALSE(list.open(conn, [](db::Recordset*) {}).isError());
        ASSERT_GT(list.count(), 3);
    }
    // A column of the list's fourth row, which it leaves current.
    QString fourth(const char* column)
    {
        list.seek(u"TOP"_s, u"用户编号"_s);
        for (int step = 0; step < 3; ++step)
            list.stepOn();
        return list.value(QString::fromUtf8(column));
    }

    FeeList list{householderVariant()};
};

TEST_F(FeeListTest, SeeksByNumberWholeNameOrPartOfThePhoneAndStaysWhereItWasOtherwise)
{
    // fourth() moves the list each time it is called, also while the table below is being filled.
    // That does no harm, as the loop sets its own starting row for each case.
    const QString number = fourth("用户编号");
    const QString phone = fourth("联系电话");
    // With more than four characters in the number, mid(2, 5) has at least three to search for,
    // none of them from its beginning.
    ASSERT_GT(phone.size(), 4);
    const struct {
        const char* name;
        QString value;
        const char16_t* column;
        bool found;
    } cases[] = {
        {"number", number, u"用户编号", true},
        {"whole name", fourth("用户名称"), u"用户名称", true},
        {"part of the phone", phone.mid(2, 5), u"联系电话", true},
        {"part of the name", fourth("用户名称").left(1), u"用户名称", false},
        {"part of the number", number.left(4), u"用户编号", false},
        {"a column not sought by", fourth("通讯地址"), u"通讯地址", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts near the top and not on the fourth row. A successful search therefore
        // has to move the list, and a failed one has to leave it on the row noted in before.
        list.seek(u"TOP"_s, u"用户编号"_s);
        list.seek(u"NEXT"_s, u"用户编号"_s);
        const QString before = list.value(u"用户编号"_s);
        EXPECT_EQ(list.seek(c.value, QString::fromUtf16(c.column)).found, c.found);
        EXPECT_EQ(list.value(u"用户编号"_s), c.found ? number : before);
    }
}

TEST_F(FeeListTest, ReadAgainItComesBackToTheSameRowOrPastTheEndWhenTheRowIsGone)
{
    ASSERT_TRUE(list.seek(fourth("用户编号"), u"用户编号"_s).found);
    // The key holds column and value pairs, here the householder number alone. It is kept as a
    // copy, so it outlasts the rows it was taken from when the list is opened again.
    const FeeList::RowKey key = list.currentKey();
    ASSERT_EQ(key.size(), 1u);
    // Another workstation adds a householder whose row sorts first.
    execute(u"INSERT INTO MM用户 (用户编号,用户名称) VALUES ('000','新户')");
    // Householder 000 sorts before the others and shifts them down by one. Returning by position
    // would land on the wrong row; returning by key does not.
    execute(
        db::Sql::asWritten(u"INSERT INTO IC交费 (FPeriod,用户编号) VALUES ("_s + QString::number(period) + u",'000')"_s,
                           db::Sql::Written::TestPlant{}));
    int shown = 0;
    ASSERT_FALSE(list.open(conn, [&](db::Recordset*) { ++shown; }).isError());
    // The callback passed to open() runs once for one opening.
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(list.returnTo(key));
    EXPECT_EQ(list.currentKey(), key);

    execute(db::Sql::asWritten(u"DELETE FROM IC交费 WHERE 用户编号='"_s + key[0].second + u"'"_s,
                               db::Sql::Written::TestPlant{}));
    ASSERT_FALSE(list.open(conn, [](db::Recordset*) {}).isError());
    // When the keyed row is gone, the list stands past its end with no current row. It does not
    // settle on a neighbour, where the next edit would hit another householder.
    EXPECT_FALSE(list.returnTo(key));
    EXPECT_FALSE(list.hasRow());
    EXPECT_TRUE(list.rows()->eof());

    // Seeking to the end or the top also works from that position past the last row.
    list.seek(u"END"_s, u"用户编号"_s);
    const QString last = list.value(u"用户编号"_s);
    list.stepOn();
    EXPECT_EQ(list.value(u"用户编号"_s), last) << "the last row stays";
    list.seek(u"TOP"_s, u"用户编号"_s);
    EXPECT_EQ(list.value(u"用户编号"_s), u"000"_s);
    list.stepOn();
    EXPECT_GT(list.value(u"用户编号"_s), u"000"_s) << "the next row";
}

} // namespace
} // namespace wy::feeentry::testing
