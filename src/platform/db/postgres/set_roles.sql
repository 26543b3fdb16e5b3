-- The logins of an account set on a server and what each may do, installed by
-- the set's owner (the role that owns its database, with CREATEROLE). Every
-- name is the database's name and a suffix: <set>_ops, the group every
-- operator's login is a member of (the one pg_hba.conf names); <set>_lobby,
-- which reads the operators' numbers and names for the login dialog and
-- nothing else; <set>_admin, ADMIN's login; <set>_op_<number>, an operator's;
-- <set>_right_<key>, a role without login holding the privileges of one right,
-- of which an operator's login is a member while the operator holds the
-- right. Each function that writes beyond those privileges runs as the owner
-- (SECURITY DEFINER) with a search path of its own, and checks the right of
-- the login the session authenticated as before it writes. Names enter the
-- statements they make through format's %I and %L only.

CREATE OR REPLACE FUNCTION wy_role_name(suffix text) RETURNS text
LANGUAGE plpgsql STABLE SET search_path = pg_catalog AS $$
DECLARE
    named text COLLATE "C" := current_database() || '_' || suffix;
BEGIN
    IF octet_length(named) > 63 THEN
        RAISE EXCEPTION USING ERRCODE = '42622',
            MESSAGE = format('登录名“%s”超过 63 个字节，服务器不能保存：请用较短的数据库名或操作员号。', named);
    END IF;
    RETURN named;
END $$;

CREATE OR REPLACE FUNCTION wy_operator_role(number text) RETURNS text
LANGUAGE sql STABLE SET search_path = pg_catalog, public AS $$
    SELECT (CASE WHEN upper(number) = 'ADMIN' THEN wy_role_name('admin') ELSE wy_role_name('op_' || number) END) COLLATE "C"
$$;

-- A rights string's value for a key, as the program reads it: the first entry
-- ",KEY=" in any letter case, else an entry at the very start in the same
-- letters; the value runs to the next comma. 'F' without an entry.
CREATE OR REPLACE FUNCTION wy_right_value(right_key text, rights text) RETURNS text
LANGUAGE plpgsql IMMUTABLE SET search_path = pg_catalog AS $$
DECLARE
    -- Compared as the program compares them, whatever collation the caller's texts carry.
    entries text COLLATE "C" := coalesce(rights, '');
    wanted text COLLATE "C" := right_key;
    found_at integer := strpos(lower(entries), lower(',' || wanted || '='));
BEGIN
    IF found_at > 0 THEN
        RETURN split_part(substr(entries, found_at + length(wanted) + 2), ',', 1);
    ELSIF left(entries, length(wanted) + 1) = wanted || '=' THEN
        RETURN split_part(substr(entries, length(wanted) + 2), ',', 1);
    END IF;
    RETURN 'F';
END $$;

CREATE OR REPLACE FUNCTION wy_has_right(right_key text, rights text) RETURNS boolean
LANGUAGE sql IMMUTABLE SET search_path = pg_catalog, public AS $$
    SELECT wy_right_value('ALL', rights) = 'T' OR wy_right_value(right_key, rights) = 'T'
$$;

-- The rights string of the login this session authenticated as: ADMIN's row
-- for ADMIN's login, the operator's row for an operator's, every right for
-- the set's owner, none for any other login.
CREATE OR REPLACE FUNCTION wy_caller_rights() RETURNS text
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = pg_catalog, public AS $$
DECLARE
    rights text;
BEGIN
    IF session_user = (SELECT pg_get_userbyid(datdba) FROM pg_database WHERE datname = current_database()) THEN
        RETURN 'ALL=T';
    END IF;
    IF NOT pg_has_role(session_user, wy_role_name('ops'), 'MEMBER') THEN
        RETURN '';
    END IF;
    IF session_user = wy_role_name('admin') THEN
        SELECT "FPOWER" INTO rights FROM "DBUser" WHERE "FUserName" = 'ADMIN';
    ELSE
        SELECT "权限" INTO rights FROM "MMEmployee"
         WHERE "工作" = '系统操作员' AND wy_operator_role("FNo"::text COLLATE "C") = session_user::text COLLATE "C";
    END IF;
    RETURN coalesce(rights, '');
