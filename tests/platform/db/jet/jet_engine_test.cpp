// A Jet file opened through the layer as the other engines are: its
// catalogue, every type read at its edges exactly as written, a file left
// unchanged, statements other than a whole table's read refused, and damaged
// files refused naming the file and the table.
#include "jet_sample_tables.h"
#include "libmdb_rows.h"
#include "platform/db/connection.h"
#include "platform/db/database_catalogue.h"
#include "platform/db/forward_reader.h"
#include "support/scoped_environment.h"
#include "support/written_test_plant.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <limits>

namespace wy::test {
namespace {

using jet::Type;
using jet::Value;
using namespace Qt::StringLiterals;

// Currency counts ten-thousandths in 64 bits, so this is 922337203685477.5807.
constexpr std::int64_t MaxTicks = std::numeric_limits<std::int64_t>::max();

// Chinese with Latin letters enough that the compressed form is shorter.
const std::string MixedText = "物业 Property management fees for Building 12";

// Three rows: one at the upper edges, one at the lower edges with empty text beside Null, and one
// that is mostly Null. The tests reach columns by position, from 0 for Flag to 12 for Amount, so a
// column put in between shifts their checks, and any new one changes the count and the
// descriptions they expect.
jet::Table typesTable()
{
    return {
        "类型",
        {{"Flag", Type::YesNo},
         {"Small", Type::Byte},
         {"Count", Type::Integer, 0, true},
         {"Big", Type::Long},
         {"Money", Type::Currency},
         {"Ratio", Type::Single},
         {"Exact", Type::Double},
         {"Day", Type::DateTime},
         {"Name", Type::Text, 60},
         {"Plain", Type::Text, 60, false, 18, 0, false},
         {"Note", Type::Memo},
         {"Blob", Type::OleObject},
         {"Amount", Type::Decimal, 0, false, 18, 4}},
        {{Value::whole(1), Value::whole(255), Value::whole(32767), Value::whole(2147483647), Value::currency(MaxTicks),
          Value::real(1.5), Value::real(0.1), Value::date(jet::serialOf(1850, 3, 1, 6, 7, 8)), Value::text(MixedText),
          Value::text("纯中文文本"), Value::text(std::string(10240, 'z')),
          Value::binary(std::string("\x00\x01\xff", 3)), Value::decimal(-123456789012345LL)},
         {Value::whole(0), Value::whole(0), Value::whole(-32768), Value::whole(-2147483647 - 1),
          Value::currency(-MaxTicks), Value::null(), Value::real(-1e300), Value::date(jet::serialOf(1899, 12, 30)),
          Value::text(""), Value::null(), Value::text(""), Value::null(), Value::decimal(1)},
         {Value::whole(0), Value::null(), Value::null(), Value::null(), Value::currency(1), Value::null(),
          Value::null(), Value::date(jet::serialOf(2026, 12, 15, 23, 59, 59)), Value::null(),
          Value::text("中文 compressed ABCDEFGHIJKL"), Value::null(), Value::binary(std::string(9000, 'b')),
          Value::null()}},
        {}};
}

// Each test writes its own file through write() and then opens it through the layer. The file name
// is fixed, so a second write() in one test replaces the first file: whatever is needed from the
// first has to be read before that.
class JetEngineTest : public ::testing::Test {
protected:
    // Returns the path of the file. The layout, where asked for, is what damageFile needs to find
    // its targets, so it has to come from the same write as the file to be damaged.
    QString write(const std::vector<jet::Table>& tables, const jet::Options& options = {},
                  jet::Layout* layout = nullptr, const std::vector<jet::SavedQuery>& queries = {})
    {
        const QString path = dir_.filePath(u"books.ZQ"_s);
        const jet::Layout written = jet::writeFile(path.toStdString(), tables, options, queries);
        if (layout)
            *layout = written;
        return path;
    }

