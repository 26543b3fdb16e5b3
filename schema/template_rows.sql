-- Rows the account-set template starts with. Access statements, run through the
-- data layer one by one. The settings row takes its values from the column
-- defaults; its file name and creation date, and the administrator row with the
-- empty-password mark, are written by the program that creates the file.

INSERT INTO MMAisSet (FInitFlag, FClosingFlag) VALUES (0, 0);
INSERT INTO MM单据编号 (FBillLastNo) VALUES (0);

-- The nine unit-price slots; add and delete never change them.
INSERT INTO MM单价项目 (FFlag, 单价代码, 单价名称, 说明) VALUES ('Y', '单价1', '', '');
INSERT INTO MM单价项目 (FFlag, 单价代码, 单价名称, 说明) VALUES ('Y', '单价2', '', '');
INSERT INTO MM单价项目 (FFlag, 单价代码, 单价名称, 说明) VALUES ('Y', '单价3', '', '');
INSERT INTO MM单价项目 (FFlag, 单价代码, 单价名称, 说明) VALUES ('Y', '单价4', '', '');
INSERT INTO MM单价项目 (FFlag, 单价代码, 单价名称, 说明) VALUES ('Y', '单价5', '', '');
INSERT INTO MM单价项目 (FFlag, 单价代码, 单价名称, 说明) VALUES ('Y', '单价6', '', '');
INSERT INTO MM单价项目 (FFlag, 单价代码, 单价名称, 说明) VALUES ('Y', '单价7', '', '');
INSERT INTO MM单价项目 (FFlag, 单价代码, 单价名称, 说明) VALUES ('Y', '单价8', '', '');
INSERT INTO MM单价项目 (FFlag, 单价代码, 单价名称, 说明) VALUES ('Y', '单价9', '', '');

-- Reserved rows of the custom bill: the title, the remark and the bottom line.
INSERT INTO MM打印样式主体 (FFlag, 行号, 说明, 项目, Y坐标, X坐标, 打印否, 状态) VALUES ('Y', 0, '单据标题', '', 0, 0, '', -1);
INSERT INTO MM打印样式主体 (FFlag, 行号, 说明, 项目, Y坐标, X坐标, 打印否, 状态) VALUES ('Y', 1, '备注', '[备注信息]', 0, 0, '', -1);
INSERT INTO MM打印样式 (FFlag, 行号, 项目, 金额, 状态) VALUES ('Y', 999, '''合计''', '[本期金额]', -1);

-- Print settings per bill type; the program never inserts rows here.
INSERT INTO MMBillGroup (FBillType, FOrder, FPrnSetup) VALUES ('缴纳单', 1, '');
INSERT INTO MMBillGroup (FBillType, FOrder, FPrnSetup) VALUES ('交费单', 1, '');

