-- Saved queries of the account-set template, as Access statements. The data
-- layer creates each view with the INSTEAD OF triggers that let the program
-- write through it (用户: the householder columns; GY_SYSTEM and GY_QT: insert,
-- update and delete of staff rows). The fee views over IC交费 and IC分摊费用
-- list the fee-item columns and are built by the program from the fee items.

-- Householders per period: one row for each fee row of a householder.
CREATE VIEW 用户 AS SELECT MM用户.*, IC交费.FPeriod AS 期间, MM用户.区号 AS 区域号, MM用户.楼号 AS 楼座号, MM区域.名称 AS 区域名称, MM楼座.名称 AS 楼座名称, HT.FHouseType AS 用户类型 FROM (((IC交费 INNER JOIN MM用户 ON IC交费.用户编号 = MM用户.用户编号) LEFT JOIN MM楼座 ON (MM用户.区号 = MM楼座.区号) AND (MM用户.楼号 = MM楼座.楼号)) LEFT JOIN MM区域 ON MM用户.区号 = MM区域.区号) LEFT JOIN MMHouseType AS HT ON MM用户.FHouseTypeNo = HT.FHouseTypeNo;

-- Buildings with the names of their area and unit-price type.
CREATE VIEW 楼座 AS SELECT MM楼座.区号 AS 区域号, MM区域.名称 AS 区域名称, MM楼座.楼号 AS 楼座号, MM楼座.名称 AS 楼座名称, MM楼座.层数, MM楼座.单元数, MM楼座.建筑面积, MM楼座.FHouseTypeNo, HT.FHouseType AS 单价类型, MM楼座.概况, MM楼座.备注, MM楼座.FFlag FROM (MM楼座 LEFT JOIN MM区域 ON MM楼座.区号 = MM区域.区号) LEFT JOIN MMHouseType AS HT ON MM楼座.FHouseTypeNo = HT.FHouseTypeNo;

-- System operators among the staff.
CREATE VIEW GY_SYSTEM AS SELECT FFlag, FNo, FName, 别名, 分机号码, 住址, 联系电话, 聘用日期, 出生日期, 身份证号, 工作, 折扣, 状态, 备注, 登录密码, 权限 FROM MMEmployee WHERE 工作 = '系统操作员';

-- All other staff, those without a job entry included.
CREATE VIEW GY_QT AS SELECT FFlag, FNo, FName, 别名, 分机号码, 住址, 联系电话, 聘用日期, 出生日期, 身份证号, 工作, 折扣, 状态, 备注 FROM MMEmployee WHERE (工作 Is Null) OR (工作 <> '系统操作员');
