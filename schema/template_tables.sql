-- Tables of the account-set template.
--
-- Declared types carry the vocabulary the data layer maps to ADO type codes by
-- their first word. CURRENCY and MEMO are written with a second word (REAL,
-- TEXT) so that SQLite gives them REAL and TEXT affinity: alone they would get
-- NUMERIC affinity, which stores 12.0 as the integer 12 and the memo '0.50' as
-- the number 0.5.
--
-- Text compares without regard to case as Jet does, so every text column is
-- COLLATE NOCASE (keys and join columns on both sides). Password hashes are
-- compared by the program, never in SQL, and keep the binary collation.
--
-- Yes/no columns hold -1 and 0 and are never Null; dates are canonical texts.
-- The CHECKs make a write that missed its conversion fail loudly.
--
-- There are no FOREIGN KEY clauses: the program keeps fee rows of renamed or
-- deleted householders and deletes areas, buildings and householders
-- independently.

CREATE TABLE MMAisSet (
  FPrjName TEXT(50) COLLATE NOCASE DEFAULT '管理帐套',
  FFileName TEXT(100) COLLATE NOCASE DEFAULT '',
  FAisNo SHORT DEFAULT 1,
  FDBVersion TEXT(20) COLLATE NOCASE DEFAULT '1.33',
  FProgramVersion TEXT(20) COLLATE NOCASE DEFAULT '4.0.0',
  FType TEXT(20) COLLATE NOCASE DEFAULT '管理帐套',
  FDesigner TEXT(20) COLLATE NOCASE DEFAULT 'ADMIN',
  FCtDate DATETIME CHECK (FCtDate IS NULL OR FCtDate GLOB '[0-9][0-9][0-9][0-9]-[01][0-9]-[0-3][0-9]' OR FCtDate GLOB '[0-9][0-9][0-9][0-9]-[01][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]'),
  FStartYear SHORT,
  FStartPeriod LONG,
  FCurrYear SHORT,
  FCurrPeriod LONG,
  FPeriodsPerYear SHORT,
  FAcctYearBeginDate DATETIME CHECK (FAcctYearBeginDate IS NULL OR FAcctYearBeginDate GLOB '[0-9][0-9][0-9][0-9]-[01][0-9]-[0-3][0-9]' OR FAcctYearBeginDate GLOB '[0-9][0-9][0-9][0-9]-[01][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]'),
  FCurrBeginDate DATETIME CHECK (FCurrBeginDate IS NULL OR FCurrBeginDate GLOB '[0-9][0-9][0-9][0-9]-[01][0-9]-[0-3][0-9]' OR FCurrBeginDate GLOB '[0-9][0-9][0-9][0-9]-[01][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]'),
  FCurrEndDate DATETIME CHECK (FCurrEndDate IS NULL OR FCurrEndDate GLOB '[0-9][0-9][0-9][0-9]-[01][0-9]-[0-3][0-9]' OR FCurrEndDate GLOB '[0-9][0-9][0-9][0-9]-[01][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]'),
  FCurrMaxDate DATETIME CHECK (FCurrMaxDate IS NULL OR FCurrMaxDate GLOB '[0-9][0-9][0-9][0-9]-[01][0-9]-[0-3][0-9]' OR FCurrMaxDate GLOB '[0-9][0-9][0-9][0-9]-[01][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]'),
  FLateJFDate DATETIME CHECK (FLateJFDate IS NULL OR FLateJFDate GLOB '[0-9][0-9][0-9][0-9]-[01][0-9]-[0-3][0-9]' OR FLateJFDate GLOB '[0-9][0-9][0-9][0-9]-[01][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]'),
  FJFBeginDay SHORT DEFAULT 16,
  FJFEndDay SHORT DEFAULT 20,
  FInitFlag YESNO NOT NULL DEFAULT 0 CHECK (FInitFlag IN (-1, 0)),
  FClosingFlag YESNO NOT NULL DEFAULT 0 CHECK (FClosingFlag IN (-1, 0)),
  FDecimalJE SHORT DEFAULT 2,
  FDecimalSJ SHORT DEFAULT 2,
  FDecimalQty SHORT DEFAULT 2,
  FDecimalZNJ SHORT DEFAULT 2,
  FDecimalAvgPrc SHORT DEFAULT 2,
  FDecimalInprc SHORT DEFAULT 2,
  FDecimalSnprc SHORT DEFAULT 2,
  FSF_Option TEXT(20) COLLATE NOCASE DEFAULT '异步开单收费',
  FRefreshInterval LONG DEFAULT 0,
  FCurrencyFormat TEXT(20) COLLATE NOCASE DEFAULT '0.00',
  FCorpName TEXT(100) COLLATE NOCASE DEFAULT '',
  FPrintInfo MEMO TEXT COLLATE NOCASE DEFAULT '',
  FLateFeeRule TEXT(10) COLLATE NOCASE DEFAULT '不启用',
  FLateFeeRate DOUBLE DEFAULT 0,
  FNoRule TEXT(255) COLLATE NOCASE DEFAULT '',
  FOtherHJItem TEXT(10) COLLATE NOCASE DEFAULT ''
);

