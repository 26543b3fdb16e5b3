#include "platform/db/recordset.h"

#include "db_test_support.h"
#include "platform/db/engine/sql_dialect.h"
#include "platform/text/currency.h"
#include "support/first_value.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace wy::db {
namespace {

using text::Value;

class RecordsetOnMemory : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_OK(conn.openInMemory());
        for (const char* sql : {
                 "CREATE TABLE 行 (n LONG, 名称 TEXT(10) COLLATE NOCASE, 金额 CURRENCY REAL DEFAULT 0, "
                 "日期 DATETIME, 状态 YESNO NOT NULL DEFAULT 0, 图 LONGBINARY, 备注 MEMO TEXT DEFAULT '无')",
                 "INSERT INTO 行 (n, 名称, 金额, 日期, 状态) VALUES (1, 'a', 1.25, '2024-01-31', -1)",
                 "INSERT INTO 行 (n, 名称, 金额, 日期, 状态) VALUES (2, 'b', 2, '2024-02-29 08:30:00', 0)",
                 "INSERT INTO 行 (n, 名称) VALUES (3, 'c')",
                 "INSERT INTO 行 (n, 名称) VALUES (4, 'd')",
                 "INSERT INTO 行 (n, 名称) VALUES (5, 'e')",
             }) {
            ASSERT_OK(conn.execute(QString::fromUtf8(sql)));
        }
    }

    QString column(const QString& sql)
    {
        Recordset rs;
        EXPECT_OK(rs.open(sql, conn));
        QStringList values;
        for (; !rs.eof(); rs.moveNext())
            values << (rs.value(0).isNull() ? u"NULL"_s : rs.value(0).toText());
        return values.join(QLatin1Char(','));
    }

    // n of the current row, or "BOF"/"EOF".
    static QString where(const Recordset& rs)
    {
        if (rs.bof())
            return u"BOF"_s;
        if (rs.eof())
            return u"EOF"_s;
        return rs.value(0).toText();
    }

    Connection conn{nativeSqlite()};
};

struct MoveCase {
    const char* name;
    std::function<void(Recordset&)> moves;
    const char* expected;
};