    QTemporaryDir dir_;
};

TEST_F(JetEngineTest, CatalogueNamesTheUserTablesAndTheirColumns)
{
    db::Connection connection;
    // One table has no rows but must still be listed. Of the four saved queries, the two given
    // with true must stay out of the list.
    ASSERT_FALSE(connection
                     .openFile(write({typesTable(), {"Empty", {{"Id", Type::Long}}, {}, {}}}, {}, nullptr,
                                     {{"欠费清单"}, {"~sq_cFrmMain~sq_cList", true}, {"交费"}, {"Hidden", true}}))
                     .isError());
    QStringList tables;
    ASSERT_FALSE(db::readTableNames(connection, tables).isError());
    // The names come in the order the tables were written; sorted by code point, Empty would come
    // first.
    EXPECT_EQ(tables, (QStringList{u"类型"_s, u"Empty"_s})); // MSysObjects left out
    // The saved queries the catalogue shows, not those behind forms nor hidden ones.
    QStringList queries;
    ASSERT_FALSE(db::readViewNames(connection, queries).isError());
    EXPECT_EQ(queries, (QStringList{u"欠费清单"_s, u"交费"_s}));
    // A saved query is listed by name only: reading it as if it were a table is refused.
    db::ForwardReader query;
    EXPECT_TRUE(query.open(u"SELECT * FROM [欠费清单]", connection).isError());
    QStringList columns;
    ASSERT_FALSE(db::readTableColumns(connection, u"类型"_s, columns).isError());
    EXPECT_EQ(columns.size(), 13);
    EXPECT_EQ(columns.front(), u"Flag"_s);
    // An unknown table is no error here but gives an empty list, which also clears the 13 names
    // left from the call before.
    ASSERT_FALSE(db::readTableColumns(connection, u"Missing"_s, columns).isError());
    EXPECT_TRUE(columns.isEmpty());
}

TEST_F(JetEngineTest, ColumnsTellTheirAccessTypesSizesAndNullability)
{
    db::Connection connection;
    ASSERT_FALSE(connection.openFile(write({typesTable()})).isError());
    QList<db::ColumnDescription> columns;
    ASSERT_FALSE(db::readColumnDescriptions(connection, u"类型"_s, columns).isError());
    using db::AdoType;
    // The text columns give back the 60 they were declared with. Memo and OLE columns give fixed
    // limits, whatever their cells hold: the longest Note here has 10240 characters. Amount
    // returns its declared precision 18 and scale 4 next to its size.
    const QList<db::ColumnDescription> expected{{u"Flag"_s, {AdoType::Boolean, 2}, true},
                                                {u"Small"_s, {AdoType::UnsignedTinyInt, 1}, true},
                                                {u"Count"_s, {AdoType::SmallInt, 2}, false}, // Required
                                                {u"Big"_s, {AdoType::Integer, 4}, true},
                                                {u"Money"_s, {AdoType::Currency, 8}, true},
                                                {u"Ratio"_s, {AdoType::Single, 4}, true},
                                                {u"Exact"_s, {AdoType::Double, 8}, true},
                                                {u"Day"_s, {AdoType::Date, 8}, true},
                                                {u"Name"_s, {AdoType::VarWChar, 60}, true},
                                                {u"Plain"_s, {AdoType::VarWChar, 60}, true},
                                                {u"Note"_s, {AdoType::LongVarWChar, 536870910}, true},
                                                {u"Blob"_s, {AdoType::LongVarBinary, 2147483647}, true},
                                                {u"Amount"_s, {AdoType::Numeric, 19, 18, 4}, true}};
    EXPECT_EQ(columns, expected);
}

TEST_F(JetEngineTest, EveryTypeReadsAtItsEdgesExactlyAsWritten)
{
    db::Connection connection;
    const QString path = write({typesTable()});
    ASSERT_FALSE(connection.openFile(path).isError());
    db::ForwardReader rows;
    const db::DbError opened = rows.open(u"SELECT * FROM [类型]", connection);
    ASSERT_FALSE(opened.isError()) << opened.jetText.toStdString();
    // Dates are checked through this text, which leaves out a time of midnight: 1899-12-30 stands
    // alone, while 1850-03-01 is followed by 06:07:08.
    const auto text = [&](int i) { return QString::fromUtf8(rows.utf8(i)); };

    ASSERT_TRUE(rows.next()) << rows.error().jetText.toStdString();
    EXPECT_EQ(rows.value(0), text::Value(true));
    EXPECT_EQ(rows.integer(1), 255);
    EXPECT_EQ(rows.integer(2), 32767);
    EXPECT_EQ(rows.integer(3), 2147483647);
    // Compared as whole ticks, because a Double cannot hold 19 digits and would round the last
    // ones.
    EXPECT_EQ(rows.value(4).asCurrency().ticks(), MaxTicks);
    EXPECT_EQ(rows.real(5), 1.5);
    EXPECT_EQ(rows.real(6), 0.1);
    // Day zero is 1899-12-30. Before it the serial is negative while its fraction still counts
    // forward from midnight, so a reader that simply added the fraction would get both day and
    // time wrong.
    EXPECT_EQ(text(7), u"1850-03-01 06:07:08"_s);
    EXPECT_EQ(text(8), QString::fromStdString(MixedText));
    EXPECT_EQ(text(9), u"纯中文文本"_s);
    // Longer than a page of the file, so the text has to be put together from several pieces.
    EXPECT_EQ(text(10), QString(10240, u'z'));
    // The length is given because the first byte is zero, where a plain C string would end.
    EXPECT_EQ(rows.value(11).asBytes(), QByteArray("\x00\x01\xff", 3));
    // With scale 4 the value is -12345678901.2345; taken as Currency it must give the same digits
    // back as whole ticks.
    EXPECT_EQ(rows.value(12).asCurrency().ticks(), -123456789012345LL); // a Decimal field is a Double, as on the server

    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.value(0), text::Value(false));
    EXPECT_EQ(rows.integer(2), -32768);
    EXPECT_EQ(rows.integer(3), -2147483648LL);
    EXPECT_EQ(rows.value(4).asCurrency().ticks(), -MaxTicks);
    EXPECT_TRUE(rows.isNull(5));
    EXPECT_EQ(rows.real(6), -1e300);
    EXPECT_EQ(text(7), u"1899-12-30"_s);
    EXPECT_FALSE(rows.isNull(8)); // empty text and Null stay apart
    EXPECT_EQ(text(8), QString());
    EXPECT_TRUE(rows.isNull(9));
    // The Memo keeps the same distinction: empty, but not Null.
    EXPECT_FALSE(rows.isNull(10));

