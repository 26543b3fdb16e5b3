#pragma once
// The fee rows' change stamps as tests look at them: the counter, a row's
// stamp, every row with its stamp, and a set taken back to before the stamps.
#include "platform/db/row_pass.h"
#include "support/first_value.h"
#include "support/written_test_plant.h"

#include <QMap>
#include <gtest/gtest.h>

namespace wy::test {

// The last stamp given.
inline long long stampCounter(db::Connection& connection)
{
    return firstValue(connection, u"SELECT FLastStamp FROM IC交费变更"_s).toLongLong();
}

// The row's stamp; -1 when there is no such row.
inline long long rowStamp(db::Connection& connection, int period, const QString& code)
{
    const QString stamp = firstValue(connection,
                                     u"SELECT FStamp FROM IC交费 WHERE FPeriod = "_s + QString::number(period)
                                         + u" AND 用户编号 = '"_s + code + u'\'');
    return stamp == u"<no row>"_s ? -1 : stamp.toLongLong();
}

// A fee row's values but its stamp, and its stamp.
struct StampedRow {
    QString values;
    long long stamp = 0;
    bool operator==(const StampedRow&) const = default;
};

// Every row of IC交费, by "用户编号/FPeriod".
inline QMap<QString, StampedRow> everyFeeRow(db::Connection& connection)
{
    db::Recordset rows;
    EXPECT_FALSE(rows.open(u"SELECT * FROM IC交费", connection).isError());
    QMap<QString, StampedRow> byKey;
    for (; !rows.eof(); wy::db::nextRow(rows)) {
        StampedRow row;
        for (int i = 0; i < rows.fieldCount(); ++i) {
            if (rows.field(i).name() == u"FStamp"_s)
                row.stamp = rows.value(i).asInteger();
            else
                row.values += rows.value(i).toText() + u'|';
        }
        byKey.insert(rows.value(u"用户编号"_s).toText() + u'/' + rows.value(u"FPeriod"_s).toText(), row);
    }
    return byKey;
}

// Takes the set at path back to before the stamps (version 5): the triggers
// and the counter dropped, and the column by the data layer as a fee item's,
// its views made again around it.
inline void dropFeeRowStamps(const QString& path)
{
    db::Connection native(db::nativeSqlite());
    ASSERT_FALSE(native.openFile(path).isError());
    for (const QString& sql : {u"DROP TRIGGER IC交费_新增盖戳"_s, u"DROP TRIGGER IC交费_修改盖戳"_s,
                               u"DROP TABLE IC交费变更"_s, u"PRAGMA user_version = 5"_s})
        ASSERT_FALSE(native.execute(db::Sql::asWritten(sql, db::Sql::Written::TestPlant{})).isError())
            << sql.toStdString();
    db::Connection access;
    ASSERT_FALSE(access.openFile(path).isError());
    ASSERT_FALSE(access.execute(u"ALTER TABLE IC交费 DROP COLUMN FStamp").isError());
}

} // namespace wy::test
