/*
 * Fills an open database with generated areas, buildings, householders and fee rows until its
 * householder table reaches the number asked for. growOffice prepares its five inserts once and
 * runs them through runPrepared, an area's and a building's rows before the householders in them.
 * Failures are gtest fatal assertions, which is why both functions return void.
 */
#pragma once
// The demo office grown to more householders: estates of ten buildings, each
// of two units of ten floors with five households a floor, all 普通住宅 of
// 90 m², each with its fee row of the period, its readings entered. Their
// codes (area, building, unit, floor, room) sort after the demo's own.
#include "platform/db/connection.h"
#include "platform/db/prepared_statement.h"
#include "platform/db/recordset.h"

#include <QString>
#include <gtest/gtest.h>

#include <vector>

namespace wy::test {

// Binds the values from index 0 in the order of the statement's question marks. A failed assertion
// returns from this function alone, so the caller's loops go on in a test already marked as
// failed.
inline void runPrepared(db::PreparedStatement& statement, const std::vector<text::Value>& values)
{
    for (int i = 0; i < int(values.size()); ++i)
        ASSERT_FALSE(statement.bind(i, values[size_t(i)]).isError());
    const db::DbError error = statement.execute();
    ASSERT_FALSE(error.isError()) << qPrintable(error.description);
}

// Adds householders until the set holds so many, in one transaction.
inline void growOffice(db::Connection& connection, int period, int householders)
{
    using namespace Qt::StringLiterals;
    db::Recordset count;
    ASSERT_FALSE(count.open(u"SELECT Count(*) FROM MM用户", connection).isError());
    // Rows already there count towards the goal: with 40 present and 1000 asked for, 960 are
    // added.
    int added = int(count.value(0).asInteger());
    count.close();
    ASSERT_FALSE(connection.beginTrans().isError());
    db::PreparedStatement area, building, householder, feeRow, buildingRow;
    ASSERT_FALSE(
        connection.prepare(u"INSERT INTO MM区域 (FFlag,区号,名称,地址,概况,备注) VALUES ('Y',?,?,'','','')", area)
            .isError());
    // The 9000 is 2 units × 10 floors × 5 households × 90 m², so it changes with the loop bounds
    // below.
    ASSERT_FALSE(connection
                     .prepare(u"INSERT INTO MM楼座 (FFlag,楼号,名称,区号,层数,单元数,建筑面积,概况,备注,"
                              "FHouseTypeNo) VALUES ('Y',?,?,?,10,2,9000,'','','')",
                              building)
                     .isError());
    ASSERT_FALSE(connection
                     .prepare(u"INSERT INTO MM用户 (用户编号,用户名称,通讯地址,区号,楼号,楼层,单元,建筑面积,"
                              "联系电话,FHouseTypeNo,房型,概况,立户日期,备注,制单人) VALUES "
                              "(?,?,?,?,?,?,?,90,'','01','两室一厅','','2020-01-01','','ADMIN')",
                              householder)
                     .isError());
    ASSERT_FALSE(
        connection
            .prepare(u"INSERT INTO IC交费 (FPeriod,用户编号,[01],[02],[04],[06]) VALUES (?,?,100,110,50,0)", feeRow)
            .isError());
    ASSERT_FALSE(
        connection.prepare(u"INSERT INTO IC分摊费用 (FPeriod,区号,楼号) VALUES (?,?,?)", buildingRow).isError());
    // One area holds up to 1000 households (10 × 2 × 10 × 5). Its code keeps two digits while a is
    // below 100, that is for 97 areas.
    for (int a = 3; added < householders; ++a) {
        const QString areaCode = QString::number(a).rightJustified(2, u'0');
        runPrepared(area, {areaCode, u"小区"_s + areaCode});
        for (int b = 1; b <= 10 && added < householders; ++b) {
            const QString buildingCode = QString::number(b).rightJustified(2, u'0');
            runPrepared(building, {buildingCode, buildingCode + u"号楼"_s, areaCode});
            runPrepared(buildingRow, {period, areaCode, buildingCode});
            for (int unit = 1; unit <= 2; ++unit)
                for (int floor = 1; floor <= 10; ++floor)
                    for (int room = 1; room <= 5 && added < householders; ++room, ++added) {
                        // Area 3, building 1, unit 2, floor 10, room 5 gives 030121005.
                        const QString number = areaCode + buildingCode + QString::number(unit)
                            + QString::number(floor).rightJustified(2, u'0')
                            + QString::number(room).rightJustified(2, u'0');
                        // The floor is bound before the unit here, though the code has the unit
                        // first.
                        runPrepared(householder,
                                    {number, u"住户"_s + number, number, areaCode, buildingCode, floor, unit});
                        runPrepared(feeRow, {period, number});
                    }
        }
    }
    ASSERT_FALSE(connection.commitTrans().isError());
}

} // namespace wy::test
