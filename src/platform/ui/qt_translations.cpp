/*
 * Loads the Chinese texts of Qt's base module and installs them in the application, which does not
 * take ownership: the translator lives as a child of the owner.
 */
#include "platform/ui/qt_translations.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

using namespace Qt::StringLiterals;

namespace wy::ui {

bool installQtTranslations(QObject* owner, const QString& folder)
{
    auto* translator = new QTranslator(owner);
    if (!translator->load(QLocale(QLocale::Chinese, QLocale::China), u"qtbase"_s, u"_"_s, folder)) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

} // namespace wy::ui