    ASSERT_TRUE(rows.next());
    // One tick is 0.0001, the smallest amount there is; any rounding to cents on the way would
    // turn it into zero.
    EXPECT_EQ(rows.value(4).asCurrency().ticks(), 1);
    EXPECT_EQ(text(7), u"2026-12-15 23:59:59"_s);
    EXPECT_TRUE(rows.isNull(8));
    EXPECT_EQ(text(9), u"中文 compressed ABCDEFGHIJKL"_s);
    EXPECT_EQ(rows.value(11).asBytes(), QByteArray(9000, 'b'));
    EXPECT_FALSE(rows.next());
    // next() answers false at the end and on a failure alike; only error() tells the two apart.
    EXPECT_FALSE(rows.error().isError());
}

TEST_F(JetEngineTest, ManyRowsOverManyPagesAndManyColumnsStreamInOrder)
{
    // Usage maps as a bitmap in a row, and as pages of bitmaps (a large table's).
    for (const bool mapPages : {false, true}) {
        SCOPED_TRACE(mapPages ? "pages of bitmaps" : "a bitmap in a row");
        jet::Options options;
        options.usageMapPages = mapPages;
        // Made anew in each round, so the file is closed before the next round writes over it.
        db::Connection connection;
        ASSERT_FALSE(connection.openFile(write({numberedTable("Many", 20000), wideTable(120)}, options)).isError());
        db::ForwardReader rows;
        ASSERT_FALSE(rows.open(u"SELECT * FROM Many", connection).isError());
        int count = 0;
        while (rows.next()) {
            // Row n must carry the number n, which checks order and completeness together. The
            // assertion stops at the first wrong row, where a skipped or repeated page would
            // otherwise report thousands.
            ASSERT_EQ(rows.integer(0), count);
            ++count;
        }
        EXPECT_FALSE(rows.error().isError());
        EXPECT_EQ(count, 20000);
    }
    // The same two tables with the default options, for the checks on interrupting and on many
    // columns.
    db::Connection connection;
    ASSERT_FALSE(connection.openFile(write({numberedTable("Many", 20000), wideTable(120)})).isError());
    db::ForwardReader rows;
    // A pass stops when asked to, within a few hundred rows.
    ASSERT_FALSE(rows.open(u"SELECT * FROM Many", connection).isError());
    // One row is read first, so the interruption meets a pass already under way.
    ASSERT_TRUE(rows.next());
    connection.interrupt();
    int count = 0;
    while (rows.next())
        ++count;
    // An interrupted pass must end with this error; otherwise a caller would take the rows so far
    // for the whole table.
    EXPECT_EQ(rows.error().category, db::ErrorCategory::Interrupted);
    // The request need not take effect at the very next row, hence a bound and not an exact count.
    EXPECT_LT(count, 256);
    // The same reader and connection are used again: the interruption ends one pass and must not
    // carry over to the next.
    ASSERT_FALSE(rows.open(u"SELECT * FROM [Wide]", connection).isError());
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.fieldCount(), 120);
    // The last two columns are checked, the ones furthest into the row, where an error in finding
    // the cells would have added up.
    EXPECT_EQ(rows.integer(119), 119);
    EXPECT_EQ(rows.value(118).toText(), u"t118"_s);
}