class RecordsetMoves : public RecordsetOnMemory, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(RecordsetMoves, EndWhereAdoEnds)
{
    Recordset rs;
    ASSERT_OK(rs.open(u"SELECT n FROM 行 ORDER BY n"_s, conn));
    GetParam().moves(rs);
    EXPECT_EQ(where(rs), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, RecordsetMoves,
                         ::testing::Values(MoveCase{"OpenOnFirst", [](Recordset&) {}, "1"},
                                           MoveCase{"NextTwice",
                                                    [](Recordset& rs) {
                                                        rs.moveNext();
                                                        rs.moveNext();
                                                    },
                                                    "3"},
                                           MoveCase{"LastThenNext",
                                                    [](Recordset& rs) {
                                                        rs.moveLast();
                                                        rs.moveNext();
                                                    },
                                                    "EOF"},
                                           MoveCase{"PastEofStays",
                                                    [](Recordset& rs) {
                                                        rs.moveLast();
                                                        rs.move(3);
                                                        rs.moveNext();
                                                    },
                                                    "EOF"},
                                           MoveCase{"BackFromEof",
                                                    [](Recordset& rs) {
                                                        rs.move(9);
                                                        rs.movePrevious();
                                                    },
                                                    "5"},
                                           MoveCase{"BeforeFirst", [](Recordset& rs) { rs.movePrevious(); }, "BOF"},
                                           MoveCase{"ForwardFromBof",
                                                    [](Recordset& rs) {
                                                        rs.movePrevious();
                                                        rs.move(2);
                                                    },
                                                    "2"},
                                           MoveCase{"NegativeMove",
                                                    [](Recordset& rs) {
                                                        rs.moveLast();
                                                        rs.move(-3);
                                                    },
                                                    "2"},
                                           MoveCase{"NegativePastStart",
                                                    [](Recordset& rs) {
                                                        rs.move(2);
                                                        rs.move(-5);
                                                    },
                                                    "BOF"},
                                           MoveCase{"FromBookmark",
                                                    [](Recordset& rs) {
                                                        rs.moveNext();
                                                        const Bookmark second = rs.bookmark();
                                                        rs.moveLast();
                                                        rs.move(-1, second);
                                                    },
                                                    "1"},
                                           MoveCase{"FromBookmarkPastEnd",
                                                    [](Recordset& rs) {
                                                        rs.move(4, rs.bookmark());
                                                        rs.move(1, rs.bookmark());
                                                    },
                                                    "EOF"}),
                         [](const ::testing::TestParamInfo<MoveCase>& info) { return info.param.name; });

TEST_F(RecordsetOnMemory, AnEmptyRecordsetIsAtBothEnds)
{
    Recordset rs;
    ASSERT_OK(rs.open(u"SELECT n FROM 行 WHERE 1=0"_s, conn));
    EXPECT_TRUE(rs.bof());
    EXPECT_TRUE(rs.eof());
    rs.moveFirst();
    rs.moveLast();
    EXPECT_TRUE(rs.bof() && rs.eof());
    EXPECT_EQ(rs.recordCount(), 0);
    EXPECT_FALSE(rs.bookmark().isValid());
    EXPECT_TRUE(rs.value(0).isEmpty());
    EXPECT_EQ(rs.fieldCount(), 1);
}

TEST_F(RecordsetOnMemory, NotifiesEveryChangeOfTheCurrentRow)
{
    Recordset rs;
    ASSERT_OK(rs.open(u"行"_s, conn, CursorType::Dynamic, LockType::Optimistic));
    int notified = 0;
    QObject::connect(&rs, &Recordset::currentRowChanged, [&] { ++notified; });
    rs.moveNext();
    rs.moveLast();
    rs.move(-2);
    EXPECT_EQ(notified, 3);
    ASSERT_OK(rs.find(u"名称='a'"_s));
    EXPECT_OK(rs.find(u"名称='none'"_s));
    EXPECT_EQ(notified, 5);
    EXPECT_TRUE(rs.find(u"名称='x"_s).isError());
    EXPECT_EQ(notified, 5) << "a malformed criterion does not move";
    ASSERT_OK(rs.setBookmark(rs.clone()->bookmark()));
    ASSERT_OK(rs.requery());
    EXPECT_EQ(notified, 7);
    ASSERT_OK(rs.addNew());
    rs.cancelUpdate();
    EXPECT_EQ(notified, 9);
    ASSERT_OK(rs.deleteCurrent());
    EXPECT_EQ(notified, 10);
    ASSERT_OK(rs.setValue(u"名称"_s, Value("x")));
    ASSERT_OK(rs.update());
    EXPECT_EQ(notified, 10) << "a saved edit leaves the current row where it is";
}

TEST_F(RecordsetOnMemory, ReadsRowsByPlaceWithoutMovingAndNamesTheRowsThatChange)
{
    Recordset rs;
    ASSERT_OK(rs.open(u"行"_s, conn, CursorType::Dynamic, LockType::Optimistic));
    ASSERT_OK(rs.moveNext());
    EXPECT_EQ(rs.valueAt(4, 1).toText(), "e");
    EXPECT_TRUE(rs.valueAt(5, 1).isEmpty());
    EXPECT_TRUE(rs.valueAt(-1, 0).isEmpty());
    EXPECT_EQ(rs.currentPosition(), 1) << "reading by place leaves the cursor";
    EXPECT_EQ(rs.value(1).toText(), "b");
    EXPECT_EQ(rs.positionOf(rs.bookmarkAt(3)), 3);
    EXPECT_EQ(rs.positionOf(Bookmark()), -1);

    std::vector<QString> events;
    QObject::connect(&rs, &Recordset::rowsReset, [&] { events.push_back("reset"); });
    QObject::connect(&rs, &Recordset::rowInserted, [&](long long p) { events.push_back("+" + QString::number(p)); });
    QObject::connect(&rs, &Recordset::rowRemoved, [&](long long p) { events.push_back("-" + QString::number(p)); });
    QObject::connect(&rs, &Recordset::rowUpdated, [&](long long p) { events.push_back("*" + QString::number(p)); });
    ASSERT_OK(rs.setValue(1, Value("bb")));
    ASSERT_OK(rs.update());
    EXPECT_EQ(rs.valueAt(1, 1).toText(), "bb");
    ASSERT_OK(rs.addNew());
    ASSERT_OK(rs.setValue(0, Value(6)));
    ASSERT_OK(rs.update());
    EXPECT_EQ(rs.currentPosition(), 5);
    ASSERT_OK(rs.setBookmark(rs.bookmarkAt(0)));
    ASSERT_OK(rs.deleteCurrent());
    ASSERT_OK(rs.requery());
    rs.close();
    EXPECT_EQ(events, (std::vector<QString>{"*1", "+5", "-0", "reset", "reset"}));
    EXPECT_EQ(rs.currentPosition(), -1);
}

TEST_F(RecordsetOnMemory, ClonesShareTheRowsButNotThePosition)
{
    Recordset rs;
    ASSERT_OK(rs.open(u"SELECT n FROM 行 ORDER BY n"_s, conn));
    rs.moveLast();
    const auto clone = rs.clone();
    EXPECT_EQ(where(*clone), "1");
    clone->moveNext();
    EXPECT_EQ(where(rs), "5");
    EXPECT_EQ(clone->recordCount(), 5);
    // Bookmarks of one cursor name the same rows in the other.
    ASSERT_OK(rs.setBookmark(clone->bookmark()));
    EXPECT_EQ(where(rs), "2");
    EXPECT_TRUE(rs.bookmark() == clone->bookmark());
    clone->moveNext();
    EXPECT_FALSE(rs.bookmark() == clone->bookmark());

    Recordset other;
    ASSERT_OK(other.open(u"SELECT n FROM 行 WHERE n > 10"_s, conn));
    EXPECT_TRUE(other.setBookmark(rs.bookmark()).isError());
    EXPECT_TRUE(rs.setBookmark(Bookmark()).isError());
}

TEST_F(RecordsetOnMemory, FindStartsAtTheCurrentRowAndEndsAtEof)
{
    Recordset rs;
    ASSERT_OK(rs.open(u"SELECT n, 名称 FROM 行 ORDER BY n"_s, conn));
    ASSERT_OK(rs.find(u"n >= 1"_s));
    EXPECT_EQ(where(rs), "1") << "the current row itself is searched";
    rs.moveNext();
    ASSERT_OK(rs.find(u"名称 <> 'B'"_s));
    EXPECT_EQ(where(rs), "3");
    ASSERT_OK(rs.find(u"名称 = 'a'"_s));
    EXPECT_TRUE(rs.eof());
    rs.moveFirst();
    ASSERT_OK(rs.find(u"名称"_s, FindOp::Equal, Value("O'Neil")));
    EXPECT_TRUE(rs.eof());
    rs.moveFirst();
    ASSERT_OK(rs.find(u"N"_s, FindOp::Greater, Value(3)));
    EXPECT_EQ(where(rs), "4");
    EXPECT_EQ(rs.find(u"无此列='x'"_s).category, ErrorCategory::Parameter);
    EXPECT_EQ(rs.find(u"n='x'"_s).category, ErrorCategory::Type);
    EXPECT_EQ(where(rs), "4");
}

TEST_F(RecordsetOnMemory, FieldsCarryTheDeclaredTypesAndTypedValues)
{
    ASSERT_OK(conn.execute(u"UPDATE 行 SET 图 = x'00010203040506070809' WHERE n = 1"_s));
    Recordset rs;
    ASSERT_OK(rs.open(u"SELECT n, 名称, 金额, 日期, 状态, 图, 备注 FROM 行 ORDER BY n"_s, conn));
    const AdoType types[] = {AdoType::Integer, AdoType::VarWChar,      AdoType::Currency,    AdoType::Date,
                             AdoType::Boolean, AdoType::LongVarBinary, AdoType::LongVarWChar};
    for (int i = 0; i < rs.fieldCount(); ++i)
        EXPECT_EQ(rs.field(i).type(), types[i]) << rs.field(i).name().toStdString();
    EXPECT_EQ(rs.field(u"名称"_s).definedSize(), 10);

    EXPECT_EQ(rs.value(0), Value(1));
    EXPECT_EQ(rs.value(2), Value(*text::Currency::parse(u"1.25"_s)));
    EXPECT_EQ(rs.value(3), Value(QDateTime(QDate(2024, 1, 31), QTime(0, 0))));
    EXPECT_EQ(rs.value(4), Value(true));
    EXPECT_EQ(rs.value(5), Value(QByteArray::fromHex("00010203040506070809")));
    EXPECT_EQ(rs.value(6), Value("无"));
    rs.moveNext();
    EXPECT_EQ(rs.value(2), Value(text::Currency::fromInteger(2)));
    EXPECT_EQ(rs.value(3), Value(QDateTime(QDate(2024, 2, 29), QTime(8, 30))));
    EXPECT_EQ(rs.value(4), Value(false));
    EXPECT_TRUE(rs.value(5).isNull());
    EXPECT_TRUE(rs.field(u"无此列"_s).value().isEmpty());
    EXPECT_FALSE(rs.field(u"无此列"_s).isValid());
    EXPECT_EQ(rs.field(u"名称"_s).index(), 1);
}

TEST_F(RecordsetOnMemory, ExpressionColumnsTakeTheTypeOfTheirFirstValue)
{
    Recordset rs;
    ASSERT_OK(rs.open(u"SELECT CASE WHEN n > 1 THEN n * 2 END AS 整数, n / 2.0 AS 小数, "
                      "名称 || '!' AS 文字, NULL AS 空, count(*) OVER () AS 计数 FROM 行 ORDER BY n"_s,
                      conn));
    EXPECT_EQ(rs.field(0).type(), AdoType::Integer);
    EXPECT_EQ(rs.field(1).type(), AdoType::Double);
    EXPECT_EQ(rs.field(2).type(), AdoType::VarWChar);
    EXPECT_EQ(rs.field(3).type(), AdoType::VarWChar);
    EXPECT_EQ(rs.field(4).type(), AdoType::Integer);
    EXPECT_TRUE(rs.value(0).isNull());
    EXPECT_EQ(rs.value(1), Value(0.5));
}

TEST_F(RecordsetOnMemory, ATableOpenedByNameWritesOnlyTheChangedFields)
{
    Recordset rs;
    ASSERT_OK(rs.open(u"[行]"_s, conn, CursorType::Dynamic, LockType::Optimistic));
    EXPECT_EQ(rs.fieldCount(), 7) << "the rowid is hidden";
    ASSERT_OK(rs.find(u"n=2"_s));
    // Another workstation changes a field this recordset does not write.
    ASSERT_OK(conn.execute(u"UPDATE 行 SET 备注='别处改' WHERE n=2"_s));
    ASSERT_OK(rs.setValue(u"金额"_s, Value("3.5")));
    ASSERT_OK(rs.setValue(u"日期"_s, Value(QDateTime(QDate(2024, 5, 1), QTime(0, 0)))));
    ASSERT_OK(rs.setValue(u"状态"_s, Value(true)));
    EXPECT_EQ(rs.editMode(), EditMode::InProgress);
    EXPECT_EQ(rs.value(u"金额"_s), Value(*text::Currency::parse(u"3.5"_s)));
    ASSERT_OK(rs.update());
    EXPECT_EQ(rs.editMode(), EditMode::None);
    EXPECT_EQ(column(u"SELECT typeof(金额) || ' ' || 金额 || ' ' || 日期 || ' ' || 状态 || ' ' || 备注 "
                     "FROM 行 WHERE n=2"_s),
              "real 3.5 2024-05-01 -1 别处改");
    EXPECT_EQ(rs.value(u"状态"_s), Value(true));
    EXPECT_EQ(rs.value(u"备注"_s), Value("无")) << "the snapshot keeps what it read";
}

TEST_F(RecordsetOnMemory, AddNewInsertsTheFieldsSetAndLeavesTheRestToTheirDefaults)
{
    Recordset rs;
    ASSERT_OK(rs.open(u"行"_s, conn, CursorType::Dynamic, LockType::Pessimistic));
    ASSERT_OK(rs.addNew());
    EXPECT_EQ(rs.editMode(), EditMode::Add);
    EXPECT_FALSE(rs.eof());
    EXPECT_FALSE(rs.bookmark().isValid());
    ASSERT_OK(rs.setValue(u"n"_s, Value(6)));
    EXPECT_TRUE(rs.value(u"名称"_s).isNull());
    ASSERT_OK(rs.update());
    EXPECT_EQ(rs.recordCount(), 6);
    EXPECT_EQ(rs.value(u"n"_s), Value(6));
    EXPECT_EQ(column(u"SELECT (金额 = 0) || ' ' || 状态 || ' ' || 备注 FROM 行 WHERE n=6"_s), "1 0 无");
    // The new row knows its rowid: it can be written again.
    ASSERT_OK(rs.setValue(u"名称"_s, Value("f")));
    ASSERT_OK(rs.update());
    EXPECT_EQ(column(u"SELECT 名称 FROM 行 WHERE n=6"_s), "f");
    rs.moveLast();
    EXPECT_EQ(where(rs), "6");
}

TEST_F(RecordsetOnMemory, CancelUpdateDropsThePendingEditAndMovingAwaySavesIt)
{
    Recordset rs;
    ASSERT_OK(rs.open(u"行"_s, conn, CursorType::Static, LockType::Optimistic));
    ASSERT_OK(rs.setValue(u"名称"_s, Value("z")));
    rs.cancelUpdate();
    EXPECT_EQ(rs.value(u"名称"_s), Value("a"));
    ASSERT_OK(rs.setValue(u"名称"_s, Value("z")));
    ASSERT_OK(rs.moveNext());
    EXPECT_EQ(rs.editMode(), EditMode::None);
    ASSERT_OK(rs.movePrevious());
    EXPECT_EQ(rs.value(u"名称"_s), Value("z"));
    rs.moveLast();
    ASSERT_OK(rs.addNew());
    rs.cancelUpdate();
    EXPECT_EQ(where(rs), "5");
    EXPECT_EQ(column(u"SELECT group_concat(名称) FROM 行"_s), "z,b,c,d,e");
}

TEST_F(RecordsetOnMemory, AMoveThatCannotSaveTheEditStaysOnTheRow)
{
    ASSERT_OK(conn.execute(u"CREATE TABLE 键 (k TEXT(4) PRIMARY KEY, v LONG)"_s));
    ASSERT_OK(conn.execute(u"INSERT INTO 键 VALUES ('a', 1)"_s));
    ASSERT_OK(conn.execute(u"INSERT INTO 键 VALUES ('b', 2)"_s));
    Recordset rs;
    ASSERT_OK(rs.open(u"键"_s, conn, CursorType::Static, LockType::Optimistic));
    ASSERT_OK(rs.moveNext());
    ASSERT_OK(rs.setValue(u"k"_s, Value("a")));
    EXPECT_EQ(rs.moveFirst().category, ErrorCategory::KeyViolation);
    EXPECT_EQ(rs.editMode(), EditMode::InProgress);
    EXPECT_EQ(rs.value(u"v"_s), Value(2));
    rs.cancelUpdate();
    EXPECT_EQ(column(u"SELECT group_concat(k) FROM 键"_s), "a,b");
}

TEST_F(RecordsetOnMemory, AFailedUpdateKeepsTheEditAndTheRow)
{
    ASSERT_OK(conn.execute(u"CREATE TABLE 键 (k TEXT(4) PRIMARY KEY, v LONG)"_s));
    ASSERT_OK(conn.execute(u"INSERT INTO 键 VALUES ('a', 1)"_s));
    ASSERT_OK(conn.execute(u"INSERT INTO 键 VALUES ('b', 2)"_s));
    Recordset rs;
    ASSERT_OK(rs.open(u"键"_s, conn, CursorType::Static, LockType::Optimistic));
    rs.moveNext();
    ASSERT_OK(rs.setValue(u"k"_s, Value("a")));
    EXPECT_EQ(rs.update().category, ErrorCategory::KeyViolation);
    EXPECT_EQ(rs.editMode(), EditMode::InProgress);
    rs.cancelUpdate();
    EXPECT_EQ(rs.value(u"k"_s), Value("b"));

    // A row another workstation deleted cannot be updated.
    ASSERT_OK(conn.execute(u"DELETE FROM 键 WHERE k='b'"_s));
    ASSERT_OK(rs.setValue(u"v"_s, Value(3)));
    const DbError gone = rs.update();
    EXPECT_EQ(gone.category, ErrorCategory::RowChanged) << gone.description.toStdString();
    EXPECT_EQ(gone.number, -2147217864);
    EXPECT_EQ(column(u"SELECT count(*) FROM 键"_s), "1");
}

// Names holding "]" are written with it doubled, in the statements the
// recordset builds and in the statements the program writes.
TEST(RecordsetNames, AClosingBracketInANameStaysInTheName)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"names.ZQ"_s);
    ASSERT_OK(Connection::createFile(path));
    {
        Connection native(nativeSqlite());
        ASSERT_OK(native.openFile(path));
        ASSERT_OK(native.execute(u"CREATE TABLE \"帐]表\" (\"键]\" TEXT(4) PRIMARY KEY, \"a]b\" LONG)"_s));
    }
    Connection conn;
    ASSERT_OK(conn.openFile(path));
    ASSERT_OK(conn.execute(u"INSERT INTO [帐]]表] ([键]]], [a]]b]) VALUES ('k', 1)"_s));
    Recordset rs;
    ASSERT_OK(rs.open(u"SELECT * FROM [帐]]表]"_s, conn, CursorType::Keyset, LockType::Optimistic));
    EXPECT_EQ(rs.field(1).name(), "a]b");
    ASSERT_OK(rs.setValue(u"a]b"_s, Value(2)));
    ASSERT_OK(rs.update());
    ASSERT_OK(rs.addNew());
    ASSERT_OK(rs.setValue(u"键]"_s, Value("m")));
    ASSERT_OK(rs.setValue(u"a]b"_s, Value(3)));
    ASSERT_OK(rs.update());
    ASSERT_OK(rs.moveFirst());
    ASSERT_OK(rs.find(u"[键]]]='k'"_s));
    ASSERT_OK(rs.deleteCurrent());
    Recordset check;
    ASSERT_OK(check.open(u"SELECT [键]]] & [a]]b] FROM [帐]]表]"_s, conn));
    EXPECT_EQ(check.value(0), Value("m3"));
}

