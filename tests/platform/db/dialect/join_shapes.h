#pragma once
// Tables the program never makes, for views of the join shapes a key check
// must see through (plain SQLite statements): codes of digits that a number
// matches more than once, a text key that keeps letter case, and a key that
// may hold Nulls.
namespace wy::db::test {

inline constexpr const char* JoinShapeTables[] = {
    "CREATE TABLE 户型 (编号 TEXT(2) COLLATE NOCASE NOT NULL PRIMARY KEY, 名称 TEXT(10))",
    "INSERT INTO 户型 VALUES ('1', '一'), ('01', '零一')",
    "CREATE TABLE 类别 (代码 TEXT(2) NOT NULL PRIMARY KEY, 名称 TEXT(10))",
    "INSERT INTO 类别 VALUES ('a', '小写'), ('A', '大写')",
    "CREATE TABLE 备注表 (编号 TEXT(4) COLLATE NOCASE PRIMARY KEY, 说明 TEXT(10))",
    "INSERT INTO 备注表 VALUES (NULL, '甲'), (NULL, '乙'), ('01', '丙')",
};

} // namespace wy::db::test