TEST_F(JetEngineTest, Jet3TextsInGbkAndPasswordedOrEncodedFilesRead)
{
    jet::Options gbk;
    gbk.version = jet::Version::Jet3;
    // Jet 3 stores text in a code page, not in Unicode; 936 is GBK.
    gbk.codePage = 936;
    // openFile is given no password, here or for the second file below, and must open both all the
    // same.
    gbk.password = "老密码";
    jet::Table users{"用户",
                     {{"姓名", Type::Text, 40}, {"备注", Type::Memo}},
                     {{Value::text("张三"), Value::text(std::string(700, 'x'))}},
                     {}};
    db::Connection connection;
    ASSERT_FALSE(connection.openFile(write({users}, gbk)).isError());
    db::ForwardReader rows;
    ASSERT_FALSE(rows.open(u"SELECT * FROM [用户]", connection).isError());
    ASSERT_TRUE(rows.next()) << rows.error().jetText.toStdString();
    EXPECT_EQ(rows.value(0).toText(), u"张三"_s);
    EXPECT_EQ(rows.value(1).toText(), QString(700, u'x'));

    // Encoded pages and a password together, so the reader has to undo the encoding before any
    // page makes sense.
    jet::Options encoded;
    encoded.pageKey = 0x1234ABCD;
    encoded.password = "secret";
    db::Connection second;
    ASSERT_FALSE(second.openFile(write({typesTable()}, encoded)).isError());
    // The reader that served the first connection is opened again on the second.
    ASSERT_FALSE(rows.open(u"SELECT * FROM [类型]", second).isError());
    ASSERT_TRUE(rows.next());
    // This amount has every bit but the sign set, so a byte decoded wrongly would show.
    EXPECT_EQ(rows.value(4).asCurrency().ticks(), MaxTicks);
}

TEST_F(JetEngineTest, TheFileIsLeftUnchangedByteForByte)
{
    const QString path = write({typesTable()});
    const auto digest = [&] {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
    };
    const QByteArray before = digest();
    // Writing the same bytes back would leave the digest equal, so the time of the last change is
    // compared too.
    const QDateTime modified = QFileInfo(path).lastModified();
    {
        // The block ends the connection before the comparison, so anything written on closing
        // would count as well.
        db::Connection connection;
        ASSERT_FALSE(connection.openFile(path).isError());
        db::ForwardReader rows;
        ASSERT_FALSE(rows.open(u"SELECT * FROM [类型]", connection).isError());
        while (rows.next()) {
        }
        // A refused change must leave no trace either, so one is tried before the file is
        // compared.
        EXPECT_TRUE(connection.execute(u"DELETE FROM [类型]").isError());
    }
    EXPECT_EQ(digest(), before);
    EXPECT_EQ(QFileInfo(path).lastModified(), modified);
}

TEST_F(JetEngineTest, StatementsOtherThanAWholeTablesReadAreRefused)
{
    db::Connection connection;
    ASSERT_FALSE(connection.openFile(write({typesTable()})).isError());
    db::ForwardReader rows;
    // A column list, a condition and three kinds of change. Each is refused on opening, before any
    // row is read, and with a description to show.
    for (const QString& sql :
         {u"SELECT Flag FROM [类型]"_s, u"SELECT * FROM [类型] WHERE Small = 1"_s, u"UPDATE [类型] SET Small = 2"_s,
          u"INSERT INTO [类型] (Small) VALUES (1)"_s, u"DROP TABLE [类型]"_s}) {
        const db::DbError error = rows.open(wy::db::Sql::asWritten(sql, wy::db::Sql::Written::TestPlant{}), connection);
        EXPECT_TRUE(error.isError()) << sql.toStdString();
        EXPECT_FALSE(error.description.isEmpty());
    }
    // The form of this statement is accepted and only the table is unknown; the category lets a
    // caller tell that from a refused statement.
    EXPECT_EQ(rows.open(u"SELECT * FROM [Missing]", connection).category, db::ErrorCategory::ObjectMissing);
    // Transactions are refused as well, and a change stays refused outside a reader too.
    EXPECT_TRUE(connection.beginTrans().isError());
    EXPECT_TRUE(connection.execute(u"DELETE FROM [类型]").isError());
}