END $$;

CREATE OR REPLACE FUNCTION wy_caller_has_right(right_key text) RETURNS boolean
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, public AS $$
    SELECT wy_has_right(right_key, wy_caller_rights())
$$;

-- Refuses, as the program words a refusal, unless the caller holds the right.
CREATE OR REPLACE FUNCTION wy_require_right(right_key text, function_name text) RETURNS void
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = pg_catalog, public AS $$
BEGIN
    IF NOT wy_caller_has_right(right_key) THEN
        RAISE EXCEPTION USING ERRCODE = '42501', MESSAGE = format('您无“%s”权限！', function_name);
    END IF;
END $$;

-- Gives a login the right roles its rights string holds and takes the others
-- away; without the right to log in (SERVER) an operator's login may not log
-- in. Owner only.
CREATE OR REPLACE FUNCTION wy_apply_rights(login text, rights text) RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog, public AS $$
DECLARE
    prefix text COLLATE "C" := wy_role_name('right_');
    right_role record;
BEGIN
    FOR right_role IN SELECT rolname::text AS name, substr(rolname, length(prefix) + 1) AS right_key,
                             pg_has_role(login, oid, 'MEMBER') AS held FROM pg_roles
                       WHERE left(rolname, length(prefix)) = prefix LOOP
        IF wy_has_right(right_role.right_key, rights) AND NOT right_role.held THEN
            EXECUTE format('GRANT %I TO %I', right_role.name, login);
        ELSIF NOT wy_has_right(right_role.right_key, rights) AND right_role.held THEN
            EXECUTE format('REVOKE %I FROM %I', right_role.name, login);
        END IF;
    END LOOP;
    IF login COLLATE "C" <> wy_role_name('admin') THEN
        EXECUTE format(CASE WHEN wy_has_right('SERVER', rights) THEN 'ALTER ROLE %I LOGIN' ELSE 'ALTER ROLE %I NOLOGIN' END,
                       login);
    END IF;
END $$;

-- A password reaches the server only as a SCRAM verifier the workstation
-- worked out, never in the clear (the server may log a statement).
CREATE OR REPLACE FUNCTION wy_check_verifier(verifier text) RETURNS void
LANGUAGE plpgsql IMMUTABLE SET search_path = pg_catalog AS $$
BEGIN
    IF verifier IS NULL OR verifier !~ '^SCRAM-SHA-256\$[0-9]+:[A-Za-z0-9+/=]+\$[A-Za-z0-9+/=]+:[A-Za-z0-9+/=]+$' THEN
        RAISE EXCEPTION USING ERRCODE = '22023', MESSAGE = '密码须以 SCRAM 校验值交给服务器。';
    END IF;
END $$;

-- ADMIN (or an operator with 操作员管理) gives an operator, or ADMIN, a
-- password: the operator's login is made where it is missing. A one-time
-- password holds for seven days and must be changed at the first login
-- (the login's comment says so until it is).
CREATE OR REPLACE FUNCTION wy_set_operator_password(number text, verifier text, one_time boolean) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public AS $$
DECLARE
    login text := wy_operator_role(number);
    rights text;
BEGIN
    PERFORM wy_require_right('EMPLOYEE-SET', '操作员管理');
    PERFORM wy_check_verifier(verifier);
    IF upper(number) = 'ADMIN' THEN
        SELECT "FPOWER" INTO rights FROM "DBUser" WHERE "FUserName" = 'ADMIN';
    ELSE
        SELECT "权限" INTO rights FROM "MMEmployee" WHERE "FNo" = number;
        IF NOT FOUND THEN
            RAISE EXCEPTION USING ERRCODE = '42704', MESSAGE = format('操作员“%s”不存在！', number);
        END IF;
        -- The server keeps the password now; the row keeps no hash another login could read.
        UPDATE "MMEmployee" SET "登录密码" = '$password-to-be-set$'
         WHERE "FNo" = number AND "登录密码" IS DISTINCT FROM '$password-to-be-set$';
    END IF;
    IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = login) THEN
        EXECUTE format('CREATE ROLE %I LOGIN IN ROLE %I', login, wy_role_name('ops'));
    END IF;
    EXECUTE format('ALTER ROLE %I LOGIN PASSWORD %L VALID UNTIL %L', login, verifier,
                   CASE WHEN one_time THEN (now() + interval '7 days')::text ELSE 'infinity' END);
    EXECUTE format('COMMENT ON ROLE %I IS %L', login, CASE WHEN one_time THEN '一次性密码' END);
    PERFORM wy_apply_rights(login, rights);
