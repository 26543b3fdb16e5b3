-- The demo office's own reports on the 收费管理 menu and navigation screen
-- (400 to 403): definitions over the fee view 交费, as the report designer
-- stores them.
INSERT INTO OUTINI (ID, Node, Example, FWidth) VALUES (400, '方案', '本期收费明细表', 0);
INSERT INTO OUTINI (ID, Node, Example) VALUES (400, '表', '交费');
INSERT INTO OUTINI (ID, Node, Example) VALUES (400, '打印', '');
INSERT INTO OUTINI (ID, Node, Example) VALUES (400, '设置', 'FORMAT-CURRENCY=T');
INSERT INTO OUTINI (ID, Node, Order_No, HZField_Name, Symbol, Example, Logic, FSerialNum) VALUES (400, '条件', '', '区域号', '=', '<全部>', 'AND', 1);
INSERT INTO OUTINI (ID, Node, Order_No, HZField_Name, Symbol, Example, Logic, FSerialNum) VALUES (400, '条件', '', '楼座号', '=', '<全部>', 'AND', 2);
INSERT INTO OUTINI (ID, Node, Order_No, HZField_Name, Symbol, Example, Logic, FSerialNum) VALUES (400, '条件', '', '用户编号', 'LIKE', '<全部>', '', 3);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (400, '输出', '用户编号', '用户编号', '', '升序', 'Yes', '', 1300, '', 1);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (400, '输出', '用户名称', '用户名称', '', '', 'Yes', '', 1300, '', 2);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (400, '输出', '期间', '期间', '', '', 'Yes', '', 1000, '', 3);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (400, '输出', '期初结余', '期初结余', '', '', 'Yes', '合计', 1300, '', 4);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (400, '输出', '本期金额', '本期金额', '', '', 'Yes', '合计', 1300, '', 5);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (400, '输出', '滞纳金', '滞纳金', '', '', 'Yes', '合计', 1300, '', 6);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (400, '输出', '应缴金额', '应缴金额', '', '', 'Yes', '合计', 1300, '', 7);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (400, '输出', '实缴金额', '实缴金额', '', '', 'Yes', '合计', 1300, '', 8);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (400, '输出', '期末结余', '期末结余', '', '', 'Yes', '合计', 1300, '', 9);

INSERT INTO OUTINI (ID, Node, Example, FWidth) VALUES (401, '方案', '欠费用户明细表', 0);
INSERT INTO OUTINI (ID, Node, Example) VALUES (401, '表', '交费');
INSERT INTO OUTINI (ID, Node, Example) VALUES (401, '打印', '');
INSERT INTO OUTINI (ID, Node, Example) VALUES (401, '设置', 'FORMAT-CURRENCY=T');
INSERT INTO OUTINI (ID, Node, Order_No, HZField_Name, Symbol, Example, Logic, FSerialNum) VALUES (401, '条件', '', '区域号', '=', '<全部>', 'AND', 1);
INSERT INTO OUTINI (ID, Node, Order_No, HZField_Name, Symbol, Example, Logic, FSerialNum) VALUES (401, '条件', '', '楼座号', '=', '<全部>', 'AND', 2);
INSERT INTO OUTINI (ID, Node, Order_No, HZField_Name, Symbol, Example, Logic, FSerialNum) VALUES (401, '条件', '', '缴纳否', '=', '<全部>', '', 3);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (401, '输出', '用户编号', '用户编号', '', '升序', 'Yes', '', 1300, '', 1);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (401, '输出', '用户名称', '用户名称', '', '', 'Yes', '', 1300, '', 2);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (401, '输出', '区域名称', '区域名称', '', '', 'Yes', '', 1300, '', 3);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (401, '输出', '楼座名称', '楼座名称', '', '', 'Yes', '', 1300, '', 4);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (401, '输出', '期间', '期间', '', '', 'Yes', '', 1000, '', 5);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (401, '输出', '应缴金额', '应缴金额', '', '', 'Yes', '合计', 1300, '', 6);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (401, '输出', '期末结余', '期末结余', '', '', 'Yes', '合计', 1300, '', 7);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (401, '输出', '缴纳否', '缴纳否', '', '', 'Yes', '', 1000, '', 8);