// Optimistic lock: two workstations read the same row; the second update
// finds the row changed, keeps its edit pending and writes nothing.
TEST(RecordsetOptimisticLock, TheSecondOfTwoConnectionsGetsTheConflict)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"shared.ZQ"_s);
    ASSERT_OK(Connection::createFile(path));
    {
        Connection native(nativeSqlite());
        ASSERT_OK(native.openFile(path));
        ASSERT_OK(
            native.execute(u"CREATE TABLE 帐 (k TEXT(4) PRIMARY KEY, n LONG, memo TEXT(20), d DATETIME, t TEXT(9) "
                           "COLLATE NOCASE)"_s));
    }
    Connection first;
    Connection second;
    ASSERT_OK(first.openFile(path));
    ASSERT_OK(second.openFile(path));
    ASSERT_OK(first.execute(u"INSERT INTO 帐 VALUES ('a', 10, Null, #2024-05-01#, 'abc')"_s));

    struct Case {
        const char* column;
        Value mine;
        Value theirs;
    };
    const Case cases[] = {
        {"n", Value(11), Value(12)},
        {"memo", Value("我的"), Value("别人的")}, // read as Null
        {"d", Value(QDateTime(QDate(2024, 6, 1), QTime(0, 0))), Value(QDateTime(QDate(2024, 7, 1), QTime(0, 0)))},
        {"t", Value("mine"), Value("ABC")}, // only the letter case changed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        const QString column = QString::fromLatin1(c.column);
        Recordset mine;
        Recordset theirs;
        ASSERT_OK(mine.open(u"SELECT * FROM 帐"_s, first, CursorType::Keyset, LockType::Optimistic));
        ASSERT_OK(theirs.open(u"SELECT * FROM 帐"_s, second, CursorType::Keyset, LockType::Optimistic));
        ASSERT_OK(theirs.setValue(column, c.theirs));
        ASSERT_OK(theirs.update());
        ASSERT_OK(mine.setValue(column, c.mine));
        const DbError conflict = mine.update();
        EXPECT_EQ(conflict.category, ErrorCategory::RowChanged);
        EXPECT_EQ(conflict.number, -2147217864);
        EXPECT_EQ(mine.editMode(), EditMode::InProgress);
        EXPECT_EQ(mine.value(column), c.mine);
        // The other's change stands; after a requery the same edit goes through.
        mine.cancelUpdate();
        ASSERT_OK(mine.requery());
        EXPECT_EQ(mine.value(column), c.theirs);
        ASSERT_OK(mine.setValue(column, c.mine));
        ASSERT_OK(mine.update());
        // A second update of the same row compares with what this recordset wrote.
        ASSERT_OK(mine.setValue(column, c.theirs));
        ASSERT_OK(mine.update());
    }

    // Columns the update does not write are not compared: a change to another
    // column of the row is kept and does not block this one.
    Recordset mine;
    ASSERT_OK(mine.open(u"帐"_s, first, CursorType::Keyset, LockType::Optimistic));
    ASSERT_OK(second.execute(u"UPDATE 帐 SET memo = 'x'"_s));
    ASSERT_OK(mine.setValue(u"n"_s, Value(99)));
    ASSERT_OK(mine.update());
    Recordset check;
    ASSERT_OK(check.open(u"SELECT n & memo FROM 帐"_s, second));
    EXPECT_EQ(check.value(0), Value("99x"));
}

