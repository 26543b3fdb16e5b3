/*
 * Judges the schema of a file set against a template set made aside for the purpose, then readies
 * the file for the row copy. prepareFileSet reads the objects of both, adds to the template's list
 * the tables and indexes that the copy is to judge, and refuses on an object the program would not
 * make or an index declared otherwise. The refusals only compare the lists already read; the steps
 * that change the file, dropping triggers and views and then upgrading, come after them. Each step
 * answers with a text that is empty when the work may go on.
 */
#include "accountsets/backup_rows.h"

#include "accountsets/restore_work_folder.h"
#include "platform/text/names_read.h"
#include "schema/account_set_template.h"
#include "schema/account_set_upgrade.h"
#include "services/work_points.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace wy::accountsets {
namespace {

// The same object to the engine: of one kind and one name as it compares names.
bool sameObject(const db::SchemaObject& a, const db::SchemaObject& b)
{
    // Both must match: a view that bears the name of a template table is still an object the
    // program does not make.
    return a.kind.compare(b.kind, Qt::CaseInsensitive) == 0 && text::sameNameToEngines(a.name, b.name);
}

// What the program makes in every set: the objects of its template, made
// aside (a few tables, no rows to speak of).
QString objectsOfTemplate(std::vector<db::SchemaObject>& objects)
{
    // In a folder of its own that the next restore removes where a killed one left it.
    const RestoreWorkFolder work;
    if (const QString failure = work.failure(); !failure.isEmpty())
        return failure;
    const QString path = work.filePath(u"template.ZQ"_s);
    if (const QString failure = schema::createAccountSetTemplate(path); !failure.isEmpty())
        return failure;
    services::reachWorkPoint("template made aside");
    const db::DbError error = db::readSchemaObjects(path, objects);
    return error.isError() ? error.description : QString();
}

} // namespace

QString kindShown(const QString& kind)
{
    // Looked through from the top, the first match winning. Several kinds share one shown name
    // (policy and row security, or large object, blob and blobs), so the shown text cannot be
    // turned back into a kind.
    static const std::pair<QString, QString> kinds[] = {
        {u"table"_s, u"数据表"_s},
        {u"table data"_s, u"表数据"_s},
        {u"index"_s, u"索引"_s},
        {u"index attach"_s, u"分区索引"_s},
        {u"trigger"_s, u"触发器"_s},
        {u"event trigger"_s, u"事件触发器"_s},
        {u"view"_s, u"视图"_s},
        {u"materialized view"_s, u"物化视图"_s},
        {u"materialized view data"_s, u"物化视图数据"_s},
        {u"function"_s, u"函数"_s},
        {u"procedure"_s, u"过程"_s},
        {u"aggregate"_s, u"聚合函数"_s},
        {u"rule"_s, u"规则"_s},
        {u"policy"_s, u"行级安全策略"_s},
        {u"row security"_s, u"行级安全策略"_s},
        {u"sequence"_s, u"序列"_s},
        {u"sequence set"_s, u"序列值"_s},
        {u"sequence owned by"_s, u"序列归属"_s},
        {u"type"_s, u"类型"_s},
        {u"shell type"_s, u"类型"_s},
        {u"domain"_s, u"域"_s},
        {u"schema"_s, u"模式"_s},
        {u"extension"_s, u"扩展"_s},
        {u"collation"_s, u"排序规则"_s},
        {u"constraint"_s, u"约束"_s},
        {u"check constraint"_s, u"检查约束"_s},
        {u"fk constraint"_s, u"外键约束"_s},
        {u"default"_s, u"默认值"_s},
        {u"comment"_s, u"注释"_s},
        {u"operator"_s, u"运算符"_s},
        {u"operator class"_s, u"运算符类"_s},
        {u"operator family"_s, u"运算符族"_s},
        {u"cast"_s, u"类型转换"_s},
        {u"conversion"_s, u"编码转换"_s},
        {u"transform"_s, u"转换"_s},
        {u"access method"_s, u"访问方法"_s},
        {u"procedural language"_s, u"过程语言"_s},
        {u"foreign table"_s, u"外部表"_s},
        {u"foreign data wrapper"_s, u"外部数据包装器"_s},
        {u"server"_s, u"外部服务器"_s},
        {u"user mapping"_s, u"用户映射"_s},
        {u"publication"_s, u"发布"_s},
        {u"publication table"_s, u"发布的表"_s},
        {u"subscription"_s, u"订阅"_s},
        {u"statistics"_s, u"扩展统计"_s},
        {u"text search configuration"_s, u"全文检索配置"_s},
        {u"text search dictionary"_s, u"全文检索词典"_s},
        {u"text search parser"_s, u"全文检索解析器"_s},
        {u"text search template"_s, u"全文检索模板"_s},
        {u"large object"_s, u"大对象"_s},
        {u"blob"_s, u"大对象"_s},
        {u"blobs"_s, u"大对象"_s},
        {u"database"_s, u"数据库"_s},
        {u"searchpath"_s, u"搜索路径"_s},
    };
    for (const auto& [name, shown] : kinds)
        if (kind.compare(name, Qt::CaseInsensitive) == 0)
            return shown;
    return u"数据库对象"_s;
}