-- One counter row: a second row would hand out a bill number twice.
CREATE TABLE MM单据编号 (
  FBillLastNo LONG NOT NULL DEFAULT 0,
  FID LONG NOT NULL DEFAULT 1 PRIMARY KEY CHECK (FID = 1)
);

CREATE TABLE DBUser (
  FUserName TEXT(20) COLLATE NOCASE NOT NULL PRIMARY KEY,
  FUserPassword TEXT(255),
  FUserLevel TEXT(1) COLLATE NOCASE,
  FAttrib SHORT,
  FPOWER MEMO TEXT COLLATE NOCASE
);

-- No person may be named as the administrator: the name is compared without
-- invisible characters, white space around it, full-width letters and the
-- Cyrillic and Greek letters drawn as Latin ones.
CREATE TABLE MMEmployee (
  FFlag TEXT(1) COLLATE NOCASE NOT NULL DEFAULT 'N',
  FNo TEXT(10) COLLATE NOCASE NOT NULL PRIMARY KEY,
  FName TEXT(10) COLLATE NOCASE NOT NULL UNIQUE CONSTRAINT 操作员姓名不能是ADMIN CHECK (trim(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(FName,char(8203),''),char(8204),''),char(8205),''),char(8206),''),char(8207),''),char(8288),''),char(65279),''),char(173),''),char(6158),''),char(847),''),char(769),''),char(32,9,10,11,12,13,160,5760,8192,8193,8194,8195,8196,8197,8198,8199,8200,8201,8202,8232,8233,8239,8287,12288,12644)) NOT GLOB '[AaＡａАаΑα][DdＤｄ][MmＭｍМмΜ][IiＩｉІіӀΙιıl][NnＮｎΝ]'),
  别名 TEXT(20) COLLATE NOCASE,
  分机号码 TEXT(20) COLLATE NOCASE,
  住址 TEXT(50) COLLATE NOCASE,
  联系电话 TEXT(30) COLLATE NOCASE,
  聘用日期 DATETIME CHECK (聘用日期 IS NULL OR 聘用日期 GLOB '[0-9][0-9][0-9][0-9]-[01][0-9]-[0-3][0-9]' OR 聘用日期 GLOB '[0-9][0-9][0-9][0-9]-[01][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]'),
  出生日期 DATETIME CHECK (出生日期 IS NULL OR 出生日期 GLOB '[0-9][0-9][0-9][0-9]-[01][0-9]-[0-3][0-9]' OR 出生日期 GLOB '[0-9][0-9][0-9][0-9]-[01][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]'),
  身份证号 TEXT(20) COLLATE NOCASE,
  工作 TEXT(10) COLLATE NOCASE,
  折扣 DOUBLE DEFAULT 0,
  状态 TEXT(10) COLLATE NOCASE,
  备注 TEXT(50) COLLATE NOCASE,
  登录密码 TEXT(255),
  权限 MEMO TEXT COLLATE NOCASE
);

CREATE TABLE MM区域 (
  FFlag TEXT(1) COLLATE NOCASE NOT NULL DEFAULT 'N',
  区号 TEXT(4) COLLATE NOCASE NOT NULL PRIMARY KEY,
  名称 TEXT(20) COLLATE NOCASE NOT NULL DEFAULT '',
  地址 TEXT(50) COLLATE NOCASE,
  概况 TEXT(20) COLLATE NOCASE,
  备注 TEXT(50) COLLATE NOCASE
);