END $$;

-- The caller's own new password, which ends a one-time password.
CREATE OR REPLACE FUNCTION wy_change_own_password(verifier text) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public AS $$
BEGIN
    PERFORM wy_check_verifier(verifier);
    IF NOT pg_has_role(session_user, wy_role_name('ops'), 'MEMBER') OR session_user = wy_role_name('ops') THEN
        RAISE EXCEPTION USING ERRCODE = '42501', MESSAGE = '只有操作员的登录可以这样修改密码。';
    END IF;
    EXECUTE format('ALTER ROLE %I PASSWORD %L VALID UNTIL ''infinity''', session_user, verifier);
    EXECUTE format('COMMENT ON ROLE %I IS NULL', session_user);
END $$;

-- Whether the caller's password is one to be changed now.
CREATE OR REPLACE FUNCTION wy_own_password_is_one_time() RETURNS boolean
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, public AS $$
    SELECT coalesce(shobj_description(oid, 'pg_authid') = '一次性密码', false) FROM pg_roles WHERE rolname = session_user
$$;

-- The rights editor's save: the rights string of an operator, while it is
-- still the one the editor read (another workstation's change meanwhile is
-- not overwritten), and the right roles of the operator's login with it, in
-- the caller's transaction. The number of operators changed (0 or 1).
CREATE OR REPLACE FUNCTION wy_save_rights(operator_name text, read_rights text, rights text) RETURNS integer
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public AS $$
DECLARE
    number text;
BEGIN
    PERFORM wy_require_right('QXSZ', '权限设置');
    UPDATE "MMEmployee" SET "权限" = rights
     WHERE "FName" = operator_name AND coalesce("权限", '') = coalesce(read_rights, '') RETURNING "FNo" INTO number;
    IF NOT FOUND THEN
        RETURN 0;
    END IF;
    IF EXISTS (SELECT FROM pg_roles WHERE rolname = wy_operator_role(number)) THEN
        PERFORM wy_apply_rights(wy_operator_role(number), rights);
    END IF;
    RETURN 1;
END $$;

-- What the login dialog shows before a password is typed: the numbers and
-- names of the system operators, and ADMIN's, with the login of each and
-- whether it may log in: 无登录 (none made yet), 禁止登录 (without the right
-- to log in), 可登录.
CREATE OR REPLACE FUNCTION wy_login_operators() RETURNS TABLE (number text, name text, login text, state text)
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, public AS $$
    SELECT o.number, o.name, o.login,
           CASE WHEN r.oid IS NULL THEN '无登录' WHEN NOT r.rolcanlogin THEN '禁止登录' ELSE '可登录' END
      FROM (SELECT 'ADMIN' COLLATE "C" AS number, 'ADMIN' COLLATE "C" AS name, wy_role_name('admin') COLLATE "C" AS login
            UNION ALL
            SELECT "FNo"::text COLLATE "C", "FName"::text COLLATE "C", wy_operator_role("FNo")
              FROM "MMEmployee" WHERE "工作" = '系统操作员') o
      LEFT JOIN pg_roles r ON r.rolname::text COLLATE "C" = o.login COLLATE "C"