-- Field dictionary of the report query tables. The fee items of 交费 get their
-- rows (100 + 计算顺序) when they are added; MM分摊收费项目 uses the rows of
-- MM收费项目.
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('交费', 1, '缴纳否', 202, 1, 0, 4, '缴纳否', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('交费', 2, '审核', 202, 1, 0, 4, '审核', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('交费', 3, '期间', 3, 8, 0, 8, '期间', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('交费', 4, '用户编号', 202, 16, 0, 12, '用户编号', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('交费', 5, '用户名称', 202, 32, 0, 12, '用户名称', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('交费', 6, '通讯地址', 202, 100, 0, 16, '通讯地址', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('交费', 7, '用户类型', 202, 20, 0, 12, '用户类型', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('交费', 8, '概况', 202, 50, 0, 16, '概况', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('交费', 9, '建筑面积', 5, 8, 0, 10, '建筑面积', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('交费', 10, '本期金额', 6, 8, 0, 10, '本期金额', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('交费', 11, '期初结余', 6, 8, 0, 10, '期初结余', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('交费', 12, '滞纳金', 6, 8, 0, 10, '滞纳金', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('交费', 13, '应缴金额', 6, 8, 0, 10, '应缴金额', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('交费', 14, '实缴金额', 6, 8, 0, 10, '实缴金额', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('交费', 15, '期末结余', 6, 8, 0, 10, '期末结余', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('交费', 16, '缴纳期间', 3, 8, 0, 8, '缴纳期间', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('交费', 17, '缴费日期', 7, 8, 0, 10, '缴费日期', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('交费', 18, '缴费期限', 7, 8, 0, 10, '缴费期限', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('交费', 19, '单据编号', 3, 8, 0, 8, '单据编号', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('交费', 20, '实收大写', 202, 50, 0, 16, '实收大写', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('交费', 2001, '单价1', 6, 8, 0, 10, '单价1', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('交费', 2002, '单价2', 6, 8, 0, 10, '单价2', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('交费', 2003, '单价3', 6, 8, 0, 10, '单价3', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('交费', 2004, '单价4', 6, 8, 0, 10, '单价4', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('交费', 2005, '单价5', 6, 8, 0, 10, '单价5', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('交费', 2006, '单价6', 6, 8, 0, 10, '单价6', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('交费', 2007, '单价7', 6, 8, 0, 10, '单价7', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('交费', 2008, '单价8', 6, 8, 0, 10, '单价8', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('交费', 2009, '单价9', 6, 8, 0, 10, '单价9', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('交费', 2010, '原单价1', 6, 8, 0, 10, '原单价1', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('交费', 2011, '原单价2', 6, 8, 0, 10, '原单价2', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('交费', 2012, '原单价3', 6, 8, 0, 10, '原单价3', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('交费', 2013, '原单价4', 6, 8, 0, 10, '原单价4', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('交费', 2014, '原单价5', 6, 8, 0, 10, '原单价5', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('交费', 2015, '原单价6', 6, 8, 0, 10, '原单价6', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('交费', 2016, '原单价7', 6, 8, 0, 10, '原单价7', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('交费', 2017, '原单价8', 6, 8, 0, 10, '原单价8', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('交费', 2018, '原单价9', 6, 8, 0, 10, '原单价9', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('交费', 2019, '数据录入人', 202, 20, 0, 12, '数据录入人', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('交费', 2020, '收费操作人', 202, 20, 0, 12, '收费操作人', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('交费', 2021, '审核人', 202, 20, 0, 12, '审核人', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('交费', 2022, '备注信息', 203, 8, 0, 16, '备注信息', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('交费', 2023, '年度', 3, 8, 0, 8, '年度', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('交费', 2024, '月份', 3, 8, 0, 8, '月份', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('交费', 2025, '季度', 3, 8, 0, 8, '季度', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('交费', 2026, '区域号', 202, 4, 0, 8, '区域号', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('交费', 2027, '区域名称', 202, 20, 0, 12, '区域名称', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('交费', 2028, '楼座号', 202, 4, 0, 8, '楼座号', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('交费', 2029, '楼座名称', 202, 20, 0, 12, '楼座名称', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('交费', 2030, '楼层', 2, 8, 0, 8, '楼层', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('交费', 2031, '单元', 2, 8, 0, 8, '单元', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('交费', 2032, '房型', 202, 20, 0, 12, '房型', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('交费', 2033, '联系电话', 202, 20, 0, 12, '联系电话', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('交费', 2034, '立户日期', 7, 8, 0, 10, '立户日期', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('交费', 2035, '注销日期', 7, 8, 0, 10, '注销日期', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('交费', 2036, '楼座建筑面积', 5, 8, 0, 10, '楼座建筑面积', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('分摊费用', 1, 'FFlag', 202, 1, 0, 4, '缴纳否', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('分摊费用', 2, '审核', 202, 1, 0, 4, '审核', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('分摊费用', 3, '期间', 3, 8, 0, 8, '期间', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('分摊费用', 4, '区域号', 202, 4, 0, 8, '区域号', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('分摊费用', 5, '楼座号', 202, 4, 0, 8, '楼座号', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('分摊费用', 6, '单价类型', 202, 20, 0, 12, '单价类型', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('分摊费用', 7, '本期金额', 6, 8, 0, 10, '本期金额', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('分摊费用', 8, '区域名称', 202, 20, 0, 12, '区域名称', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('分摊费用', 9, '楼座名称', 202, 20, 0, 12, '楼座名称', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('分摊费用', 10, '层数', 2, 8, 0, 8, '层数', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('分摊费用', 11, '单元数', 2, 8, 0, 8, '单元数', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('分摊费用', 12, '建筑面积', 5, 8, 0, 10, '建筑面积', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('分摊费用', 13, '概况', 202, 20, 0, 16, '概况', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('分摊费用', 14, '单价1', 6, 8, 0, 10, '单价1', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('分摊费用', 15, '单价2', 6, 8, 0, 10, '单价2', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('分摊费用', 16, '单价3', 6, 8, 0, 10, '单价3', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('分摊费用', 17, '单价4', 6, 8, 0, 10, '单价4', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('分摊费用', 18, '单价5', 6, 8, 0, 10, '单价5', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('分摊费用', 19, '单价6', 6, 8, 0, 10, '单价6', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('分摊费用', 20, '单价7', 6, 8, 0, 10, '单价7', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('分摊费用', 21, '单价8', 6, 8, 0, 10, '单价8', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('分摊费用', 22, '单价9', 6, 8, 0, 10, '单价9', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('分摊费用', 23, '原单价1', 6, 8, 0, 10, '原单价1', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('分摊费用', 24, '原单价2', 6, 8, 0, 10, '原单价2', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('分摊费用', 25, '原单价3', 6, 8, 0, 10, '原单价3', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('分摊费用', 26, '原单价4', 6, 8, 0, 10, '原单价4', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('分摊费用', 27, '原单价5', 6, 8, 0, 10, '原单价5', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('分摊费用', 28, '原单价6', 6, 8, 0, 10, '原单价6', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('分摊费用', 29, '原单价7', 6, 8, 0, 10, '原单价7', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('分摊费用', 30, '原单价8', 6, 8, 0, 10, '原单价8', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('分摊费用', 31, '原单价9', 6, 8, 0, 10, '原单价9', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('分摊费用', 32, '数据录入人', 202, 20, 0, 12, '数据录入人', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('分摊费用', 33, '审核人', 202, 20, 0, 12, '审核人', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('分摊费用', 34, '备注信息', 203, 8, 0, 16, '备注信息', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('分摊费用', 35, '年度', 3, 8, 0, 8, '年度', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('分摊费用', 36, '月份', 3, 8, 0, 8, '月份', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('分摊费用', 37, '季度', 3, 8, 0, 8, '季度', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('用户', 1, '期间', 3, 8, 0, 8, '期间', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('用户', 2, '用户编号', 202, 16, 0, 12, '用户编号', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('用户', 3, '用户名称', 202, 32, 0, 12, '用户名称', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('用户', 4, '通讯地址', 202, 100, 0, 16, '通讯地址', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('用户', 5, '区域号', 202, 4, 0, 8, '区域号', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('用户', 6, '区域名称', 202, 20, 0, 12, '区域名称', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('用户', 7, '楼座号', 202, 4, 0, 8, '楼座号', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('用户', 8, '楼座名称', 202, 20, 0, 12, '楼座名称', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('用户', 9, '用户类型', 202, 20, 0, 12, '用户类型', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('用户', 10, '楼层', 2, 8, 0, 8, '楼层', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('用户', 11, '单元', 2, 8, 0, 8, '单元', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('用户', 12, '建筑面积', 5, 8, 0, 10, '建筑面积', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('用户', 13, '房型', 202, 20, 0, 12, '房型', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('用户', 14, '联系电话', 202, 20, 0, 12, '联系电话', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('用户', 15, '概况', 202, 50, 0, 16, '概况', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('用户', 16, '备注', 202, 100, 0, 16, '备注', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('用户', 17, '立户日期', 7, 8, 0, 10, '立户日期', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('用户', 18, '注销日期', 7, 8, 0, 10, '注销日期', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('用户', 19, '制单人', 202, 20, 0, 12, '制单人', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('MM区域', 1, '区号', 202, 4, 0, 8, '区域号', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('MM区域', 2, '名称', 202, 20, 0, 12, '区域名称', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('MM区域', 3, '地址', 202, 50, 0, 16, '地址', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('MM区域', 4, '概况', 202, 20, 0, 16, '概况', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('MM区域', 5, '备注', 202, 50, 0, 16, '备注', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('楼座', 1, '区域号', 202, 4, 0, 8, '区域号', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('楼座', 2, '区域名称', 202, 20, 0, 12, '区域名称', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('楼座', 3, '楼座号', 202, 4, 0, 8, '楼座号', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('楼座', 4, '楼座名称', 202, 20, 0, 12, '楼座名称', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('楼座', 5, '层数', 2, 8, 0, 8, '层数', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('楼座', 6, '单元数', 2, 8, 0, 8, '单元数', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('楼座', 7, '建筑面积', 5, 8, 0, 10, '建筑面积', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('楼座', 8, '单价类型', 202, 20, 0, 12, '单价类型', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('楼座', 9, '概况', 202, 20, 0, 16, '概况', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('楼座', 10, '备注', 202, 50, 0, 16, '备注', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('MM收费项目', 1, '取费代码', 202, 2, 0, 8, '取费代码', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('MM收费项目', 2, '取费名称', 202, 20, 0, 12, '取费名称', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('MM收费项目', 3, '状态', 11, 8, 0, 4, '状态', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('MM收费项目', 4, '单位', 202, 10, 0, 8, '单位', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('MM收费项目', 5, '取值', 202, 255, 0, 16, '取值', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('MM收费项目', 6, '计算顺序', 2, 8, 0, 8, '计算顺序', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('MM收费项目', 7, '输入值否', 11, 8, 0, 4, '输入值否', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('MM收费项目', 8, '缴费否', 11, 8, 0, 4, '缴费否', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('MM收费项目', 9, '计算否', 11, 8, 0, 4, '计算否', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('MM收费项目', 10, '说明', 202, 20, 0, 16, '说明', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('MM收费项目', 11, '结转', 202, 100, 0, 16, '结转', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('MM收费项目', 12, '数据类型', 202, 10, 0, 8, '数据类型', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('MM收费项目', 13, '显示', 11, 8, 0, 4, '显示', '', 0);
INSERT INTO MMFieldInfo (Table_Name, FSerial, Field_Name, Field_Type, Field_Len, Field_Dec, Field_ShowLen, HZ_XX, Expression, NoUsed) VALUES ('MM收费项目', 14, '分摊项目', 11, 8, 0, 4, '分摊项目', '', 0);

-- Stored report definitions: the base-data list prints (301-304), the
-- householder query (316) and the payment slips (323).
-- 301: 区域列表
INSERT INTO OUTINI (ID, Node, Example, FWidth) VALUES (301, '方案', '区域列表', 0);
INSERT INTO OUTINI (ID, Node, Example) VALUES (301, '表', 'MM区域');
INSERT INTO OUTINI (ID, Node, Example) VALUES (301, '打印', '');
INSERT INTO OUTINI (ID, Node, Example) VALUES (301, '设置', 'FORMAT-CURRENCY=T');
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (301, '输出', '编号', '区域号', '', '升序', 'Yes', '', 1000, '', 1);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (301, '输出', '名称', '区域名称', '', '', 'Yes', '', 1300, '', 2);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (301, '输出', '地址', '地址', '', '', 'Yes', '', 1800, '', 3);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (301, '输出', '概况', '概况', '', '', 'Yes', '', 1800, '', 4);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (301, '输出', '备注', '备注', '', '', 'Yes', '', 1800, '', 5);

-- 302: 楼座列表
INSERT INTO OUTINI (ID, Node, Example, FWidth) VALUES (302, '方案', '楼座列表', 0);
INSERT INTO OUTINI (ID, Node, Example) VALUES (302, '表', '楼座');
INSERT INTO OUTINI (ID, Node, Example) VALUES (302, '打印', 'O=2' & Chr(13) & Chr(10) & 'YBT3=10');
INSERT INTO OUTINI (ID, Node, Example) VALUES (302, '设置', 'FORMAT-CURRENCY=T');
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (302, '输出', '区域号', '区域号', '', '升序', 'Yes', '', 1000, '', 1);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (302, '输出', '区域名称', '区域名称', '', '', 'Yes', '', 1300, '', 2);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (302, '输出', '楼座号', '楼座号', '', '升序', 'Yes', '', 1000, '', 3);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (302, '输出', '楼座名称', '楼座名称', '', '', 'Yes', '', 1300, '', 4);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (302, '输出', '层数', '层数', '', '', 'Yes', '', 1000, '', 5);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (302, '输出', '单元数', '单元数', '', '', 'Yes', '', 1000, '', 6);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (302, '输出', '建筑面积', '建筑面积', '', '', 'Yes', '合计', 1300, '', 7);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (302, '输出', '单价类型', '单价类型', '', '', 'Yes', '', 1300, '', 8);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (302, '输出', '概况', '概况', '', '', 'Yes', '', 1800, '', 9);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (302, '输出', '备注', '备注', '', '', 'Yes', '', 1800, '', 10);

-- 303: 用户列表
INSERT INTO OUTINI (ID, Node, Example, FWidth) VALUES (303, '方案', '用户列表', 0);
INSERT INTO OUTINI (ID, Node, Example) VALUES (303, '表', '用户');
INSERT INTO OUTINI (ID, Node, Example) VALUES (303, '打印', 'O=2' & Chr(13) & Chr(10) & 'YBT3=10');
INSERT INTO OUTINI (ID, Node, Example) VALUES (303, '设置', 'FORMAT-CURRENCY=T');
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (303, '输出', '用户编号', '用户编号', '', '升序', 'Yes', '', 1300, '', 1);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (303, '输出', '用户名称', '用户名称', '', '', 'Yes', '', 1300, '', 2);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (303, '输出', '用户类型', '用户类型', '', '', 'Yes', '', 1300, '', 3);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (303, '输出', '区域名称', '区域名称', '', '', 'Yes', '', 1300, '', 4);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (303, '输出', '楼座名称', '楼座名称', '', '', 'Yes', '', 1300, '', 5);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (303, '输出', '楼层', '楼层', '', '', 'Yes', '', 1000, '', 6);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (303, '输出', '单元', '单元', '', '', 'Yes', '', 1000, '', 7);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (303, '输出', '建筑面积', '建筑面积', '', '', 'Yes', '合计', 1300, '', 8);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (303, '输出', '联系电话', '联系电话', '', '', 'Yes', '', 1300, '', 9);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (303, '输出', '通讯地址', '通讯地址', '', '', 'Yes', '', 1800, '', 10);

-- 304: 收费项目列表
INSERT INTO OUTINI (ID, Node, Example, FWidth) VALUES (304, '方案', '收费项目列表', 0);
INSERT INTO OUTINI (ID, Node, Example) VALUES (304, '表', 'MM收费项目');
INSERT INTO OUTINI (ID, Node, Example) VALUES (304, '打印', 'O=2');
INSERT INTO OUTINI (ID, Node, Example) VALUES (304, '设置', 'FORMAT-CURRENCY=T');
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (304, '输出', '取费代码', '取费代码', '', '升序', 'Yes', '', 1000, '', 1);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (304, '输出', '取费名称', '取费名称', '', '', 'Yes', '', 1300, '', 2);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (304, '输出', '单位', '单位', '', '', 'Yes', '', 1000, '', 3);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (304, '输出', '数据类型', '数据类型', '', '', 'Yes', '', 1000, '', 4);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (304, '输出', '取值', '取值', '', '', 'Yes', '', 1800, '', 5);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (304, '输出', '计算顺序', '计算顺序', '', '', 'Yes', '', 1000, '', 6);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (304, '输出', '说明', '说明', '', '', 'Yes', '', 1800, '', 7);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (304, '输出', '结转', '结转', '', '', 'Yes', '', 1800, '', 8);

-- 316: 用户资料查询
INSERT INTO OUTINI (ID, Node, Example, FWidth) VALUES (316, '方案', '用户资料查询', 0);
INSERT INTO OUTINI (ID, Node, Example) VALUES (316, '表', '交费');
INSERT INTO OUTINI (ID, Node, Example) VALUES (316, '打印', '');
INSERT INTO OUTINI (ID, Node, Example) VALUES (316, '设置', 'FORMAT-CURRENCY=T');
INSERT INTO OUTINI (ID, Node, Order_No, HZField_Name, Symbol, Example, Logic, FSerialNum) VALUES (316, '条件', '', '用户编号', 'LIKE', '<全部>', 'AND', 1);
INSERT INTO OUTINI (ID, Node, Order_No, HZField_Name, Symbol, Example, Logic, FSerialNum) VALUES (316, '条件', '', '用户名称', 'LIKE', '<全部>', 'AND', 2);
INSERT INTO OUTINI (ID, Node, Order_No, HZField_Name, Symbol, Example, Logic, FSerialNum) VALUES (316, '条件', '', '区域号', '=', '<全部>', 'AND', 3);
INSERT INTO OUTINI (ID, Node, Order_No, HZField_Name, Symbol, Example, Logic, FSerialNum) VALUES (316, '条件', '', '楼座号', '=', '<全部>', '', 4);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (316, '输出', '用户编号', '用户编号', '', '升序', 'Yes', '', 1300, '', 1);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (316, '输出', '用户名称', '用户名称', '', '', 'Yes', '', 1300, '', 2);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (316, '输出', '用户类型', '用户类型', '', '', 'Yes', '', 1300, '', 3);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (316, '输出', '区域名称', '区域名称', '', '', 'Yes', '', 1300, '', 4);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (316, '输出', '楼座名称', '楼座名称', '', '', 'Yes', '', 1300, '', 5);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (316, '输出', '楼层', '楼层', '', '', 'Yes', '', 1000, '', 6);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (316, '输出', '单元', '单元', '', '', 'Yes', '', 1000, '', 7);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (316, '输出', '建筑面积', '建筑面积', '', '', 'Yes', '', 1300, '', 8);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (316, '输出', '联系电话', '联系电话', '', '', 'Yes', '', 1300, '', 9);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (316, '输出', '通讯地址', '通讯地址', '', '', 'Yes', '', 1800, '', 10);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (316, '输出', '立户日期', '立户日期', '', '', 'Yes', '', 1300, '', 11);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (316, '输出', '注销日期', '注销日期', '', '', 'Yes', '', 1300, '', 12);

-- 323: 打印缴费单
INSERT INTO OUTINI (ID, Node, Example, FWidth) VALUES (323, '方案', '打印缴费单', 0);
INSERT INTO OUTINI (ID, Node, Example) VALUES (323, '表', '交费');
INSERT INTO OUTINI (ID, Node, Example) VALUES (323, '打印', 'DR=标准单据');
INSERT INTO OUTINI (ID, Node, Example) VALUES (323, '设置', 'FORMAT-CURRENCY=T');
INSERT INTO OUTINI (ID, Node, Order_No, HZField_Name, Symbol, Example, Logic, FSerialNum) VALUES (323, '条件', '', '用户编号', 'LIKE', '<全部>', 'AND', 1);
INSERT INTO OUTINI (ID, Node, Order_No, HZField_Name, Symbol, Example, Logic, FSerialNum) VALUES (323, '条件', '', '区域号', '=', '<全部>', 'AND', 2);
INSERT INTO OUTINI (ID, Node, Order_No, HZField_Name, Symbol, Example, Logic, FSerialNum) VALUES (323, '条件', '', '楼座号', '=', '<全部>', 'AND', 3);
INSERT INTO OUTINI (ID, Node, Order_No, HZField_Name, Symbol, Example, Logic, FSerialNum) VALUES (323, '条件', '', '缴纳否', '=', '<全部>', '', 4);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (323, '输出', '用户编号', '用户编号', '', '升序', 'Yes', '', 1300, '', 1);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (323, '输出', '用户名称', '用户名称', '', '', 'Yes', '', 1300, '', 2);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (323, '输出', '期间', '期间', '', '', 'Yes', '', 1000, '', 3);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (323, '输出', '期初结余', '期初结余', '', '', 'Yes', '合计', 1300, '', 4);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (323, '输出', '本期金额', '本期金额', '', '', 'Yes', '合计', 1300, '', 5);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (323, '输出', '违约金', '滞纳金', '', '', 'Yes', '合计', 1300, '', 6);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (323, '输出', '应缴金额', '应缴金额', '', '', 'Yes', '合计', 1300, '', 7);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (323, '输出', '实缴金额', '实缴金额', '', '', 'Yes', '合计', 1300, '', 8);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (323, '输出', '期末结余', '期末结余', '', '', 'Yes', '合计', 1300, '', 9);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (323, '输出', '缴纳否', '缴纳否', '', '', 'Yes', '', 1000, '', 10);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (323, '输出', '单据编号', '单据编号', '', '', 'Yes', '', 1000, '', 11);