// A table's key and indexes as the catalogue reads them from its definition, on Jet 4 and Jet 3.
TEST_F(JetEngineTest, ATablesKeyAndIndexesAreReadFromItsDefinition)
{
    for (const jet::Version version : {jet::Version::Jet4, jet::Version::Jet3}) {
        SCOPED_TRACE(version == jet::Version::Jet3 ? "Jet 3" : "Jet 4");
        jet::Options options;
        options.version = version;
        // This matters to the Jet 3 round, whose Chinese names are stored in the code page; Jet 4
        // keeps names in Unicode.
        options.codePage = 936;
        // An index is given as its name, its columns, whether it is unique and whether it is the
        // primary key. The key stands second of three, so a reader that took the first index for
        // the key would fail.
        jet::Table table{"户",
                         {{"编号", jet::Type::Long}, {"名称", jet::Type::Text, 20}, {"楼", jet::Type::Text, 10}},
                         {{jet::Value::whole(1), jet::Value::text("甲"), jet::Value::text("A")}},
                         {},
                         {},
                         {{"名称楼", {"名称", "楼"}, false, false},
                          {"PrimaryKey", {"编号"}, true, true},
                          {"唯一名称", {"名称"}, true, false}}};
        const QString path = write({table}, options);
        db::Connection connection;
        ASSERT_FALSE(connection.openFile(path).isError());
        db::TableShape shape;
        ASSERT_FALSE(db::readTableShape(connection, u"户"_s, shape).isError());
        EXPECT_EQ(shape.primaryKey, QStringList{u"编号"_s});
        // The primary key is left out of this list and the others keep their order. The order of
        // the columns within 名称楼 counts too, as an index on 楼 and then 名称 would be another one.
        EXPECT_EQ(shape.indexes,
                  (QList<db::TableIndex>{{u"名称楼"_s, {u"名称"_s, u"楼"_s}, false, false},
                                         {u"唯一名称"_s, {u"名称"_s}, true, false}}));
    }
}

// What the operator reads once the file's path and the names it quotes (“…”) are taken out: the reason is
// Chinese, no English left in it.
bool saysItInChinese(const QString& description, const QString& path)
{
    // Each match ends at the nearest closing quote, so words between two quoted names are still
    // checked.
    static const QRegularExpression quoted(u"“[^”]*”"_s);
    static const QRegularExpression latin(u"[A-Za-z]"_s);
    // The path is taken out first, because its own Latin letters would fail the check. remove()
    // changes the string it is called on, hence the copy.
    return !QString(description).remove(path).remove(quoted).contains(latin);
}

TEST_F(JetEngineTest, DamagedFilesAreRefusedInChineseNamingTheFileAndTheTable)
{
    // namesTable is false for damage to the file as a whole, where there may be no table to name.
    struct Case {
        jet::Damage damage;
        bool namesTable;
    };
    for (const Case& c : {Case{jet::Damage::NotJet, false}, Case{jet::Damage::Truncated, false},
                          Case{jet::Damage::PageOutsideFile, true}, Case{jet::Damage::RowLongerThanPage, true},
                          Case{jet::Damage::ColumnCountMismatch, true}, Case{jet::Damage::DefinitionLoop, true},
                          Case{jet::Damage::LongValueLoop, true}}) {
        // Each case starts from a newly written file, so no damage carries over from the one
        // before.
        jet::Layout layout;
        const QString path = write({typesTable()}, {}, &layout);
        jet::damageFile(path.toStdString(), layout, "类型", c.damage);
        db::Connection connection;
        // Damage may show on opening the file, on opening the table or part way through its rows.
        // The first error met, at whichever step, is the one checked.
        db::DbError error = connection.openFile(path);
        if (!error.isError()) {
            db::ForwardReader rows;
            error = rows.open(u"SELECT * FROM [类型]", connection);
            // The error is tested first, so next() is not called on a reader that failed to open.
            while (!error.isError() && rows.next()) {
            }
            if (!error.isError())
                error = rows.error();
        }
        ASSERT_TRUE(error.isError()) << static_cast<int>(c.damage);
        // The path is asked for in every case but NotJet, which is held only to an error in
        // Chinese.
        if (c.damage != jet::Damage::NotJet) {
            EXPECT_TRUE(error.description.contains(path)) << error.description.toStdString();
        }
        if (c.namesTable) {
            EXPECT_TRUE(error.description.contains(u"类型"_s)) << error.description.toStdString();
        }
        EXPECT_TRUE(saysItInChinese(error.description, path)) << error.description.toStdString();
    }
}

