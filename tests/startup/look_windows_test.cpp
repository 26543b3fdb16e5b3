// The splash window and the about box over the look settings of POS_CONFIG.
#include "platform/ui/scripted_dialogs.h"
#include "platform/ui/twips.h"
#include "pos_config_fixture.h"
#include "schema/program_files.h"
#include "services/program_info.h"
#include "startup/program_folder.h"
#include "startup/windows/frm_about.h"
#include "startup/windows/frm_splash.h"
#include "support/answered_dialogs.h"
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>

using namespace Qt::StringLiterals;

namespace wy::startup {
namespace {

using LookWindows = wy::test::AnsweredDialogs<testing::ProgramFolderWithPosConfig>;

// With no look configured, the built-in title, version and picture stand. The design size is in
// twips: at 15 to the pixel, as on a 96 dpi screen, 7200 by 4800 gives 480 by 320 pixels.
TEST_F(LookWindows, SplashWithoutLookSettings)
{
    frmSplash splash;
    ASSERT_TRUE(splash.load());
    EXPECT_EQ(wy::services::AppTitle(), u"物业管理系统"_s);
    EXPECT_EQ(wy::services::programLook().appVersion, u"3.01"_s);
    EXPECT_FALSE(splash.showsCustomPicture());
    const ui::TwipsScale scale = ui::TwipsScale::of(&splash);
    EXPECT_EQ(splash.size(), QSize(scale.toPixels(7200), scale.toPixels(4800)));
}

TEST_F(LookWindows, SplashTakesProductNameVersionAndCompany)
{
    // The arguments run in this order: product name, company, version, splash mode, splash
    // picture, about box mode, about box logo, contact lines. The last three are left empty
    // because the splash is what is tested here.
    setLook({u"阳光小区收费系统"_s, u"阳光软件"_s, u"5.0"_s, u"方式=自定义图片"_s, testing::pngPicture(Qt::red),
             QString(), QByteArray(), QString()});
    frmSplash splash;
    ASSERT_TRUE(splash.load());
    EXPECT_EQ(wy::services::AppTitle(), u"阳光小区收费系统"_s);
    EXPECT_EQ(wy::services::programLook().appVersion, u"5.0"_s);
    EXPECT_EQ(wy::services::RegKeyPath, u"Software\\Veltrasys\\WY3.01"_s); // fixed before the look
    EXPECT_EQ(wy::services::programLook().oemCorpName, u"阳光软件"_s);
    EXPECT_TRUE(splash.showsCustomPicture());
}

// A custom picture needs both the custom mode and usable picture bytes. The first two rows have
// the mode without the bytes, the last two a real picture without the mode; in each case the
// splash still loads.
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
        EXPECT_EQ(wy::services::AppTitle(), u"物业管理系统"_s); // a Null name changes nothing
    }
}

// A workstation's settings file that cannot be read, gone or damaged, ends
// start-up saying what the file is and what to do about it.
TEST_F(LookWindows, SplashWithoutReadableConfigurationEndsStartUpSayingWhatToDo)
{
    // The first pass points at a folder that is never created, so the file is missing. The second
    // finds a file of 4096 letters x, which is there but is no database.
    for (const bool damaged : {false, true}) {
        SCOPED_TRACE(damaged ? "damaged" : "gone");
        const QString folder = QDir(programFolder.path()).filePath(damaged ? u"damaged"_s : u"elsewhere"_s);
        if (damaged) {
            ASSERT_TRUE(QDir().mkpath(folder));
            // Closed by its destructor at the end of this block, which flushes the bytes to disk
            // before the splash tries to read them.
            QFile file(QDir(folder).filePath(u"POS_CONFIG.ZQ"_s));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(4096, 'x'));
        }
        setProgramFolder(folder);
        // Queued before load, because the message box opens inside load and takes its answer from
        // there.
        dialogs.answerMessage(ui::vbOK);
        frmSplash splash;
        EXPECT_FALSE(splash.load());
        // The list keeps growing over both passes, so the newest message is the last one, not the
        // first.
        const ui::MessageBoxRequest said = dialogs.messages().back();
        EXPECT_TRUE(said.text.startsWith(u"无法读取本工作站的设置文件“%1”：\r\n"_s.arg(posConfigPath())))
            << qPrintable(said.text);
        EXPECT_TRUE(said.text.endsWith(u"请退出程序，把这个文件移到别处（或改名）后再启动：程序会新建一个设置文件，"
                                       "本工作站的帐套连接等设置要重新设置。"_s));
        EXPECT_EQ(said.title, wy::services::AppTitle());
    }
}