$$;

-- For ADMIN: each operator's login and how far it has moved over: 无登录,
-- 一次性密码 (not changed since ADMIN gave it), 禁止登录 or 已启用.
CREATE OR REPLACE FUNCTION wy_operator_logins() RETURNS TABLE (number text, name text, login text, state text)
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = pg_catalog, public AS $$
BEGIN
    PERFORM wy_require_right('EMPLOYEE-SET', '操作员管理');
    RETURN QUERY
    SELECT o.number, o.name, o.login,
           CASE WHEN o.state <> '可登录' THEN o.state
                WHEN shobj_description(r.oid, 'pg_authid') = '一次性密码' THEN '一次性密码'
                ELSE '已启用' END
      FROM wy_login_operators() o LEFT JOIN pg_roles r ON r.rolname::text COLLATE "C" = o.login COLLATE "C";
END $$;

-- Takes count bill numbers from the counter in the caller's transaction for
-- the cashier (缴费单) or the payment list (缴纳管理): the last one given.
CREATE OR REPLACE FUNCTION wy_take_bill_numbers(count integer) RETURNS bigint
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public AS $$
DECLARE
    last_given bigint;
BEGIN
    IF NOT (wy_caller_has_right('JFD-SET') OR wy_caller_has_right('JNGL')) THEN
        RAISE EXCEPTION USING ERRCODE = '42501', MESSAGE = '您无“缴费单: 开单”权限！';
    END IF;
    UPDATE "MM单据编号" SET "FBillLastNo" = "FBillLastNo" + count WHERE "FID" = 1 RETURNING "FBillLastNo" INTO last_given;
    RETURN last_given;
END $$;

