-- The fee rows' change stamps of template_tables.sql in PostgreSQL's form: a
-- trigger before the write sets the row's FStamp to the counter's next value
-- itself, so no second write of the row follows and no trigger runs twice.
-- Every insert, and every update that changes a column the file's update
-- trigger names, stamps the row; stamps only grow.
--
-- A transaction's first stamp takes the counter's next value, which keeps
-- the counter's row locked until it ends: stamps follow the order in which
-- writes commit. Its later stamps count on from there in the transaction's
-- own setting wy.fee_stamp, and the counter is written once more, at the
-- commit, with the last: a write per stamp would leave a version of the row
-- per stamp, which each next write would pass over.

CREATE FUNCTION "IC交费_盖戳"() RETURNS trigger
LANGUAGE plpgsql AS $$
DECLARE
    last_given bigint := nullif(current_setting('wy.fee_stamp', true), '')::bigint;
BEGIN
    -- An update that sets no stamp of its own and changes none of the stamped values is no change.
    IF TG_OP = 'UPDATE' AND NEW."FStamp" IS NOT DISTINCT FROM OLD."FStamp"
        AND (NEW."FPeriod", NEW."用户编号", NEW."FFlag", NEW."期初结余", NEW."本期金额", NEW."滞纳金", NEW."应缴金额",
             NEW."实缴金额", NEW."期末结余", NEW."缴纳期间", NEW."缴费日期", NEW."单据编号", NEW."收费操作人", NEW."FCalculated")
            IS NOT DISTINCT FROM
            (OLD."FPeriod", OLD."用户编号", OLD."FFlag", OLD."期初结余", OLD."本期金额", OLD."滞纳金", OLD."应缴金额",
             OLD."实缴金额", OLD."期末结余", OLD."缴纳期间", OLD."缴费日期", OLD."单据编号", OLD."收费操作人", OLD."FCalculated")
    THEN
        RETURN NEW;
    END IF;
    IF last_given IS NULL THEN
        UPDATE "IC交费变更" SET "FLastStamp" = "FLastStamp" + 1 RETURNING "FLastStamp" INTO NEW."FStamp";
        IF NEW."FStamp" IS NULL THEN
            RETURN NEW; -- without the counter's row FStamp is Null, which the column refuses
        END IF;
        PERFORM set_config('wy.fee_stamp_first', NEW."FStamp"::text, true);
    ELSE
        NEW."FStamp" := last_given + 1;
    END IF;
    PERFORM set_config('wy.fee_stamp', NEW."FStamp"::text, true);
    RETURN NEW;
END $$;

-- At the commit: the counter holds the transaction's last stamp.
CREATE FUNCTION "IC交费_记下戳"() RETURNS trigger
LANGUAGE plpgsql AS $$
DECLARE
    last_given bigint := current_setting('wy.fee_stamp')::bigint;
BEGIN
    UPDATE "IC交费变更" SET "FLastStamp" = last_given WHERE "FLastStamp" < last_given;
    RETURN NULL;
END $$;

CREATE TRIGGER "IC交费_新增盖戳" BEFORE INSERT ON "IC交费" FOR EACH ROW EXECUTE FUNCTION "IC交费_盖戳"();

CREATE TRIGGER "IC交费_修改盖戳" BEFORE UPDATE OF "FPeriod", "用户编号", "FFlag", "期初结余", "本期金额", "滞纳金",
  "应缴金额", "实缴金额", "期末结余", "缴纳期间", "缴费日期", "单据编号", "收费操作人", "FCalculated", "FStamp" ON "IC交费"
  FOR EACH ROW EXECUTE FUNCTION "IC交费_盖戳"();

-- Queued by the row of the transaction's first stamp alone.
CREATE CONSTRAINT TRIGGER "IC交费_记下戳" AFTER INSERT OR UPDATE ON "IC交费" DEFERRABLE INITIALLY DEFERRED
  FOR EACH ROW WHEN (NEW."FStamp"::text = current_setting('wy.fee_stamp_first', true))
  EXECUTE FUNCTION "IC交费_记下戳"();