TEST_F(LookWindows, AboutBoxShowsTitleVersionAndCompany)
{
    // Title and version come from the running program's state, which is set directly here as no
    // splash has run. The name and version passed to setLook stay empty, so the values expected
    // below cannot have come from there.
    wy::services::setAppTitle(u"阳光小区收费系统"_s);
    wy::services::programLook().appVersion = u"5.0"_s;
    setLook({QString(), u"阳光软件"_s, QString(), QString(), QByteArray(), u"方式=自定义图片"_s,
             testing::pngPicture(Qt::blue), u"地址：文一路88号\r\n电话：0571-88880000"_s});
    frmAbout about;
    about.load();
    EXPECT_EQ(about.lblTitle()->text(), u"阳光小区收费系统"_s);
    EXPECT_EQ(about.lblVersion()->text(), u"版本： V5.0"_s);
    EXPECT_EQ(about.labCorpName()->text(), u"阳光软件"_s);
    EXPECT_TRUE(about.txtCorpInfo()->toPlainText().contains(u"0571-88880000"_s));
    EXPECT_FALSE(about.imgBT()->pixmap().isNull());
}

// The demo's workstation configures its company's logo and contact lines, so that its about box shows
// them rather than an empty frame and an empty box.
TEST_F(LookWindows, AboutBoxOfTheDemoWorkstationShowsItsLogoAndContacts)
{
    const QDir folder(programFolder.path());
    // The fixture's own settings file has to go first, so that the about box reads the one made by
    // createFirstRunFiles. That call returns an error text, empty on success.
    ASSERT_TRUE(QFile::remove(folder.filePath(u"POS_CONFIG.ZQ"_s)));
    ASSERT_EQ(schema::createFirstRunFiles(folder.path()), QString());
    frmAbout about;
    about.load();
    EXPECT_EQ(about.labCorpName()->text(), u"阳光物业管理有限公司"_s);
    EXPECT_TRUE(about.txtCorpInfo()->toPlainText().contains(u"电话：0571-88886666"_s));
    EXPECT_FALSE(about.imgBT()->pixmap().isNull());
}

// The logo bytes are the four letters of "tiny", which are no image, so even the custom mode
// leaves the picture empty. A company name that is not set leaves its label empty too, with no
// built-in name in its place.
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
    // Each key gets a new box, since the one before has been closed by its key.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        frmAbout about;
        about.load();
        about.show();
        // Returns as soon as the window is exposed; the 60000 milliseconds are just the upper
        // limit for a slow display. The key is sent once the box is really on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&about, 60000));
        QTest::keyClick(&about, key);
        EXPECT_FALSE(about.isVisible()) << key;
    }
}

TEST_F(LookWindows, AboutBoxWithoutConfigurationStillOpens)
{
    // This folder is never created, so there is no settings file to read. Unlike the splash, whose
    // load returns false here, the about box reports the problem once and carries on with the
    // built-in title.
    setProgramFolder(QDir(programFolder.path()).filePath(u"elsewhere"_s));
    dialogs.answerMessage(ui::vbOK);
    frmAbout about;
    about.load();
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].text.startsWith(u"无法读取本工作站的设置文件"_s));
    EXPECT_EQ(about.lblTitle()->text(), u"物业管理系统"_s);
}

} // namespace
} // namespace wy::startup
