#pragma once
// Tables the program never makes, for views of the join shapes a key check
// must see through (SQLite's form, made in the engine's by
// TestDatabase::createTables): codes of digits that a number
// matches more than once, a text key that keeps letter case, and a key that
// may hold Nulls (a primary key on SQLite; on a server, where a key never
// holds Null, a unique column).
#include <QStringList>

namespace wy::db::test {

inline QStringList joinShapeTables(bool onServer)
{
    return {
        "CREATE TABLE 户型 (编号 TEXT(2) COLLATE NOCASE NOT NULL PRIMARY KEY, 名称 TEXT(10))",
        "INSERT INTO 户型 (编号, 名称) VALUES ('1', '一')",
        "INSERT INTO 户型 (编号, 名称) VALUES ('01', '零一')",
        "CREATE TABLE 类别 (代码 TEXT(2) NOT NULL PRIMARY KEY, 名称 TEXT(10))",
        "INSERT INTO 类别 (代码, 名称) VALUES ('a', '小写')",
        "INSERT INTO 类别 (代码, 名称) VALUES ('A', '大写')",
        onServer ? "CREATE TABLE 备注表 (编号 TEXT(4) COLLATE NOCASE UNIQUE, 说明 TEXT(10))"
                 : "CREATE TABLE 备注表 (编号 TEXT(4) COLLATE NOCASE PRIMARY KEY, 说明 TEXT(10))",
        "INSERT INTO 备注表 (编号, 说明) VALUES (NULL, '甲')",
        "INSERT INTO 备注表 (编号, 说明) VALUES (NULL, '乙')",
        "INSERT INTO 备注表 (编号, 说明) VALUES ('01', '丙')",
    };
}

} // namespace wy::db::test
