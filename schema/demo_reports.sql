-- The demo office's own reports on the 收费管理 menu and navigation screen
-- (400 to 403): definitions over the fee view 交费, as the report designer
-- stores them. 欠费用户明细表 lists the unpaid rows that owe money, of every
-- period (the rows the arrears notices list), 缴费收据汇总表 the money taken in
-- a period: the rows paid in it (缴纳期间), arrears of earlier periods
-- included; the condition of each on 期间 (<全部>) keeps the window's period
-- off the fee period; the summaries (楼座收费统计表, 区域收费汇总 and the 410s) state a
-- fee period's charges and what was paid of them, row by fee period.
INSERT INTO OUTINI (ID, Node, Example, FWidth) VALUES (400, '方案', '本期收费明细表', 0);
INSERT INTO OUTINI (ID, Node, Example) VALUES (400, '表', '交费');
INSERT INTO OUTINI (ID, Node, Example) VALUES (400, '打印', 'O=2');
INSERT INTO OUTINI (ID, Node, Example) VALUES (400, '设置', 'FORMAT-CURRENCY=T');
INSERT INTO OUTINI (ID, Node, Order_No, HZField_Name, Symbol, Example, Logic, FSerialNum) VALUES (400, '条件', '', '区域号', '=', '<全部>', 'AND', 1);
INSERT INTO OUTINI (ID, Node, Order_No, HZField_Name, Symbol, Example, Logic, FSerialNum) VALUES (400, '条件', '', '楼座号', '=', '<全部>', 'AND', 2);
INSERT INTO OUTINI (ID, Node, Order_No, HZField_Name, Symbol, Example, Logic, FSerialNum) VALUES (400, '条件', '', '用户编号', 'LIKE', '<全部>', '', 3);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (400, '输出', '用户编号', '用户编号', '', '升序', 'Yes', '', 1300, '', 1);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (400, '输出', '用户名称', '用户名称', '', '', 'Yes', '', 1300, '', 2);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (400, '输出', '期间', '期间', '', '', 'Yes', '', 1000, '', 3);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (400, '输出', '期初结余', '期初结余', '', '', 'Yes', '合计', 1300, '', 4);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (400, '输出', '本期金额', '本期金额', '', '', 'Yes', '合计', 1300, '', 5);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (400, '输出', '违约金', '滞纳金', '', '', 'Yes', '合计', 1300, '', 6);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (400, '输出', '应缴金额', '应缴金额', '', '', 'Yes', '合计', 1300, '', 7);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (400, '输出', '实缴金额', '实缴金额', '', '', 'Yes', '合计', 1300, '', 8);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (400, '输出', '期末结余', '期末结余', '', '', 'Yes', '合计', 1300, '', 9);

INSERT INTO OUTINI (ID, Node, Example, FWidth) VALUES (401, '方案', '欠费用户明细表', 0);
INSERT INTO OUTINI (ID, Node, Example) VALUES (401, '表', '交费');
INSERT INTO OUTINI (ID, Node, Example) VALUES (401, '打印', 'O=2');
INSERT INTO OUTINI (ID, Node, Example) VALUES (401, '设置', 'FORMAT-CURRENCY=T');
INSERT INTO OUTINI (ID, Node, Order_No, HZField_Name, Symbol, Example, Logic, FSerialNum) VALUES (401, '条件', '', '区域号', '=', '<全部>', 'AND', 1);
INSERT INTO OUTINI (ID, Node, Order_No, HZField_Name, Symbol, Example, Logic, FSerialNum) VALUES (401, '条件', '', '楼座号', '=', '<全部>', 'AND', 2);
INSERT INTO OUTINI (ID, Node, Order_No, HZField_Name, Symbol, Example, Logic, FSerialNum) VALUES (401, '条件', '', '缴纳否', '<>', 'Y', 'AND', 3);
INSERT INTO OUTINI (ID, Node, Order_No, HZField_Name, Symbol, Example, Logic, FSerialNum) VALUES (401, '条件', '', '应缴金额', '<>', '0', 'AND', 4);
INSERT INTO OUTINI (ID, Node, Order_No, HZField_Name, Symbol, Example, Logic, FSerialNum) VALUES (401, '条件', '', '期间', '=', '<全部>', '', 5);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (401, '输出', '用户编号', '用户编号', '', '升序', 'Yes', '', 1300, '', 1);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (401, '输出', '用户名称', '用户名称', '', '', 'Yes', '', 1300, '', 2);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (401, '输出', '区域名称', '区域名称', '', '', 'Yes', '', 1300, '', 3);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (401, '输出', '楼座名称', '楼座名称', '', '', 'Yes', '', 1300, '', 4);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (401, '输出', '期间', '期间', '', '', 'Yes', '', 1000, '', 5);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (401, '输出', '应缴金额', '应缴金额', '', '', 'Yes', '合计', 1300, '', 6);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (401, '输出', '期末结余', '期末结余', '', '', 'Yes', '合计', 1300, '', 7);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (401, '输出', '联系电话', '联系电话', '', '', 'Yes', '', 1300, '', 8);

