#pragma once
// Qt's own texts (the buttons of the message boxes and file dialogs, the text
// boxes' context menu) in Chinese, from Qt's translation of its base module.
#include <QLibraryInfo>
#include <QObject>
#include <QString>

namespace wy::ui {

// Installs the translation found in the folder for as long as the owner
// lives. Without the file nothing changes (Qt keeps its English) and the
// answer is false.
bool installQtTranslations(QObject* owner, const QString& folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath));

} // namespace wy::ui