CREATE TABLE MM楼座 (
  FFlag TEXT(1) COLLATE NOCASE NOT NULL DEFAULT 'N',
  楼号 TEXT(4) COLLATE NOCASE NOT NULL,
  名称 TEXT(20) COLLATE NOCASE NOT NULL DEFAULT '',
  区号 TEXT(4) COLLATE NOCASE NOT NULL,
  层数 SHORT DEFAULT 0,
  单元数 SHORT DEFAULT 0,
  建筑面积 DOUBLE DEFAULT 0,
  概况 TEXT(20) COLLATE NOCASE,
  备注 TEXT(50) COLLATE NOCASE,
  FHouseTypeNo TEXT(2) COLLATE NOCASE,
  PRIMARY KEY (区号, 楼号)
);

-- No further columns: the building list and the householder picker select
-- their own columns unqualified over a join with this table.
CREATE TABLE MMHouseType (
  FFlag TEXT(1) COLLATE NOCASE NOT NULL DEFAULT 'N',
  FHouseTypeNo TEXT(2) COLLATE NOCASE NOT NULL PRIMARY KEY,
  FHouseType TEXT(20) COLLATE NOCASE NOT NULL DEFAULT '',
  原单价1 DOUBLE DEFAULT 0,
  原单价2 DOUBLE DEFAULT 0,
  原单价3 DOUBLE DEFAULT 0,
  原单价4 DOUBLE DEFAULT 0,
  原单价5 DOUBLE DEFAULT 0,
  原单价6 DOUBLE DEFAULT 0,
  原单价7 DOUBLE DEFAULT 0,
  原单价8 DOUBLE DEFAULT 0,
  原单价9 DOUBLE DEFAULT 0
);

CREATE TABLE MM单价项目 (
  FFlag TEXT(1) COLLATE NOCASE NOT NULL DEFAULT 'N',
  单价代码 TEXT(10) COLLATE NOCASE NOT NULL PRIMARY KEY,
  单价名称 TEXT(20) COLLATE NOCASE,
  说明 TEXT(50) COLLATE NOCASE
);

-- Each fee item owns the column IC交费.[取费代码], its dictionary row and its
-- columns in the fee views.
CREATE TABLE MM收费项目 (
  FFlag TEXT(1) COLLATE NOCASE NOT NULL DEFAULT 'N',
  取费代码 TEXT(2) COLLATE NOCASE NOT NULL PRIMARY KEY,
  取费名称 TEXT(20) COLLATE NOCASE NOT NULL DEFAULT '',
  状态 YESNO NOT NULL DEFAULT 0 CHECK (状态 IN (-1, 0)),
  单位 TEXT(10) COLLATE NOCASE,
  取值 TEXT(255) COLLATE NOCASE,
  计算顺序 SHORT DEFAULT 0,
  输入值否 YESNO NOT NULL DEFAULT 0 CHECK (输入值否 IN (-1, 0)),
  缴费否 YESNO NOT NULL DEFAULT 0 CHECK (缴费否 IN (-1, 0)),
  计算否 YESNO NOT NULL DEFAULT 0 CHECK (计算否 IN (-1, 0)),
  说明 TEXT(20) COLLATE NOCASE,
  结转 TEXT(100) COLLATE NOCASE,
  数据类型 TEXT(10) COLLATE NOCASE,
  显示 YESNO NOT NULL DEFAULT 0 CHECK (显示 IN (-1, 0)),
  分摊项目 YESNO NOT NULL DEFAULT 0 CHECK (分摊项目 IN (-1, 0))
);