INSERT INTO OUTINI (ID, Node, Example, FWidth) VALUES (402, '方案', '缴费收据汇总表', 0);
INSERT INTO OUTINI (ID, Node, Example) VALUES (402, '表', '交费');
INSERT INTO OUTINI (ID, Node, Example) VALUES (402, '打印', '');
INSERT INTO OUTINI (ID, Node, Example) VALUES (402, '设置', 'FORMAT-CURRENCY=T');
INSERT INTO OUTINI (ID, Node, Order_No, HZField_Name, Symbol, Example, Logic, FSerialNum) VALUES (402, '条件', '', '区域号', '=', '<全部>', 'AND', 1);
INSERT INTO OUTINI (ID, Node, Order_No, HZField_Name, Symbol, Example, Logic, FSerialNum) VALUES (402, '条件', '', '用户编号', 'LIKE', '<全部>', 'AND', 2);
INSERT INTO OUTINI (ID, Node, Order_No, HZField_Name, Symbol, Example, Logic, FSerialNum) VALUES (402, '条件', '', '缴纳否', '=', 'Y', 'AND', 3);
INSERT INTO OUTINI (ID, Node, Order_No, HZField_Name, Symbol, Example, Logic, FSerialNum) VALUES (402, '条件', '', '缴纳期间', '=', '当前期间', 'AND', 4);
INSERT INTO OUTINI (ID, Node, Order_No, HZField_Name, Symbol, Example, Logic, FSerialNum) VALUES (402, '条件', '', '期间', '=', '<全部>', '', 5);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (402, '输出', '单据编号', '单据编号', '', '升序', 'Yes', '', 1000, '', 1);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (402, '输出', '用户编号', '用户编号', '', '', 'Yes', '', 1300, '', 2);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (402, '输出', '用户名称', '用户名称', '', '', 'Yes', '', 1300, '', 3);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (402, '输出', '期间', '期间', '', '', 'Yes', '', 1000, '', 4);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (402, '输出', '应缴金额', '应缴金额', '', '', 'Yes', '合计', 1300, '', 5);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (402, '输出', '实缴金额', '实缴金额', '', '', 'Yes', '合计', 1300, '', 6);

INSERT INTO OUTINI (ID, Node, Example, FWidth) VALUES (403, '方案', '楼座收费统计表', 0);
INSERT INTO OUTINI (ID, Node, Example) VALUES (403, '表', '交费');
INSERT INTO OUTINI (ID, Node, Example) VALUES (403, '打印', 'O=2');
INSERT INTO OUTINI (ID, Node, Example) VALUES (403, '设置', 'FORMAT-CURRENCY=T');
INSERT INTO OUTINI (ID, Node, Order_No, HZField_Name, Symbol, Example, Logic, FSerialNum) VALUES (403, '条件', '', '区域号', '=', '<全部>', 'AND', 1);
INSERT INTO OUTINI (ID, Node, Order_No, HZField_Name, Symbol, Example, Logic, FSerialNum) VALUES (403, '条件', '', '楼座号', '=', '<全部>', '', 2);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (403, '输出', '区域名称', '区域名称', 'GROUP', '升序', 'Yes', '', 1300, '', 1);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (403, '输出', '楼座名称', '楼座名称', 'GROUP', '升序', 'Yes', '', 1300, '', 2);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (403, '输出', '本期金额', '本期金额', '求和', '', 'Yes', '合计', 1300, '', 3);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (403, '输出', '违约金', '滞纳金', '求和', '', 'Yes', '合计', 1300, '', 4);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (403, '输出', '应缴金额', '应缴金额', '求和', '', 'Yes', '合计', 1300, '', 5);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (403, '输出', '实缴金额', '实缴金额', '求和', '', 'Yes', '合计', 1300, '', 6);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (403, '输出', '期末结余', '期末结余', '求和', '', 'Yes', '合计', 1300, '', 7);