// A delete checks the row as an update does: a row another workstation
// changed meanwhile, if only in the letter case of a text, is not deleted.
TEST(RecordsetOptimisticLock, ADeleteOfARowChangedMeanwhileIsAConflict)
{
    for (const bool access : {true, false}) {
        SCOPED_TRACE(access ? "Access SQL" : "SQLite SQL");
        QTemporaryDir dir;
        const QString path = dir.filePath(u"shared.ZQ"_s);
        ASSERT_OK(Connection::createFile(path));
        {
            Connection native(nativeSqlite());
            ASSERT_OK(native.openFile(path));
            ASSERT_OK(native.execute(u"CREATE TABLE 帐 (k LONG PRIMARY KEY, t TEXT(9) COLLATE NOCASE)"_s));
            ASSERT_OK(native.execute(u"INSERT INTO 帐 VALUES (1, 'abc')"_s));
        }
        const ConnectionOptions options = access ? ConnectionOptions{} : nativeSqlite();
        Connection first(options);
        Connection second(options);
        ASSERT_OK(first.openFile(path));
        ASSERT_OK(second.openFile(path));
        Recordset mine;
        ASSERT_OK(mine.open(u"帐"_s, first, CursorType::Keyset, LockType::Optimistic));
        ASSERT_OK(second.execute(u"UPDATE 帐 SET t = 'ABC'"_s));
        EXPECT_EQ(mine.deleteCurrent().category, ErrorCategory::RowChanged);
        EXPECT_EQ(wy::test::firstValue(second, u"SELECT t FROM 帐"_s), "ABC");
        ASSERT_OK(mine.requery());
        ASSERT_OK(mine.deleteCurrent());
        EXPECT_EQ(wy::test::firstValue(second, u"SELECT count(*) FROM 帐"_s), "0");
    }
}