-- Apportioned items: the same columns; codes are disjoint from MM收费项目 so
-- that 交费_分摊费用 never holds two columns of one name.
CREATE TABLE MM分摊收费项目 (
  FFlag TEXT(1) COLLATE NOCASE NOT NULL DEFAULT 'N',
  取费代码 TEXT(2) COLLATE NOCASE NOT NULL PRIMARY KEY,
  取费名称 TEXT(20) COLLATE NOCASE NOT NULL DEFAULT '',
  状态 YESNO NOT NULL DEFAULT 0 CHECK (状态 IN (-1, 0)),
  单位 TEXT(10) COLLATE NOCASE,
  取值 TEXT(255) COLLATE NOCASE,
  计算顺序 SHORT DEFAULT 0,
  输入值否 YESNO NOT NULL DEFAULT 0 CHECK (输入值否 IN (-1, 0)),
  缴费否 YESNO NOT NULL DEFAULT 0 CHECK (缴费否 IN (-1, 0)),
  计算否 YESNO NOT NULL DEFAULT 0 CHECK (计算否 IN (-1, 0)),
  说明 TEXT(20) COLLATE NOCASE,
  结转 TEXT(100) COLLATE NOCASE,
  数据类型 TEXT(10) COLLATE NOCASE,
  显示 YESNO NOT NULL DEFAULT 0 CHECK (显示 IN (-1, 0)),
  分摊项目 YESNO NOT NULL DEFAULT 0 CHECK (分摊项目 IN (-1, 0))
);

CREATE TABLE MM辅助收费项目 (
  FFlag TEXT(1) COLLATE NOCASE NOT NULL DEFAULT 'N',
  取费代码 TEXT(10) COLLATE NOCASE NOT NULL PRIMARY KEY,
  取费名称 TEXT(20) COLLATE NOCASE NOT NULL DEFAULT '',
  取值 CURRENCY REAL DEFAULT 0,
  计算顺序 SHORT DEFAULT 0
);

CREATE TABLE MM打印样式 (
  FFlag TEXT(1) COLLATE NOCASE NOT NULL DEFAULT 'N',
  行号 SHORT NOT NULL PRIMARY KEY,
  编码 TEXT(255) COLLATE NOCASE,
  项目 TEXT(255) COLLATE NOCASE,
  上次指数 TEXT(255) COLLATE NOCASE,
  本次指数 TEXT(255) COLLATE NOCASE,
  数量 TEXT(255) COLLATE NOCASE,
  单价 TEXT(255) COLLATE NOCASE,
  金额 TEXT(255) COLLATE NOCASE,
  备注 TEXT(255) COLLATE NOCASE,
  打印否 TEXT(255) COLLATE NOCASE,
  状态 YESNO NOT NULL DEFAULT 0 CHECK (状态 IN (-1, 0))
);

CREATE TABLE MM打印样式主体 (
  FFlag TEXT(1) COLLATE NOCASE NOT NULL DEFAULT 'N',
  行号 SHORT NOT NULL PRIMARY KEY,
  说明 TEXT(255) COLLATE NOCASE,
  项目 TEXT(255) COLLATE NOCASE,
  Y坐标 DOUBLE DEFAULT 0,
  X坐标 DOUBLE DEFAULT 0,
  打印否 TEXT(255) COLLATE NOCASE,
  状态 YESNO NOT NULL DEFAULT 0 CHECK (状态 IN (-1, 0)),
  H高度 DOUBLE DEFAULT 0,
  W宽度 DOUBLE DEFAULT 0
);

CREATE TABLE MM用户 (
  用户编号 TEXT(16) COLLATE NOCASE NOT NULL PRIMARY KEY,
  用户名称 TEXT(32) COLLATE NOCASE,
  通讯地址 TEXT(100) COLLATE NOCASE,
  区号 TEXT(4) COLLATE NOCASE,
  楼号 TEXT(4) COLLATE NOCASE,
  楼层 SHORT DEFAULT 0,
  单元 SHORT DEFAULT 0,
  建筑面积 DOUBLE DEFAULT 0,
  联系电话 TEXT(20) COLLATE NOCASE,
  FHouseTypeNo TEXT(2) COLLATE NOCASE,
  房型 TEXT(20) COLLATE NOCASE,
  概况 TEXT(50) COLLATE NOCASE,
  立户日期 DATETIME CHECK (立户日期 IS NULL OR 立户日期 GLOB '[0-9][0-9][0-9][0-9]-[01][0-9]-[0-3][0-9]' OR 立户日期 GLOB '[0-9][0-9][0-9][0-9]-[01][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]'),
  注销日期 DATETIME CHECK (注销日期 IS NULL OR 注销日期 GLOB '[0-9][0-9][0-9][0-9]-[01][0-9]-[0-3][0-9]' OR 注销日期 GLOB '[0-9][0-9][0-9][0-9]-[01][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]'),
  备注 TEXT(100) COLLATE NOCASE,
  制单人 TEXT(20) COLLATE NOCASE
);

