-- The fee rows' change stamps of template_tables.sql in PostgreSQL's form: a
-- trigger before the write sets the row's FStamp to the counter's next value
-- itself, so no second write of the row follows and no trigger runs twice.
-- Every insert, and every update of the columns the file's update trigger
-- names, stamps the row; stamps only grow.

CREATE FUNCTION "IC交费_盖戳"() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
    UPDATE "IC交费变更" SET "FLastStamp" = "FLastStamp" + 1 RETURNING "FLastStamp" INTO NEW."FStamp";
    RETURN NEW; -- without the counter's row FStamp is Null, which the column refuses
END $$;

CREATE TRIGGER "IC交费_新增盖戳" BEFORE INSERT ON "IC交费" FOR EACH ROW EXECUTE FUNCTION "IC交费_盖戳"();

CREATE TRIGGER "IC交费_修改盖戳" BEFORE UPDATE OF "FPeriod", "用户编号", "FFlag", "期初结余", "本期金额", "滞纳金",
  "应缴金额", "实缴金额", "期末结余", "缴纳期间", "缴费日期", "单据编号", "收费操作人", "FCalculated", "FStamp" ON "IC交费"
  FOR EACH ROW EXECUTE FUNCTION "IC交费_盖戳"();
