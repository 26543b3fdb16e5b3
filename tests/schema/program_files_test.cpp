/*
 * Creates account-set and workstation files in temporary folders, opens them again through the
 * database layer and compares what they hold. The DemoAccountSet tests share one demo set built
 * under a fixed clock; each opens its own connection to it and only reads. The ProgramFiles tests
 * each take a fresh folder, and most of them compare digests or folder listings around a repeated
 * creation. The creating calls return a QString that is empty on success, so a refusal is tested
 * by expecting a non-empty one.
 */
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/row_pass.h"
#include "platform/text/clock.h"
#include "schema/account_set_template.h"
#include "schema/demo_account_set.h"
#include "schema/program_files.h"
#include "schema/statement_runner.h"
#include "services/scrambler.h"
#include "session/operator_password.h"
#include "support/written_test_plant.h"

#include "platform/db/db_test_support.h"
#include "services/text_helpers.h"
#include "support/first_value.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <map>

namespace wy::schema {
namespace {

using namespace Qt::StringLiterals;

// Two equal digests stand for byte-for-byte equal files, so a rewrite that changed even one byte
// shows up. File times are not part of it.
QByteArray digest(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// Building the set is done once for the suite and its outcome kept in static members. A test added
// here must leave the data alone, because the tests after it open the same file.
class DemoAccountSet : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The demo's periods follow the clock: with 15 June 2024 the set's current period is
        // 202406, the number the queries below ask for. Without the fixed time those expectations
        // would depend on the day of the run.
        text::Clock::setFixed(QDateTime(QDate(2024, 6, 15), QTime(9, 30)));
        folder_ = new QTemporaryDir;
        // The result is only stored here; SetUp asserts on it, so a failed creation fails each
        // test of the suite with its message.
        failure_ = createDemoAccountSet(folder_->filePath(u"DEMO.ZQ"_s));
        // The clock is shared by the whole process, so the fixed time must not outlast the
        // creation.
        text::Clock::reset();
    }
    // Deleting the QTemporaryDir removes the folder. The connections are gone by then, since each
    // belongs to a fixture object that is destroyed at the end of its test.
    static void TearDownTestSuite() { delete folder_; }

    void SetUp() override
    {
        // This comes before the opening: a fatal failure in SetUp ends it and the test body is
        // skipped, so no test runs on a half-made set.
        ASSERT_EQ(failure_, QString());
        ASSERT_EQ(openDatabase(connection_, folder_->filePath(u"DEMO.ZQ"_s)), QString());
    }