// A file may claim more than it holds: cells naming one long value, or a
// chain looping back, would make each cell as long as the file, and the
// table many times the file. What the reader hands over stays within what
// the table really holds, and such a file is refused naming the table.
TEST_F(JetEngineTest, LongValuesAreReadOnceSoATableNeverGivesMoreThanItHolds)
{
    // 150 notes of 2500 bytes make 375000 bytes, the most that any of the cases below may hand
    // over.
    constexpr int Rows = 150;
    const std::string note(2500, 'n'); // over two pages each
    jet::Table notes{"备注", {{"Id", Type::Long}, {"Note", Type::Memo}}, {}, {}};
    for (int i = 0; i < Rows; ++i)
        notes.rows.push_back({Value::whole(i), Value::text(note)});
    struct Case {
        std::vector<jet::Damage> damages;
        bool refused;
    };
    // The undamaged file comes first and must give all its bytes, which shows that the limit is
    // exact and not merely generous. In the last case the two kinds of damage are combined in one
    // file.
    for (const Case& c :
         {Case{{}, false}, Case{{jet::Damage::LongValueShared}, true}, Case{{jet::Damage::LongValueLoop}, true},
          Case{{jet::Damage::LongValueSharedLong, jet::Damage::LongValueLoop}, true}}) {
        jet::Layout layout;
        const QString path = write({notes}, {}, &layout);
        for (const jet::Damage damage : c.damages)
            jet::damageFile(path.toStdString(), layout, "备注", damage);
        db::Connection connection;
        // The file itself must still open: damage to long values comes to light only when the
        // table is read.
        ASSERT_FALSE(connection.openFile(path).isError());
        qint64 handedOver = 0;
        db::ForwardReader rows;
        db::DbError error = rows.open(u"SELECT * FROM [备注]", connection);
        // Counted in UTF-8 bytes; the letter n takes one, so the sum compares directly with
        // note.size().
        while (!error.isError() && rows.next())
            handedOver += rows.value(1).toText().toUtf8().size();
        if (!error.isError())
            error = rows.error();
        // Holds for the refused files too: the rows given out before the error may not add up to
        // more than the table holds.
        EXPECT_LE(handedOver, qint64(Rows) * qint64(note.size())) << c.damages.size();
        ASSERT_EQ(error.isError(), c.refused) << error.description.toStdString();
        if (c.refused)
            EXPECT_TRUE(error.description.contains(u"表“备注”已损坏"_s)) << error.description.toStdString();
        else
            EXPECT_EQ(handedOver, qint64(Rows) * qint64(note.size()));
    }
}

// A table read through the engine, each value in libmdb's text of it (a
// Decimal as the Double its digits give, on both sides).
std::vector<std::vector<std::string>> engineRowsAsLibmdbText(db::Connection& connection, const QString& table)
{
    std::vector<std::vector<std::string>> out;
    db::ForwardReader rows;
    if (const db::DbError error = rows.open(u"SELECT * FROM " + wy::db::Sql::name(table), connection);
        error.isError()) {
        // Reports the error without stopping; the empty list returned then fails the caller's own
        // check.
        ADD_FAILURE() << error.jetText.toStdString();
        return out;
    }
    while (rows.next()) {
        std::vector<std::string> row;
        for (int i = 0; i < rows.fieldCount(); ++i) {
            const text::Value value = rows.value(i);
            // The type decides the text form. Null becomes an empty string for Text and Memo and
            // NULL for the rest, so a Null text and an empty one look alike here;
            // EveryTypeReadsAtItsEdgesExactlyAsWritten is what keeps them apart. The 17 digits
            // used for a Decimal are enough to tell any two Doubles apart, and libmdbRowsSorted
            // prints its Decimals the same way.
            const db::AdoType type = rows.fieldType(i).type;
            char number[64];
            if (value.isNull())
                row.emplace_back(type == db::AdoType::VarWChar || type == db::AdoType::LongVarWChar ? "" : "NULL");
            else if (type == db::AdoType::Boolean)
                row.emplace_back(value.asBool() ? "1" : "0");
            else if (type == db::AdoType::Currency)
                row.push_back(value.asCurrency().toString(4).toStdString());
            else if (type == db::AdoType::Single)
                row.emplace_back(number, std::snprintf(number, sizeof number, "%.8g", double(float(value.asDouble()))));
            else if (type == db::AdoType::Double)
                row.emplace_back(number, std::snprintf(number, sizeof number, "%.16g", value.asDouble()));
            else if (type == db::AdoType::Numeric)
                row.emplace_back(number, std::snprintf(number, sizeof number, "%.17g", value.asDouble()));
            else if (type == db::AdoType::Date)
                row.push_back(value.asDate().toString(u"yyyy-MM-dd HH:mm:ss"_s).toStdString());
            else if (type == db::AdoType::LongVarBinary)
                row.push_back(value.asBytes().toStdString());
            else
                row.push_back(value.toText().toStdString());
        }
        out.push_back(std::move(row));
    }
    // Without this, rows cut short by an error would pass for the whole table.
    if (rows.error().isError())
        ADD_FAILURE() << rows.error().jetText.toStdString();
    // Sorted as text, so 10 comes before 2: a row has to be looked up by its value, not by its
    // number as a position.
    std::sort(out.begin(), out.end());
    return out;
}