-- Report links of the navigation screen: 用户管理 (110 on) and 收费管理 (120 on).
INSERT INTO OUTINI (ID, Node, Example, FWidth) VALUES (110, '方案', '用户资料一览', 0);
INSERT INTO OUTINI (ID, Node, Example) VALUES (110, '表', '用户');
INSERT INTO OUTINI (ID, Node, Example) VALUES (110, '打印', 'O=2');
INSERT INTO OUTINI (ID, Node, Example) VALUES (110, '设置', 'FORMAT-CURRENCY=T');
INSERT INTO OUTINI (ID, Node, Order_No, HZField_Name, Symbol, Example, Logic, FSerialNum) VALUES (110, '条件', '', '区域号', '=', '<全部>', 'AND', 1);
INSERT INTO OUTINI (ID, Node, Order_No, HZField_Name, Symbol, Example, Logic, FSerialNum) VALUES (110, '条件', '', '楼座号', '=', '<全部>', '', 2);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (110, '输出', '用户编号', '用户编号', '', '升序', 'Yes', '', 1300, '', 1);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (110, '输出', '用户名称', '用户名称', '', '', 'Yes', '', 1300, '', 2);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (110, '输出', '用户类型', '用户类型', '', '', 'Yes', '', 1300, '', 3);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (110, '输出', '区域名称', '区域名称', '', '', 'Yes', '', 1300, '', 4);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (110, '输出', '楼座名称', '楼座名称', '', '', 'Yes', '', 1300, '', 5);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (110, '输出', '建筑面积', '建筑面积', '', '', 'Yes', '合计', 1300, '', 6);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (110, '输出', '联系电话', '联系电话', '', '', 'Yes', '', 1300, '', 7);

INSERT INTO OUTINI (ID, Node, Example, FWidth) VALUES (120, '方案', '用户缴费查询', 0);
INSERT INTO OUTINI (ID, Node, Example) VALUES (120, '表', '交费');
INSERT INTO OUTINI (ID, Node, Example) VALUES (120, '打印', '');
INSERT INTO OUTINI (ID, Node, Example) VALUES (120, '设置', 'FORMAT-CURRENCY=T');
INSERT INTO OUTINI (ID, Node, Order_No, HZField_Name, Symbol, Example, Logic, FSerialNum) VALUES (120, '条件', '', '用户编号', 'LIKE', '<全部>', 'AND', 1);
INSERT INTO OUTINI (ID, Node, Order_No, HZField_Name, Symbol, Example, Logic, FSerialNum) VALUES (120, '条件', '', '用户名称', 'LIKE', '<全部>', '', 2);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (120, '输出', '用户编号', '用户编号', '', '升序', 'Yes', '', 1300, '', 1);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (120, '输出', '用户名称', '用户名称', '', '', 'Yes', '', 1300, '', 2);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (120, '输出', '期间', '期间', '', '', 'Yes', '', 1000, '', 3);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (120, '输出', '应缴金额', '应缴金额', '', '', 'Yes', '合计', 1300, '', 4);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (120, '输出', '实缴金额', '实缴金额', '', '', 'Yes', '合计', 1300, '', 5);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (120, '输出', '缴费日期', '缴费日期', '', '', 'Yes', '', 1300, '', 6);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (120, '输出', '单据编号', '单据编号', '', '', 'Yes', '', 1000, '', 7);

INSERT INTO OUTINI (ID, Node, Example, FWidth) VALUES (121, '方案', '区域收费汇总', 0);
INSERT INTO OUTINI (ID, Node, Example) VALUES (121, '表', '交费');
INSERT INTO OUTINI (ID, Node, Example) VALUES (121, '打印', '');
INSERT INTO OUTINI (ID, Node, Example) VALUES (121, '设置', 'FORMAT-CURRENCY=T');
INSERT INTO OUTINI (ID, Node, Order_No, HZField_Name, Symbol, Example, Logic, FSerialNum) VALUES (121, '条件', '', '区域号', '=', '<全部>', '', 1);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (121, '输出', '区域名称', '区域名称', 'GROUP', '升序', 'Yes', '', 1300, '', 1);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (121, '输出', '本期金额', '本期金额', '求和', '', 'Yes', '合计', 1300, '', 2);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (121, '输出', '违约金', '滞纳金', '求和', '', 'Yes', '合计', 1300, '', 3);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (121, '输出', '应缴金额', '应缴金额', '求和', '', 'Yes', '合计', 1300, '', 4);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (121, '输出', '实缴金额', '实缴金额', '求和', '', 'Yes', '合计', 1300, '', 5);

