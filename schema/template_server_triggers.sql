-- The fee rows' change stamps of template_tables.sql in PostgreSQL's form: a
-- trigger before the write sets the row's FStamp to the counter's next value
-- itself, so no second write of the row follows and no trigger runs twice.
-- Every insert, and every update that changes a column the file's update
-- trigger names, stamps the row; stamps only grow.

CREATE FUNCTION "IC交费_盖戳"() RETURNS trigger
LANGUAGE plpgsql AS $$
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
    UPDATE "IC交费变更" SET "FLastStamp" = "FLastStamp" + 1 RETURNING "FLastStamp" INTO NEW."FStamp";
    RETURN NEW; -- without the counter's row FStamp is Null, which the column refuses
END $$;

CREATE TRIGGER "IC交费_新增盖戳" BEFORE INSERT ON "IC交费" FOR EACH ROW EXECUTE FUNCTION "IC交费_盖戳"();

CREATE TRIGGER "IC交费_修改盖戳" BEFORE UPDATE OF "FPeriod", "用户编号", "FFlag", "期初结余", "本期金额", "滞纳金",
  "应缴金额", "实缴金额", "期末结余", "缴纳期间", "缴费日期", "单据编号", "收费操作人", "FCalculated", "FStamp" ON "IC交费"
  FOR EACH ROW EXECUTE FUNCTION "IC交费_盖戳"();