-- The items of the fee rows (or the buildings' rows) that carry a value into
-- the next period, in their calculation order: their columns, and what
-- each takes from the values the caller read ($3, by the row's key). The
-- columns are the table's own, named from the catalogue.
CREATE OR REPLACE FUNCTION wy_carried_items(apportioned boolean, OUT item_columns text, OUT item_values text)
LANGUAGE plpgsql STABLE SET search_path = pg_catalog, public AS $$
DECLARE
    row_key text := CASE WHEN apportioned THEN 'f."区域号" || chr(31) || f."楼座号"' ELSE 'f."用户编号"' END;
    item record;
BEGIN
    item_columns := '';
    item_values := '';
    FOR item IN SELECT i.code, a.attname::text AS name
                  FROM (SELECT "取费代码"::text COLLATE "C" AS code, "计算顺序" AS place FROM "MM收费项目"
                         WHERE NOT apportioned AND "结转" <> '' AND "结转" IS NOT NULL
                        UNION ALL
                        SELECT "取费代码"::text COLLATE "C", "计算顺序" FROM "MM分摊收费项目"
                         WHERE apportioned AND "结转" <> '' AND "结转" IS NOT NULL) i
                  LEFT JOIN pg_attribute a
                    ON a.attrelid = (CASE WHEN apportioned THEN '"IC分摊费用"' ELSE '"IC交费"' END)::regclass
                   AND a.attname::text COLLATE "C" = i.code AND a.attnum > 0 AND NOT a.attisdropped
                 ORDER BY i.place LOOP
        IF item.name IS NULL OR item.code !~ '^[0-9]{2}$' THEN
            RAISE EXCEPTION USING ERRCODE = '22023', MESSAGE = format('取费代码“%s”无效。', item.code);
        END IF;
        item_columns := item_columns || format(', %I', item.name);
        item_values := item_values || format(', ($3 -> %s ->> %L)::numeric', row_key, item.name);
    END LOOP;
END $$;

-- The period-end closing's writes, for an operator with 期末结帐: from the
-- period the caller saw to the one after it (which the caller names as it
-- expects it), whose first and last dates the operator confirmed. The next
-- period's rows of every active householder and every building, each with
-- its closing balance carried and the carried items' values as the caller
-- read them through the items' expressions (fees_carried: {"householder":
-- {"01": value}}, the buildings' keyed by area, chr(31), building): values,
-- never SQL. Areas and buildings nothing refers to released; the settings
-- row moved on; the bill counter back to 0. False, with nothing written,
-- when the set no longer stands at seen_period (another workstation closed
-- it meanwhile).
CREATE OR REPLACE FUNCTION wy_close_period(seen_period integer, expected_next integer, first_date date, last_date date,
                                           payment_deadline date, fees_carried jsonb, buildings_carried jsonb)
RETURNS boolean
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public AS $$
DECLARE
    periods integer;
    next_period integer;
    waiting bigint;
    carried record;
BEGIN
    PERFORM wy_require_right('QMJZ', '期末结帐');
    IF first_date IS NULL OR last_date IS NULL OR last_date < first_date THEN
        RAISE EXCEPTION USING ERRCODE = '22023', MESSAGE = '日期无效获下期结束日期不能小于下期开始日期！';
    END IF;
    -- Locked to the transaction's end: a closing of another workstation waits here, then finds the period moved.
    SELECT "FPeriodsPerYear" INTO periods FROM "MMAisSet" WHERE "FCurrPeriod" = seen_period FOR UPDATE;
    IF NOT FOUND THEN
        RETURN false;
    END IF;
    next_period := CASE WHEN seen_period % 100 < periods THEN seen_period + 1 ELSE (seen_period / 100 + 1) * 100 + 1 END;
    IF next_period IS DISTINCT FROM expected_next THEN
        RAISE EXCEPTION USING ERRCODE = '22023', MESSAGE = format('第%s期之后是第%s期，不是第%s期。', seen_period,
                                                                  next_period, expected_next);
    END IF;
    SELECT count(*) INTO waiting FROM "IC交费"
     WHERE "FPeriod" = seen_period AND (acc_fold("FFlag") <> 'y' OR "FFlag" IS NULL) AND "FCalculated" = 0
       AND coalesce("本期金额", 0) = 0 AND coalesce("应缴金额", 0) = 0;
    IF waiting > 0 THEN
        RAISE EXCEPTION USING ERRCODE = '22023',
            MESSAGE = format('第%s期有 %s 条记录的费用尚未计算，不能结帐。', seen_period, waiting);
    END IF;

    SELECT * INTO carried FROM wy_carried_items(false);
    EXECUTE format('INSERT INTO "IC交费" ("FPeriod", "用户编号", "期初结余", "本期金额", "滞纳金", "应缴金额", '
                   '"实缴金额", "期末结余", "FFlag"%s) SELECT $1, f."用户编号", f."期末结余", 0, 0, 0, 0, 0, ''''%s '
                   'FROM "交费" f WHERE f."期间" = $2 AND f."注销日期" IS NULL',
                   carried.item_columns, carried.item_values)
      USING next_period, seen_period, coalesce(fees_carried, '{}');
    SELECT * INTO carried FROM wy_carried_items(true);
    EXECUTE format('INSERT INTO "IC分摊费用" ("FPeriod", "楼号", "区号", "本期金额", "FFlag"%s) '
                   'SELECT $1, f."楼座号", f."区域号", 0, ''''%s FROM "分摊费用" f WHERE f."期间" = $2',
                   carried.item_columns, carried.item_values)
      USING next_period, seen_period, coalesce(buildings_carried, '{}');

    -- Codes are compared as the program compares them, without regard to letter case.
    UPDATE "MM区域" SET "FFlag" = 'N'
     WHERE NOT EXISTS (SELECT FROM "MM楼座" b WHERE acc_fold(b."区号") = acc_fold("MM区域"."区号"))
       AND NOT EXISTS (SELECT FROM "MM用户" u WHERE acc_fold(u."区号") = acc_fold("MM区域"."区号"));
    UPDATE "MM楼座" SET "FFlag" = 'N'
     WHERE NOT EXISTS (SELECT FROM "MM用户" u WHERE acc_fold(u."区号") = acc_fold("MM楼座"."区号")
                                                AND acc_fold(u."楼号") = acc_fold("MM楼座"."楼号"));
    UPDATE "MMAisSet" SET "FCurrYear" = next_period / 100, "FCurrPeriod" = next_period, "FCurrBeginDate" = first_date,
                          "FCurrEndDate" = last_date, "FCurrMaxDate" = first_date, "FLateJFDate" = payment_deadline
     WHERE "FCurrPeriod" = seen_period;
    UPDATE "MM单据编号" SET "FBillLastNo" = 0;
    IF NOT FOUND THEN
        INSERT INTO "MM单据编号" ("FBillLastNo") VALUES (0);
    END IF;
    RETURN true;
END $$;

-- Installs what the set's logins stand on, again at every upgrade (owner
-- only): the group, the lobby, ADMIN's login, who may connect, read and run
-- what. The right roles' privileges follow (wy_grant_right), and last each
-- login's right roles (wy_apply_all_rights).
-- The version the logins are installed at, which the program compares with
-- its own to install them again at an upgrade (owner only).
CREATE OR REPLACE FUNCTION wy_record_logins_version(version integer) RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog, public AS $$
BEGIN
    EXECUTE format('CREATE OR REPLACE FUNCTION wy_set_logins_version() RETURNS integer LANGUAGE sql IMMUTABLE AS %L',
                   'SELECT ' || version);
