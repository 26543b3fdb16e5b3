/*
 * Exports database records to an .xlsx file and reads the file back to check cells, styles,
 * permissions and what else lies in the folder. Most tests open a query as a Recordset, pass it to
 * ExportToExcel with a flat list of column values, and look cells up by reference such as B2: row
 * 1 holds the headings and records start at row 2. ExportToExcel answers with a text, empty for
 * success and otherwise the error. One test goes through ExportSheetToExcel instead, which takes
 * rows built in memory.
 */
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "services/excel_export.h"
#include "support/written_test_plant.h"
#include "support/xlsx_cells.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

using namespace wy::services;
using wy::text::Value;

namespace {

using wy::test::Cell;
using wy::test::part;
using wy::test::readSheet;
using wy::test::readStyles;
using wy::test::Style;

// Gives each test a new temporary folder with report.ZQ, whose table 报表 has two records: one with
// every field filled, one with Nulls for money, date and time. Some tests compare the whole folder
// listing, so another file put there in SetUp would change their expectations.
class Export : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath("report.ZQ");
        ASSERT_FALSE(wy::db::Connection::createFile(path).isError());
        wy::db::Connection setup(wy::db::nativeSqlite());
        ASSERT_FALSE(setup.openFile(path).isError());
        for (const char* sql :
             {"CREATE TABLE 报表 (编号 TEXT(10), 金额 CURRENCY, 数量 LONG, 日期 DATETIME, 时间 DATETIME, 缴纳 YESNO)",
              "INSERT INTO 报表 VALUES ('=1+1', 12.5, 3, '2024-05-10', '2024-05-10 08:30:00', -1)",
              "INSERT INTO 报表 VALUES ('0102', NULL, 4, NULL, NULL, 0)"}) {
            ASSERT_FALSE(setup.execute(wy::db::Sql::asWritten(sql, wy::db::Sql::Written::TestPlant{})).isError())
                << sql;
        }
        ASSERT_FALSE(connection.openFile(path).isError());
        // The list is flat, five values to a column with the heading first: the six fields take 30
        // values, and columns[5] is the heading of the second.
        for (const char* heading : {"编号", "金额", "数量", "日期", "时间", "缴纳"})
            columns.insert(columns.end(), {Value(heading), Value(), Value(100), Value(), Value()});
        file = dir.filePath("导出.xlsx");
    }

    // Hidden files are listed too, so that a temporary file left behind by an export would be
    // seen.
    QStringList folderEntries() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }

    // Members are destroyed in reverse order, so the connection goes before dir removes the folder
    // with its database file.
    QTemporaryDir dir;
    wy::db::Connection connection;
    std::vector<Value> columns;
    QString file;
};

