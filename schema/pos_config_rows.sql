-- The one row of MMPosSet. With FSQL_Database empty the first start opens the
-- connection settings; the program that creates the file names its account
-- set there the way the database tool saves it.
INSERT INTO MMPosSet (FPosNo, FSQL_Server, FSQL_User, FSQL_Password, FSQL_Database, FDataPath, FBackupPath, FDBMan_Password) VALUES ('01', '', '', '', '', '', '', Null);
