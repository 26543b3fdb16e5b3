// Usage: QT_QPA_PLATFORM=offscreen main_window_pictures <folder>
// Writes nav-<layout>.png for each layout of the navigation screen, and
// nav-init.png for an account set not yet started, each inside the main window;
// then options-1.png, options-2.png and period.png of the two dialogs.
#include "mainwindow/dlg_options.h"
#include "mainwindow/dlg_period_select.h"
#include "mainwindow/frm_main.h"
#include "platform/db/bound_statement.h"
#include "platform/db/connection.h"
#include "platform/db/write_steps.h"
#include "platform/registry/registry.h"
#include "platform/ui/fonts.h"
#include "schema/pos_config.h"
#include "schema/statement_runner.h"
#include "services/program_info.h"
#include "services/scrambler.h"
#include "session/ais_connection.h"
#include "session/ais_settings_cache.h"
#include "session/session.h"
#include "startup/program_folder.h"
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Encodes the look settings with the program's own key pair, the form in which createPosConfig
// stores them.
QString scrambled(const QString& text)
{
    return wy::services::ScrambleText(text, wy::services::ScramblingKey.exponent, wy::services::ScramblingKey.modulus);
}

// Encodes the image in memory, so that it can be bound to a statement as a blob without a file in
// between.
QByteArray png(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A stored background as a workstation might keep one.
QImage storedBackground(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, size.width(), size.height());
    sky.setColorAt(0, QColor(20, 90, 60));
    sky.setColorAt(1, QColor(200, 230, 210));
    painter.fillRect(image.rect(), sky);
    // Painted after the gradient, since it covers the leftmost 122 pixels of it from top to
    // bottom.
    painter.fillRect(QRect(0, 0, 122, size.height()), QColor(10, 60, 40));
    return image;
}

// A logo on black, which the screen leaves out.
QImage storedLogo()
{
    QImage image(100, 50, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    // Smoothed edges blend into the black ground, so the circle's rim holds dark pixels that are
    // not pure black.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(250, 200, 40));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRect(5, 5, 40, 40));
    painter.setPen(Qt::white);
    painter.drawText(QRect(48, 0, 52, 50), Qt::AlignCenter, u"LOGO"_s);
    return image;
}

// Makes a new account set file with one settings row and nine report rows. The two kinds of
// account set differ only in FInitFlag: -1 when started, 0 when not. Returns false at the first
// failure.
bool createAccountSet(const QString& path, bool started)
{
    wy::db::Connection connection(wy::db::nativeSqlite());
    if (wy::db::Connection::createFile(path).isError() || connection.openFile(path).isError())
        return false;
    if (const QString failure = wy::schema::runScript(connection, wy::schema::SchemaScript::TemplateTables);
        !failure.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(failure));
        return false;
    }
    // Each entry pairs a statement with its values, which must match the question marks in number
    // and order. Periods are written as year and month together: 202405 is the fifth period of
    // 2024.
    std::vector<std::pair<wy::db::Sql, std::vector<wy::text::Value>>> rows = {
        {u"INSERT INTO MMAisSet (FPrjName, FStartYear, FStartPeriod, FCurrYear, FCurrPeriod, FPeriodsPerYear, "
         "FInitFlag) VALUES ('示范帐套', 2024, 202401, 2024, 202405, 12, ?)",
         {wy::text::Value(started ? -1 : 0)}}};
    // Each pair is a report's ID and its name. The ID is kept as text to fit the array and turned
    // into a number when its row is built.
    const char* reports[][2] = {{"110", "欠费用户清单"}, {"111", "用户档案"},   {"112", "空房统计"},
                                {"120", "本期收费汇总"}, {"121", "收费日报"},   {"125", "欠费催缴单"},
                                {"400", "收费月报表"},   {"401", "年度汇总表"}, {"402", "分项统计表"}};
    for (const auto& report : reports)
        rows.push_back({u"INSERT INTO OUTINI (ID, Node, Example) VALUES (?, '方案', ?)",
                        {wy::text::Value(QString::fromLatin1(report[0]).toInt()), wy::text::Value(report[1])}});
    for (const auto& [sql, values] : rows) {
        if (const wy::db::DbError error = wy::db::executeBound(connection, sql, values); error.isError()) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(sql.text()), qPrintable(error.description));
            return false;
        }
    }
    return true;
}

// Makes the workstation's configuration file and, unless the layout is empty, adds one look row to
// it. Returns false when any step fails.
bool createPosConfig(const QString& path, const QString& layout)
{
    if (!wy::schema::createPosConfig(path, QString()).isEmpty())
        return false;
    if (layout.isEmpty())
        return true; // no look row: the screen's own layout
    wy::db::Connection connection(wy::db::nativeSqlite());
    if (connection.openFile(path).isError())
        return false;
    // The look is a comma-separated list of name=value pairs. The layout 默认 stores only the first
    // pair; the others add where the logo, the serial number and the company name stand, and the
    // line colours.
    QString navSet = u"方式="_s + layout;
    if (layout != u"默认"_s)
        navSet += u",LOGO显示否=T,LOGOX=20,LOGOY=16,SN显示否=T,SNX=150,SNY=22,SNC=16777215,"
                  "CORP显示否=T,CORPY=56,分割线C0=4210752,分割线C=12632256"_s;
    wy::db::Sql columns = u"FNavSet, FLogoPicSet2, FLogoPic2";
    // The values follow the order of the column list. A column added to one must be added to the
    // other at the same place, as the background picture is below.
    std::vector<wy::text::Value> values = {scrambled(navSet), scrambled(u"方式=自定义图片"_s), png(storedLogo())};
    if (layout == u"自定义图片"_s) {
        columns += u", FNavPic";
        values.push_back(png(storedBackground(QSize(640, 468))));
    }
    // One question mark for each value: three give "?, ?, ?", and the layout with its own
    // background gives four.
    const wy::db::Sql marks = wy::db::Sql::joined(std::vector<wy::db::Sql>(values.size(), u"?"), u", ");
    wy::db::WriteSteps steps(connection, u"look"_s, u"\n"_s);
    steps.run(u"look"_s, u"INSERT INTO MMOemSet (" + columns + u") VALUES (" + marks + u")", values, 1);
    // The outcome of the insert is learned here: finish gives back an empty text when nothing
    // failed.
    if (const QString failure = steps.finish(u"look"_s); !failure.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(failure));
        return false;
    }
    return true;
}

