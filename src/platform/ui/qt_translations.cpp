#include "platform/ui/qt_translations.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

namespace wy::ui {

bool installQtTranslations(QObject* owner, const QString& folder)
{
    auto* translator = new QTranslator(owner);
    if (!translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                          folder)) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

} // namespace wy::ui