-- The reports 410 to 417 of the 收费管理 menu's report commands.
INSERT INTO OUTINI (ID, Node, Example, FWidth) VALUES (410, '方案', '区域收费汇总表', 0);
INSERT INTO OUTINI (ID, Node, Example) VALUES (410, '表', '交费');
INSERT INTO OUTINI (ID, Node, Example) VALUES (410, '打印', '');
INSERT INTO OUTINI (ID, Node, Example) VALUES (410, '设置', 'FORMAT-CURRENCY=T');
INSERT INTO OUTINI (ID, Node, Order_No, HZField_Name, Symbol, Example, Logic, FSerialNum) VALUES (410, '条件', '', '区域号', '=', '<全部>', '', 1);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (410, '输出', '区域名称', '区域名称', 'GROUP', '升序', 'Yes', '', 1300, '', 1);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (410, '输出', '户数', '用户编号', '计数', '', 'Yes', '合计', 800, '', 2);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (410, '输出', '本期金额', '本期金额', '求和', '', 'Yes', '合计', 1300, '', 3);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (410, '输出', '实缴金额', '实缴金额', '求和', '', 'Yes', '合计', 1300, '', 4);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (410, '输出', '期末结余', '期末结余', '求和', '', 'Yes', '合计', 1300, '', 5);

INSERT INTO OUTINI (ID, Node, Example, FWidth) VALUES (411, '方案', '用户类型收费汇总表', 0);
INSERT INTO OUTINI (ID, Node, Example) VALUES (411, '表', '交费');
INSERT INTO OUTINI (ID, Node, Example) VALUES (411, '打印', '');
INSERT INTO OUTINI (ID, Node, Example) VALUES (411, '设置', 'FORMAT-CURRENCY=T');
INSERT INTO OUTINI (ID, Node, Order_No, HZField_Name, Symbol, Example, Logic, FSerialNum) VALUES (411, '条件', '', '用户类型', '=', '<全部>', '', 1);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (411, '输出', '用户类型', '用户类型', 'GROUP', '升序', 'Yes', '', 1300, '', 1);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (411, '输出', '户数', '用户编号', '计数', '', 'Yes', '合计', 800, '', 2);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (411, '输出', '应缴金额', '应缴金额', '求和', '', 'Yes', '合计', 1300, '', 3);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (411, '输出', '实缴金额', '实缴金额', '求和', '', 'Yes', '合计', 1300, '', 4);


INSERT INTO OUTINI (ID, Node, Example, FWidth) VALUES (413, '方案', '楼座基本信息表', 0);
INSERT INTO OUTINI (ID, Node, Example) VALUES (413, '表', '楼座');
INSERT INTO OUTINI (ID, Node, Example) VALUES (413, '打印', '');
INSERT INTO OUTINI (ID, Node, Example) VALUES (413, '设置', 'FORMAT-CURRENCY=T');
INSERT INTO OUTINI (ID, Node, Order_No, HZField_Name, Symbol, Example, Logic, FSerialNum) VALUES (413, '条件', '', '区域号', '=', '<全部>', '', 1);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (413, '输出', '区域名称', '区域名称', '', '升序', 'Yes', '', 1300, '', 1);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (413, '输出', '楼座号', '楼座号', '', '升序', 'Yes', '', 800, '', 2);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (413, '输出', '楼座名称', '楼座名称', '', '', 'Yes', '', 1300, '', 3);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (413, '输出', '层数', '层数', '', '', 'Yes', '', 700, '', 4);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (413, '输出', '单元数', '单元数', '', '', 'Yes', '', 800, '', 5);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (413, '输出', '建筑面积', '建筑面积', '', '', 'Yes', '合计', 1300, '', 6);

INSERT INTO OUTINI (ID, Node, Example, FWidth) VALUES (414, '方案', '区域基本信息表', 0);
INSERT INTO OUTINI (ID, Node, Example) VALUES (414, '表', 'MM区域');
INSERT INTO OUTINI (ID, Node, Example) VALUES (414, '打印', '');
INSERT INTO OUTINI (ID, Node, Example) VALUES (414, '设置', 'FORMAT-CURRENCY=T');
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (414, '输出', '区域号', '区域号', '', '升序', 'Yes', '', 900, '', 1);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (414, '输出', '区域名称', '区域名称', '', '', 'Yes', '', 1300, '', 2);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (414, '输出', '地址', '地址', '', '', 'Yes', '', 2600, '', 3);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (414, '输出', '备注', '备注', '', '', 'Yes', '', 2000, '', 4);