TEST_F(RecordsetOnMemory, DeleteRemovesTheRowAndMovesToTheNext)
{
    Recordset rs;
    ASSERT_OK(rs.open(u"行"_s, conn, CursorType::Keyset, LockType::Optimistic));
    rs.move(1);
    const Bookmark second = rs.bookmark();
    ASSERT_OK(rs.deleteCurrent());
    EXPECT_EQ(where(rs), "3");
    EXPECT_EQ(rs.recordCount(), 4);
    EXPECT_TRUE(rs.setBookmark(second).isError());
    rs.moveLast();
    ASSERT_OK(rs.deleteCurrent());
    EXPECT_TRUE(rs.eof());
    EXPECT_EQ(column(u"SELECT group_concat(n) FROM 行"_s), "1,3,4");
}

TEST_F(RecordsetOnMemory, WritesNeedAWritableRecordset)
{
    Recordset readOnly;
    ASSERT_OK(readOnly.open(u"行"_s, conn));
    EXPECT_TRUE(readOnly.setValue(0, Value(9)).isError());
    EXPECT_TRUE(readOnly.addNew().isError());
    Recordset statement;
    ASSERT_OK(statement.open(u"SELECT * FROM 行"_s, conn, CursorType::Static, LockType::Optimistic));
    EXPECT_TRUE(statement.setValue(0, Value(9)).isError()) << "plain statements are not updatable";
    Recordset table;
    ASSERT_OK(table.open(u"行"_s, conn, CursorType::Static, LockType::Optimistic));
    table.moveLast();
    table.moveNext();
    EXPECT_TRUE(table.setValue(0, Value(9)).isError()) << "no current row at EOF";
    EXPECT_EQ(table.setValue(u"无此列"_s, Value(9)).category, ErrorCategory::Parameter);
}