-- Householders listed by number read this index in order instead of sorting:
-- acc_text is the order ORDER BY gives text (GBK order), which every
-- connection of the program registers.
CREATE INDEX MM用户_用户编号顺序 ON MM用户 (用户编号 COLLATE acc_text);

-- A building's householders: the period-end closing asks of every building
-- whether any householder is left in it, which without this index reads the
-- whole register once per building.
CREATE INDEX MM用户_区号楼号 ON MM用户 (区号, 楼号);

-- Fee rows. The fee-item columns ([取费代码], CURRENCY REAL, Null allowed, no
-- default) are appended by ALTER TABLE when fee items are added. Rows are
-- inserted with partial column lists, so every other column has a default.
CREATE TABLE IC交费 (
  FPeriod LONG NOT NULL,
  用户编号 TEXT(16) COLLATE NOCASE NOT NULL,
  FFlag TEXT(1) COLLATE NOCASE DEFAULT '',
  FAuditing TEXT(1) COLLATE NOCASE DEFAULT '',
  期初结余 CURRENCY REAL DEFAULT 0,
  本期金额 CURRENCY REAL DEFAULT 0,
  滞纳金 CURRENCY REAL DEFAULT 0,
  应缴金额 CURRENCY REAL DEFAULT 0,
  实缴金额 CURRENCY REAL DEFAULT 0,
  期末结余 CURRENCY REAL DEFAULT 0,
  缴纳期间 LONG DEFAULT -1,
  缴费日期 DATETIME CHECK (缴费日期 IS NULL OR 缴费日期 GLOB '[0-9][0-9][0-9][0-9]-[01][0-9]-[0-3][0-9]' OR 缴费日期 GLOB '[0-9][0-9][0-9][0-9]-[01][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]'),
  缴费期限 DATETIME CHECK (缴费期限 IS NULL OR 缴费期限 GLOB '[0-9][0-9][0-9][0-9]-[01][0-9]-[0-3][0-9]' OR 缴费期限 GLOB '[0-9][0-9][0-9][0-9]-[01][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]'),
  单据编号 LONG DEFAULT 0,
  实收大写 TEXT(50) COLLATE NOCASE DEFAULT '',
  单价1 DOUBLE DEFAULT 0,
  单价2 DOUBLE DEFAULT 0,
  单价3 DOUBLE DEFAULT 0,
  单价4 DOUBLE DEFAULT 0,
  单价5 DOUBLE DEFAULT 0,
  单价6 DOUBLE DEFAULT 0,
  单价7 DOUBLE DEFAULT 0,
  单价8 DOUBLE DEFAULT 0,
  单价9 DOUBLE DEFAULT 0,
  数据录入人 TEXT(20) COLLATE NOCASE,
  收费操作人 TEXT(20) COLLATE NOCASE,
  审核人 TEXT(20) COLLATE NOCASE,
  备注信息 MEMO TEXT COLLATE NOCASE,
  -- Set by the period's calculation (and by fee entry for its row): a row at
  -- 本期金额 and 应缴金额 0 owes nothing once set, and awaits the calculation
  -- until then. New householders' rows and a new period's rows start without it.
  FCalculated YESNO NOT NULL DEFAULT 0 CHECK (FCalculated IN (-1, 0)),
  -- The row's change stamp, given by the triggers below at every insert and
  -- update: a row unchanged since IC交费变更 held S has FStamp <= S.
  FStamp LONG NOT NULL DEFAULT 0,
  PRIMARY KEY (FPeriod, 用户编号)
);

-- The cashier looks a householder's rows up by number across periods.
CREATE INDEX IC交费_用户编号 ON IC交费 (用户编号);

-- A period's fee rows by householder number in the text order: a fee list
-- reads the keys of its rows in order from here instead of sorting the whole
-- period before it can show its first page.
CREATE INDEX IC交费_期间用户编号顺序 ON IC交费 (FPeriod, 用户编号 COLLATE acc_text);