TEST_F(Export, WritesBoldHeadingsAndTypedCellsAndReplacesAnOldFile)
{
    {
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    wy::db::Recordset rows;
    ASSERT_FALSE(rows.open("SELECT * FROM 报表", connection).isError());
    // Standing on the last record checks two things: the export still begins at the first record,
    // as A2 shows, and it puts the cursor back where the caller had it.
    EXPECT_FALSE(rows.moveLast().isError());
    const wy::db::Bookmark where = rows.bookmark();

    ASSERT_EQ("", ExportToExcel(file, rows, columns));
    EXPECT_EQ(rows.bookmark(), where);
    EXPECT_EQ(folderEntries(), QStringList({"report.ZQ", "导出.xlsx"}));

    const std::map<QString, Cell> cells = readSheet(file);
    const std::vector<Style> styles = readStyles(file);
    EXPECT_EQ(cells.at("A1").value, "编号");
    EXPECT_EQ(cells.at("F1").value, "缴纳");
    for (const char* ref : {"A1", "B1", "C1", "D1", "E1", "F1"})
        EXPECT_TRUE(styles.at(cells.at(ref).style).bold) << qPrintable(ref);
    EXPECT_FALSE(styles.at(cells.at("A2").style).bold);

    // Cell types are those of the xlsx format: s is a shared text, b a boolean, and an absent type
    // means a number.
    EXPECT_EQ(cells.at("A2").type, "s");
    EXPECT_EQ(cells.at("A2").value, "=1+1"); // a text, never a formula
    EXPECT_EQ(cells.at("B2").type, "");
    EXPECT_EQ(cells.at("B2").value, "12.5");
    EXPECT_EQ(cells.at("C2").value, "3");
    EXPECT_EQ(cells.at("D2").value, "45422"); // days since 1899-12-30
    EXPECT_EQ(styles.at(cells.at("D2").style).format, "yyyy-mm-dd");
    // 08:30 is 8.5 / 24 = 0.354166... of a day. Only the first eight characters are compared, as
    // the later digits depend on how the fraction is written out.
    EXPECT_EQ(cells.at("E2").value.left(8), "45422.35");
    EXPECT_EQ(styles.at(cells.at("E2").style).format, "yyyy-mm-dd hh:mm:ss");
    EXPECT_EQ(cells.at("F2").type, "b");
    EXPECT_EQ(cells.at("F2").value, "1");
    EXPECT_EQ(cells.at("A3").value, "0102");
    EXPECT_EQ(cells.count("B3"), 0u); // Null leaves the cell empty
    EXPECT_EQ(cells.count("A4"), 0u);
}

TEST_F(Export, EmptyReportGivesTheHeadingRow)
{
    wy::db::Recordset rows;
    ASSERT_FALSE(rows.open("SELECT * FROM 报表 WHERE 数量 > 100", connection).isError());
    columns[5] = Value("");
    ASSERT_EQ("", ExportToExcel(file, rows, columns));
    const std::map<QString, Cell> cells = readSheet(file);
    // Six headings and no records: the empty heading still has a cell of its own.
    EXPECT_EQ(cells.size(), 6u);
    EXPECT_EQ(cells.at("B1").value, ""); // an empty heading, still bold
    EXPECT_TRUE(readStyles(file).at(cells.at("B1").style).bold);
}

TEST_F(Export, AFailureLeavesTheOldFileAndNoPartialOne)
{
    {
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    wy::db::Recordset rows;
    ASSERT_FALSE(rows.open("SELECT * FROM 报表", connection).isError());
    columns.resize(10); // headings for two of the six fields

    // The third field looks for its heading past the ten values, and the error comes back as the
    // result instead of a half-filled sheet.
    EXPECT_EQ(ExportToExcel(file, rows, columns), "下标越界9");
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "old");
    EXPECT_EQ(folderEntries(), QStringList({"report.ZQ", "导出.xlsx"}));

    EXPECT_NE(ExportToExcel(dir.filePath("没有的文件夹/导出.xlsx"), rows, columns), "");
}

// A report formats its money into texts: in a number column they become
// numbers the sheet can add, shown with the same decimals; other texts stay.
TEST_F(Export, ShownNumbersOfNumberColumnsAreWrittenAsNumbers)
{
    wy::db::Recordset rows;
    ASSERT_FALSE(rows.open("SELECT 编号, Format(金额, '0.00') AS 应缴, Format(数量, '0') AS 户数, "
                           "Format(金额, '0.00') AS 文字 FROM 报表",
                           connection)
                     .isError());
    std::vector<Value> four;
    // The third value of a column is its type: here 6 and 3 mark number columns and 202 a text
    // column. 应缴 and 文字 hold the same text under different types, to show that the type decides.
    for (const auto& [heading, type] :
         std::vector<std::pair<const char*, int>>{{"编号", 202}, {"应缴", 6}, {"户数", 3}, {"文字", 202}})
        four.insert(four.end(), {Value(heading), Value(), Value(type), Value(100), Value()});
    ASSERT_EQ("", ExportToExcel(file, rows, four));
    const auto cells = readSheet(file);
    const std::vector<Style> styles = readStyles(file);
    struct Expected {
        const char* ref;
        const char* type;
        const char* value;
        const char* format;
    };
    // B2 and D2 both start as 12.50: the money column gives the number 12.5 with the format 0.00,
    // the text column keeps 12.50 as it is. As a number, 0102 would lose its leading zero.
    for (const Expected& cell : std::vector<Expected>{{"A3", "s", "0102", ""},
                                                      {"B2", "", "12.5", "0.00"},
                                                      {"C2", "", "3", "0"},
                                                      {"C3", "", "4", "0"},
                                                      {"D2", "s", "12.50", ""}}) {
        ASSERT_EQ(cells.count(cell.ref), 1u) << cell.ref;
        EXPECT_EQ(cells.at(cell.ref).type, cell.type) << cell.ref;
        EXPECT_EQ(cells.at(cell.ref).value, cell.value) << cell.ref;
        EXPECT_EQ(styles.at(cells.at(cell.ref).style).format, cell.format) << cell.ref;
    }
}

// A sheet the program made: its money cells as numbers shown in the office's
// money format, a Format pattern made the sheet's number format.
TEST_F(Export, MoneyOfAMadeSheetIsShownInTheMoneyFormat)
{
    // Literal characters come out escaped with a backslash, whether bare or quoted in the pattern:
    // 0.00元 becomes 0.00\元. An empty negative section, as in 0.00;;"零", is filled with the first
    // section and a minus, because a sheet shows nothing for negative numbers when that section is
    // empty.
    const struct {
        QString pattern;
        QString format;
    } cases[] = {
        {u"0.00"_s, u"0.00"_s},
        {u"#,##0.00"_s, u"#,##0.00"_s},
        {u"Standard"_s, u"#,##0.00"_s},
        {u"Currency"_s, u"\\￥#,##0.00;\\-\\￥#,##0.00"_s},
        {u"0.00元"_s, u"0.00\\元"_s},
        {u"0.0\"元\""_s, u"0.0\\元"_s},
        {u"0.00;;\"零\""_s, u"0.00;\\-0.00;\\零"_s},
        {u"0.00;(0.00)"_s, u"0.00;\\(0.00\\)"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern.toStdString());
        MadeSheet sheet;
        sheet.rows = {{u"应缴"_s}, {wy::text::Currency::fromDouble(1234.5)}};
        sheet.boldRows = {0};
        sheet.moneyFormat = c.pattern;
        ASSERT_EQ(ExportSheetToExcel(file, sheet), QString());
        const auto cells = readSheet(file);
        const std::vector<Style> styles = readStyles(file);
        EXPECT_EQ(cells.at("A2").value, "1234.5");
        EXPECT_EQ(styles.at(cells.at("A2").style).format, c.format);
        EXPECT_TRUE(styles.at(cells.at("A1").style).bold);
    }
}

TEST(ExportShownNumbers, OnlyPlainNumbersAreTakenBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("n.ZQ");
    ASSERT_FALSE(wy::db::Connection::createFile(path).isError());
    wy::db::Connection connection(wy::db::nativeSqlite());
    ASSERT_FALSE(connection.openFile(path).isError());
    ASSERT_FALSE(connection.execute("CREATE TABLE 金额表 (金额 TEXT(20))").isError());
    // An empty type marks a text expected to become a number. A sign and decimals are accepted;
    // grouping commas, units and exponents keep the value a text.
    const std::vector<std::pair<const char*, const char*>> texts{{"-3.125", ""}, {"1,250.00", "s"}, {"12元", "s"},
                                                                 {"", "s"},      {"+7", ""},        {"1e3", "s"}};
    for (const auto& [text, type] : texts)
        ASSERT_FALSE(connection
                         .execute(wy::db::Sql::asWritten(u"INSERT INTO 金额表 VALUES ('%1')"_s.arg(text),
                                                         wy::db::Sql::Written::TestPlant{}))
                         .isError());
    wy::db::Recordset rows;
    ASSERT_FALSE(rows.open("SELECT 金额 FROM 金额表", connection).isError());
    const QString file = dir.filePath("n.xlsx");
    ASSERT_EQ("", ExportToExcel(file, rows, {Value("金额"), Value(), Value(6), Value(100), Value()}));
    const auto cells = readSheet(file);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // Row 1 is the heading, so text i stands in row i + 2.
        const QString ref = u"A%1"_s.arg(i + 2);
        // An empty text may be left out or written as a text cell, but must not become a number
        // such as 0.
        if (QString(texts[i].first).isEmpty()) {
            EXPECT_TRUE(cells.count(ref) == 0 || cells.at(ref).type == "s") << qPrintable(ref);
            continue;
        }
        ASSERT_EQ(cells.count(ref), 1u) << qPrintable(ref);
        EXPECT_EQ(cells.at(ref).type, texts[i].second) << texts[i].first;
    }
    EXPECT_EQ(cells.at("A2").value, "-3.125");
    // The decimals of the text, three in -3.125, set the number format.
    EXPECT_EQ(readStyles(file).at(cells.at("A2").style).format, "0.000");
}

