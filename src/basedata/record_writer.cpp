/*
 * Saves, changes or deletes one base-data row together with the statements that depend on it, in
 * one transaction. add and edit turn the typed texts into bound fields, apply the staff password
 * rules and pass a lambda of statements to run, which opens the transaction, calls the lambda and
 * commits or rolls back by its outcome; remove asks deleteRefusal first. Inside the lambda,
 * execute sends its statements through steps_, which is set only during that call. command_ is set
 * as each command starts and steers messages and the fee item branch, while serverPassword_
 * carries a typed password from the rules to the step after the row's write.
 */
#include "basedata/record_writer.h"

#include "platform/db/set_logins.h"

#include "accountsets/fee_expression_sql.h"
#include "basedata/fee_item_schema_change.h"
#include "basedata/fee_item_users.h"
#include "platform/db/recordset.h"
#include "platform/db/set_logins.h"
#include "platform/db/write_steps.h"
#include "services/administrator_name.h"
#include "session/operator_password.h"
#include "session/period_guard.h"

#include <utility>

namespace wy::basedata {

using namespace Qt::StringLiterals;

namespace {

const QString kFeeItems = u"MM收费项目"_s;
const QString kBuildings = u"MM楼座"_s;
const QString kPrintStyle = u"MM打印样式"_s;
const QString kPrintStyleBody = u"MM打印样式主体"_s;
const QString kPasswordColumn = u"登录密码"_s;
// A building added or changed puts its area in use.
const db::Sql AreaInUse = u"Update MM区域 Set FFlag='Y' Where 区号=? and FFlag = 'N'";

bool isStaffTable(const QString& table)
{
    // These tables share the rule on the administrator's name, the password handling and the
    // clearing of the password after a save.
    return table == u"MMEMPLOYEE"_s || table == u"GY_SYSTEM"_s || table == u"GY_QT"_s;
}

// What still refers to a row, whatever its in-use flag says: householders
// and buildings name their area and type, householders their building.
// Empty for tables nothing refers to by key.
BoundSql inUseCondition(const QString& table, const QString& key, const QString& area)
{
    if (table == kBuildings)
        return {u"EXISTS (SELECT 1 FROM MM用户 WHERE 楼号=? AND 区号=?)", {key, area}};
    // The outer parentheses matter: deleteRefusal puts AND before this text and remove puts AND
    // NOT, and either must apply to both EXISTS tests, not just the first.
    if (table == u"MM区域"_s)
        return {u"(EXISTS (SELECT 1 FROM MM楼座 WHERE 区号=?) OR EXISTS (SELECT 1 FROM MM用户 WHERE 区号=?))",
                {key, key}};
    if (table == u"MMHOUSETYPE"_s)
        return {u"(EXISTS (SELECT 1 FROM MM用户 WHERE FHouseTypeNo=?) OR EXISTS (SELECT 1 FROM MM楼座 WHERE "
                "FHouseTypeNo=?))",
                {key, key}};
    // Callers test for this empty sql and then leave the condition out of their statement.
    return {};
}

// The values of a condition after those of the statement before it.
std::vector<text::Value> joined(std::vector<text::Value> first, const std::vector<text::Value>& then)
{
    // Values are bound by position, so this order must match the statement text: SET values before
    // WHERE values, key values before those of the in-use test.
    first.insert(first.end(), then.begin(), then.end());
    return first;
}

} // namespace

RecordWriter::RecordWriter(db::Connection& connection, QString table, QString listTitle,
                           std::vector<ListColumn> columns, qint64 currentPeriod)
    : connection_(connection), table_(std::move(table)), listTitle_(std::move(listTitle)), columns_(std::move(columns)),
      currentPeriod_(currentPeriod)
{
}

// Looks a value up by column name, ignoring case. An unknown column or a list that is too short
// gives an empty text, which is how feeItemSchema can be called with no values for a deletion.
QString RecordWriter::valueOf(const QStringList& values, const QString& column) const
{
    for (qsizetype i = 0; i < qsizetype(columns_.size()) && i < values.size(); ++i)
        if (columns_[i].field.compare(column, Qt::CaseInsensitive) == 0)
            return values[i];
    return {};
}

// Collects the written columns from firstColumn on as bound fields. A false result means a text
// that is no date; dates before it in the list have already been rewritten in values by then.
bool RecordWriter::fieldsOf(QStringList& values, int firstColumn, QList<Field>& fields) const
{
    // Short lists are padded so that values can be indexed by column number here and in
    // operatorRules.
    while (values.size() < qsizetype(columns_.size()))
        values << QString();
    for (qsizetype i = firstColumn; i < qsizetype(columns_.size()); ++i) {
        if (!columns_[i].written())
            continue;
        const std::optional<text::Value> value = boundValue(columns_[i].type, values[i]);
        if (!value)
            return false;
        fields.push_back({columns_[i].field, *value});
    }
    return true;
}

// Runs after fieldsOf and before the transaction. It replaces the typed password in fields by what
// the row is to hold; a Saved outcome here only means that nothing stands against the write.
RecordOutcome RecordWriter::operatorRules(QStringList& values, QList<Field>& fields) const
{
    if (!isStaffTable(table_))
        return {};
    // The administrator logs in by this name; an operator of the same name
    // would stand in for it.
    if (services::looksLikeAdministratorName(valueOf(values, u"FName"_s)))
        return {RecordOutcome::Kind::Refused, u"“ADMIN”是系统管理员的名称，不能用作人员姓名。"_s};
    // Searches backwards and ends at -1 when there is no such column.
    qsizetype column = qsizetype(columns_.size());
    while (--column >= 0 && columns_[column].field.compare(kPasswordColumn, Qt::CaseInsensitive) != 0) {
    }
    // The password needs a second index because fields skips the columns that are not written, so
    // its positions can differ from those of columns_.
    qsizetype field = fields.size();
    while (--field >= 0 && fields[field].name.compare(kPasswordColumn, Qt::CaseInsensitive) != 0) {
    }
    // Without a written password column there is nothing to replace.
    if (column < 0 || field < 0)
        return {};
    const QString password = values[column].trimmed();
    // The text was trimmed above, so a password of spaces alone counts as an empty box.
    if (password.isEmpty()) {
        // An empty box keeps the stored password; a new operator has none.
        if (command_ == Command::Edit)
            fields.removeAt(field);
        else
            fields[field].value = session::emptyPasswordMark();
        return {};
    }
    // On a server whose operators log in as themselves the password is the
    // login's, given once the row is written; the row keeps no hash.
    bool serverLogins = false;
    if (const db::DbError error = db::readHoldsSetLogins(connection_, serverLogins); error.isError())
        return {RecordOutcome::Kind::Failed, error.description};
    if (serverLogins) {
        // Kept until giveServerPassword runs inside the transaction, once the row's own statement
        // has succeeded.
        serverPassword_ = password;
        fields[field].value = session::passwordToBeSetMark();
        return {};
    }
    const QString hash = session::hashPassword(password);
    // An empty hash means that hashing failed; storing it would leave the row without a usable
    // password value, so the command ends before any write.
    if (hash.isEmpty())
        return {RecordOutcome::Kind::Failed, u"密码加密失败！"_s};
    fields[field].value = hash;
    return {};
}

// Called after the row's INSERT or UPDATE, within the same run, so a failure here makes run roll
// the row back as well. It does nothing unless operatorRules has stored a password for a server
// login.
RecordOutcome RecordWriter::giveServerPassword(const QStringList& values)
{
    if (serverPassword_.isEmpty())
        return {};
    // Taking the password also empties the member, so it is given once and not kept after the
    // call, whether that succeeds or fails.
    const QString password = std::exchange(serverPassword_, QString());
    // A password ADMIN gives is the operator's for the first login only.
    if (const db::DbError error = db::setOperatorPassword(connection_, values.value(1), password, true);
        error.isError())
        return {RecordOutcome::Kind::Failed, u"设置操作员的服务器登录密码失败！"_s + u"\r\n"_s + error.description};
    return {};
}

// Builds the message from the step's text and the server's description. Only an Add turns a key
// violation into KeyExists, since the caller then proposes the next key; the same violation during
// an edit is a plain Failed.
RecordOutcome RecordWriter::failure(const QString& step, const QString& description, bool keyViolation) const
{
    if (keyViolation && command_ == Command::Add) {
        // For these two tables the message names the code or the name as the duplicate; the
        // others, GY_QT included, mention the code alone.
        const QString first =
            table_ == u"MMEMPLOYEE"_s || table_ == u"GY_SYSTEM"_s ? u"编码或姓名已经存在!"_s : u"编码已经存在!"_s;
        return {RecordOutcome::Kind::KeyExists, first + u"\r\n"_s + step + u"\r\n"_s + description};
    }
    const QString lineBreak = command_ == Command::Add ? u"\r\n"_s : u"\n\r"_s;
    return {RecordOutcome::Kind::Failed, step + lineBreak + description};
}

// Must be called from within run's lambda, because steps_ is null at other times. A failure is
// only reported here; the rollback follows when the lambda returns the outcome to run.
RecordOutcome RecordWriter::execute(const QString& step, const db::Sql& sql, const std::vector<text::Value>& values,
                                    bool oneRow)
{
    // With one row expected, another count means another workstation changed
    // or deleted the row since the list read it.
    if (steps_->run(step, sql, values, oneRow ? 1 : db::WriteSteps::AnyRows))
        return {};
    // An interruption is told apart from an error so that the caller gets Stopped without the
    // step's failure text.
    if (steps_->error().category == db::ErrorCategory::Interrupted)
        return {RecordOutcome::Kind::Stopped, steps_->error().description};
    return failure(step, steps_->error().description, steps_->error().category == db::ErrorCategory::KeyViolation);
}

void RecordWriter::writeForLogin(QString login, QString rightKey, QString refusal)
{
    forLogin_ = std::move(login);
    forRight_ = std::move(rightKey);
    forRefusal_ = std::move(refusal);
}

// Opens the transaction, calls statements and ends it. The lambda gets step by reference and may
// replace its text on the way, so a failure at the end is reported under the step reached last.
RecordOutcome RecordWriter::run(const QString& stepText, const std::function<RecordOutcome(QString& step)>& statements)
{
    QString step = stepText;
    // The right is asked for before the transaction opens, so a refusal leaves transState_ as it
    // was and writes nothing.
    if (!forLogin_.isEmpty()) {
        bool holds = false;
        if (const db::DbError error = db::readLoginHoldsRight(connection_, forLogin_, forRight_, holds);
            error.isError())
            return failure(step, error.description, false);
        if (!holds)
            return {RecordOutcome::Kind::Refused, forRefusal_};
    }
    // A new building's fee row belongs to the current period: refused once
    // another workstation has moved it.
    const bool periodBound = command_ == Command::Add && table_ == kBuildings;
    db::WriteSteps steps = periodBound ? db::WriteSteps(connection_, step, session::shownPeriodGuard(currentPeriod_))
                                       : db::WriteSteps(connection_, step);
    // A transaction that did not open returns here, before transState_ says BEGIN and before the
    // lambda is called.
    if (steps.failed())
        return failure(step, steps.error().description, false);
    transState_ = u"BEGIN"_s;
    steps_ = &steps;
    RecordOutcome outcome = statements(step);
    // steps is a local object, so the pointer must not outlive this call.
    steps_ = nullptr;
    // Marking the steps as failed makes finish take the rollback path even when each statement
    // succeeded, as with a print style whose expression is refused after its row was written.
    if (!outcome.saved())
        steps.fail(step, outcome.message); // rolls back below
    if (steps.finish(step).isEmpty()) {
        transState_ = u"COMMIT"_s;
        return outcome;
    }
    transState_ = u"ROLL"_s;
    // A Saved outcome that arrives here failed while the transaction was being finished and must
    // be reported as a failure; otherwise the lambda's own outcome already says why.
    return outcome.saved() ? failure(step, steps.error().description, false) : outcome;
}

// Tries each expression of the print style on the server. It runs after the row was written but
// inside the transaction, so a refused expression takes the row back out. Empty cells are skipped.
RecordOutcome RecordWriter::checkPrintStyle(const QStringList& values) const
{
    const QStringList cells = table_ == kPrintStyle
        ? QStringList{u"编码"_s, u"项目"_s, u"上次指数"_s, u"本次指数"_s, u"数量"_s,
                      u"单价"_s, u"金额"_s, u"备注"_s,     u"打印否"_s}
        : QStringList{u"项目"_s, u"打印否"_s};
    for (const QString& cell : cells) {
        const QString text = valueOf(values, cell);
        if (text.isEmpty())
            continue;
        // Two checks follow each other: the translation finds faults it can name itself, and
        // opening the query finds those that only the server notices, such as an unknown column.
        const accountsets::FeeExpressionSql translated = accountsets::translateFeeExpression(text);
        if (!translated.error.isEmpty()) {
            const QString head = command_ == Command::Add ? u"表达式错误："_s : u"表达式书写错误："_s;
            return {RecordOutcome::Kind::CheckFailed, head + u"\r\n"_s + translated.error + u"\n\r"_s};
        }
        // The server's complaint is shown under the caption the list uses, or under the field name
        // if no column matches.
        QString caption = cell;
        for (const ListColumn& column : columns_)
            if (column.field == cell)
                caption = column.caption;
        // 打印否 is a condition, every other cell a value.
        const db::Sql sql = cell == u"打印否"_s
            ? u"SELECT * FROM 交费 WHERE " + translated.statementText()
            : u"SELECT * FROM 交费 WHERE (" + translated.statementText() + u")=Null";
        // The rows are not read; the query is opened only to learn whether the server accepts it.
        // Under standard null rules, comparing a value with Null matches no row.
        db::Recordset rs;
        if (const db::DbError error = rs.open(sql, connection_); error.isError())
            return {RecordOutcome::Kind::CheckFailed,
                    u"［%1］表达式书写错误！\n\r%2"_s.arg(caption, error.description)};
    }
    return {};
}

// Brings the schema in line with the fee item just written or deleted, then tries the period's
// calculation where the change can affect it. All of it belongs to the transaction opened by run,
// so an outcome other than Saved undoes the row too.
RecordOutcome RecordWriter::feeItemSchema(const QStringList& values, const QStringList& oldRow,
                                          const QString& inputsBefore)
{
    // For a deletion values is empty and so is item; the drop below works from oldRow alone.
    const FeeItemValues item{valueOf(values, u"取费代码"_s), valueOf(values, u"取费名称"_s),
                             valueOf(values, u"取值"_s),     valueOf(values, u"计算顺序"_s),
                             valueOf(values, u"结转"_s),     valueOf(values, u"数据类型"_s),
                             valueOf(values, u"分摊项目"_s)};
    FeeItemSchemaChange schema(connection_);
    SchemaStepResult result;
    switch (command_) {
    case Command::Add: result = schema.add(item); break;
    // The old code and name come from the row as the list showed it, because the edit may have
    // changed either of them.
    case Command::Edit: result = schema.change(item, oldRow.value(1), oldRow.value(2)); break;
    case Command::Delete: result = schema.drop(oldRow.value(1), oldRow.value(2)); break;
    }
    // A deleted item is no longer read by any other (deleteRefusal); an edit
    // of what the calculation does not read (a name, a unit) changes nothing
    // it does, and is not held up by a calculation that fails already.
    const bool readByCalculation = command_ == Command::Add
        || (command_ == Command::Edit
            && (inputsBefore.isEmpty() || schema.calculationInputs(item.code) != inputsBefore));
    // The schema change must be done first, as the trial calculation is run on its result.
    if (result.done() && readByCalculation)
        result = schema.tryPeriodCalculation(item, progress_);
    // Tested before the kind, so that a save stopped by the operator is not reported as a failed
    // statement or expression.
    if (result.category == db::ErrorCategory::Interrupted)
        return {RecordOutcome::Kind::Stopped, result.text};
    switch (result.kind) {
    case SchemaStepResult::Kind::Done:
        // Written for an operator, whose login reads the views the owner made again as it read them before.
        if (const db::DbError error = forLogin_.isEmpty() ? db::DbError() : db::grantViewsToOperators(connection_);
            error.isError())
            return failure({}, error.description, false);
        return {};
    case SchemaStepResult::Kind::ExpressionFailed: return {RecordOutcome::Kind::CheckFailed, result.text};
    case SchemaStepResult::Kind::StatementFailed:
        // A duplicate met while adding is reported like a duplicate of the row itself, so the next
        // key can be proposed.
        if (result.category == db::ErrorCategory::KeyViolation && command_ == Command::Add)
            return failure({}, result.text, true);
        [[fallthrough]];
    case SchemaStepResult::Kind::ViewsFailed: break;
    }
    return {RecordOutcome::Kind::Failed, result.text};
}

// Lets an edit pass when the building number (column 1) and the area (column 3) are unchanged
// apart from surrounding spaces. Otherwise either table holding a row for the old pair refuses the
// change.
RecordOutcome RecordWriter::buildingKeyLocked(const QStringList& values, const QStringList& oldRow) const
{
    const QString building = oldRow.value(1).trimmed();
    const QString area = oldRow.value(3).trimmed();
    if (values.value(1).trimmed() == building && values.value(3).trimmed() == area)
        return {};
    // Householders and fee rows name the building by this pair; a new pair
    // would leave them pointing at nothing.
    for (const QString& table : {u"MM用户"_s, u"IC分摊费用"_s}) {
        db::Recordset rs;
        // The table name is put into the text as a quoted name by db::Sql::name, while building
        // and area are bound.
        if (const db::DbError error =
                rs.open(u"SELECT count(*) FROM " + db::Sql::name(table) + u" WHERE 楼号=? AND 区号=?", connection_,
                        db::CursorType::ForwardOnly, db::LockType::ReadOnly, {building, area});
            error.isError())
            return {RecordOutcome::Kind::Failed, error.description};
        if (rs.value(0).asInteger() > 0)
            return {RecordOutcome::Kind::Refused, u"该楼座已有住户或分摊费用数据，不能修改区号和楼号。"_s};
    }
    return {};
}

// The list never holds a password once it is saved; until then the editor
// keeps the typed one, so that a check error does not drop it.
RecordOutcome RecordWriter::forgetPasswordWhenSaved(QStringList& values, RecordOutcome outcome) const
{
    // Only a Saved outcome clears the text. After CheckFailed or InvalidDate the caller opens the
    // editor again on these same values.
    if (outcome.saved() && isStaffTable(table_)) {
        for (qsizetype i = 0; i < qsizetype(columns_.size()) && i < values.size(); ++i)
            if (columns_[i].field.compare(kPasswordColumn, Qt::CaseInsensitive) == 0)
                values[i].clear();
    }
    return outcome;
}

RecordOutcome RecordWriter::add(QStringList& values)
{
    // insert has finished before forgetPasswordWhenSaved starts, so the password is still in
    // values while the row is written.
    return forgetPasswordWhenSaved(values, insert(values));
}

RecordOutcome RecordWriter::edit(QStringList& values, const QStringList& oldRow)
{
    return forgetPasswordWhenSaved(values, update(values, oldRow));
}

RecordOutcome RecordWriter::insert(QStringList& values)
{
    command_ = Command::Add;
    QList<Field> fields;
    // Starts at column 0, so a new row also gets its FFlag if that column is written.
    if (!fieldsOf(values, 0, fields))
        return {RecordOutcome::Kind::InvalidDate, u"指定日期无效！"_s};
    if (RecordOutcome refused = operatorRules(values, fields); !refused.saved())
        return refused;
    std::vector<db::Sql> names;
    std::vector<db::Sql> marks;
    std::vector<text::Value> bound;
    // Names, marks and values grow together, one of each per field; this keeps the nth question
    // mark paired with the nth column.
    for (const Field& field : std::as_const(fields)) {
        names.push_back(db::Sql::name(field.name));
        marks.push_back(u"?");
        bound.push_back(field.value);
    }
    return run(u"添加"_s + listTitle_ + u"信息字段失败！"_s, [&](QString& step) {
        RecordOutcome outcome = execute(step,
                                        u"Insert into " + db::Sql::name(table_) + u" (" + db::Sql::joined(names, u",")
                                            + u") Values (" + db::Sql::joined(marks, u",") + u")",
                                        bound);
        if (!outcome.saved())
            return outcome;
        // The row comes first and the server password second, so a refused row never changes a
        // login.
        if (RecordOutcome given = giveServerPassword(values); !given.saved())
            return given;
        if (table_ == kFeeItems)
            return feeItemSchema(values, {});
        if (table_ == kPrintStyle || table_ == kPrintStyleBody)
            return checkPrintStyle(values);
        if (table_ == kBuildings) {
            step = u"更新“分摊费用表”失败！"_s;
            // The fee row uses the new building's number and area from columns 1 and 3, under the
            // period the list was shown with, which run has guarded.
            outcome = execute(step, u"Insert Into IC分摊费用 (FPeriod,楼号,区号) Values (?,?,?)",
                              {text::Value(qint64(currentPeriod_)), values.value(1), values.value(3)});
            // Matches no row when the area's flag is not N, which is no error: oneRow stays false.
            if (outcome.saved())
                outcome = execute(step, AreaInUse, {values.value(3)});
        }
        return outcome;
    });
}

RecordOutcome RecordWriter::update(QStringList& values, const QStringList& oldRow)
{
    command_ = Command::Edit;
    QList<Field> fields;
    // Starts at column 1, so an edit leaves the row's FFlag alone.
    if (!fieldsOf(values, 1, fields))
        return {RecordOutcome::Kind::InvalidDate, u"指定日期无效！"_s};
    if (RecordOutcome refused = operatorRules(values, fields); !refused.saved())
        return refused;
    // Checked before the transaction opens, so a refused key change writes nothing.
    if (table_ == kBuildings)
        if (RecordOutcome locked = buildingKeyLocked(values, oldRow); !locked.saved())
            return locked;
    std::vector<db::Sql> assignments;
    std::vector<text::Value> bound;
    for (const Field& field : std::as_const(fields)) {
        assignments.push_back(db::Sql::name(field.name) + u"=?");
        bound.push_back(field.value);
    }
    // The row is found by its old key, since fields may carry a new one. If key 5 is edited to 7,
    // the statement sets 7 where the key is 5.
    const BoundSql condition = keyCondition(table_, oldRow.value(1), oldRow.value(3));
    return run(u"更新"_s + listTitle_ + u"信息字段失败！"_s, [&](QString& step) {
        // Has to be read before the UPDATE; afterwards the old inputs are gone and feeItemSchema
        // could not tell whether the calculation is affected.
        const QString inputsBefore =
            table_ == kFeeItems ? FeeItemSchemaChange(connection_).calculationInputs(oldRow.value(1)) : QString();
        // Exactly one row is expected, so a row that was deleted or rekeyed since the list was
        // read fails the edit instead of passing unnoticed.
        RecordOutcome outcome = execute(
            step, u"UPDATE " + db::Sql::name(table_) + u" SET " + db::Sql::joined(assignments, u",") + condition.sql,
            joined(bound, condition.values), true);
        if (!outcome.saved())
            return outcome;
        if (RecordOutcome given = giveServerPassword(values); !given.saved())
            return given;
        if (table_ == kFeeItems)
            return feeItemSchema(values, oldRow, inputsBefore);
        if (table_ == kPrintStyle || table_ == kPrintStyleBody)
            return checkPrintStyle(values);
        // The area may be a different one after the edit, so the new area is flagged.
        if (table_ == kBuildings)
            return execute(step, AreaInUse, {values.value(3)});
        return outcome;
    });
}

// Goes from the cheapest test to the dearest: the table, the row's flag, a query for references,
// then the users of a fee item. It also sets command_ to Delete, which remove relies on.
RecordOutcome RecordWriter::deleteRefusal(const QStringList& row)
{
    command_ = Command::Delete;
    // Rows of this table are never deleted; the empty message leaves the caller without a reason
    // to show.
    if (table_ == u"MM单价项目"_s)
        return {RecordOutcome::Kind::Refused, {}};
    const BoundSql inUse = inUseCondition(table_, row.value(1), row.value(3));
    // A flag of Y settles the matter and saves the query below. For fee items, which have no
    // in-use condition, the flag alone decides here.
    bool referenced = row.value(0) == u"Y"_s;
    if (!referenced && !inUse.sql.isEmpty()) {
        const BoundSql key = keyCondition(table_, row.value(1), row.value(3));
        db::Recordset rs;
        if (const db::DbError error =
                rs.open(u"SELECT count(*) FROM " + db::Sql::name(table_) + key.sql + u" AND " + inUse.sql, connection_,
                        db::CursorType::ForwardOnly, db::LockType::ReadOnly, joined(key.values, inUse.values));
            error.isError())
            return {RecordOutcome::Kind::Failed, error.description};
        referenced = rs.value(0).asInteger() > 0;
    }
    if (referenced)
        return {RecordOutcome::Kind::Refused,
                table_ == kFeeItems ? u"选择的［"_s + listTitle_ + u"］项是系统保留项目，不能删除！"_s
                                    : u"选择的"_s + listTitle_ + u"已经被引用，不能删除！"_s};
    if (table_ == kFeeItems) {
        QString error;
        const QStringList users = feeItemUsers(connection_, row.value(1), &error);
        // An error has to be looked at before the list, since an empty list would otherwise read
        // as an unused item.
        if (!error.isEmpty())
            return {RecordOutcome::Kind::Failed, error};
        if (!users.isEmpty())
            return {RecordOutcome::Kind::Refused, feeItemInUseMessage(row.value(2), users)};
    }
    return {};
}

RecordOutcome RecordWriter::remove(const QStringList& row)
{
    // Repeated here although the caller may have asked before the operator confirmed, as
    // references can appear in between.
    if (RecordOutcome refused = deleteRefusal(row); !refused.saved())
        return refused;
    return run({}, [&](QString& step) {
        // A reference another workstation adds meanwhile keeps the row.
        const BoundSql inUse = inUseCondition(table_, row.value(1), row.value(3));
        const BoundSql key = keyCondition(table_, row.value(1), row.value(3));
        // If a reference has appeared, the condition matches no row; the expected count of one
        // then turns this into a failure and a rollback.
        RecordOutcome outcome = execute(step,
                                        u"Delete from " + db::Sql::name(table_) + key.sql
                                            + (inUse.sql.isEmpty() ? db::Sql() : u" AND NOT " + inUse.sql),
                                        joined(key.values, inUse.values), true);
        if (!outcome.saved())
            return outcome;
        if (table_ == kBuildings) {
            step = u"删除“分摊费用”失败！"_s;
            // Removes the building's fee rows of every period, so no fixed count is expected.
            return execute(step, u"Delete From IC分摊费用  Where 楼号=? and 区号=?", {row.value(1), row.value(3)});
        }
        // The old row supplies the code and name to drop; there are no new values.
        if (table_ == kFeeItems)
            return feeItemSchema({}, row);
        return outcome;
    });
}

} // namespace wy::basedata