std::vector<db::SchemaObject> objectsNotMade(const std::vector<db::SchemaObject>& have,
                                             const std::vector<db::SchemaObject>& make)
{
    // Keeps the order of have, which is the order the refusal later names them in. With an empty
    // make, everything but the sqlite_ names is reported.
    std::vector<db::SchemaObject> notMade;
    for (const db::SchemaObject& object : have) {
        // SQLite reserves this prefix for objects it makes itself, such as sqlite_sequence, which
        // appears once a table uses AUTOINCREMENT; they say nothing about who changed the set.
        if (object.name.startsWith(u"sqlite_"_s, Qt::CaseInsensitive))
            continue;
        if (std::none_of(make.begin(), make.end(),
                         [&](const db::SchemaObject& made) { return sameObject(object, made); }))
            notMade.push_back(object);
    }
    return notMade;
}

// An index of the template's name declared otherwise than the program declares it (over an expression, made
// UNIQUE): named, with the program's own declaration.
QString refusalOfIndexes(const std::vector<db::SchemaObject>& have, const std::vector<db::SchemaObject>& make,
                         const QString& named)
{
    for (const db::SchemaObject& index : have) {
        // An index without declaration text gives nothing to compare; SQLite stores none for the
        // indexes it makes itself for PRIMARY KEY and UNIQUE.
        if (index.kind != u"index"_s || index.declaration.isEmpty())
            continue;
        const auto made = std::find_if(make.begin(), make.end(),
                                       [&](const db::SchemaObject& object) { return sameObject(index, object); });
        // Runs of white space count as one blank, so a line break in the declaration is no
        // difference, but a change of letter case is. An index that make lacks passes here;
        // objectsNotMade reports it before this is called.
        if (made != make.end() && made->declaration.simplified() != index.declaration.simplified())
            return named
                + u"中的索引“%1”与本程序建立的不同：它被声明为“%2”，本程序的是“%3”，不能恢复。"_s.arg(
                    index.name, index.declaration.simplified(), made->declaration.simplified());
    }
    return {};
}

QString refusalOfObjects(const std::vector<db::SchemaObject>& notMade, const QString& named)
{
    if (notMade.empty())
        return {};
    constexpr std::size_t Named = 10;
    QStringList objects;
    for (std::size_t i = 0; i < notMade.size() && i < Named; ++i)
        objects << kindShown(notMade[i].kind) + u"“"_s + notMade[i].name + u"”"_s;
    // The number is the total, not the remainder: for 12 objects, ten are named and the text ends
    // with 等 12 个对象.
    if (notMade.size() > Named)
        objects << u"等 %1 个对象"_s.arg(notMade.size());
    return named + u"中有本程序不会建立的"_s + objects.join(u"、"_s) + u"，不能恢复：备份只应含有帐套的数据。"_s;
}

QString prepareFileSet(const QString& contentPath, const QString& named)
{
    std::vector<db::SchemaObject> have;
    if (const db::DbError error = db::readSchemaObjects(contentPath, have); error.isError())
        return named + u"无法读取："_s + error.description;
    std::vector<db::SchemaObject> make;
    // Returned without the backup's name, since what failed is the making of the program's own
    // template, not the reading of the backup.
    if (const QString failure = objectsOfTemplate(make); !failure.isEmpty())
        return failure;
    // A table the template lacks, with its indexes, is the copy's to take or refuse (own_tables.h).
    const auto isTemplateTable = [&](const QString& table) {
        return std::any_of(make.begin(), make.end(), [&](const db::SchemaObject& made) {
            return made.kind.compare(u"table"_s, Qt::CaseInsensitive) == 0 && text::sameNameToEngines(made.name, table);
        });
    };
    // Gathered aside because isTemplateTable searches make: a table added to make at once would
    // count as the template's own, its indexes would no longer be taken over, and the set would be
    // refused for them. Triggers and views are not gathered, so they are held against the template
    // alone.
    std::vector<db::SchemaObject> copied;
    for (const db::SchemaObject& object : have)
        if ((object.kind.compare(u"table"_s, Qt::CaseInsensitive) == 0
             || object.kind.compare(u"index"_s, Qt::CaseInsensitive) == 0)
            && !isTemplateTable(object.table))
            copied.push_back(object);
    // Placed after the template's entries, which a search from the front meets first: an index on
    // another table that takes a template index's name is compared with the template's
    // declaration, while the others meet themselves and pass.
    make.insert(make.end(), copied.begin(), copied.end());
    if (const QString refusal = refusalOfObjects(objectsNotMade(have, make), named); !refusal.isEmpty())
        return refusal;
    if (const QString refusal = refusalOfIndexes(have, make, named); !refusal.isEmpty())
        return refusal;
    // Must follow the refusals, which read have as it was and name what is foreign, and precede
    // the upgrade, whose writes would otherwise fire the backup's triggers. A trigger is matched
    // by kind and name only, so one with the template's name but another body gets this far and is
    // dropped here.
    if (const db::DbError error = db::dropTriggersAndViews(contentPath); error.isError())
        return named + u"无法读取："_s + error.description;
    if (const schema::UpgradeResult upgraded = schema::upgradeAccountSet(contentPath); !upgraded.failure.isEmpty())
        return named + u"无法升级到本程序的版本："_s + upgraded.failure;
    return {};
}

} // namespace wy::accountsets
