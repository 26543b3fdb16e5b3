#include "app/program_icon.h"

using namespace Qt::StringLiterals;

namespace wy::app {

QIcon programIcon()
{
    QIcon icon;
    for (const int size : {48, 256})
        icon.addFile(u":/icons/wuye-%1.png"_s.arg(size), QSize(size, size));
    return icon;
}

} // namespace wy::app
