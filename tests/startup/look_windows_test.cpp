// The splash window and the about box over the look settings of POS_CONFIG.
#include "platform/ui/scripted_dialogs.h"
#include "platform/ui/twips.h"
#include "pos_config_fixture.h"
#include "schema/program_files.h"
#include "services/program_info.h"
#include "startup/frm_about.h"
#include "startup/frm_splash.h"
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>

namespace wy::startup {
namespace {

using LookWindows = testing::ProgramFolderWithPosConfig;

TEST_F(LookWindows, SplashWithoutLookSettings)
{
    frmSplash splash;
    ASSERT_TRUE(splash.load());
    EXPECT_EQ(wy::services::AppTitle(), QStringLiteral("物业管理系统"));
    EXPECT_EQ(wy::services::programLook().appVersion, QStringLiteral("3.01"));
    EXPECT_FALSE(splash.showsCustomPicture());
    const ui::TwipsScale scale = ui::TwipsScale::of(&splash);
    EXPECT_EQ(splash.size(), QSize(scale.toPixels(7200), scale.toPixels(4800)));
}

TEST_F(LookWindows, SplashTakesProductNameVersionAndCompany)
{
    setLook({QStringLiteral("阳光小区收费系统"), QStringLiteral("阳光软件"), QStringLiteral("5.0"),
             QStringLiteral("方式=自定义图片"), testing::pngPicture(Qt::red), QString(), QByteArray(), QString()});
    frmSplash splash;
    ASSERT_TRUE(splash.load());
    EXPECT_EQ(wy::services::AppTitle(), QStringLiteral("阳光小区收费系统"));
    EXPECT_EQ(wy::services::programLook().appVersion, QStringLiteral("5.0"));
    EXPECT_EQ(wy::services::RegKeyPath, QStringLiteral("Software\\Veltrasys\\WY3.01")); // fixed before the look
    EXPECT_EQ(wy::services::programLook().oemCorpName, QStringLiteral("阳光软件"));
    EXPECT_TRUE(splash.showsCustomPicture());
}

TEST_F(LookWindows, SplashKeepsTheBuiltInPicture)
{
    struct Case {
        const char* mode;
        QByteArray picture;
    } cases[] = {
        {"方式=自定义图片", QByteArray()},           // Null
        {"方式=自定义图片", QByteArray("12345678")}, // 8 bytes or fewer
        {"方式=默认", testing::pngPicture(Qt::red)},
        {"", testing::pngPicture(Qt::red)},
    };
    for (const Case& c : cases) {
        setLook({QString(), QString(), QString(), QString::fromUtf8(c.mode), c.picture, QString(), QByteArray(),
                 QString()});
        frmSplash splash;
        ASSERT_TRUE(splash.load());
        EXPECT_FALSE(splash.showsCustomPicture()) << c.mode;
        EXPECT_EQ(wy::services::AppTitle(), QStringLiteral("物业管理系统")); // a Null name changes nothing
    }
}

TEST_F(LookWindows, SplashWithoutConfigurationEndsStartUp)
{
    setProgramFolder(QDir(programFolder.path()).filePath(QStringLiteral("elsewhere")));
    dialogs.answerMessage(ui::vbOK);
    frmSplash splash;
    EXPECT_FALSE(splash.load());
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].text.startsWith(QStringLiteral("打开POS设置数据库错误。\r\n")));
    EXPECT_EQ(dialogs.messages()[0].title, wy::services::AppTitle());
}

TEST_F(LookWindows, AboutBoxShowsTitleVersionAndCompany)
{
    wy::services::setAppTitle(QStringLiteral("阳光小区收费系统"));
    wy::services::programLook().appVersion = QStringLiteral("5.0");
    setLook({QString(), QStringLiteral("阳光软件"), QString(), QString(), QByteArray(),
             QStringLiteral("方式=自定义图片"), testing::pngPicture(Qt::blue),
             QStringLiteral("地址：文一路88号\r\n电话：0571-88880000")});
    frmAbout about;
    about.load();
    EXPECT_EQ(about.lblTitle()->text(), QStringLiteral("阳光小区收费系统"));
    EXPECT_EQ(about.lblVersion()->text(), QStringLiteral("版本： V5.0"));
    EXPECT_EQ(about.labCorpName()->text(), QStringLiteral("阳光软件"));
    EXPECT_TRUE(about.txtCorpInfo()->toPlainText().contains(QStringLiteral("0571-88880000")));
    EXPECT_FALSE(about.imgBT()->pixmap().isNull());
}

// The demo's workstation configures its company's logo and contact lines, so that its about box shows
// them rather than an empty frame and an empty box.
TEST_F(LookWindows, AboutBoxOfTheDemoWorkstationShowsItsLogoAndContacts)
{
    const QDir folder(programFolder.path());
    ASSERT_TRUE(QFile::remove(folder.filePath(QStringLiteral("POS_CONFIG.ZQ"))));
    ASSERT_EQ(schema::createFirstRunFiles(folder.path()), QString());
    frmAbout about;
    about.load();
    EXPECT_EQ(about.labCorpName()->text(), QStringLiteral("阳光物业管理有限公司"));
    EXPECT_TRUE(about.txtCorpInfo()->toPlainText().contains(QStringLiteral("电话：0571-88886666")));
    EXPECT_FALSE(about.imgBT()->pixmap().isNull());
}

TEST_F(LookWindows, AboutBoxLogoStaysBlank)
{
    for (const char* mode : {"方式=默认", "方式=自定义图片"}) {
        setLook({QString(), QString(), QString(), QString(), QByteArray(), QString::fromUtf8(mode), QByteArray("tiny"),
                 QString()});
        frmAbout about;
        about.load();
        EXPECT_TRUE(about.imgBT()->pixmap().isNull()) << mode;
        EXPECT_EQ(about.labCorpName()->text(), QString());
    }
}

TEST_F(LookWindows, AboutBoxClosesOnEnterAndEscape)
{
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        frmAbout about;
        about.load();
        about.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
        QTest::keyClick(&about, key);
        EXPECT_FALSE(about.isVisible()) << key;
    }
}

TEST_F(LookWindows, AboutBoxWithoutConfigurationStillOpens)
{
    setProgramFolder(QDir(programFolder.path()).filePath(QStringLiteral("elsewhere")));
    dialogs.answerMessage(ui::vbOK);
    frmAbout about;
    about.load();
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].text.startsWith(QStringLiteral("打开POS设置数据库错误。\r\n")));
    EXPECT_EQ(about.lblTitle()->text(), QStringLiteral("物业管理系统"));
}

} // namespace
} // namespace wy::startup