-- Fee rows of every period by householder number in the text order, with what
-- the payment list asks of each row (paid, paid in which period): the list of
-- what is still due reads its first keys in order from here, and counts its
-- rows from this index alone instead of reading the whole table.
CREATE INDEX IC交费_用户编号顺序 ON IC交费 (用户编号 COLLATE acc_text, FFlag, 缴纳期间, FPeriod);

-- Fee rows by payment state in the text order, with what the payment list
-- asks of each row: a marking of every unpaid listed row reads the keys of
-- just those rows from here, a range of states each (a comparison of texts
-- other than = is in the text order), not every row of every period.
CREATE INDEX IC交费_缴纳状态 ON IC交费 (FFlag COLLATE acc_text, 缴纳期间, FPeriod, 用户编号);

-- The last change stamp given to a fee row. Stamps only grow, across deletes
-- too, so a row deleted and inserted again never takes back a stamp it had. A
-- bulk command reads the counter with the keys of the rows it lists, and
-- writes a row only while its FStamp is no higher: unchanged since.
CREATE TABLE IC交费变更 (
  FLastStamp LONG NOT NULL DEFAULT 0,
  FID LONG NOT NULL DEFAULT 1 PRIMARY KEY CHECK (FID = 1)
);

-- The triggers below need the counter's one row: without it a write of a fee
-- row fails (FStamp takes no Null) instead of going unstamped.
INSERT INTO IC交费变更 (FLastStamp) VALUES (0);

-- Every write that changes a fee row's key, payment state or amounts, whatever
-- path it takes, stamps it: what a bulk command over marked rows writes or
-- checks. A write that leaves those as they were (another workstation's
-- calculation giving a row the amounts it had) is no change, so a row marked
-- before it is still the row the operator saw.
-- A write of item values alone (a reading, a unit price) does not, so that
-- the calculation's pass for each item writes each row once, not twice; the
-- amounts it then sets stamp the row. The insert trigger's own stamping is no
-- further change: the update trigger passes over a write that set FStamp to
-- the counter itself. SQLite's recursive triggers are off, so the update
-- trigger's own UPDATE does not fire it again.
CREATE TRIGGER IC交费_新增盖戳 AFTER INSERT ON IC交费 FOR EACH ROW
BEGIN
  UPDATE IC交费变更 SET FLastStamp = FLastStamp + 1;
  UPDATE IC交费 SET FStamp = (SELECT FLastStamp FROM IC交费变更) WHERE rowid = NEW.rowid;
END;

CREATE TRIGGER IC交费_修改盖戳 AFTER UPDATE OF FPeriod, 用户编号, FFlag, 期初结余, 本期金额, 滞纳金, 应缴金额, 实缴金额,
  期末结余, 缴纳期间, 缴费日期, 单据编号, 收费操作人, FCalculated, FStamp ON IC交费 FOR EACH ROW
WHEN (NEW.FStamp IS NOT OLD.FStamp AND NEW.FStamp IS NOT (SELECT FLastStamp FROM IC交费变更))
  OR (NEW.FStamp IS OLD.FStamp AND (NEW.FPeriod IS NOT OLD.FPeriod OR NEW.用户编号 IS NOT OLD.用户编号
    OR NEW.FFlag IS NOT OLD.FFlag OR NEW.期初结余 IS NOT OLD.期初结余 OR NEW.本期金额 IS NOT OLD.本期金额
    OR NEW.滞纳金 IS NOT OLD.滞纳金 OR NEW.应缴金额 IS NOT OLD.应缴金额 OR NEW.实缴金额 IS NOT OLD.实缴金额
    OR NEW.期末结余 IS NOT OLD.期末结余 OR NEW.缴纳期间 IS NOT OLD.缴纳期间 OR NEW.缴费日期 IS NOT OLD.缴费日期
    OR NEW.单据编号 IS NOT OLD.单据编号 OR NEW.收费操作人 IS NOT OLD.收费操作人 OR NEW.FCalculated IS NOT OLD.FCalculated))
BEGIN
  UPDATE IC交费变更 SET FLastStamp = FLastStamp + 1;
  UPDATE IC交费 SET FStamp = (SELECT FLastStamp FROM IC交费变更) WHERE rowid = NEW.rowid;
END;

