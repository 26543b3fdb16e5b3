/*
 * Binds line edits to the columns of a one-row SQLite table and checks what the two calls under
 * test write into them. InitBoundFields takes a query and sets tags and length limits from the
 * column types; FillBoundFields takes an open recordset and sets the texts. Both work on the
 * fixture's list of boxes, so a test makes its boxes first and then calls. Both return an empty
 * text on success and the failed step's text otherwise.
 */
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/ui/scripted_dialogs.h"
#include "support/written_test_plant.h"
#include "widgets/bound_fields.h"
#include "widgets/control_properties.h"

#include <QLineEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace wy::widgets;

namespace {

// The folder is declared before the connection and so outlives it. The boxes are children of
// parent, which deletes them; the vector merely lists them.
class BoundFields : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so the tests may rely on the table
    // and its row.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath("bound.ZQ");
        ASSERT_FALSE(wy::db::Connection::createFile(path).isError());
        wy::db::Connection setup(wy::db::nativeSqlite());
        ASSERT_FALSE(setup.openFile(path).isError());
        for (const char* sql :
             {"CREATE TABLE 用户 (用户编号 TEXT(20), 用户名称 TEXT(50), 楼层 SHORT, 户数 LONG, 面积 DOUBLE, "
              "立户日期 DATETIME, 备注 TEXT(70000), 说明 MEMO, FCode TEXT(8))",
              "INSERT INTO 用户 VALUES ('0101', NULL, 3, 12, 88.5, '2024-05-10', 'x', 'y', 'C1')"}) {
            // Free statement text needs the TestPlant key. The statement is streamed so that a
            // failure names it.
            ASSERT_FALSE(setup.execute(wy::db::Sql::asWritten(sql, wy::db::Sql::Written::TestPlant{})).isError())
                << sql;
        }
        ASSERT_FALSE(connection.openFile(path).isError());
    }

    // The tag and length given here are starting values, which let a test tell a property that was
    // overwritten from one left alone.
    QLineEdit* box(const char* column, const char* tag = "", int maxLength = 0)
    {
        auto* b = new QLineEdit(&parent);
        setDataField(b, column);
        setTag(b, tag);
        setMaxLength(b, maxLength);
        boxes.push_back(b);
        return b;
    }

    QTemporaryDir dir;
    wy::db::Connection connection;
    QWidget parent;
    std::vector<QLineEdit*> boxes;
};

TEST_F(BoundFields, TypesAndLimitsComeFromTheColumns)
{
    // The blanks around the name do not keep it from finding its column.
    QLineEdit* number = box(" 用户编号 ");
    QLineEdit* floor = box("楼层");
    QLineEdit* count = box("户数");
    QLineEdit* area = box("面积", "", 5);
    QLineEdit* opened = box("立户日期");
    QLineEdit* big = box("备注", "202");
    QLineEdit* digits = box("用户名称", "-3", 1);
    QLineEdit* missing = box("电话", "6", 8);
    QLineEdit* unbound = box("", "3", 7);
    QLineEdit* code = box("fcode");

    EXPECT_EQ(InitBoundFields("SELECT * FROM 用户", connection, boxes, false), "");
    const auto check = [](QLineEdit* b, const char* tag, int max) {
        EXPECT_EQ(Tag(b), tag) << qPrintable(DataField(b));
        EXPECT_EQ(MaxLength(b), max) << qPrintable(DataField(b));
    };
    // Text columns pass on their length, here 20. Whole numbers get a count of digits that cannot
    // overflow them: 4 for SHORT (9999), 9 for LONG (999999999). The date's 10 is the length of
    // 2024-05-10.
    check(number, "202", 20);
    check(floor, "2", 4);
    check(count, "3", 9);
    check(area, "5", 0);
    check(opened, "7", 10);
    // A column of 70000 characters gives the limit 0, not its length. The tag -3 below survives,
    // but its box's limit of 1 still becomes 0.
    check(big, "202", 0);
    check(digits, "-3", 0);
    // An unknown column clears both properties, while a box with no column keeps its own. The last
    // box shows that fcode finds FCode.
    check(missing, "", 0);
    check(unbound, "3", 7);
    check(code, "202", 8);
}

TEST_F(BoundFields, FillShowsValuesAndMarksUnknownColumns)
{
    QLineEdit* number = box("用户编号");
    QLineEdit* name = box("用户名称");
    QLineEdit* area = box("面积");
    QLineEdit* opened = box("立户日期");
    QLineEdit* missing = box("电话");
    QLineEdit* unbound = box("");
    // A text of its own shows that the fill leaves an unbound box alone rather than emptying it.
    unbound->setText("keep");
    QLineEdit* code = box("FCODE");

    wy::db::Recordset row;
    ASSERT_FALSE(row.open("SELECT * FROM 用户", connection).isError());
    EXPECT_EQ(FillBoundFields(row, boxes, false), "");
    EXPECT_EQ(number->text(), "0101");
    // The column is NULL in this row and shows as an empty text.
    EXPECT_EQ(name->text(), "");
    EXPECT_EQ(area->text(), "88.5");
    EXPECT_EQ(opened->text(), "2024-05-10");
    EXPECT_EQ(missing->text(), "<无效>");
    EXPECT_FALSE(missing->isEnabled());
    EXPECT_EQ(unbound->text(), "keep");
    EXPECT_EQ(code->text(), "C1");
}

TEST_F(BoundFields, FailuresCarryTheStepText)
{
    box("用户编号");
    wy::ui::ScriptedDialogs dialogs;
    wy::ui::ScopedDialogs scope(dialogs);
    // Queued beforehand, because the message is answered while InitBoundFields is still running.
    dialogs.answerMessage(wy::ui::vbOK);
    const QString init = InitBoundFields("SELECT * FROM 没有的表", connection, boxes, true);
    EXPECT_TRUE(init.startsWith("获取（绑定字段）文本框字段类型->Tag,MaxLength\r\n"));
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].title, "获取（绑定字段）文本框字段类型->Tag,MaxLength");
    // The returned text is the message's title, a line break and the message's text.
    EXPECT_EQ("获取（绑定字段）文本框字段类型->Tag,MaxLength\r\n" + dialogs.messages()[0].text, init);

    // The one row has 12 in 户数, so the query opens without error but has no row to fill from.
    wy::db::Recordset none;
    ASSERT_FALSE(none.open("SELECT * FROM 用户 WHERE 户数 > 100", connection).isError());
    EXPECT_TRUE(FillBoundFields(none, boxes, false).startsWith("获取（绑定字段）文本框字段值\r\n"));
}

} // namespace