// libmdb's rows in the same order, its Decimal texts as the Doubles they read as.
std::vector<std::vector<std::string>> libmdbRowsSorted(const QString& path, const QString& table,
                                                       const std::vector<int>& decimalColumns)
{
    auto rows = libmdbRows(path.toStdString(), table.toStdString());
    for (auto& row : rows)
        for (const int column : decimalColumns) {
            // Two spellings of one number, such as 1.50 and 1.5, differ as text. Read as a Double
            // and printed again, both become 1.5.
            std::string& digits = row[std::size_t(column)];
            // Not a number: it stays as it is, to match the NULL on the engine's side.
            if (digits == "NULL")
                continue;
            double value = 0;
            // from_chars takes no notice of the locale, so the decimal mark is a point wherever
            // the test runs.
            std::from_chars(digits.data(), digits.data() + digits.size(), value);
            char number[64];
            // snprintf returns the number of characters it wrote, which serves as the length;
            // number is filled before assign copies from it.
            digits.assign(number, std::size_t(std::snprintf(number, sizeof number, "%.17g", value)));
        }
    std::sort(rows.begin(), rows.end());
    return rows;
}

TEST_F(JetEngineTest, RowsJetMovedReadAsLibmdbReadsThemWithTheirLongValues)
{
    const QString path = write({editedTable(), movedOnTable()});
    db::Connection connection;
    ASSERT_FALSE(connection.openFile(path).isError());
    // A row moved on from where it went, reached over two pointers, is the row as last written.
    const auto movedOn = engineRowsAsLibmdbText(connection, u"移动"_s);
    // The count is checked first, as two lists that were both empty would compare equal.
    ASSERT_EQ(movedOn.size(), 30u);
    EXPECT_EQ(movedOn, libmdbRowsSorted(path, u"移动"_s, {}));
    // A value spelled out here would show a mistake that both readers made alike. The row numbered
    // 0 sorts first, so its position is known.
    EXPECT_EQ(movedOn[0][4], "0" + std::string(250, 'O'));
    const auto read = engineRowsAsLibmdbText(connection, u"收费"_s);
    ASSERT_EQ(read.size(), 60u);
    // Columns 4, 5 and 6 hold the Decimals, which libmdb's side turns into the Double's text.
    EXPECT_EQ(read, libmdbRowsSorted(path, u"收费"_s, {4, 5, 6}));
    // Every value of a moved row, its long Memo too, and the Decimals' scales.
    const auto row = [&](const std::string& n) {
        // Finds a row by its first column, since the sorting by text has put 3 after 29. The
        // number must be one the table holds, as the row found is used without a check.
        return *std::find_if(read.begin(), read.end(), [&](const auto& r) { return r[0] == n; });
    };
    EXPECT_EQ(row("3")[9], "再改 " + std::string(9000, 'z'));
    EXPECT_EQ(row("3")[4], "100.47");
    // The largest Currency amount, kept to its last digit through the move.
    EXPECT_EQ(row("0")[2], "922337203685477.5807");
    EXPECT_EQ(row("0")[5], "1");
    EXPECT_EQ(row("0")[9], "后2 " + std::string(300, 'x'));
}

TEST_F(JetEngineTest, CatalogueRowsMovedByTheColumnsPropertiesOpen)
{
    // Enough tables to fill the catalogue's page before Access adds the properties.
    std::vector<jet::Table> tables;
    // Each table has a required column and two that allow empty text, so each brings properties of
    // its own to the catalogue.
    for (int i = 0; i < 90; ++i)
        tables.push_back({"表" + std::to_string(i),
                          {{"Id", Type::Long, 0, true}, {"名称", Type::Text, 40}, {"备注", Type::Memo}},
                          {{Value::whole(i), Value::text("t"), Value::text("")}},
                          {}});
    db::Connection connection;
    const db::DbError opened = connection.openFile(write(tables));
    ASSERT_FALSE(opened.isError()) << opened.jetText.toStdString();
    QStringList names;
    ASSERT_FALSE(db::readTableNames(connection, names).isError());
    // A catalogue row lost in the move, or counted at both its old and its new place, would change
    // this number.
    EXPECT_EQ(names.size(), 90);
    QList<db::ColumnDescription> columns;
    // The last table written, so its entry lies behind those of the 89 others.
    ASSERT_FALSE(db::readColumnDescriptions(connection, u"表89"_s, columns).isError());
    ASSERT_EQ(columns.size(), 3);
    EXPECT_FALSE(columns[0].nullable); // Required
    EXPECT_TRUE(columns[1].nullable);  // AllowZeroLength only
    EXPECT_EQ(engineRowsAsLibmdbText(connection, u"表89"_s), (std::vector<std::vector<std::string>>{{"89", "t", ""}}));
}

