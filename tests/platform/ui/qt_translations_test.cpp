/*
 * Checks that Qt's own button texts are Chinese only while the owner object lives, and that a
 * folder without the translation file leaves them English and the owner without children.
 */
#include "platform/ui/qt_translations.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace wy::ui {
namespace {

QString cancelText()
{
    // A new box on each call, so its button takes the text of the translator installed at that
    // moment.
    QMessageBox box(QMessageBox::Question, QString(), QString(), QMessageBox::Ok | QMessageBox::Cancel);
    return box.button(QMessageBox::Cancel)->text();
}

TEST(QtTranslations, StandardButtonsSpeakChineseWhileTheOwnerLives)
{
    {
        QObject owner;
        ASSERT_TRUE(installQtTranslations(&owner)) << "Qt's zh_CN translations are installed by scripts/setup.sh";
        EXPECT_EQ(cancelText(), u"取消"_s);
    }
    EXPECT_EQ(cancelText(), u"Cancel"_s);
}

TEST(QtTranslations, AMissingFileChangesNothing)
{
    QTemporaryDir empty;
    QObject owner;
    EXPECT_FALSE(installQtTranslations(&owner, empty.path()));
    EXPECT_TRUE(owner.children().isEmpty());
    EXPECT_EQ(cancelText(), u"Cancel"_s);
}

} // namespace
} // namespace wy::ui