INSERT INTO OUTINI (ID, Node, Example, FWidth) VALUES (415, '方案', '收费项目一览表', 0);
INSERT INTO OUTINI (ID, Node, Example) VALUES (415, '表', 'MM收费项目');
INSERT INTO OUTINI (ID, Node, Example) VALUES (415, '打印', '');
INSERT INTO OUTINI (ID, Node, Example) VALUES (415, '设置', 'FORMAT-CURRENCY=T');
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (415, '输出', '计算顺序', '计算顺序', '', '升序', 'Yes', '', 900, '', 1);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (415, '输出', '取费代码', '取费代码', '', '', 'Yes', '', 900, '', 2);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (415, '输出', '取费名称', '取费名称', '', '', 'Yes', '', 1300, '', 3);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (415, '输出', '单位', '单位', '', '', 'Yes', '', 800, '', 4);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (415, '输出', '数据类型', '数据类型', '', '', 'Yes', '', 900, '', 5);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (415, '输出', '取值', '取值', '', '', 'Yes', '', 2600, '', 6);

INSERT INTO OUTINI (ID, Node, Example, FWidth) VALUES (416, '方案', '分摊费用明细表', 0);
INSERT INTO OUTINI (ID, Node, Example) VALUES (416, '表', '分摊费用');
INSERT INTO OUTINI (ID, Node, Example) VALUES (416, '打印', '');
INSERT INTO OUTINI (ID, Node, Example) VALUES (416, '设置', 'FORMAT-CURRENCY=T');
INSERT INTO OUTINI (ID, Node, Order_No, HZField_Name, Symbol, Example, Logic, FSerialNum) VALUES (416, '条件', '', '区域号', '=', '<全部>', 'AND', 1);
INSERT INTO OUTINI (ID, Node, Order_No, HZField_Name, Symbol, Example, Logic, FSerialNum) VALUES (416, '条件', '', '楼座号', '=', '<全部>', '', 2);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (416, '输出', '区域名称', '区域名称', '', '升序', 'Yes', '', 1300, '', 1);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (416, '输出', '楼座名称', '楼座名称', '', '升序', 'Yes', '', 1300, '', 2);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (416, '输出', '期间', '期间', '', '', 'Yes', '', 1000, '', 3);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (416, '输出', '建筑面积', '建筑面积', '', '', 'Yes', '合计', 1300, '', 4);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (416, '输出', '本期金额', '本期金额', '', '', 'Yes', '合计', 1300, '', 5);
INSERT INTO OUTINI (ID, Node, Example, FWidth) VALUES (412, '方案', '大面积用户汇总表', 0);
INSERT INTO OUTINI (ID, Node, Example) VALUES (412, '表', '交费');
INSERT INTO OUTINI (ID, Node, Example) VALUES (412, '打印', '');
INSERT INTO OUTINI (ID, Node, Example) VALUES (412, '设置', 'FORMAT-CURRENCY=T');
INSERT INTO OUTINI (ID, Node, Order_No, HZField_Name, Symbol, Example, Logic, FSerialNum) VALUES (412, '条件', '', '区域号', '=', '<全部>', '', 1);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (412, '输出', '用户编号', '用户编号', 'GROUP', '升序', 'Yes', '', 1300, '', 1);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (412, '输出', '用户名称', '用户名称', 'GROUP', '', 'Yes', '', 1300, '', 2);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (412, '输出', '建筑面积', '建筑面积', '求和', '', 'Yes', '合计', 1300, '>120', 3);

INSERT INTO OUTINI (ID, Node, Example, FWidth) VALUES (417, '方案', '历年费用明细表', 0);
INSERT INTO OUTINI (ID, Node, Example) VALUES (417, '表', '交费');
INSERT INTO OUTINI (ID, Node, Example) VALUES (417, '打印', '');
INSERT INTO OUTINI (ID, Node, Example) VALUES (417, '设置', 'FORMAT-CURRENCY=T');
INSERT INTO OUTINI (ID, Node, Order_No, HZField_Name, Symbol, Example, Logic, FSerialNum) VALUES (417, '条件', '', '期间', '=', '<全部>', 'AND', 1);
INSERT INTO OUTINI (ID, Node, Order_No, HZField_Name, Symbol, Example, Logic, FSerialNum) VALUES (417, '条件', '', '用户编号', 'LIKE', '<全部>', '', 2);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (417, '输出', '期间', '期间', '', '降序', 'Yes', '', 1000, '', 1);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (417, '输出', '用户编号', '用户编号', '', '升序', 'Yes', '', 1300, '', 2);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (417, '输出', '用户名称', '用户名称', '', '', 'Yes', '', 1300, '', 3);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (417, '输出', '本期金额', '本期金额', '', '', 'Yes', '合计', 1300, '', 4);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (417, '输出', '应缴金额', '应缴金额', '', '', 'Yes', '合计', 1300, '', 5);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (417, '输出', '实缴金额', '实缴金额', '', '', 'Yes', '合计', 1300, '', 6);