// The file is readable as any new file of the user is, or keeps the
// permissions of the one it replaces.
TEST_F(Export, TheFileGetsTheUsualPermissions)
{
    wy::db::Recordset rows;
    ASSERT_FALSE(rows.open("SELECT * FROM 报表", connection).isError());
    // The mask belongs to the whole process. It is fixed here so that a new file gets a
    // predictable 0644, and the former mask is kept to be put back.
    const mode_t before = ::umask(022);
    ASSERT_EQ("", ExportToExcel(file, rows, columns));
    EXPECT_EQ(QFile::permissions(file),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup
                  | QFile::ReadOther);
    // Group write is a bit that the mask 022 would clear on a new file, so finding it after the
    // second export shows that the old file's permissions were taken over.
    ASSERT_TRUE(QFile::setPermissions(file,
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser
                                          | QFile::ReadGroup | QFile::WriteGroup));
    ASSERT_EQ("", ExportToExcel(file, rows, columns));
    EXPECT_EQ(QFile::permissions(file),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup
                  | QFile::WriteGroup);
    ::umask(before);
}

// Excel's cell limit: a longer text is cut to 32,767 characters and the rest
// of the report is exported.
TEST_F(Export, ATextLongerThanACellHoldsIsCut)
{
    const QString longText = QString(32760, u'长') + u"尾巴超出的部分"_s;
    wy::db::Connection writer(wy::db::nativeSqlite());
    ASSERT_FALSE(writer.openFile(dir.filePath("report.ZQ")).isError());
    ASSERT_FALSE(writer.execute(u"CREATE TABLE 备注 (说明 MEMO, 金额 CURRENCY)").isError());
    ASSERT_FALSE(writer
                     .execute(wy::db::Sql::asWritten(u"INSERT INTO 备注 VALUES ('%1', 8)"_s.arg(longText),
                                                     wy::db::Sql::Written::TestPlant{}))
                     .isError());
    wy::db::Recordset rows;
    ASSERT_FALSE(rows.open("SELECT * FROM 备注", connection).isError());
    // Ten values make two columns, one for each field of 备注. The headings are still those of 报表,
    // which works because they are not matched against field names.
    std::vector<Value> two(columns.begin(), columns.begin() + 10);
    ASSERT_EQ("", ExportToExcel(file, rows, two));
    const auto cells = readSheet(file);
    ASSERT_EQ(cells.count("A2"), 1u);
    EXPECT_EQ(cells.at("A2").value, longText.left(32767));
    EXPECT_EQ(cells.at("B2").value, "8");
}

} // namespace
