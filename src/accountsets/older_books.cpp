/*
 * Compares a file of older books with the account set template and rewrites its rows for the
 * present form. readOlderBooksShape fills in the parts the file lacks and the tables and queries
 * of its own, and notAnAccountSet words the lacking parts as a refusal. OlderBooksRows serves one
 * table: its constructor finds the columns that need care, writtenColumns gives the columns to
 * write, and rewrite fits each row to them.
 */
#include "accountsets/older_books.h"

#include "accountsets/own_tables.h"
#include "platform/db/database_catalogue.h"
#include "platform/text/names_read.h"
#include "schema/account_set_template.h"
#include "schema/account_set_upgrade.h"
#include "schema/schema_scripts.h"
#include "schema/written_schema.h"
#include "session/operator_password.h"

#include <algorithm>
#include <map>

using namespace Qt::StringLiterals;

namespace wy::accountsets {
namespace {

const QString BillCounterTable = u"MM单据编号"_s;
const QString AdministratorTable = u"DBUser"_s;
const QString StaffTable = u"MMEmployee"_s;
const QString FeeRowsTable = u"IC交费"_s;
const QString CalculatedColumn = u"FCalculated"_s;

bool sameName(const QString& a, const QString& b)
{
    return text::sameNameToEngines(a, b);
}

// The template's tables with their columns, read from the template made in memory.
db::DbError readTemplateColumns(std::map<QString, QStringList>& columns)
{
    // The template's tables are really created, in memory, and their columns read back, so the
    // comparison follows the scripts and no second list of columns has to be kept in step.
    db::Connection made(db::nativeSqlite());
    if (db::DbError error = made.openInMemory(); error.isError())
        return error;
    for (const QString& statement : schema::tableScript(schema::SchemaScript::TemplateTables, false).tables)
        if (db::DbError error = made.execute(db::Sql::asWritten(statement, db::Sql::Written::Schema{}));
            error.isError())
            return error;
    for (const QString& table : schema::templateTableNames())
        if (db::DbError error = db::readTableColumns(made, table, columns[table]); error.isError())
            return error;
    return {};
}

} // namespace

db::ConnectionOptions readOnlyBooks()
{
    db::ConnectionOptions options;
    options.readOnly = true;
    options.fromOutside = true;
    options.everyRow = true;
    return options;
}

db::DbError openBooksFile(db::Connection& connection, const QString& path)
{
    return connection.openFile(path);
}

Said unreadableBooksAdvice()
{
    return {u"请从旧电脑上重新复制这个文件；仍然读不出来时，先在旧电脑上用原来程序的数据库修复功能修复它，"
            "再复制过来。"_s,
            u"Copy the file again from the old machine; if it still cannot be read, repair it there first with the "
            "old program's own database repair, then copy it again."_s};
}

// Columns named here may be absent from older books: readOlderBooksShape does not count them as
// lacking.
bool addedByThisProgram(const QString& table, const QString& column)
{
    // The bill counter's one row is held by a key of its own, which the older form did without.
    return schema::addedByUpgrade(table, column) || (sameName(table, BillCounterTable) && sameName(column, u"FID"_s));
}

bool tableAddedByThisProgram(const QString& table)
{
    return schema::tableAddedByUpgrade(table);
}

db::DbError readOlderBooksShape(db::Connection& books, OlderBooksShape& shape)
{
    // Cleared first and filled as the reading goes on, so after an error the shape is only partly
    // filled and must not be judged.
    shape = {};
    std::map<QString, QStringList> templateColumns;
    if (db::DbError error = readTemplateColumns(templateColumns); error.isError())
        return error;
    QStringList tables;
    if (db::DbError error = db::readTableNames(books, tables); error.isError())
        return error;
    const auto held = [&](const QStringList& names, const QString& name) {
        return text::indexOfName(names, name) >= 0;
    };
    for (const QString& table : schema::templateTableNames()) {
        if (tableAddedByThisProgram(table))
            continue;
        // From here on the table goes by the file's own spelling, in templateOnes and in reading
        // its columns, while the entries in missing use the template's.
        const qsizetype found = text::indexOfName(tables, table);
        if (found < 0) {
            // A table that is absent makes one entry with an empty column name; its columns are
            // not listed one by one.
            shape.missing.push_back({table, {}});
            continue;
        }
        shape.templateOnes << tables[found];
        QStringList columns;
        if (db::DbError error = db::readTableColumns(books, tables[found], columns); error.isError())
            return error;
        // The check runs one way: a column the template has and the file lacks is noted, but an
        // extra column in the file is not.
        for (const QString& column : templateColumns[table])
            if (!addedByThisProgram(table, column) && !held(columns, column))
                shape.missing.push_back({table, column});
    }
    for (const QString& table : tables)
        if (!isTemplateTableOf(tables, table))
            shape.ownTables << table;
    QStringList queries;
    if (db::DbError error = db::readViewNames(books, queries); error.isError())
        return error;
    for (const QString& query : queries)
        if (!held(schema::templateViewNames(), query))
            shape.ownQueries << query;
    return {};
}

Said notAnAccountSet(const std::vector<MissingPart>& missing)
{
    // A file of something else lacks every table: its first few say enough.
    constexpr std::size_t Named = 6;
    QStringList chinese;
    QStringList english;
    for (std::size_t i = 0; i < std::min(Named, missing.size()); ++i) {
        const MissingPart& part = missing[i];
        chinese << (part.column.isEmpty() ? u"表“%1”"_s.arg(part.table)
                                          : u"表“%1”的字段“%2”"_s.arg(part.table, part.column));
        english << (part.column.isEmpty() ? u"the table \"%1\""_s.arg(part.table)
                                          : u"the column \"%2\" of the table \"%1\""_s.arg(part.table, part.column));
    }
    // The count is of all the parts, not of those left unnamed: with 8 lacking, six are named and
    // "等 8 项" follows; with exactly 6 nothing is added.
    const bool more = missing.size() > Named;
    const QString all = QString::number(missing.size());
    return {u"不是帐套：缺少"_s + chinese.join(u"、"_s) + (more ? u"等 %1 项"_s.arg(all) : QString()),
            u"not an account set: it lacks "_s + english.join(u", "_s)
                + (more ? u" and more, %1 in all"_s.arg(all) : QString())};
}

OlderBooksRows::OlderBooksRows(const QString& table, const QStringList& columns, const text::Value& currentPeriod,
                               const QString& administratorPassword)
    : table_(table), columns_(columns), currentPeriod_(currentPeriod), administratorPassword_(administratorPassword)
{
    // The indices found here are what later tells rewrite which table it has: a user name is
    // looked for only in DBUser, a number only in MMEmployee. Other tables get no special columns.
    if (sameName(table, AdministratorTable)) {
        password_ = indexOf(u"FUserPassword"_s);
        userName_ = indexOf(u"FUserName"_s);
    } else if (sameName(table, StaffTable)) {
        password_ = indexOf(u"登录密码"_s);
        number_ = indexOf(u"FNo"_s);
        name_ = indexOf(u"FName"_s);
        job_ = indexOf(u"工作"_s);
    } else if (sameName(table, FeeRowsTable) && indexOf(CalculatedColumn) < 0) {
        feeRows_ = true;
        period_ = indexOf(u"FPeriod"_s);
        flag_ = indexOf(u"FFlag"_s);
        amount_ = indexOf(u"本期金额"_s);
        due_ = indexOf(u"应缴金额"_s);
    }
}

// Gives -1 for a column that is not there, which rewrite reads as Null or takes as a reason to
// skip the step.
int OlderBooksRows::indexOf(const QString& column) const
{
    for (int i = 0; i < columns_.size(); ++i)
        if (sameName(columns_[i], column))
            return i;
    return -1;
}

QStringList OlderBooksRows::writtenColumns() const
{
    // The added column stands last because rewrite appends its value at the end of the row; the
    // two must change together.
    return feeRows_ ? columns_ + QStringList{CalculatedColumn} : columns_;
}

// Changes the row in place and notes whose passwords must be set anew. Call it once for each row,
// as a second call would note the same person twice.
void OlderBooksRows::rewrite(std::vector<text::Value>& row)
{
    // A short row is filled up and a long one cut, so that the indices stay within the row and the
    // value appended below lands under FCalculated.
    row.resize(std::size_t(columns_.size()));
    const auto at = [&row](int index) { return index < 0 ? text::Value::null() : row[std::size_t(index)]; };
    if (password_ >= 0) {
        // Blanks and case are ignored, so " admin " is the administrator too. A row of MMEmployee
        // has no user name column and is never taken for him.
        const bool administrator = userName_ >= 0 && at(userName_).toText().trimmed().toUpper() == u"ADMIN"_s;
        sawAdministrator_ = sawAdministrator_ || administrator;
        // The old password is not carried over in either case: the administrator gets the one
        // given to the constructor, everyone else the mark of a password still to be set.
        row[std::size_t(password_)] = administrator ? administratorPassword_ : session::passwordToBeSetMark();
        if (!administrator && userName_ >= 0)
            passwordsToSet_ << at(userName_).toText();
        else if (number_ >= 0 && at(job_).toText().trimmed() == u"系统操作员"_s)
            passwordsToSet_ << (at(number_).toText() + u' ' + at(name_).toText()).trimmed();
    }
    // False is written out rather than left Null, since awaitingCalculationSql asks for
    // FCalculated=0, which a Null would not meet.
    if (feeRows_)
        row.push_back(schema::markedCalculatedOnUpgrade(at(period_), currentPeriod_, at(flag_), at(amount_), at(due_))
                          ? text::Value(true)
                          : text::Value(false));
}

} // namespace wy::accountsets
