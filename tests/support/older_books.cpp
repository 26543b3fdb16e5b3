/*
 * Turns an account set into older books in place, over one connection and by plain SQL run
 * statement by statement. The first statement to fail ends the work, and its text and error come
 * back; nothing here undoes the statements before it. Views go first, then triggers and tables are
 * changed, and last columns are dropped and new views made.
 */
#include "support/older_books.h"

#include "platform/db/connection.h"
#include "platform/db/database_catalogue.h"
#include "platform/db/sql_literal.h"
#include "support/written_test_plant.h"

using namespace Qt::StringLiterals;

namespace wy::test {

QString makeOlderBooks(const QString& path)
{
    db::Connection books(db::nativeSqlite());
    if (const db::DbError error = books.openFile(path); error.isError())
        return error.description;
    // Splits at every semicolon, even one inside quotes, so no literal or trigger body in a script
    // may hold one. An empty result means that all statements ran.
    const auto run = [&](const QString& script) {
        for (const QString& statement : script.split(u';', Qt::SkipEmptyParts))
            if (!statement.trimmed().isEmpty())
                if (const db::DbError error =
                        books.execute(db::Sql::asWritten(statement, db::Sql::Written::TestPlant{}));
                    error.isError())
                    return statement.trimmed() + u": "_s + error.description;
        return QString();
    };
    // The program's views go first: they read what the older form lacks.
    QStringList views;
    if (const db::DbError error = db::readViewNames(books, views); error.isError())
        return error.description;
    for (const QString& view : views)
        if (QString failure = run(u"DROP VIEW "_s + db::bracketedName(view)); !failure.isEmpty())
            return failure;
    // SQLite cannot drop a table's primary key, so the counter is copied to a keyless table that
    // then takes its name. Rows with rowid 7 and 14 get B-7 and B-14; the others keep NULL.
    if (QString failure = run(uR"(
        PRAGMA user_version = 0;
        DROP TRIGGER IC交费_新增盖戳;
        DROP TRIGGER IC交费_修改盖戳;
        DROP TABLE IC交费变更;
        CREATE TABLE 单据编号旧 (FBillLastNo LONG);
        INSERT INTO 单据编号旧 SELECT FBillLastNo FROM MM单据编号;
        DROP TABLE MM单据编号;
        ALTER TABLE 单据编号旧 RENAME TO MM单据编号;
        UPDATE MMEmployee SET 登录密码 = 'MTIzKzQ1Ng';
        UPDATE DBUser SET FUserPassword = 'OTk5';
        CREATE TABLE 导入用户 (编号 TEXT(16) COLLATE NOCASE, 名称 TEXT(32) COLLATE NOCASE, 欠款 CURRENCY REAL,
                               登记 DATETIME, PRIMARY KEY (编号));
        CREATE INDEX 导入用户名称 ON 导入用户 (名称, 登记);
        INSERT INTO 导入用户 VALUES ('0001', '张三', 1234.5678, '1898-07-01 08:09:10'), ('0002', NULL, -0.0001, NULL);
        ALTER TABLE MM用户 ADD COLUMN 车位号 TEXT(10) COLLATE NOCASE;
        UPDATE MM用户 SET 车位号 = 'B-' || rowid WHERE rowid % 7 = 0
    )"_s);
        !failure.isEmpty())
        return failure;
    // SQLite refuses to drop a column that a trigger or view still names, so this follows their
    // removal.
    return run(u"ALTER TABLE IC交费 DROP COLUMN FStamp; ALTER TABLE IC交费 DROP COLUMN FCalculated; "
               "CREATE VIEW 欠费清单 AS SELECT 用户编号 FROM IC交费 WHERE FFlag <> 'Y'; "
               "CREATE VIEW GY_SYSTEM AS SELECT * FROM MMEmployee WHERE 工作 = '系统操作员'"_s);
}

} // namespace wy::test
