#pragma once
// A list of numbered rows the way the list windows read theirs: a file whose
// table t holds n = 1..rows with s = 'r' || n, made in SQLite's own words, and
// a paged list over it in the order of n, bound to a grid of two columns. A
// fixture takes it on as a base.
#include "lists/paged_list.h"
#include "platform/db/connection.h"
#include "support/written_test_plant.h"
#include "widgets/grid_view.h"
#include "widgets/recordset_table_model.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <vector>

namespace wy::widgets {

using namespace Qt::StringLiterals;

struct NumberedList {
    void open(int rows)
    {
        const QString path = dir.filePath(u"numbered.ZQ"_s);
        ASSERT_FALSE(db::Connection::createFile(path).isError());
        db::Connection setup{db::nativeSqlite()};
        ASSERT_FALSE(setup.openFile(path).isError());
        ASSERT_FALSE(setup.execute(u"CREATE TABLE t (n INTEGER, s TEXT)").isError());
        ASSERT_FALSE(
            setup
                .execute(db::Sql::asWritten(u"WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c "
                                            "WHERE i < %1) INSERT INTO t SELECT i, 'r' || i FROM c"_s.arg(rows),
                                            db::Sql::Written::TestPlant{}))
                .isError());
        ASSERT_FALSE(conn.openFile(path).isError());
        const db::DbError opened =
            lists::openPagedList(rs, wy::db::Sql(u"SELECT n, s FROM t ORDER BY n"), conn, db::LockType::Optimistic);
        ASSERT_FALSE(opened.isError()) << qPrintable(opened.description);
        model.setColumns(std::vector<lists::GridColumn>(2));
        model.setRecordset(&rs);
        view.setModel(&model);
        view.resize(300, 200);
    }

    QTemporaryDir dir;
    db::Connection conn;
    db::Recordset rs;
    RecordsetTableModel model;
    GridView view;
};

} // namespace wy::widgets