INSERT INTO OUTINI (ID, Node, Example, FWidth) VALUES (402, '方案', '缴费收据汇总表', 0);
INSERT INTO OUTINI (ID, Node, Example) VALUES (402, '表', '交费');
INSERT INTO OUTINI (ID, Node, Example) VALUES (402, '打印', '');
INSERT INTO OUTINI (ID, Node, Example) VALUES (402, '设置', 'FORMAT-CURRENCY=T');
INSERT INTO OUTINI (ID, Node, Order_No, HZField_Name, Symbol, Example, Logic, FSerialNum) VALUES (402, '条件', '', '区域号', '=', '<全部>', 'AND', 1);
INSERT INTO OUTINI (ID, Node, Order_No, HZField_Name, Symbol, Example, Logic, FSerialNum) VALUES (402, '条件', '', '用户编号', 'LIKE', '<全部>', '', 2);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (402, '输出', '单据编号', '单据编号', '', '升序', 'Yes', '', 1000, '', 1);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (402, '输出', '用户编号', '用户编号', '', '', 'Yes', '', 1300, '', 2);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (402, '输出', '用户名称', '用户名称', '', '', 'Yes', '', 1300, '', 3);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (402, '输出', '期间', '期间', '', '', 'Yes', '', 1000, '', 4);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (402, '输出', '应缴金额', '应缴金额', '', '', 'Yes', '合计', 1300, '', 5);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (402, '输出', '实缴金额', '实缴金额', '', '', 'Yes', '合计', 1300, '', 6);

INSERT INTO OUTINI (ID, Node, Example, FWidth) VALUES (403, '方案', '楼座收费统计表', 0);
INSERT INTO OUTINI (ID, Node, Example) VALUES (403, '表', '交费');
INSERT INTO OUTINI (ID, Node, Example) VALUES (403, '打印', '');
INSERT INTO OUTINI (ID, Node, Example) VALUES (403, '设置', 'FORMAT-CURRENCY=T');
INSERT INTO OUTINI (ID, Node, Order_No, HZField_Name, Symbol, Example, Logic, FSerialNum) VALUES (403, '条件', '', '区域号', '=', '<全部>', 'AND', 1);
INSERT INTO OUTINI (ID, Node, Order_No, HZField_Name, Symbol, Example, Logic, FSerialNum) VALUES (403, '条件', '', '楼座号', '=', '<全部>', '', 2);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (403, '输出', '区域名称', '区域名称', '', '升序', 'Yes', '', 1300, '', 1);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (403, '输出', '楼座名称', '楼座名称', '', '升序', 'Yes', '', 1300, '', 2);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (403, '输出', '本期金额', '本期金额', '', '', 'Yes', '合计', 1300, '', 3);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (403, '输出', '滞纳金', '滞纳金', '', '', 'Yes', '合计', 1300, '', 4);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (403, '输出', '应缴金额', '应缴金额', '', '', 'Yes', '合计', 1300, '', 5);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (403, '输出', '实缴金额', '实缴金额', '', '', 'Yes', '合计', 1300, '', 6);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (403, '输出', '期末结余', '期末结余', '', '', 'Yes', '合计', 1300, '', 7);

-- Report links of the navigation screen: 用户管理 (110 on) and 收费管理 (120 on).
INSERT INTO OUTINI (ID, Node, Example, FWidth) VALUES (110, '方案', '用户资料一览', 0);
INSERT INTO OUTINI (ID, Node, Example) VALUES (110, '表', '用户');
INSERT INTO OUTINI (ID, Node, Example) VALUES (110, '打印', '');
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
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (121, '输出', '区域名称', '区域名称', '', '升序', 'Yes', '', 1300, '', 1);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (121, '输出', '本期金额', '本期金额', '', '', 'Yes', '合计', 1300, '', 2);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (121, '输出', '滞纳金', '滞纳金', '', '', 'Yes', '合计', 1300, '', 3);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (121, '输出', '应缴金额', '应缴金额', '', '', 'Yes', '合计', 1300, '', 4);
INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) VALUES (121, '输出', '实缴金额', '实缴金额', '', '', 'Yes', '合计', 1300, '', 5);
