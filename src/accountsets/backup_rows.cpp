#include "accountsets/backup_rows.h"

#include "schema/account_set_template.h"
#include "schema/account_set_upgrade.h"

#include <QTemporaryDir>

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

// What the program makes in every set: the objects of its template, made
// aside (a few tables, no rows to speak of).
QString objectsOfTemplate(std::vector<db::SchemaObject>& objects)
{
    const QTemporaryDir work;
    if (!work.isValid())
        return work.errorString();
    const QString path = work.filePath(u"template.ZQ"_s);
    if (const QString failure = schema::createAccountSetTemplate(path); !failure.isEmpty())
        return failure;
    const db::DbError error = db::readSchemaObjects(path, objects);
    return error.isError() ? error.description : QString();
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

QString prepareFileSet(const QString& contentPath, const QString& named)
{
    std::vector<db::SchemaObject> have;
    if (const db::DbError error = db::readSchemaObjects(contentPath, have); error.isError())
        return named + u"无法读取："_s + error.description;
    std::vector<db::SchemaObject> make;
    if (const QString failure = objectsOfTemplate(make); !failure.isEmpty())
        return failure;
    // A table the template lacks is the copy's to take or refuse.
    for (const db::SchemaObject& object : have)
        if (object.kind.compare(u"table"_s, Qt::CaseInsensitive) == 0)
            make.push_back(object);
    if (const QString refusal = refusalOfObjects(objectsNotMade(have, make), named); !refusal.isEmpty())
        return refusal;
    if (const db::DbError error = db::dropTriggersAndViews(contentPath); error.isError())
        return named + u"无法读取："_s + error.description;
    if (const schema::UpgradeResult upgraded = schema::upgradeAccountSet(contentPath); !upgraded.failure.isEmpty())
        return named + u"无法升级到本程序的版本："_s + upgraded.failure;
    return {};
}

} // namespace wy::accountsets
