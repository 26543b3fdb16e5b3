#pragma once
// A program folder with POS_CONFIG.ZQ and account-set files made from the
// template, for the database tool and its operations; every message box is
// answered through the seam.
#include "platform/db/connection.h"
#include "startup/pos_config_fixture.h"
#include "support/db_worker.h"
#include "support/template_account_set.h"
#include "unpacked_backup.h"
#include <QDir>
#include <QProcess>
#include <memory>

namespace wy::accountsets::testing {

using namespace Qt::StringLiterals;

class DbToolTest : public startup::testing::ProgramFolderWithPosConfig {
protected:
    QString path(const QString& name) const { return QDir(programFolder.path()).filePath(name); }

    // An account set from the template, with one extra table the tests read
    // to tell files apart: ledger, ten rows summing to 1000.
    // A template set whose marker is its set number (MMAisSet.FAisNo), with
    // the tables the database layer's worker writes (ledger, counter) unless
    // it is to be restored: a restore takes no table the program does not make.
    void makeAccountSet(const QString& name, int marker = 0, bool workerTables = true)
    {
        QStringList statements = {u"UPDATE MMAisSet SET FAisNo = %1"_s.arg(marker)};
        if (workerTables)
            statements << u"CREATE TABLE ledger (id INTEGER PRIMARY KEY, n LONG)"_s
                       << u"CREATE TABLE counter (n LONG)"_s << u"INSERT INTO counter VALUES (%1)"_s.arg(marker);
        for (int id = 0; workerTables && id < 10; ++id)
            statements << u"INSERT INTO ledger VALUES (%1, 100)"_s.arg(id);
        db::Connection connection(db::nativeSqlite());
        ASSERT_NO_FATAL_FAILURE(wy::test::makeTemplateSet(path(name), connection, statements));
    }

    // A template set, enabled at period 202612, holding one area: what the
    // backup's and the restore's tests tell apart from the set changed.
    void makeSetWithAnArea(const QString& name) const
    {
        db::Connection access;
        ASSERT_NO_FATAL_FAILURE(wy::test::makeTemplateSet(
            path(name), access,
            {u"INSERT INTO MM区域 (FFlag, 区号, 名称) VALUES ('Y', '01', '东区')"_s,
             u"UPDATE MMAisSet SET FInitFlag = -1, FCurrPeriod = 202612, FPeriodsPerYear = 12, "
             "FCurrYear = 2026, FCurrBeginDate = #2026-12-01#"_s}));
    }

    // The first value of a query on a database file of the folder.
    QString valueIn(const QString& name, const QString& sql) const { return wy::test::valueInFile(path(name), sql); }
    // The same of the set a backup of the folder holds, unpacked beside it.
    QString valueInBackup(const QString& name, const QString& sql) const
    {
        const QString unpacked = unpackedBeside(path(name));
        return unpacked.isEmpty() ? u"no backup"_s : wy::test::valueInFile(unpacked, sql);
    }

    QString posSet(const QString& column) const
    {
        return valueIn(u"POS_CONFIG.ZQ"_s, u"SELECT %1 FROM MMPosSet"_s.arg(column));
    }

    // The database layer tests' worker on a file of the folder.
    std::unique_ptr<QProcess> startWorker(const char* mode, const QString& name, int number) const
    {
        return wy::test::startDbWorker(mode, path(name), number);
    }
};

} // namespace wy::accountsets::testing