// Renders the widget into a picture and writes it, replacing a file of the same name. The folder
// must exist already, as saving does not create it.
bool save(QWidget& window, const QString& folder, const QString& name)
{
    const QString file = QDir(folder).filePath(name);
    const bool saved = window.grab().save(file);
    std::printf("%s %s\n", saved ? "wrote" : "could not write", qPrintable(file));
    return saved;
}

// The options dialog on both pages and the period dialog, over the open account set.
bool dialogPictures(const QString& folder)
{
    wy::mainwindow::dlgOptions options;
    options.load();
    options.show();
    bool saved = save(options, folder, u"options-1.png"_s);
    options.tabs()->setCurrentIndex(1);
    // The save stands before the && so that it runs even if the first page could not be written;
    // the result still remembers that failure.
    saved = save(options, folder, u"options-2.png"_s) && saved;
    // Set before the period dialog is created and loaded, because the array belongs to the session
    // and is not passed to the dialog.
    wy::session::argArray(u"PeriodPara")[3] = u"等于"_s;
    wy::mainwindow::dlgPeriodSelect period;
    period.load();
    period.show();
    return save(period, folder, u"period.png"_s) && saved;
}

// Takes one picture from a clean start. The session, the program look, the program folder and the
// registry file are shared by the whole process, so each is reset or pointed at a new temporary
// folder, and no layout carries over into the next picture.
bool picture(const QString& folder, const QString& name, const QString& layout, bool started)
{
    QTemporaryDir programFolder;
    // Must come before the session's fields are filled in below, or it would wipe them.
    wy::session::resetSession();
    wy::services::resetProgramLook();
    wy::startup::setProgramFolder(programFolder.path());
    wy::registry::setStorageFile(QDir(programFolder.path()).filePath(u"registry.ini"_s));
    wy::session::current().dataPath = programFolder.path();
    wy::session::current().aisFile = u"DEMO.ZQ"_s;
    wy::session::current().aisName = u"物业管理帐务"_s;
    wy::session::current().op.name = u"ADMIN"_s;
    wy::session::current().op.rights = u"ALL=T"_s;
    wy::session::current().posNo = u"01"_s;
    wy::services::programLook().oemCorpName = u"示范物业服务有限公司"_s;
    // The configuration's path is asked for only after the program folder has been set, so it
    // falls in the temporary folder. The configuration is not made if the account set failed.
    if (!createAccountSet(QDir(programFolder.path()).filePath(wy::session::current().aisFile), started)
        || !createPosConfig(wy::startup::posConfigPath(), layout))
        return false;

    auto* main = new wy::mainwindow::frmMain;
    main->load();
    main->showNormal();
    // The size is set after showing, and pending events are then handled, so that the window is
    // laid out at 1024 × 720 before it is grabbed.
    main->setGeometry(0, 0, 1024, 720);
    QApplication::processEvents();
    bool saved = save(*main, folder, name);
    // The dialogs are the same for every layout, so they are taken once, during this run, while
    // the account set is still open. The test is on the file name: renaming that entry in main's
    // table would drop the three dialog pictures.
    if (name == QLatin1String("nav-default.png"))
        saved = dialogPictures(folder) && saved;
    // The connection is dropped and the window deleted before the return, because the temporary
    // folder holding their files is removed when this function ends.
    wy::session::resetAisConn();
    delete main;
    return saved;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: main_window_pictures <folder>\n");
        return 2;
    }
    wy::ui::installFontSubstitutions();
    const QString folder = QString::fromLocal8Bit(argv[1]);
    // Creates missing parent folders too, and does no harm when the folder is there.
    QDir().mkpath(folder);
    // An empty layout writes no look row. The first and last entries share it and differ only in
    // whether the account set has been started.
    const struct {
        const char* file;
        const char* layout;
        bool started;
    } pictures[] = {{"nav-none.png", "", true},
                    {"nav-default.png", "默认", true},
                    {"nav-custom-picture.png", "自定义图片", true},
                    {"nav-custom-640.png", "自定义640", true},
                    {"nav-custom-800.png", "自定义800", true},
                    {"nav-init.png", "", false}};
    bool all = true;
    // The picture is taken before the earlier result is looked at, so one failure does not stop
    // the rest; it only makes the exit code 1.
    for (const auto& p : pictures)
        all = picture(folder, QString::fromLatin1(p.file), QString::fromUtf8(p.layout), p.started) && all;
    return all ? 0 : 1;
}
