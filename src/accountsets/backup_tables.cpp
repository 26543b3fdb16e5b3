/*
 * Holds a backup's tables against those of a template set made aside, and words the first
 * difference found as a refusal. refusalOfDeclaredTables reads the backup under the template's own
 * list of names, so one index walks both lists, and differenceOf compares each pair: table
 * options, then the program's columns, then the primary key. The template is made and read on
 * first use and shared by later calls.
 */
#include "accountsets/backup_tables.h"

#include "accountsets/restore_work_folder.h"
#include "platform/db/database_copy.h"
#include "schema/account_set_template.h"
#include "schema/account_set_upgrade.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace wy::accountsets {
namespace {

struct TemplateTables {
    QStringList names;
    QList<db::DeclaredTable> declared;
    QString failure;
};

// As the program declares its tables: the template made aside once.
const TemplateTables& templateTables()
{
    // C++ runs this initializer once, even when threads arrive together. A failure is kept as
    // well, so later calls return it without another attempt.
    static const TemplateTables tables = [] {
        TemplateTables read;
        read.names = schema::templateTableNames();
        // In a folder of its own that the next restore removes where a killed one left it.
        const RestoreWorkFolder work;
        if (read.failure = work.failure(); !read.failure.isEmpty())
            return read;
        const QString path = work.filePath(u"template.ZQ"_s);
        read.failure = schema::createAccountSetTemplate(path);
        if (read.failure.isEmpty())
            if (const db::DbError error = db::readDeclaredTables(path, read.names, read.declared); error.isError())
                read.failure = error.description;
        return read;
    }();
    return tables;
}

QString shownType(const QString& type)
{
    return type.isEmpty() ? u"（未声明）"_s : u"“"_s + type + u"”"_s;
}

QString shownDefault(const QString& value)
{
    return value.isEmpty() ? u"（无）"_s : u"“"_s + value + u"”"_s;
}

QString shownKey(const QList<db::DeclaredColumn>& columns)
{
    QList<db::DeclaredColumn> key;
    // Columns outside the primary key have position 0. The key's own order can differ from the
    // order of the columns: with a at position 2 and b at position 1, the key is shown as （b、a）.
    std::copy_if(columns.begin(), columns.end(), std::back_inserter(key),
                 [](const db::DeclaredColumn& column) { return column.keyPosition > 0; });
    std::sort(key.begin(), key.end(),
              [](const db::DeclaredColumn& a, const db::DeclaredColumn& b) { return a.keyPosition < b.keyPosition; });
    QStringList names;
    for (const db::DeclaredColumn& column : key)
        names << column.name;
    return names.isEmpty() ? u"（无）"_s : u"（"_s + names.join(u"、"_s) + u"）"_s;
}

bool sameKey(const QList<db::DeclaredColumn>& a, const QList<db::DeclaredColumn>& b)
{
    // Compared as shown, so the order of the key counts and the letter case of its names does not:
    // (a, b) differs from (b, a) but equals (A, B). Two tables without a key are the same.
    return shownKey(a).compare(shownKey(b), Qt::CaseInsensitive) == 0;
}

// What the table's declaration has otherwise than the program's, in the
// operator's words; empty when nothing.
QString differenceOf(const QString& table, const db::DeclaredTable& made, const db::DeclaredTable& backedUp)
{
    if (backedUp.withoutRowid != made.withoutRowid)
        return backedUp.withoutRowid ? u"它被声明为 WITHOUT ROWID"_s : u"它没有本程序声明的 WITHOUT ROWID"_s;
    if (backedUp.strict != made.strict)
        return backedUp.strict ? u"它被声明为 STRICT"_s : u"它没有本程序声明的 STRICT"_s;
    // Walks the program's columns and looks each up by name, so neither the order of the backup's
    // columns nor an extra column in it is a difference here.
    for (const db::DeclaredColumn& column : made.columns) {
        const auto found = std::find_if(backedUp.columns.begin(), backedUp.columns.end(), [&](const auto& other) {
            return other.name.compare(column.name, Qt::CaseInsensitive) == 0;
        });
        if (found == backedUp.columns.end()) {
            if (schema::addedByUpgrade(table, column.name))
                continue; // a set made earlier gains it
            return u"缺少列“%1”"_s.arg(column.name);
        }
        // Case and runs of white space are evened out, but a blank is not removed: decimal(10,2)
        // and DECIMAL(10,2) agree, decimal(10, 2) does not.
        if (found->type.simplified().compare(column.type.simplified(), Qt::CaseInsensitive) != 0)
            return u"列“%1”的类型是%2，本程序的是%3"_s.arg(column.name, shownType(found->type), shownType(column.type));
        if (found->generated != column.generated)
            return column.generated ? u"列“%1”不是计算列，本程序的是"_s.arg(column.name)
                                    : u"列“%1”是计算列，本程序的不是"_s.arg(column.name);
        if (found->notNull != column.notNull)
            return column.notNull ? u"列“%1”可以为空，本程序的不可以"_s.arg(column.name)
                                  : u"列“%1”不可以为空，本程序的可以"_s.arg(column.name);
        // Compared to the letter, so 0 and 0.0 differ. SQLite does not rewrite old rows when a
        // column is added but reads the declared default for them, so another default would change
        // what those records say.
        if (found->defaultValue != column.defaultValue)
            return u"列“%1”的默认值是%2，本程序的是%3（在加上该列之前保存的记录读作默认值）"_s.arg(
                column.name, shownDefault(found->defaultValue), shownDefault(column.defaultValue));
    }
    if (!sameKey(backedUp.columns, made.columns))
        return u"主键是%1，本程序的是%2"_s.arg(shownKey(backedUp.columns), shownKey(made.columns));
    return {};
}

} // namespace

QString refusalOfDeclaredTables(const QString& contentPath, const QString& named)
{
    const TemplateTables& made = templateTables();
    // Asked first, because after a failure names is filled while declared may be empty, and the
    // loop below indexes both.
    if (!made.failure.isEmpty())
        return made.failure;
    QList<db::DeclaredTable> backedUp;
    if (const db::DbError error = db::readDeclaredTables(contentPath, made.names, backedUp); error.isError())
        return named + u"无法读取："_s + error.description;
    // Relies on both readings giving one entry for each name, in the order of names, with found
    // false for a table that is not there.
    for (qsizetype i = 0; i < made.names.size(); ++i) {
        // A table it lacks is the account-set check's to name, or the upgrade's to add.
        if (!backedUp[i].found)
            continue;
        // Ends at the first table that differs; those after it are not looked at.
        if (const QString difference = differenceOf(made.names[i], made.declared[i], backedUp[i]);
            !difference.isEmpty())
            return named
                + u"中的数据表“%1”与本程序建立的不同：%2。其中的记录无法按本程序的方式读取，不能恢复。"_s.arg(
                    made.names[i], difference);
    }
    return {};
}

} // namespace wy::accountsets