TEST_F(RecordsetOnMemory, WritesFollowTheCallersTransaction)
{
    Recordset rs;
    ASSERT_OK(rs.open(u"行"_s, conn, CursorType::Keyset, LockType::Pessimistic));
    ASSERT_OK(conn.beginTrans());
    ASSERT_OK(rs.setValue(u"名称"_s, Value("甲")));
    ASSERT_OK(rs.update());
    EXPECT_EQ(column(u"SELECT 名称 FROM 行 WHERE n=1"_s), "甲");
    ASSERT_OK(conn.rollbackTrans());
    EXPECT_EQ(column(u"SELECT 名称 FROM 行 WHERE n=1"_s), "a");
}

TEST_F(RecordsetOnMemory, RequeryReadsTheRowsAgainFromTheFirst)
{
    Recordset rs;
    ASSERT_OK(rs.open(u"SELECT n FROM 行 WHERE n > 3 ORDER BY n"_s, conn));
    rs.moveLast();
    ASSERT_OK(conn.execute(u"INSERT INTO 行 (n) VALUES (9)"_s));
    EXPECT_EQ(rs.recordCount(), 2);
    ASSERT_OK(rs.requery());
    EXPECT_EQ(rs.recordCount(), 3);
    EXPECT_EQ(where(rs), "4");
}

