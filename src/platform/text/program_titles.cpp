/*
 * Both titles live in one function-local static, built at the first call, so a getter called
 * before its setter returns an empty text.
 */
#include "platform/text/program_titles.h"

namespace wy::text {

namespace {

struct Titles {
    QString defaultTitle;
    QString programTitle;
};

Titles& titles()
{
    static Titles instance;
    return instance;
}

} // namespace

QString defaultTitle()
{
    return titles().defaultTitle;
}

void setDefaultTitle(const QString& title)
{
    titles().defaultTitle = title;
}

QString programTitle()
{
    return titles().programTitle;
}

void setProgramTitle(const QString& title)
{
    titles().programTitle = title;
}

} // namespace wy::text