-- Per-building fee rows; holds exactly the columns of the template's
-- apportioned items (none), since no command adds or drops them.
CREATE TABLE IC分摊费用 (
  FPeriod LONG NOT NULL,
  区号 TEXT(4) COLLATE NOCASE NOT NULL,
  楼号 TEXT(4) COLLATE NOCASE NOT NULL,
  FFlag TEXT(1) COLLATE NOCASE DEFAULT '',
  FAuditing TEXT(1) COLLATE NOCASE DEFAULT '',
  本期金额 CURRENCY REAL DEFAULT 0,
  单价1 DOUBLE DEFAULT 0,
  单价2 DOUBLE DEFAULT 0,
  单价3 DOUBLE DEFAULT 0,
  单价4 DOUBLE DEFAULT 0,
  单价5 DOUBLE DEFAULT 0,
  单价6 DOUBLE DEFAULT 0,
  单价7 DOUBLE DEFAULT 0,
  单价8 DOUBLE DEFAULT 0,
  单价9 DOUBLE DEFAULT 0,
  数据录入人 TEXT(20) COLLATE NOCASE,
  审核人 TEXT(20) COLLATE NOCASE,
  备注信息 MEMO TEXT COLLATE NOCASE,
  PRIMARY KEY (FPeriod, 区号, 楼号)
);

CREATE TABLE 楼座单元居住户数 (
  FPeriod LONG NOT NULL,
  区号 TEXT(4) COLLATE NOCASE NOT NULL,
  楼号 TEXT(4) COLLATE NOCASE NOT NULL,
  单元1居住户数 SHORT DEFAULT 0,
  单元2居住户数 SHORT DEFAULT 0,
  单元3居住户数 SHORT DEFAULT 0,
  单元4居住户数 SHORT DEFAULT 0,
  单元5居住户数 SHORT DEFAULT 0,
  单元6居住户数 SHORT DEFAULT 0,
  单元7居住户数 SHORT DEFAULT 0,
  单元8居住户数 SHORT DEFAULT 0,
  单元9居住户数 SHORT DEFAULT 0,
  PRIMARY KEY (FPeriod, 区号, 楼号)
);

-- Field dictionary of the report query tables. (Table_Name, Field_Name) is
-- not unique: a stray row must not make adding its fee item fail.
CREATE TABLE MMFieldInfo (
  Table_Name TEXT(50) COLLATE NOCASE NOT NULL,
  FSerial LONG DEFAULT 0,
  Field_Name TEXT(50) COLLATE NOCASE NOT NULL,
  Field_Type SHORT NOT NULL DEFAULT 202,
  Field_Len SHORT DEFAULT 0,
  Field_Dec SHORT DEFAULT 0,
  Field_ShowLen SHORT DEFAULT 10,
  HZ_XX TEXT(50) COLLATE NOCASE NOT NULL,
  Expression TEXT(255) COLLATE NOCASE DEFAULT '',
  NoUsed YESNO NOT NULL DEFAULT 0 CHECK (NoUsed IN (-1, 0))
);

CREATE INDEX MMFieldInfo_Table ON MMFieldInfo (Table_Name, FSerial);

-- Stored report definitions: all rows of one ID. No key; rows are appended
-- with (ID, Node, Example) only.
CREATE TABLE OUTINI (
  ID LONG NOT NULL,
  Node TEXT(10) COLLATE NOCASE NOT NULL,
  Example MEMO TEXT COLLATE NOCASE,
  FWidth LONG,
  Order_No TEXT(10) COLLATE NOCASE,
  HZField_Name MEMO TEXT COLLATE NOCASE,
  Symbol TEXT(20) COLLATE NOCASE,
  Logic TEXT(10) COLLATE NOCASE,
  FSerialNum SHORT,
  Sum TEXT(10) COLLATE NOCASE,
  FGroupRule TEXT(255) COLLATE NOCASE
);

CREATE INDEX OUTINI_ID ON OUTINI (ID, Node);

CREATE TABLE MMBillGroup (
  FBillType TEXT(20) COLLATE NOCASE NOT NULL,
  FOrder SHORT DEFAULT 0,
  FPrnSetup MEMO TEXT COLLATE NOCASE DEFAULT ''
);

CREATE INDEX MMBillGroup_Type ON MMBillGroup (FBillType, FOrder);