    db::Connection connection_;

private:
    static inline QTemporaryDir* folder_ = nullptr;
    static inline QString failure_;
};

TEST_F(DemoAccountSet, HoldsTheOfficeItDescribes)
{
    // Each pair is a query and the text its first value must have. Yes/No columns are compared
    // with -1, the stored form of true, and period 202406 is the month of the fixed clock.
    const std::pair<const char*, const char*> checks[] = {
        {"SELECT count(*) FROM MM区域 WHERE FFlag='Y'", "2"},
        {"SELECT count(*) FROM MM楼座", "6"},
        {"SELECT count(*) FROM MMHouseType WHERE 原单价1 > 0", "3"},
        {"SELECT count(*) FROM MM用户 WHERE 注销日期 Is Null", "300"},
        {"SELECT count(*) FROM MM收费项目 WHERE 状态=-1", "8"},
        {"SELECT count(*) FROM GY_SYSTEM WHERE 权限 LIKE '%SERVER=T%'", "2"},
        {"SELECT count(*) FROM GY_QT", "2"},
        {"SELECT FCurrPeriod & '|' & FStartPeriod & '|' & FPeriodsPerYear & '|' & FFileName FROM MMAisSet",
         "202406|202406|12|DEMO.ZQ"},
        {"SELECT count(*) FROM MMAisSet WHERE FInitFlag=-1", "1"},
        {"SELECT count(*) FROM IC交费 WHERE FPeriod=202406", "300"},
        {"SELECT count(*) FROM IC分摊费用 WHERE FPeriod=202406", "6"},
        {"SELECT count(*) FROM MMFieldInfo WHERE Table_Name='交费' AND FSerial BETWEEN 101 AND 199", "8"},
        {"SELECT count(*) FROM 交费 WHERE 期间=202406 AND [02]>=[01] AND [04] Is Not Null AND 用户类型 Is Not Null",
         "300"},
        {"SELECT count(*) FROM 用户 WHERE 期间=202406", "300"},
        {"SELECT count(*) FROM DBUser", "1"},
        {"SELECT count(*) FROM OUTINI WHERE ID BETWEEN 400 AND 403 AND Node='方案' AND Example <> ''", "4"},
    };
    // EXPECT rather than ASSERT lets the remaining checks run after a mismatch, and the query is
    // printed to tell which one failed.
    for (const auto& [sql, expected] : checks)
        EXPECT_EQ(test::firstValue(connection_, QString::fromUtf8(sql)), QString::fromUtf8(expected)) << sql;
}

// Each item's expressions are tried over the fee views as the fee-item list
// tries them when it saves an item.
TEST_F(DemoAccountSet, FeeItemExpressionsRunOverTheFeeView)
{
    db::Recordset items;
    // The loop reads by position: column 0 is the value expression and column 1 the carry-forward.
    // Changing the select list means changing those numbers.
    ASSERT_FALSE(items.open(u"SELECT 取值, 结转 FROM MM收费项目 ORDER BY 计算顺序", connection_).isError());
    int tried = 0;
    for (; !items.eof(); wy::db::nextRow(items))
        for (int column : {0, 1})
            if (const QString expression = items.value(column).toText(); !expression.isEmpty()) {
                // The expression is put in a WHERE clause, so [单价1]*4 becomes SELECT * FROM 交费
                // WHERE [单价1]*4=0. Opening that fails on a syntax error or an unknown column,
                // whatever rows it would give.
                db::Recordset check;
                const db::DbError error =
                    check.open(wy::db::Sql::asWritten(u"SELECT * FROM 交费 WHERE "_s + expression + u"=0"_s,
                                                      wy::db::Sql::Written::TestPlant{}),
                               connection_);
                EXPECT_FALSE(error.isError()) << expression.toStdString() << ": " << error.description.toStdString();
                ++tried;
            }
    // The exact count keeps the test from passing when the items carry no expressions and the loop
    // has nothing to try.
    EXPECT_EQ(tried, 5); // four values and one carry-forward
}

// The demo's reports (menu and navigation screen) name only columns their
// table has.
TEST_F(DemoAccountSet, ReportsNameColumnsOfTheirTable)
{
    db::Recordset rows;
    const db::DbError opened = rows.open(u"SELECT ID, Node, Example, HZField_Name FROM OUTINI WHERE ID = 110 OR ID "
                                         u"BETWEEN 120 AND 121 OR ID BETWEEN 400 AND 403 ORDER BY ID",
                                         connection_);
    ASSERT_FALSE(opened.isError()) << opened.jetText.toStdString();
    // Table names and fields are collected first and joined afterwards. The rows are sorted by ID
    // alone, so the 表 row of a report may come after its 条件 and 输出 rows.
    std::map<int, QString> tables;
    std::vector<std::pair<int, QString>> fields;
    for (; !rows.eof(); wy::db::nextRow(rows)) {
        const int id = int(rows.value(0).asInteger());
        if (rows.value(1).toText() == u"表"_s)
            tables[id] = rows.value(2).toText();
        else if (rows.value(1).toText() == u"条件"_s || rows.value(1).toText() == u"输出"_s)
            fields.emplace_back(id, rows.value(3).toText());
    }
    // One table for each requested ID: 110, then 120 and 121, then 400 to 403, which makes 1 + 2 +
    // 4 = 7.
    EXPECT_EQ(tables.size(), 7u);
    // A lower bound is enough here; it only makes sure that the loop below has real work.
    EXPECT_GT(fields.size(), 40u);
    for (const auto& [id, field] : fields) {
        // The brackets make the field a name even where it starts with a digit, as a fee code such
        // as 05 does.
        const QString sql = u"SELECT ["_s + field + u"] FROM ["_s + tables[id] + u"]"_s;
        db::Recordset column;
        EXPECT_FALSE(column.open(wy::db::Sql::asWritten(sql, wy::db::Sql::Written::TestPlant{}), connection_).isError())
            << id << ": " << sql.toStdString();
    }
}

// Every stored report heads the late fee 违约金, as the fee windows and the bill do.
TEST_F(DemoAccountSet, ReportsHeadTheLateFeeAsTheWindowsDo)
{
    // The first count takes the output rows for the late fee, the second those of them that are
    // also headed 违约金. Equal counts mean that no such row has another heading.
    EXPECT_EQ(
        test::firstValue(connection_, u"SELECT Count(*) FROM OUTINI WHERE Node='输出' AND HZField_Name='滞纳金'"_s),
        test::firstValue(
            connection_,
            u"SELECT Count(*) FROM OUTINI WHERE Node='输出' AND HZField_Name='滞纳金' AND Example='违约金'"_s));
}

TEST_F(DemoAccountSet, OperatorsLogInWithTheirPasswordsAndAdminWithNone)
{
    for (const DemoOperator& op : kDemoOperators) {
        // The stored password is fetched by operator number. Latin-1 is enough for it, as
        // libsodium's password strings are plain ASCII.
        const QByteArray stored = test::firstValue(connection_,
                                                   u"SELECT 登录密码 FROM GY_SYSTEM WHERE FNO='"_s
                                                       + services::FixQuote(QString::fromUtf16(op.no)) + u'\'')
                                      .toLatin1();
        const QByteArray password = QString::fromUtf16(op.password).toUtf8();
        // The hash is salted, so the stored text cannot be compared with a newly made one.
        // Verification reads salt and cost from the stored string and returns 0 on a match.
        EXPECT_EQ(crypto_pwhash_str_verify(stored.constData(), password.constData(), password.size()), 0);
    }
    // ADMIN is kept in DBUser, not with the operators, and its stored value is compared directly
    // with the mark for an empty password.
    EXPECT_EQ(test::firstValue(connection_, u"SELECT FUserPassword FROM DBUser WHERE FUserName='ADMIN'"_s),
              session::emptyPasswordMark());
}

TEST(ProgramFiles, FirstRunCreatesPosConfigNamingTheDemoAndLaterRunsChangeNothing)
{
    QTemporaryDir folder;
    const QString posConfig = folder.filePath(u"POS_CONFIG.ZQ"_s);
    const QString demo = folder.filePath(u"DEMO.ZQ"_s);
    ASSERT_EQ(createFirstRunFiles(folder.path()), QString());
    {
        // The inner block closes the connection before the digests are taken, so they see the file
        // with nobody holding it open.
        db::Connection connection;
        ASSERT_EQ(openDatabase(connection, posConfig), QString());
        // One row is read as a single text with bars between the fields. The expected
        // 01|DEMO.ZQ||- has an empty data path and a dash where the password is Null; any stored
        // password would give an x.
        EXPECT_EQ(test::firstValue(connection,
                                   u"SELECT FPosNo & '|' & FSQL_Database & '|' & FDataPath & '|' & "
                                   u"IIF(ISNULL(FDBMan_Password),'-','x') FROM MMPosSet"_s),
                  u"01|DEMO.ZQ||-"_s);
        EXPECT_EQ(test::firstValue(connection, u"SELECT count(*) FROM MMPosSet"_s), u"1"_s);
        // The demo's company, as the navigation screen and the about box name it.
        EXPECT_EQ(services::UnscrambleText(test::firstValue(connection, u"SELECT FCorpName FROM MMOemSet"_s),
                                           services::UnscramblingKey.exponent, services::UnscramblingKey.modulus),
                  u"阳光物业管理有限公司"_s);
        EXPECT_EQ(test::firstValue(connection, u"SELECT count(*) FROM MMOemSet WHERE FProductName Is Null"_s), u"1"_s);
    }
    // Both digests belong to the state after the first run; the second run must succeed and leave
    // both as they are.
    const QByteArray posBefore = digest(posConfig), demoBefore = digest(demo);
    ASSERT_EQ(createFirstRunFiles(folder.path()), QString());
    EXPECT_EQ(digest(posConfig), posBefore);
    EXPECT_EQ(digest(demo), demoBefore);
    // QDir lists by name by default, so the order is fixed. The exact list also shows that no
    // journal or temporary file stays behind.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).join(u' '), u"DEMO.ZQ POS_CONFIG.ZQ"_s);
}

// The demo set is made afresh only while the workstation still names it.
TEST(ProgramFiles, ADeletedDemoSetComesBackOnlyWhileTheSettingsNameIt)
{
    QTemporaryDir folder;
    const QString posConfig = folder.filePath(u"POS_CONFIG.ZQ"_s);
    const QString demo = folder.filePath(u"DEMO.ZQ"_s);
    ASSERT_EQ(createFirstRunFiles(folder.path()), QString());
    // The workstation file must survive the return of the demo unchanged, so its digest is kept
    // from before the removal.
    const QByteArray posBefore = digest(posConfig);
    ASSERT_TRUE(QFile::remove(demo));
    ASSERT_EQ(createFirstRunFiles(folder.path()), QString());
    EXPECT_TRUE(QFile::exists(demo));
    EXPECT_EQ(digest(posConfig), posBefore);

    ASSERT_TRUE(QFile::remove(demo));
    {
        // The change is made in a block of its own so that the connection is closed before
        // createFirstRunFiles looks at the file again.
        db::Connection connection;
        ASSERT_EQ(openDatabase(connection, posConfig), QString());
        ASSERT_FALSE(connection.execute(u"UPDATE MMPosSet SET FSQL_Database = 'OFFICE.ZQ'").isError());
    }
    ASSERT_EQ(createFirstRunFiles(folder.path()), QString());
    EXPECT_FALSE(QFile::exists(demo)) << "the office's own set is named: no demo is made";
}

TEST(ProgramFiles, AnExistingFileIsNeverReplaced)
{
    QTemporaryDir folder;
    const QString demo = folder.filePath(u"DEMO.ZQ"_s);
    {
        // The file is plain text and not a database, so its mere presence has to stop the
        // creation, not its contents.
        QFile own(demo);
        ASSERT_TRUE(own.open(QIODevice::WriteOnly));
        own.write("the operator's own account set");
    }
    const QByteArray before = digest(demo);
    // Both direct creators must report a refusal. The first-run call below differs: it leaves the
    // existing file alone and still succeeds.
    EXPECT_NE(createAccountSetTemplate(demo), QString());
    EXPECT_NE(createDemoAccountSet(demo), QString());
    EXPECT_EQ(createFirstRunFiles(folder.path()), QString()); // writes POS_CONFIG.ZQ only
    EXPECT_EQ(digest(demo), before);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).join(u' '), u"DEMO.ZQ POS_CONFIG.ZQ"_s);
}

TEST(ProgramFiles, TemplateCarriesItsSchemaVersion)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(u"T.ZQ"_s);
    ASSERT_EQ(createAccountSetTemplate(path), QString());
    db::Connection connection(db::nativeSqlite());
    ASSERT_EQ(openDatabase(connection, path), QString());
    EXPECT_EQ(test::firstValue(connection, u"PRAGMA user_version"_s), QString::number(kTemplateSchemaVersion));
}

} // namespace
} // namespace wy::schema