TEST_F(RecordsetOnMemory, OpenAndCloseStates)
{
    Recordset rs;
    EXPECT_EQ(rs.state(), ObjectState::Closed);
    EXPECT_EQ(rs.recordCount(), -1);
    EXPECT_EQ(rs.open(u"SELECT * FROM 无此表"_s, conn).category, ErrorCategory::ObjectMissing);
    EXPECT_EQ(rs.state(), ObjectState::Closed);
    // A statement without rows runs and leaves the recordset closed.
    ASSERT_OK(rs.open(u"UPDATE 行 SET 名称='x' WHERE n=5"_s, conn));
    EXPECT_EQ(rs.state(), ObjectState::Closed);
    EXPECT_EQ(column(u"SELECT 名称 FROM 行 WHERE n=5"_s), "x");
    ASSERT_OK(rs.open(u"行"_s, conn, CursorType::ForwardOnly, LockType::ReadOnly));
    EXPECT_EQ(rs.cursorType(), CursorType::ForwardOnly);
    EXPECT_EQ(rs.state(), ObjectState::Open);
    rs.close();
    EXPECT_EQ(rs.state(), ObjectState::Closed);
    EXPECT_EQ(rs.clone(), nullptr);
    Connection closed;
    EXPECT_TRUE(rs.open(u"行"_s, closed).isError());
}