END $$;

CREATE OR REPLACE FUNCTION wy_install_logins() RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog, public AS $$
DECLARE
    ops text := wy_role_name('ops');
    lobby text := wy_role_name('lobby');
    admin text := wy_role_name('admin');
    owned record;
BEGIN
    IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = ops) THEN
        EXECUTE format('CREATE ROLE %I NOLOGIN', ops);
    END IF;
    IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = lobby) THEN
        EXECUTE format('CREATE ROLE %I NOLOGIN', lobby);
    END IF;
    IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = admin) THEN
        EXECUTE format('CREATE ROLE %I NOLOGIN IN ROLE %I', admin, ops);
    END IF;
    EXECUTE format('REVOKE ALL ON DATABASE %I FROM PUBLIC', current_database());
    EXECUTE format('GRANT CONNECT, TEMPORARY ON DATABASE %I TO %I', current_database(), ops);
    EXECUTE format('GRANT CONNECT ON DATABASE %I TO %I', current_database(), lobby);
    REVOKE ALL ON SCHEMA public FROM PUBLIC;
    EXECUTE format('GRANT USAGE ON SCHEMA public TO %I, %I', ops, lobby);
    FOR owned IN SELECT c.relname::text AS name FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
                  WHERE n.nspname = 'public' AND c.relkind IN ('r', 'v', 'S') LOOP
        EXECUTE format('REVOKE ALL ON %I FROM PUBLIC', owned.name);
        -- The trail is ADMIN's to read; ADMIN's row holds ADMIN's password hash for a copy onto a file.
        IF owned.name NOT IN ('MM审计记录', 'DBUser') THEN
            EXECUTE format('GRANT SELECT ON %I TO %I', owned.name, ops);
        END IF;
    END LOOP;
    EXECUTE format('GRANT SELECT ON "MM审计记录" TO %I', admin);
    FOR owned IN SELECT p.oid::regprocedure::text AS signature, p.proname::text AS name FROM pg_proc p
                  JOIN pg_namespace n ON n.oid = p.pronamespace
                  WHERE n.nspname = 'public' AND p.proname LIKE 'wy\_%' LOOP
        EXECUTE format('REVOKE ALL ON FUNCTION %s FROM PUBLIC', owned.signature);
        IF owned.name NOT IN ('wy_install_logins', 'wy_record_logins_version', 'wy_grant_right', 'wy_apply_rights',
                              'wy_apply_all_rights', 'wy_set_lobby_password', 'wy_retire_login') THEN
            EXECUTE format('GRANT EXECUTE ON FUNCTION %s TO %I', owned.signature, ops);
        END IF;
    END LOOP;
    EXECUTE format('GRANT EXECUTE ON FUNCTION wy_login_operators(), wy_role_name(text), wy_operator_role(text) TO %I',
                   lobby);