-- Where the set's own backups go and how many are kept: one row, which ADMIN
-- sets. An empty folder is the default: 备份 beside a file set, the program
-- folder's 备份 for a set on a server. The second folder, on another disk, is
-- optional. FWarnedDate: the day ADMIN was last told what needs seeing to.
CREATE TABLE MM备份设置 (
  FBackupFolder TEXT(255) DEFAULT '',
  FSecondFolder TEXT(255) DEFAULT '',
  FKeepDays SHORT NOT NULL DEFAULT 7,
  FKeepWeeks SHORT NOT NULL DEFAULT 5,
  FKeepMonths SHORT NOT NULL DEFAULT 12,
  FAgeLimitDays SHORT NOT NULL DEFAULT 7,
  FWarnedDate DATETIME CHECK (FWarnedDate IS NULL OR FWarnedDate GLOB '[0-9][0-9][0-9][0-9]-[01][0-9]-[0-3][0-9]' OR FWarnedDate GLOB '[0-9][0-9][0-9][0-9]-[01][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]'),
  FID LONG NOT NULL DEFAULT 1 PRIMARY KEY CHECK (FID = 1)
);

INSERT INTO MM备份设置 (FID) VALUES (1);

-- Every backup the program made of the set on its own (the day's, before a
-- closing, an upgrade or a restore, and wuye --backup), whatever became of
-- it, by its file's name: every workstation reads 上次备份 here, and ADMIN
-- the history. FState: 进行中 while it is written (one left so was broken
-- off), 已检查, 未通过 (its check failed; the file is kept apart), 失败,
-- 中断, 取消. FTold: a failure was told at a login.
CREATE TABLE MM备份记录 (
  FFile TEXT(255) NOT NULL PRIMARY KEY,
  FMoment DATETIME NOT NULL CHECK (FMoment IS NULL OR FMoment GLOB '[0-9][0-9][0-9][0-9]-[01][0-9]-[0-3][0-9]' OR FMoment GLOB '[0-9][0-9][0-9][0-9]-[01][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]'),
  FPeriod LONG,
  FReason TEXT(10) NOT NULL DEFAULT '',
  FWorkstation TEXT(100) DEFAULT '',
  FOperator TEXT(50) DEFAULT '',
  FFolder TEXT(255) DEFAULT '',
  FSecondFolder TEXT(255) DEFAULT '',
  FBytes DOUBLE,
  FRows DOUBLE,
  FState TEXT(10) NOT NULL DEFAULT '',
  FNote MEMO TEXT DEFAULT '',
  FTold YESNO NOT NULL DEFAULT 0 CHECK (FTold IN (-1, 0))
);

CREATE INDEX MM备份记录_时间 ON MM备份记录 (FMoment);

-- The trail of every change of money and of who may change it: one row for
-- each insert, update and delete of the fee rows (paid or not), the
-- apportioned fee rows, the fee items, the unit prices, the operators and the
-- administrator's row. Only a set on a server keeps it: there the server
-- writes it (template_server_triggers.sql) and no login but the set's owner
-- may change it. A file set has the table, empty: whoever can write the file
-- could rewrite a trail as easily as the rows. 时间 is the server's time,
-- 登录角色 the login the workstation connected as, 工作站地址 its address (Null
-- through a local socket), 键 the row's key, 用户编号 the householder of a fee
-- row, and 修改前 and 修改后 the values that changed, each a JSON object.
CREATE TABLE MM审计记录 (
  时间 DATETIME NOT NULL CHECK (时间 IS NULL OR 时间 GLOB '[0-9][0-9][0-9][0-9]-[01][0-9]-[0-3][0-9]' OR 时间 GLOB '[0-9][0-9][0-9][0-9]-[01][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]'),
  登录角色 TEXT(63) COLLATE NOCASE NOT NULL,
  工作站地址 TEXT(50) COLLATE NOCASE,
  表名 TEXT(64) COLLATE NOCASE NOT NULL,
  操作 TEXT(10) COLLATE NOCASE NOT NULL,
  键 TEXT(255) COLLATE NOCASE,
  用户编号 TEXT(20) COLLATE NOCASE,
  修改前 MEMO TEXT COLLATE NOCASE,
  修改后 MEMO TEXT COLLATE NOCASE
);

CREATE INDEX MM审计记录_时间 ON MM审计记录 (时间);