TEST(RecordsetRead, LeavesNoLockBehind)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"a.ZQ"_s);
    ASSERT_OK(Connection::createFile(path));
    Connection reader(nativeSqlite());
    Connection writer(nativeSqlite());
    writer.setBusyTimeout(200);
    ASSERT_OK(reader.openFile(path));
    ASSERT_OK(writer.openFile(path));
    ASSERT_OK(writer.execute(u"CREATE TABLE t (n LONG)"_s));
    ASSERT_OK(writer.beginTrans());
    for (int i = 0; i < 300; ++i)
        ASSERT_OK(writer.execute(u"INSERT INTO t VALUES (%1)"_s.arg(i)));
    ASSERT_OK(writer.commitTrans());
    Recordset rs;
    ASSERT_OK(rs.open(u"SELECT n FROM t"_s, reader));
    ASSERT_OK(writer.beginTrans());
    ASSERT_OK(writer.execute(u"DELETE FROM t"_s));
    EXPECT_OK(writer.commitTrans());
    EXPECT_EQ(rs.recordCount(), 300);
}

// A dialect that rewrites two statements as the Access dialect would: an
// updatable SELECT over a view-like source with its key as a hidden column,
// and a statement with a setup step and a type for an expression column.
class ScriptedDialect : public SqlDialect {
public:
    static inline int translations = 0;

    DbError attach(EngineConnection& db) override { return passThrough_->attach(db); }
    bool translate(EngineConnection& db, const std::string& sql, const TranslateOptions& options,
                   TranslatedStatement& out, DbError& error) override
    {
        ++translations;
        out = TranslatedStatement{};
        if (sql == "SELECT 名称 FROM 视图" && options.updatable) {
            out.main = "SELECT 名称, n FROM 行";
            out.updateTarget = UpdateTarget{"行", {"n"}, 1};
        } else if (sql == "记录") {
            out.setup = {"CREATE TEMP TABLE IF NOT EXISTS 日志 (x LONG)", "INSERT INTO 日志 VALUES (1)"};
            out.main = "SELECT count(*) AS c, 1 AS k FROM 日志";
            out.columnTypes = {ColumnType{AdoType::Double, 8}, std::nullopt};
        } else {
            return passThrough_->translate(db, sql, options, out, error);
        }
        return true;
    }
    long long changes(EngineConnection& db) override { return passThrough_->changes(db); }
    std::string exactTextCondition(const std::string& quotedColumn) const override
    {
        return passThrough_->exactTextCondition(quotedColumn);
    }

private:
    std::unique_ptr<SqlDialect> passThrough_ = makePassThroughDialect();
};

std::unique_ptr<SqlDialect> makeScriptedDialect()
{
    return std::make_unique<ScriptedDialect>();
}

TEST(RecordsetDialect, TakesHiddenKeysAndTypesFromTheTranslation)
{
    Connection conn(ConnectionOptions{&makeScriptedDialect});
    ASSERT_OK(conn.openInMemory());
    ASSERT_OK(conn.execute(u"CREATE TABLE 行 (n LONG PRIMARY KEY, 名称 TEXT(10))"_s));
    ASSERT_OK(conn.execute(u"INSERT INTO 行 VALUES (1, 'a')"_s));
    ASSERT_OK(conn.execute(u"INSERT INTO 行 VALUES (2, 'b')"_s));

    Recordset rs;
    ASSERT_OK(rs.open(u"SELECT 名称 FROM 视图"_s, conn, CursorType::Dynamic, LockType::Optimistic));
    EXPECT_EQ(rs.fieldCount(), 1);
    rs.moveNext();
    ASSERT_OK(rs.setValue(0, Value("乙")));
    ASSERT_OK(rs.update());
    Recordset check;
    ASSERT_OK(check.open(u"SELECT group_concat(名称) FROM 行"_s, conn));
    EXPECT_EQ(check.value(0), Value("a,乙"));

    Recordset logged;
    ASSERT_OK(logged.open(u"记录"_s, conn));
    EXPECT_EQ(logged.field(0).type(), AdoType::Double);
    EXPECT_EQ(logged.value(0), Value(1.0));
    EXPECT_EQ(logged.field(1).type(), AdoType::Integer);
    ASSERT_OK(logged.requery());
    EXPECT_EQ(logged.value(0), Value(2.0)) << "requery runs the setup again";
}

TEST(RecordsetDialect, TranslationsAreKeptWhileTheSchemaStays)
{
    Connection conn(ConnectionOptions{&makeScriptedDialect});
    ASSERT_OK(conn.openInMemory());
    ASSERT_OK(conn.execute(u"CREATE TABLE t (n LONG)"_s));
    const int before = ScriptedDialect::translations;
    for (int i = 0; i < 3; ++i)
        ASSERT_OK(conn.execute(u"INSERT INTO t VALUES (1)"_s));
    EXPECT_EQ(ScriptedDialect::translations - before, 1);
    ASSERT_OK(conn.execute(u"CREATE TABLE u (n LONG)"_s));
    ASSERT_OK(conn.execute(u"INSERT INTO t VALUES (1)"_s));
    EXPECT_EQ(ScriptedDialect::translations - before, 3);
}

} // namespace
} // namespace wy::db