END $$;

-- The lobby's password, which the workstations keep (owner only).
CREATE OR REPLACE FUNCTION wy_set_lobby_password(verifier text) RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog, public AS $$
BEGIN
    PERFORM wy_check_verifier(verifier);
    EXECUTE format('ALTER ROLE %I LOGIN PASSWORD %L', wy_role_name('lobby'), verifier);
END $$;

-- One line of the rights' table: the right's role may do privileges (a list
-- of SELECT, INSERT, UPDATE, DELETE) on the table, all of its columns or
-- those named. The first line of a right takes away what its role had.
CREATE OR REPLACE FUNCTION wy_grant_right(right_key text, table_name text, privileges text[], columns text[],
                                          first_line boolean) RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog, public AS $$
DECLARE
    right_role text := wy_role_name('right_' || right_key);
    privilege text;
    owned record;
BEGIN
    IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = right_role) THEN
        EXECUTE format('CREATE ROLE %I NOLOGIN', right_role);
    END IF;
    IF first_line THEN
        FOR owned IN SELECT c.relname::text AS name FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
                      WHERE n.nspname = 'public' AND c.relkind IN ('r', 'v') LOOP
            EXECUTE format('REVOKE ALL ON %I FROM %I', owned.name, right_role);
        END LOOP;
    END IF;
    IF table_name IS NULL THEN
        RETURN;
    END IF;
    FOREACH privilege IN ARRAY privileges LOOP
        IF privilege NOT IN ('SELECT', 'INSERT', 'UPDATE', 'DELETE') THEN
            RAISE EXCEPTION USING ERRCODE = '22023', MESSAGE = format('“%s”不是表的权限。', privilege);
        END IF;
        IF columns IS NULL OR privilege = 'DELETE' THEN
            EXECUTE format('GRANT %s ON %I TO %I', privilege, table_name, right_role);
        ELSE
            EXECUTE format('GRANT %s (%s) ON %I TO %I', privilege,
                           (SELECT string_agg(quote_ident(c), ', ') FROM unnest(columns) c), table_name, right_role);
        END IF;
    END LOOP;
END $$;

-- Every login's right roles as its rights string holds them now (owner only).
CREATE OR REPLACE FUNCTION wy_apply_all_rights() RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog, public AS $$
DECLARE
    operator record;
BEGIN
    FOR operator IN SELECT o.login, CASE WHEN o.number = 'ADMIN'
                                         THEN (SELECT "FPOWER" FROM "DBUser" WHERE "FUserName" = 'ADMIN')
                                         ELSE (SELECT "权限" FROM "MMEmployee" WHERE "FNo" = o.number COLLATE "C") END AS rights
                      FROM wy_login_operators() o WHERE o.state <> '无登录' LOOP
        PERFORM wy_apply_rights(operator.login, coalesce(operator.rights, '') COLLATE "C");
    END LOOP;
END $$;

-- The login every workstation shared before its operators had their own may
-- log in no more (owner only). The set's owner keeps its login: the owner's
-- tasks need it.
CREATE OR REPLACE FUNCTION wy_retire_login(login text) RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog, public AS $$
BEGIN
    IF login COLLATE "C" = (SELECT pg_get_userbyid(datdba) FROM pg_database WHERE datname = current_database()) THEN
        RAISE EXCEPTION USING ERRCODE = '42501',
            MESSAGE = format('共用的登录“%s”是帐套数据库的所有者，不能停用：请先把数据库交给所有者角色（见说明书）。', login);
    END IF;
    EXECUTE format('ALTER ROLE %I NOLOGIN', login);
END $$;