-- The trail of MM审计记录, written by the server whoever writes the rows: a
-- trigger after each statement takes the rows it inserted, changed or deleted
-- (the statement's transition tables) and writes one row of the trail for
-- each, in one statement. The function runs as the set's owner (SECURITY
-- DEFINER), the only login that may write the trail, with a search path of
-- its own, so that nothing an operator names first is taken for the trail or
-- a function it calls. The time is the server's clock in UTC, which no
-- session's time zone moves; the login is the one the session authenticated
-- as. An update writes the values that changed (both sides of a row whose key
-- changed); an insert the values given, a delete those it removed; a write
-- that changes nothing leaves no row. The change stamp and the server's own
-- row number are the program's bookkeeping, not values. Its arguments name
-- the table's key columns.
-- A statement of a few rows (a cashier's save) takes the rows' values by name
-- from their JSON form, in statements planned once a session; one of more
-- rows (the calculation) a statement made for the table's columns, planned
-- once a statement and cheaper a row. Both write the same trail.
-- An update's rows before and after are joined through a hash of one side,
-- which the work memory holds for a calculation's rows: sorting both sides
-- cost more. Each column is compared once, and the comparisons tell both the
-- values written and whether a row changed.
CREATE FUNCTION "MM审计记录_记下"() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public SET enable_nestloop = off
  SET enable_mergejoin = off SET work_mem = '64MB' AS $$
DECLARE
    at_time timestamp(0) := (clock_timestamp() AT TIME ZONE 'UTC')::timestamp(0);
    address text := host(inet_client_addr());
    operation text := CASE TG_OP WHEN 'INSERT' THEN '新增' WHEN 'UPDATE' THEN '修改' ELSE '删除' END;
    few boolean;
    columns text[];
    side text := CASE TG_OP WHEN 'DELETE' THEN 'o' ELSE 'n' END;
    before_values text := 'NULL';
    after_values text := 'NULL';
    row_key text;
    householder text := 'NULL';
    rows_read text;
    compared text;
BEGIN
    -- The statements planned once name the set's own trail, the one of the tables in public.
    IF TG_TABLE_SCHEMA <> 'public' THEN
        few := false;
    ELSIF TG_OP = 'DELETE' THEN
        few := (SELECT count(*) FROM (SELECT FROM old_rows LIMIT 16) s) < 16;
    ELSE
        few := (SELECT count(*) FROM (SELECT FROM new_rows LIMIT 16) s) < 16;
    END IF;
    IF few AND TG_OP = 'UPDATE' THEN
        INSERT INTO public."MM审计记录" ("时间", "登录角色", "工作站地址", "表名", "操作", "键", "用户编号", "修改前", "修改后")
        SELECT at_time, session_user, address, TG_TABLE_NAME, operation, coalesce(n.shown, o.shown),
               coalesce(n.j ->> '用户编号', o.j ->> '用户编号'),
               '{' || coalesce(d.before_values, '') || '}', '{' || coalesce(d.after_values, '') || '}'
          FROM (SELECT r.j, (SELECT json_agg(r.j -> k ORDER BY i)::text FROM unnest(TG_ARGV) WITH ORDINALITY a(k, i)) AS k,
                       (SELECT string_agg(r.j ->> k, ' ' ORDER BY i) FROM unnest(TG_ARGV) WITH ORDINALITY a(k, i)) AS shown
                  FROM (SELECT to_json(x) AS j FROM old_rows x) r) o
          FULL JOIN (SELECT r.j, (SELECT json_agg(r.j -> k ORDER BY i)::text FROM unnest(TG_ARGV) WITH ORDINALITY a(k, i)) AS k,
                            (SELECT string_agg(r.j ->> k, ' ' ORDER BY i) FROM unnest(TG_ARGV) WITH ORDINALITY a(k, i)) AS shown
                       FROM (SELECT to_json(x) AS j FROM new_rows x) r) n ON o.k = n.k
         CROSS JOIN LATERAL (
               SELECT string_agg(to_json(c.key)::text || ':' || c.before, ',' ORDER BY c.i) AS before_values,
                      string_agg(to_json(c.key)::text || ':' || c.after, ',' ORDER BY c.i) AS after_values
                 FROM (SELECT coalesce(oe.key, ne.key) AS key, coalesce(oe.i, ne.i) AS i,
                              coalesce(oe.value::text, 'null') AS before, coalesce(ne.value::text, 'null') AS after
                         FROM json_each(o.j) WITH ORDINALITY oe(key, value, i)
                         FULL JOIN json_each(n.j) WITH ORDINALITY ne(key, value, i) ON oe.key = ne.key) c
                WHERE c.key NOT IN ('wy_rowid', 'FStamp') AND c.before IS DISTINCT FROM c.after) d
         WHERE d.before_values IS NOT NULL;
        RETURN NULL;
    ELSIF few AND TG_OP = 'INSERT' THEN
        INSERT INTO public."MM审计记录" ("时间", "登录角色", "工作站地址", "表名", "操作", "键", "用户编号", "修改前", "修改后")
        SELECT at_time, session_user, address, TG_TABLE_NAME, operation,
               (SELECT string_agg(r.j ->> k, ' ' ORDER BY i) FROM unnest(TG_ARGV) WITH ORDINALITY a(k, i)),
               r.j ->> '用户编号', NULL, v.held
          FROM (SELECT to_json(x) AS j FROM new_rows x) r
         CROSS JOIN LATERAL (
               SELECT '{' || coalesce(string_agg(to_json(e.key)::text || ':' || e.value::text, ',' ORDER BY e.i), '')
                      || '}' AS held
                 FROM json_each(r.j) WITH ORDINALITY e(key, value, i)
                WHERE e.key NOT IN ('wy_rowid', 'FStamp') AND e.value::text <> 'null') v;
        RETURN NULL;
    ELSIF few AND TG_OP = 'DELETE' THEN
        INSERT INTO public."MM审计记录" ("时间", "登录角色", "工作站地址", "表名", "操作", "键", "用户编号", "修改前", "修改后")
        SELECT at_time, session_user, address, TG_TABLE_NAME, operation,
               (SELECT string_agg(r.j ->> k, ' ' ORDER BY i) FROM unnest(TG_ARGV) WITH ORDINALITY a(k, i)),
               r.j ->> '用户编号', v.held, NULL
          FROM (SELECT to_json(x) AS j FROM old_rows x) r
         CROSS JOIN LATERAL (
               SELECT '{' || coalesce(string_agg(to_json(e.key)::text || ':' || e.value::text, ',' ORDER BY e.i), '')
                      || '}' AS held
                 FROM json_each(r.j) WITH ORDINALITY e(key, value, i)
                WHERE e.key NOT IN ('wy_rowid', 'FStamp') AND e.value::text <> 'null') v;
        RETURN NULL;
    END IF;
    SELECT array_agg(attname::text ORDER BY attnum) INTO columns FROM pg_attribute
     WHERE attrelid = TG_RELID AND attnum > 0 AND NOT attisdropped AND attname NOT IN ('wy_rowid', 'FStamp');
    IF TG_OP = 'UPDATE' THEN
        -- Below the values written, each column's two sides and whether they differ (d1, d2, …).
        SELECT string_agg(format('o.%1$I AS o%2$s, n.%1$I AS n%2$s, o.%1$I IS DISTINCT FROM n.%1$I AS d%2$s', c, i),
                          ', ' ORDER BY i),
               '''{'' || concat_ws('','', ' || string_agg(format(
                   'CASE WHEN d%1$s THEN %2$L || coalesce(to_json(o%1$s)::text, ''null'') END',
                   i, to_json(c)::text || ':'), ', ' ORDER BY i) || ') || ''}''',
               '''{'' || concat_ws('','', ' || string_agg(format(
                   'CASE WHEN d%1$s THEN %2$L || coalesce(to_json(n%1$s)::text, ''null'') END',
                   i, to_json(c)::text || ':'), ', ' ORDER BY i) || ') || ''}''',
               string_agg(format('d%s', i), ' OR ' ORDER BY i)
          INTO compared, before_values, after_values, rows_read FROM unnest(columns) WITH ORDINALITY a(c, i);
        IF '用户编号' = ANY (columns) THEN
            householder := 'coalesce(n."用户编号", o."用户编号")';
        END IF;
        -- OFFSET 0 keeps the comparisons below: merged into the statement above, each would be made again.
        SELECT format('(SELECT %s AS row_key, %s AS householder, %s FROM old_rows o FULL JOIN new_rows n ON %s OFFSET 0) s '
                      'WHERE %s',
                      'concat_ws('' '', ' || string_agg(format('coalesce(n.%1$I, o.%1$I)', k), ', ') || ')',
                      householder, compared, string_agg(format('o.%1$I = n.%1$I', k), ' AND '), rows_read)
          INTO rows_read FROM unnest(TG_ARGV) k;
        row_key := 's.row_key';
        householder := 's.householder';
    ELSE
        SELECT '''{'' || concat_ws('','', ' || string_agg(format(
                   'CASE WHEN %1$s.%2$I IS NOT NULL THEN %3$L || to_json(%1$s.%2$I)::text END',
                   side, c, to_json(c)::text || ':'), ', ') || ') || ''}'''
          INTO after_values FROM unnest(columns) c;
        SELECT 'concat_ws('' '', ' || string_agg(format('%s.%I', side, k), ', ') || ')'
          INTO row_key FROM unnest(TG_ARGV) k;
        rows_read := CASE TG_OP WHEN 'DELETE' THEN 'old_rows o' ELSE 'new_rows n' END;
        IF TG_OP = 'DELETE' THEN
            before_values := after_values;
            after_values := 'NULL';
        END IF;
        IF '用户编号' = ANY (columns) THEN
            householder := side || '."用户编号"';
        END IF;
    END IF;
    -- The trail beside the table written, in the table's own schema.
    EXECUTE format('INSERT INTO %I."MM审计记录" ("时间", "登录角色", "工作站地址", "表名", "操作", "键", "用户编号", '
                   '"修改前", "修改后") SELECT $1, session_user, $2, $3, $4, %s, %s, %s, %s FROM %s',
                   TG_TABLE_SCHEMA, row_key, householder, before_values, after_values, rows_read)
      USING at_time, address, TG_TABLE_NAME, operation;
    RETURN NULL;
END $$;

-- The tables whose every write the trail keeps, each with its key.
CREATE TRIGGER "IC交费_审计新增" AFTER INSERT ON "IC交费" REFERENCING NEW TABLE AS new_rows
  FOR EACH STATEMENT EXECUTE FUNCTION "MM审计记录_记下"('FPeriod', '用户编号');

CREATE TRIGGER "IC交费_审计修改" AFTER UPDATE ON "IC交费" REFERENCING OLD TABLE AS old_rows NEW TABLE AS new_rows
  FOR EACH STATEMENT EXECUTE FUNCTION "MM审计记录_记下"('FPeriod', '用户编号');

CREATE TRIGGER "IC交费_审计删除" AFTER DELETE ON "IC交费" REFERENCING OLD TABLE AS old_rows
  FOR EACH STATEMENT EXECUTE FUNCTION "MM审计记录_记下"('FPeriod', '用户编号');

CREATE TRIGGER "IC分摊费用_审计新增" AFTER INSERT ON "IC分摊费用" REFERENCING NEW TABLE AS new_rows
  FOR EACH STATEMENT EXECUTE FUNCTION "MM审计记录_记下"('FPeriod', '区号', '楼号');

CREATE TRIGGER "IC分摊费用_审计修改" AFTER UPDATE ON "IC分摊费用" REFERENCING OLD TABLE AS old_rows NEW TABLE AS new_rows
  FOR EACH STATEMENT EXECUTE FUNCTION "MM审计记录_记下"('FPeriod', '区号', '楼号');

CREATE TRIGGER "IC分摊费用_审计删除" AFTER DELETE ON "IC分摊费用" REFERENCING OLD TABLE AS old_rows
  FOR EACH STATEMENT EXECUTE FUNCTION "MM审计记录_记下"('FPeriod', '区号', '楼号');

CREATE TRIGGER "MM收费项目_审计新增" AFTER INSERT ON "MM收费项目" REFERENCING NEW TABLE AS new_rows
  FOR EACH STATEMENT EXECUTE FUNCTION "MM审计记录_记下"('取费代码');

CREATE TRIGGER "MM收费项目_审计修改" AFTER UPDATE ON "MM收费项目" REFERENCING OLD TABLE AS old_rows NEW TABLE AS new_rows
  FOR EACH STATEMENT EXECUTE FUNCTION "MM审计记录_记下"('取费代码');

CREATE TRIGGER "MM收费项目_审计删除" AFTER DELETE ON "MM收费项目" REFERENCING OLD TABLE AS old_rows
  FOR EACH STATEMENT EXECUTE FUNCTION "MM审计记录_记下"('取费代码');

CREATE TRIGGER "MM分摊收费项目_审计新增" AFTER INSERT ON "MM分摊收费项目" REFERENCING NEW TABLE AS new_rows
  FOR EACH STATEMENT EXECUTE FUNCTION "MM审计记录_记下"('取费代码');

CREATE TRIGGER "MM分摊收费项目_审计修改" AFTER UPDATE ON "MM分摊收费项目" REFERENCING OLD TABLE AS old_rows NEW TABLE AS new_rows
  FOR EACH STATEMENT EXECUTE FUNCTION "MM审计记录_记下"('取费代码');

CREATE TRIGGER "MM分摊收费项目_审计删除" AFTER DELETE ON "MM分摊收费项目" REFERENCING OLD TABLE AS old_rows
  FOR EACH STATEMENT EXECUTE FUNCTION "MM审计记录_记下"('取费代码');

CREATE TRIGGER "MM辅助收费项目_审计新增" AFTER INSERT ON "MM辅助收费项目" REFERENCING NEW TABLE AS new_rows
  FOR EACH STATEMENT EXECUTE FUNCTION "MM审计记录_记下"('取费代码');

CREATE TRIGGER "MM辅助收费项目_审计修改" AFTER UPDATE ON "MM辅助收费项目" REFERENCING OLD TABLE AS old_rows NEW TABLE AS new_rows
  FOR EACH STATEMENT EXECUTE FUNCTION "MM审计记录_记下"('取费代码');

CREATE TRIGGER "MM辅助收费项目_审计删除" AFTER DELETE ON "MM辅助收费项目" REFERENCING OLD TABLE AS old_rows
  FOR EACH STATEMENT EXECUTE FUNCTION "MM审计记录_记下"('取费代码');

CREATE TRIGGER "MM单价项目_审计新增" AFTER INSERT ON "MM单价项目" REFERENCING NEW TABLE AS new_rows
  FOR EACH STATEMENT EXECUTE FUNCTION "MM审计记录_记下"('单价代码');

CREATE TRIGGER "MM单价项目_审计修改" AFTER UPDATE ON "MM单价项目" REFERENCING OLD TABLE AS old_rows NEW TABLE AS new_rows
  FOR EACH STATEMENT EXECUTE FUNCTION "MM审计记录_记下"('单价代码');

CREATE TRIGGER "MM单价项目_审计删除" AFTER DELETE ON "MM单价项目" REFERENCING OLD TABLE AS old_rows
  FOR EACH STATEMENT EXECUTE FUNCTION "MM审计记录_记下"('单价代码');

CREATE TRIGGER "MMHouseType_审计新增" AFTER INSERT ON "MMHouseType" REFERENCING NEW TABLE AS new_rows
  FOR EACH STATEMENT EXECUTE FUNCTION "MM审计记录_记下"('FHouseTypeNo');

CREATE TRIGGER "MMHouseType_审计修改" AFTER UPDATE ON "MMHouseType" REFERENCING OLD TABLE AS old_rows NEW TABLE AS new_rows
  FOR EACH STATEMENT EXECUTE FUNCTION "MM审计记录_记下"('FHouseTypeNo');

CREATE TRIGGER "MMHouseType_审计删除" AFTER DELETE ON "MMHouseType" REFERENCING OLD TABLE AS old_rows
  FOR EACH STATEMENT EXECUTE FUNCTION "MM审计记录_记下"('FHouseTypeNo');

CREATE TRIGGER "MMEmployee_审计新增" AFTER INSERT ON "MMEmployee" REFERENCING NEW TABLE AS new_rows
  FOR EACH STATEMENT EXECUTE FUNCTION "MM审计记录_记下"('FNo');

CREATE TRIGGER "MMEmployee_审计修改" AFTER UPDATE ON "MMEmployee" REFERENCING OLD TABLE AS old_rows NEW TABLE AS new_rows
  FOR EACH STATEMENT EXECUTE FUNCTION "MM审计记录_记下"('FNo');

CREATE TRIGGER "MMEmployee_审计删除" AFTER DELETE ON "MMEmployee" REFERENCING OLD TABLE AS old_rows
  FOR EACH STATEMENT EXECUTE FUNCTION "MM审计记录_记下"('FNo');

CREATE TRIGGER "DBUser_审计新增" AFTER INSERT ON "DBUser" REFERENCING NEW TABLE AS new_rows
  FOR EACH STATEMENT EXECUTE FUNCTION "MM审计记录_记下"('FUserName');

CREATE TRIGGER "DBUser_审计修改" AFTER UPDATE ON "DBUser" REFERENCING OLD TABLE AS old_rows NEW TABLE AS new_rows
  FOR EACH STATEMENT EXECUTE FUNCTION "MM审计记录_记下"('FUserName');

CREATE TRIGGER "DBUser_审计删除" AFTER DELETE ON "DBUser" REFERENCING OLD TABLE AS old_rows
  FOR EACH STATEMENT EXECUTE FUNCTION "MM审计记录_记下"('FUserName');

