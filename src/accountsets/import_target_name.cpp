#include "accountsets/import_target_name.h"

#include <QDir>
#include <QFileInfo>

namespace wy::accountsets {

using namespace Qt::StringLiterals;

namespace {

const QString SetSuffix = u".ZQ"_s;

} // namespace

QString freeSetFileName(const QString& folder, const QString& baseName)
{
    const QDir dir(folder);
    QString name = baseName + SetSuffix;
    for (int number = 2; QFileInfo::exists(dir.filePath(name)); ++number)
        name = u"%1_%2%3"_s.arg(baseName).arg(number).arg(SetSuffix);
    return name;
}

TargetName typedTargetName(const QString& typed, bool toServer)
{
    QString name = typed.trimmed();
    const QString bare = name.endsWith(SetSuffix, Qt::CaseInsensitive) ? name.chopped(SetSuffix.size()) : name;
    if (bare.trimmed().isEmpty())
        return {{}, u"请在“导入成”一栏为新帐套填一个名字。"_s};
    if (name.contains(u'/') || name.contains(u'\\') || bare == u"."_s || bare == u".."_s)
        return {{},
                u"“%1”不能作为名字：名字里不能有“/”或“\\”，新帐套放在%2。"_s.arg(
                    name, toServer ? u"连接设置页的服务器上"_s : u"程序文件夹中"_s)};
    if (toServer)
        return {bare.toLower(), {}};
    return {bare + SetSuffix, {}};
}

} // namespace wy::accountsets
