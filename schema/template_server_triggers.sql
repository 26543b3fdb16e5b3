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
