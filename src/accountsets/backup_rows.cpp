#include "accountsets/backup_rows.h"

#include "accountsets/set_copy.h"
#include "schema/account_set_upgrade.h"

using namespace Qt::StringLiterals;

namespace wy::accountsets {
namespace {

bool sameObject(const db::SchemaObject& a, const db::SchemaObject& b)
{
    return a.kind.compare(b.kind, Qt::CaseInsensitive) == 0 && a.name.compare(b.name, Qt::CaseInsensitive) == 0;
}

QString kindShown(const QString& kind)
{
    static const std::pair<QString, QString> kinds[] = {
        {u"table"_s, u"数据表"_s},
        {u"index"_s, u"索引"_s},
        {u"trigger"_s, u"触发器"_s},
        {u"view"_s, u"视图"_s},
        {u"function"_s, u"函数"_s},
        {u"extension"_s, u"扩展"_s},
        {u"event trigger"_s, u"事件触发器"_s},
    };
    for (const auto& [name, shown] : kinds)
        if (kind.compare(name, Qt::CaseInsensitive) == 0)
            return shown;
    return kind;
}

} // namespace

std::vector<db::SchemaObject> objectsNotMade(const std::vector<db::SchemaObject>& have,
                                             const std::vector<db::SchemaObject>& make)
{
    std::vector<db::SchemaObject> notMade;
    for (const db::SchemaObject& object : have) {
        if (object.name.startsWith(u"sqlite_"_s, Qt::CaseInsensitive))
            continue;
        if (std::none_of(make.begin(), make.end(),
                         [&](const db::SchemaObject& made) { return sameObject(object, made); }))
            notMade.push_back(object);
    }
    return notMade;
}

QString refusalOfObjects(const std::vector<db::SchemaObject>& notMade, const QString& named)
{
    if (notMade.empty())
        return {};
    constexpr std::size_t Named = 10;
    QStringList objects;
    for (std::size_t i = 0; i < notMade.size() && i < Named; ++i)
        objects << kindShown(notMade[i].kind) + u"“"_s + notMade[i].name + u"”"_s;
    if (notMade.size() > Named)
        objects << u"等 %1 个对象"_s.arg(notMade.size());
    return named + u"中有本程序不会建立的"_s + objects.join(u"、"_s) + u"，不能恢复：备份只应含有帐套的数据。"_s;
}

QString rebuildFileSet(const QString& contentPath, const QString& rebuiltPath, const QString& named)
{
    std::vector<db::SchemaObject> have;
    if (const db::DbError error = db::readSchemaObjects(contentPath, have); error.isError())
        return named + u"无法读取："_s + error.description;
    if (const db::DbError error = db::dropTriggersAndViews(contentPath); error.isError())
        return named + u"无法读取："_s + error.description;
    if (const schema::UpgradeResult upgraded = schema::upgradeAccountSet(contentPath); !upgraded.failure.isEmpty())
        return named + u"无法升级到本程序的版本："_s + upgraded.failure;
    const SetCopyResult copied = copyAccountSet(SetPlace::file(contentPath), SetPlace::file(rebuiltPath));
    if (!copied.copied())
        return named + u"无法恢复："_s + copied.failure.chinese;
    std::vector<db::SchemaObject> made;
    if (const db::DbError error = db::readSchemaObjects(rebuiltPath, made); error.isError())
        return error.description;
    return refusalOfObjects(objectsNotMade(have, made), named);
}

} // namespace wy::accountsets
