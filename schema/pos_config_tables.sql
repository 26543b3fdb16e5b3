-- Tables of the workstation configuration POS_CONFIG.ZQ (program folder).
-- Same type vocabulary as the account-set template.

-- This workstation's connection settings: one row, read first-row-only and
-- updated without WHERE.
CREATE TABLE MMPosSet (
  FPosNo TEXT(10) COLLATE NOCASE DEFAULT '01',
  FSQL_Server TEXT(50) COLLATE NOCASE DEFAULT '',
  FSQL_User TEXT(50) COLLATE NOCASE DEFAULT '',
  FSQL_Password TEXT(50) COLLATE NOCASE DEFAULT '',
  FSQL_Database TEXT(50) COLLATE NOCASE DEFAULT '',
  FDataPath TEXT(255) COLLATE NOCASE DEFAULT '',
  FBackupPath TEXT(255) COLLATE NOCASE DEFAULT '',
  -- An Argon2id hash string when set; never a password in clear.
  FDBMan_Password TEXT(255)
);

-- Look of the splash, navigation and about screens; the program only reads
-- it. Texts are scrambled (about nine stored characters per plain one), so
-- they are memos. A missing row means built-in defaults.
CREATE TABLE MMOemSet (
  FProductName MEMO TEXT,
  FCorpName MEMO TEXT,
  FProductVer MEMO TEXT,
  FStartPicSet MEMO TEXT,
  FStartPic LONGBINARY BLOB,
  FLogoPicSet MEMO TEXT,
  FLogoPic LONGBINARY BLOB,
  FCorpInfo MEMO TEXT,
  FNavSet MEMO TEXT,
  FNavPic LONGBINARY BLOB,
  FLogoPicSet2 MEMO TEXT,
  FLogoPic2 LONGBINARY BLOB
);