TEST_F(JetEngineTest, ATimeRoundingUpToMidnightIsTheNextDaysStart)
{
    jet::Table days{"Days", {{"Day", Type::DateTime}}, {}, {}};
    // A day has 86400 seconds, so 0.6 / 86400 is 0.6 of a second: 23:59:59.6 rounds up to midnight
    // and has to carry into the day, the month and the year. In the third case the serial is
    // negative and its fraction grows with the time of day, so subtracting moves the time forward,
    // from 1899-12-29 to day zero.
    for (const double serial : {jet::serialOf(2020, 2, 28, 23, 59, 59) + 0.9999 / 86400, // a leap day next
                                jet::serialOf(2020, 12, 31, 23, 59, 59) + 0.6 / 86400,
                                jet::serialOf(1899, 12, 29, 23, 59, 59) - 0.6 / 86400, // before 1899-12-30
                                jet::serialOf(1899, 12, 30, 23, 59, 59) + 0.6 / 86400})
        days.rows.push_back({Value::date(serial)});
    db::Connection connection;
    ASSERT_FALSE(connection.openFile(write({days})).isError());
    db::ForwardReader rows;
    ASSERT_FALSE(rows.open(u"SELECT * FROM Days", connection).isError());
    QStringList read;
    while (rows.next())
        read << QString::fromUtf8(rows.utf8(0));
    // Dates without a time, so each is exactly midnight; a carry that was missed would show the
    // old day or a time after it.
    EXPECT_EQ(read, (QStringList{u"2020-02-29"_s, u"2021-01-01"_s, u"1899-12-30"_s, u"1899-12-31"_s}));
}

TEST_F(JetEngineTest, Jet3RowsOfManyBytesReadAsLibmdbReadsThem)
{
    jet::Options gbk;
    gbk.version = jet::Version::Jet3;
    gbk.codePage = 936;
    std::string chinese;
    // The 120 characters take 240 bytes in GBK, within the column's 255, though this string holds
    // them as 360 bytes of UTF-8.
    for (int i = 0; i < 60; ++i)
        chinese += "收费";
    jet::Table wide{"宽行", {{"N", Type::Long}, {"Name", Type::Text, 255}, {"Note", Type::Memo}}, {}, {}};
    // Adds the columns T0 to T11 after the first three, and as many empty rows, which are filled
    // below once all the columns are there.
    for (int i = 0; i < 12; ++i) {
        wide.columns.push_back({"T" + std::to_string(i), Type::Text, 255});
        wide.rows.push_back({});
    }
    // Rows of a few bytes up to past 1024: each crosses another 256.
    for (int i = 0; i < 12; ++i) {
        jet::Row& row = wide.rows[std::size_t(i)];
        // The Memo grows by 50 with each row, from 100 characters in row 0 to 650 in row 11.
        row = {Value::whole(i), Value::text(chinese), Value::text(std::string(100 + 50 * i, 'm'))};
        // Row i fills T0 to Ti and leaves the rest Null. Row 0 has a single empty text, while row
        // 11 has twelve of 110 to 121 characters, 1386 in all. Each column has its own letter, a
        // to l, so a cell read from the wrong place shows at once.
        for (int t = 0; t < 12; ++t)
            row.push_back(t <= i ? Value::text(std::string(std::size_t(10 * i + t), 'a' + char(t))) : Value::null());
    }
    const QString path = write({wide}, gbk);
    ScopedEnvironment environment;
    // libmdb takes the character set of Jet 3 text from this variable, so it must be set before
    // libmdbRowsSorted reads the file. The engine reads such text without it, as the test of GBK
    // texts above shows.
    environment.set("MDB_JET3_CHARSET", "GBK");
    db::Connection connection;
    ASSERT_FALSE(connection.openFile(path).isError());
    const auto read = engineRowsAsLibmdbText(connection, u"宽行"_s);
    ASSERT_EQ(read.size(), 12u);
    EXPECT_EQ(read, libmdbRowsSorted(path, u"宽行"_s, {}));
}

} // namespace
} // namespace wy::test
