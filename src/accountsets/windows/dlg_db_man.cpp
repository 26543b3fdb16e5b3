/*
 * Runs one window that edits connection settings, backs an account set up or restores it, by the
 * mode text in slot 1 of the DBManPara array. The constructor builds the widgets of all modes;
 * load() then checks the mode and the operator's right, reads the saved settings and has
 * layOutMode() shape the window. Command buttons go through click(), which chooses by caption. The
 * result returns in the same slot 1: ERROR, OK, OPEN, or empty after reject(). Backup and restore
 * work on the set the saved settings name, held in server_ and in the folder and name boxes,
 * though those boxes are hidden then.
 */
#include "accountsets/windows/dlg_db_man.h"

#include "accountsets/account_set_check.h"
#include "accountsets/account_set_copy.h"
#include "accountsets/login_hint.h"
#include "accountsets/set_store.h"
#include "accountsets/windows/backup_step.h"
#include "accountsets/windows/copy_questions.h"
#include "accountsets/windows/db_connection_page.h"
#include "accountsets/windows/dlg_db_import.h"
#include "accountsets/windows/dlg_db_move.h"
#include "platform/registry/secret_store.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/fonts.h"
#include "platform/ui/mouse_pointer.h"
#include "platform/ui/program_hooks.h"
#include "platform/ui/screen_centre.h"
#include "platform/ui/twips.h"
#include "platform/ui/window_registry.h"
#include "services/program_info.h"
#include "services/text_helpers.h"
#include "session/database_connections.h"
#include "session/session.h"
#include "startup/has_right.h"
#include "startup/program_folder.h"
#include "startup/windows/owner_login_asked.h"
#include "widgets/control_properties.h"
#include "widgets/entry_text.h"
#include "widgets/field_navigation.h"
#include "widgets/flex_grid_model.h"
#include "widgets/focus_colours.h"
#include "widgets/grid_view.h"
#include "widgets/key_filter.h"
#include "widgets/text_table.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace Qt::StringLiterals;

namespace wy::accountsets {
namespace {

using services::CrLf;
// The mode texts double as the values load() takes from DBManPara, so the code that opens the
// window must pass exactly these; only surrounding blanks are forgiven.
const QString SettingsMode = u"连接数据库设置"_s;
const QString BackupMode = u"备份"_s;
const QString RestoreMode = u"恢复"_s;
// click() compares a button's text with this constant, so the layouts must use it and not a
// caption of their own.
const QString ExitCaption = u"退出"_s;
// The height and width the restore's list of backups adds to the window.
constexpr int RestoreListTwips = 1920;
constexpr int RestoreWiderTwips = 1500;

// What differs between the modes in words and rights. The captions fill cmd_ from the first button
// down, and an empty mode marks the layout of an unknown mode.
struct ModeLayout {
    QString mode;
    QString title;
    QString rightKey;
    QString functionName; // in the refusal
    QStringList captions; // Cmd(0) … ; "退出" answers Esc
    QString help;
};

// Looks the mode up by exact text. An unknown mode gives the empty layout, not a null, and load()
// recognises it by its empty mode. The table is static, so the reference stays valid after the
// call.
const ModeLayout& layoutOf(const QString& mode)
{
    static const ModeLayout layouts[] = {
        {SettingsMode,
         u"连接数据库设置："_s,
         u"SJYSZ"_s,
         SettingsMode,
         {u"保存连接"_s, u"测试连接"_s, ExitCaption},
         u"1、［数据库所在目录］应该设置为数据库文件所在的文件夹（如 /srv/wuye）  "
         "2、［帐务数据库名称］应该设置为该文件夹中帐套文件的名称（如 DEMO.ZQ）。"_s},
        {BackupMode,
         u"帐务数据库备份："_s,
         u"BF"_s,
         u"帐套数据备份"_s,
         {u"开始备份"_s, ExitCaption},
         u"1、备份文件由本工作站写入，可以放在本机或网络上任何可以写入的位置  "
         "2、备份数据库文件名称可以自己指定（如: 20060101.bk）。"_s},
        {RestoreMode,
         u"帐务数据库恢复："_s,
         u"HF"_s,
         u"帐套数据恢复"_s,
         {u"开始恢复"_s, ExitCaption},
         u"1、备份文件由本工作站读取，可以在本机或网络上任何可以读取的位置；恢复前的帐务数据库另存在它的旁边  "
         "2、恢复数据库文件名称应该是备份过的文件名称（如: 20060101.bk）。"_s},
    };
    static const ModeLayout none;
    for (const ModeLayout& layout : layouts) {
        if (layout.mode == mode)
            return layout;
    }
    return none;
}

// The help of the backup and restore pages for a set on a server: the
// workstation writes and reads the backup file, the server keeps the set.
QString serverHelp(const QString& mode)
{
    if (mode == BackupMode)
        return u"1、帐务数据库在数据库服务器上，由本工作站从服务器读出并写入备份文件，备份文件可以放在本机或网络上"
               "任何可以写入的位置  2、备份数据库文件名称可以自己指定（如: 20060101.bk）。"_s;
    return u"1、备份文件由本工作站读取，恢复到数据库服务器上的帐务数据库；恢复前的帐务数据库改名保存在服务器上  "
           "2、恢复数据库文件名称应该是备份过的文件名称（如: 20060101.bk）。"_s;
}

// Joins the lines without putting a blank between them: a path pasted as "/srv/wu" and "aye" on
// two lines becomes "/srv/wuaye". A path holds no line break, but a multi-line box lets one be
// typed.
QString oneLine(const QString& text)
{
    QString line = text.trimmed();
    line.remove(u'\r');
    line.remove(u'\n');
    return line;
}

QLabel* label(const QString& text, QWidget* parent, int left, int top, int width, int height)
{
    auto* lab = new QLabel(text, parent);
    ui::placeTwips(lab, left, top, width, height);
    return lab;
}

// next is the number of the field the box leads on to, as FieldNavigator knows it: 3 is the name
// box, NoNeighbour means the way ends here.
void prepareBox(QWidget* box, int maxLength, int next)
{
    widgets::setMaxLength(box, maxLength);
    widgets::setWhatsThisHelpID(box, next);
    widgets::setHelpContextID(box, widgets::NoNeighbour);
    widgets::installKeyFilter(box);
    widgets::installFocusColours(box);
}

// Both path boxes take the same place, each in its own panel; the restore layout later moves the
// backup box down to make room for the list.
QPlainTextEdit* pathBox(QWidget* parent)
{
    QPlainTextEdit* box = widgets::newMultiLineBox(parent);
    ui::placeTwips(box, 120, 330, 4440, 660);
    return box;
}

// The record of backups and their settings the set had, written again into the set restored: why not, else
// nothing.
QString keepHistoryOf(const QString& connectionString, const QList<BackupRecord>& history,
                      const BackupSettings& settings)
{
    // Opened afresh by the same connection string after the restore, so the records go into the
    // restored set and not into the one it replaced.
    db::Connection set;
    if (const db::DbError error = set.open(connectionString); error.isError())
        return error.description;
    return keepBackupHistory(set, history, settings);
}

// What a backup or a restore tells once done: where the backup went, where the set restored over was set aside
// and backed up, what of the set's own the backup did not carry.
QString copyDoneText(bool restore, const QString& backupFile, const CopyOutcome& copied,
                     const std::optional<GenerationOutcome>& before, const QString& historyFailure)
{
    // In the text below, ?: binds more loosely than +, so the file's path is added to the backup's
    // message only; a restore's message is the bare first sentence.
    const RestoreNotes& notes = copied.notes;
    // A name typed without a folder lands in the working folder: say where.
    QString done = restore ? u"恢复数据库成功！"_s
                           : u"备份数据库成功！"_s + CrLf + u"备份文件：“"_s
            + QDir::toNativeSeparators(QFileInfo(backupFile).absoluteFilePath()) + u"”。"_s;
    if (!notes.replaced.isEmpty())
        done += CrLf + u"恢复前的帐套数据库已保存为“"_s + QDir::toNativeSeparators(notes.replaced) + u"”。"_s;
    // before is empty for a plain backup, and a restore may go on without a file having been
    // written; the path is named only when there is one.
    if (before && before->end == GenerationOutcome::End::Written)
        done += CrLf + u"恢复前的帐套数据库已备份为“"_s + QDir::toNativeSeparators(before->file) + u"”。"_s;
    if (!historyFailure.isEmpty())
        done += CrLf + u"帐套的备份记录没有保留下来："_s + historyFailure;
    if (!notes.verified)
        done += CrLf + u"该备份文件由早期版本建立，没有校验值，无法验证其内容是否完整；已按帐套检查恢复。"_s;
    if (!copied.notCarried.isEmpty())
        done += CrLf + u"备份只含帐套的数据，不含本单位在帐套数据库中自己建立的以下对象，恢复后它们将不再存在："_s
            + copied.notCarried.join(u"、"_s) + u"。"_s;
    // The restored set's operators and rights are the backup's: it opens as a start opens it.
    if (restore)
        done += CrLf + CrLf + u"现在重新打开恢复后的帐套，请重新登录。"_s;
    return done;
}

} // namespace

// Lays the window out at its backup size, 6915 by 4950 twips, with the parts of every mode in
// place. The mode is not known yet, so nothing here may depend on it.
dlgDBMan::dlgDBMan()
{
    setWindowTitle(u"数据库工具"_s);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    setFont(ui::songTi(9));
    const ui::TwipsScale scale = ui::TwipsScale::of(this);
    setFixedSize(scale.toPixels(6915), scale.toPixels(4950));

    labBT_ = label(QString(), this, 240, 150, 5400, 420);
    QFont title = ui::songTi(15, true);
    title.setItalic(true);
    labBT_->setFont(title);

    auto* picOptions = picOptions_ = new QWidget(this);
    ui::placeTwips(picOptions, 240, 690, 4680, 2100);
    // Both panels lie on the one spot of the panel area; the mode shows one.
    frameSettings_ = new QGroupBox(picOptions);
    frameBackup_ = new QGroupBox(picOptions);
    for (QGroupBox* frame : {frameSettings_, frameBackup_}) {
        frame->setFlat(true);
        frame->setStyleSheet(u"QGroupBox { border: none; }"_s);
        ui::placeTwips(frame, 0, 0, 4680, 2100);
    }

    label(u"数据库所在的目录："_s, frameSettings_, 120, 60, 3000, 255);
    folderBox_ = pathBox(frameSettings_);
    auto* labName = label(u"帐务数据库名称(&D)："_s, frameSettings_, 120, 1560, 1800, 255);
    nameBox_ = widgets::newTextBox(frameSettings_);
    ui::placeTwips(nameBox_, 1920, 1510, 2640, 315);
    // The buddy makes the label's Alt+D move the focus to the name box; without it the &D would
    // only underline a letter.
    labName->setBuddy(nameBox_);

    lab6_ = label(u"指定备份目标文件："_s, frameBackup_, 120, 60, 4440, 255);
    backupBox_ = pathBox(frameBackup_);
    // The restore lists the set's backups above the box; choosing one names it there.
    labBackups_ = label(u"帐套的备份（最新的在前）："_s, frameBackup_, 120, 60, 4440, 255);
    backupsModel_ = new widgets::FlexGridModel(this);
    backupsList_ = widgets::newTextTable(backupsModel_, frameBackup_);
    ui::placeTwips(backupsList_, 120, 330, 4440, 1560);
    for (QWidget* restoreOnly : {static_cast<QWidget*>(labBackups_), static_cast<QWidget*>(backupsList_)})
        restoreOnly->hide();
    // Row numbers index listed_ directly, so the table must show its entries in the same order.
    // The range check covers a change to no row at all (-1) and a list that is empty. Choosing a
    // row replaces whatever path was typed.
    connect(backupsList_, &widgets::GridView::currentRowChanged, this, [this](int row) {
        if (row >= 0 && row < listed_.size())
            backupBox_->setPlainText(QDir::toNativeSeparators(listed_[row].path));
    });

    // One button serves both panels: it starts in the settings panel, and layOutMode() moves it
    // into the panel the mode shows.
    cmdBrowse_ = new QPushButton(u"浏览..."_s, frameSettings_);
    connect(cmdBrowse_, &QPushButton::clicked, this, [this] { browse(); });
    connectionPage_ = new DbConnectionPage(picOptions, frameSettings_);
    // The server button toggles both when it is chosen and when the file choice takes over, so
    // this one connection keeps the help right either way.
    connect(connectionPage_->serverChoice(), &QRadioButton::toggled, this, [this] { showHelp(); });

    cmdMove_ = new QPushButton(u"迁移到服务器…"_s, this);
    // The command buttons stand 540 twips apart from 780 on, so three of them take 780, 1320 and
    // 1860; this one continues at 2400 and the import button at 2940.
    ui::placeTwips(cmdMove_, 5280, 2400, 1395, 405);
    connect(cmdMove_, &QPushButton::clicked, this, [this] { moveToServer(); });

    // Books from before this program, brought in as sets of its own.
    cmdImport_ = new QPushButton(u"导入旧帐套…"_s, this);
    ui::placeTwips(cmdImport_, 5280, 2940, 1395, 405);
    connect(cmdImport_, &QPushButton::clicked, this, [this] { importOlderBooks(); });

    auto* fmHelp = fmHelp_ = new QGroupBox(u"说明"_s, this);
    ui::placeTwips(fmHelp, 240, 2880, 6435, 1260);
    labHelp_ = label(QString(), fmHelp, 150, 270, 6135, 900);
    labHelp_->setWordWrap(true);
    labHelp_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    picState_ = new QWidget(this);
    ui::placeTwips(picState_, 240, 4290, 6435, 405);
    labState_ = label(QString(), picState_, 0, 60, 6435, 285);
    picState_->hide();

    makeCommandsAndKeys();
}

// Must come last in the constructor: it hands the boxes, the browse button and the connection
// page's fields to the navigator, so all of them have to exist.
void dlgDBMan::makeCommandsAndKeys()
{
    for (std::size_t i = 0; i < cmd_.size(); ++i) {
        cmd_[i] = new QPushButton(this);
        ui::placeTwips(cmd_[i], 5280, 780 + int(i) * 540, 1395, 405);
        QPushButton* button = cmd_[i];
        connect(button, &QPushButton::clicked, this, [this, button] { click(button); });
    }
    for (QPushButton* button : {cmd_[0], cmd_[1], cmd_[2], cmdBrowse_}) {
        // In a dialog, Enter would press an auto-default button; here Enter is wanted for moving
        // between the fields.
        button->setAutoDefault(false);
        // Enter or Down on a button goes to the name box (past the server boxes that are never shown).
        widgets::setWhatsThisHelpID(button, 3);
        widgets::setHelpContextID(button, widgets::NoNeighbour);
    }

    // The folder box leads on to number 3, the name box. The name box and the backup box are the
    // last of their panels and lead nowhere.
    prepareBox(nameBox_, 50, widgets::NoNeighbour);
    prepareBox(folderBox_, 255, 3);
    prepareBox(backupBox_, 255, widgets::NoNeighbour);
    navigator_ = std::make_unique<widgets::FieldNavigator>(this, 600);
    navigator_->addArray(3, std::array<QWidget*, 3>{nameBox_, folderBox_, backupBox_},
                         widgets::FieldNavigator::ArrayKind::Entry);
    navigator_->addArray(200, std::array<QWidget*, 4>{cmd_[0], cmd_[1], cmd_[2], cmdBrowse_},
                         widgets::FieldNavigator::ArrayKind::Other);
    navigator_->addArray(300, connectionPage_->fields(), widgets::FieldNavigator::ArrayKind::Entry);
}

void dlgDBMan::moveToServer()
{
    // The page as it stands now names the target, while server_, read from the saved settings,
    // names the source. Typing another database name on the page therefore changes where the set
    // goes, not which set is copied.
    const session::ServerLocation typed = connectionPage_->location();
    const QString password = connectionPage_->passwordBox()->text();
    // A workstation whose set is on a server copies that set, to another database.
    CurrentSet current;
    if (server_.isServer())
        current.server = ServerFields{server_.server, server_.database, server_.user, password};
    else
        current.file = accountSetPath(folderBox_->toPlainText().trimmed(), nameBox_->text(), startup::programFolder());
    dlgDBMove move(current, {typed.server, typed.database, typed.user, password},
                   connectionPage_->rememberBox()->isChecked(), this);
    move.exec();
    followSaved(move.savedSet());
}

void dlgDBMan::importOlderBooks()
{
    // With the file choice on the page, the import gets an empty location and password, even if
    // server boxes were filled in before.
    const bool server = connectionPage_->serverChosen();
    dlgDBImport import(startup::programFolder(), server ? connectionPage_->location() : session::ServerLocation(),
                       server ? connectionPage_->passwordBox()->text() : QString(),
                       server && connectionPage_->rememberBox()->isChecked(), this);
    import.exec();
    followSaved(import.savedSet());
}

dlgDBMan::~dlgDBMan() = default;

// The slot that brought the mode in also carries the result out, so this is meaningful only after
// load() has cleared it.
QString dlgDBMan::resultSlot() const
{
    return session::argArray(u"DBManPara").value(1);
}

void dlgDBMan::load()
{
    // The mode is kept in mode_ before the slot is cleared. The clearing matters: after reject()
    // the slot would otherwise still hold the mode's name where a result is expected.
    mode_ = session::argArray(u"DBManPara").value(1).trimmed();
    session::argArray(u"DBManPara")[1].clear();
    session::argArray(u"DBManPara")[2] = session::argArray(u"DBManPara").value(2).trimmed();
    labState_->clear();

    const ModeLayout& layout = layoutOf(mode_);
    // Stays empty when the right is missing, because that refusal shows its own message; the
    // shared ending below then sets ERROR without a second box.
    QString failure;
    if (layout.mode.isEmpty()) {
        failure = u"数据库工具不认识的功能："_s + mode_;
    } else if (!startup::HasRight(layout.rightKey, session::current().op.rights)) {
        ui::msgBox(startup::refusalMessage(layout.functionName), ui::MsgButtons::OK, ui::MsgIcon::Information,
                   services::AppTitle());
    } else {
        // Settings first, layout second: layOutMode() reads the choice of file or server, the
        // boxes' texts and, for a restore, the set whose backups it lists.
        failure = showSavedSettings();
        if (failure.isEmpty()) {
            layOutMode();
            // Centred only now, as the layout has changed the window's size.
            centreOnScreen(this);
            return;
        }
    }
    if (!failure.isEmpty())
        ui::criticalMessage(failure);
    // load() returns nothing, so this slot is the sign that the window is not to be used: unknown
    // mode, missing right or unreadable settings.
    session::argArray(u"DBManPara")[1] = u"ERROR"_s;
}

// Fills the boxes and server_ from the settings file; the result is the reason it failed, empty on
// success. It runs at load and again after another window saved a new set.
QString dlgDBMan::showSavedSettings()
{
    ConnectionSettings settings;
    // Leaves before anything is assigned, so a failed read keeps the boxes and server_ as they
    // were.
    if (QString failure = readConnectionSettings(startup::posConfigPath(), settings); !failure.isEmpty())
        return failure;
    server_ = {settings.server, settings.database, settings.user};
    // For a set on a server the saved database is a server's name for it, not a file's, so it must
    // not appear in the box for the file name.
    nameBox_->setText(server_.isServer() ? QString() : settings.database);
    folderBox_->setPlainText(withoutTrailingSeparator(settings.dataPath.trimmed()));
    connectionPage_->showSettings(settings, registry::secretStore());
    backupBox_->setPlainText(settings.backupPath);
    return {};
}

// Takes over what the move or import window saved. The settings are read again even when the tool
// is about to close, and a failure there is told but does not stop the closing.
void dlgDBMan::followSaved(SavedSet saved)
{
    if (saved == SavedSet::NotSaved)
        return;
    if (const QString failure = showSavedSettings(); !failure.isEmpty())
        ui::criticalMessage(failure);
    if (saved == SavedSet::OpenNow)
        closeToOpen();
}

// Shapes the window for mode_. It adds to the present sizes and positions instead of setting them,
// so it may run only once per window: a second call would grow and shift everything again.
void dlgDBMan::layOutMode()
{
    const ModeLayout& layout = layoutOf(mode_);
    labBT_->setText(layout.title);
    // Buttons beyond the mode's captions are emptied and hidden: backup and restore have two
    // captions, so the third button goes.
    for (std::size_t i = 0; i < cmd_.size(); ++i) {
        const bool shown = int(i) < layout.captions.size();
        cmd_[i]->setText(shown ? layout.captions[int(i)] : QString());
        cmd_[i]->setVisible(shown);
    }
    showHelp();
    const bool settings = mode_ == SettingsMode;
    // The file's folder and name give way when the page is set to a server, whose own fields the
    // connection page holds.
    frameSettings_->setVisible(settings && !connectionPage_->serverChosen());
    frameBackup_->setVisible(!settings);
    cmdMove_->setVisible(settings);
    cmdImport_->setVisible(settings);
    connectionPage_->setVisible(settings);
    if (settings) { // the choice of file or server takes a line above the panels
        const int extra = ui::TwipsScale::of(this).toPixels(DbConnectionPage::ChoiceTwips);
        // and 导入旧帐套 a row of its own below 迁移到服务器
        const int importRow = ui::TwipsScale::of(this).toPixels(540);
        setFixedSize(width(), height() + extra + importRow);
        picOptions_->resize(picOptions_->width(), picOptions_->height() + extra);
        for (QWidget* below : {static_cast<QWidget*>(cmdMove_), static_cast<QWidget*>(cmdImport_)})
            below->move(below->pos() + QPoint(0, extra));
        // The help moves one row further than the buttons. The import button ends at 2940 + 405 =
        // 3345 twips, while the help starts at 2880 and would be overlapped; 540 more puts it at
        // 3420, just clear. Both also move by extra, which keeps that gap.
        for (QWidget* below : {static_cast<QWidget*>(fmHelp_), picState_})
            below->move(below->pos() + QPoint(0, extra + importRow));
    }
    QWidget* panel = settings ? frameSettings_ : frameBackup_;
    // Giving a widget a new parent hides it, so the show() after this is needed.
    cmdBrowse_->setParent(panel);
    ui::placeTwips(cmdBrowse_, 3465, 1040, 1095, 345);
    cmdBrowse_->show();
    if (mode_ == RestoreMode) { // the list of the set's backups takes the panel's top, the window wider for it
        const ui::TwipsScale scale = ui::TwipsScale::of(this);
        // In twips the window grows from 6915 by 4950 to 8415 by 6870, and the panel from 4680 by
        // 2100 to 6180 by 4020. Panel and picture area must grow alike, or the outer one would cut
        // the inner one off.
        const int extra = scale.toPixels(RestoreListTwips);
        const int wider = scale.toPixels(RestoreWiderTwips);
        setFixedSize(width() + wider, height() + extra);
        for (QWidget* larger : {picOptions_, static_cast<QWidget*>(frameBackup_)})
            larger->resize(larger->width() + wider, larger->height() + extra);
        for (QWidget* below : {static_cast<QWidget*>(fmHelp_), picState_}) {
            below->move(below->pos() + QPoint(0, extra));
            below->resize(below->width() + wider, below->height());
        }
        for (QWidget* inside : {static_cast<QWidget*>(labHelp_), static_cast<QWidget*>(labState_)})
            inside->resize(inside->width() + wider, inside->height());
        // The buttons stand to the right of the panel, so they move by the width it gained: from
        // 5280 to 6780 twips.
        for (QPushButton* button : cmd_)
            button->move(button->pos() + QPoint(wider, 0));
        labBackups_->show();
        backupsList_->show();
        const int listWidth = 4440 + RestoreWiderTwips;
        ui::placeTwips(backupsList_, 120, 330, listWidth, 1560);
        ui::placeTwips(lab6_, 120, 1980, listWidth, 255);
        ui::placeTwips(backupBox_, 120, 2250, listWidth, 660);
        cmdBrowse_->setText(u"选择其他文件…"_s);
        // Set flush with the list's right edge: the list is 4440 + 1500 = 5940 wide and ends at
        // 6060, so a button of 1740 starts at 4320.
        ui::placeTwips(cmdBrowse_, 120 + listWidth - 1740, 2970, 1740, 345);
        listBackups();
    }
    if (settings) {
        folderBox_->setPlainText(withoutTrailingSeparator(folderBox_->toPlainText().trimmed()));
        setFocusProxy(folderBox_);
    } else {
        if (mode_ == RestoreMode)
            lab6_->setText(u"指定要恢复的备份文件："_s);
        setFocusProxy(backupBox_);
    }
}

void dlgDBMan::showHelp()
{
    // The settings page speaks of the choice on it, the others of the set the settings open.
    if (mode_ == SettingsMode)
        labHelp_->setText(connectionPage_->serverChosen() ? DbConnectionPage::serverHelp() : layoutOf(mode_).help);
    else
        labHelp_->setText(server_.isServer() ? serverHelp(mode_) : layoutOf(mode_).help);
}

void dlgDBMan::click(QPushButton* button)
{
    // Done before any command, so the handlers find paths and names without line breaks or outer
    // blanks, whichever box they read.
    for (QWidget* box :
         {static_cast<QWidget*>(nameBox_), static_cast<QWidget*>(folderBox_), static_cast<QWidget*>(backupBox_)})
        widgets::setEntryText(box, oneLine(widgets::entryText(box)));
    // The caption decides the command, so these texts must match those in layoutOf(); a caption
    // changed in one place only would leave its button doing nothing.
    const QString caption = button->text();
    if (caption == ExitCaption) {
        exitTool();
        return;
    }
    // The server forms of saving and testing are asked first, as the file forms below have the
    // same captions and would otherwise catch them.
    if (caption == u"保存连接"_s && connectionPage_->serverChosen()) {
        if (connectionPage_->saveServer(startup::posConfigPath()) == SavedSet::OpenNow)
            closeToOpen();
    } else if (caption == u"测试连接"_s && connectionPage_->serverChosen())
        connectionPage_->testServer();
    else if (caption == u"保存连接"_s)
        saveConnection();
    else if (caption == u"测试连接"_s)
        testConnection();
    else if (caption == u"开始备份"_s)
        copyFile(false);
    else if (caption == u"开始恢复"_s)
        copyFile(true);
    // The clearing up for every command but the exit. The handlers rely on it: copyFile() returns
    // from several places with the hourglass and the state line still showing.
    ui::setMousePointer(this, ui::PointerDefault);
    labState_->clear();
    picState_->hide();
}

// The regular way out, by the exit button or Esc. The slot is written before accept(), so the
// result is there when the window ends.
void dlgDBMan::exitTool()
{
    session::argArray(u"DBManPara")[1] = u"OK"_s;
    QDialog::accept();
}

// Ends the tool like exitTool(), but OPEN tells the caller that the set now named in the settings
// is to be opened.
void dlgDBMan::closeToOpen()
{
    session::argArray(u"DBManPara")[1] = u"OPEN"_s;
    QDialog::accept();
}

// Writes no result: the slot stays empty as load() left it, which tells this way of closing from
// OK and OPEN.
void dlgDBMan::reject()
{
    QDialog::reject();
}

// Esc has to be caught before the base class: a dialog answers it with reject(), which would leave
// the slot empty instead of OK.
void dlgDBMan::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        exitTool();
        return;
    }
    DialogBase::keyPressEvent(event);
}

// Saves the file form of the connection. The offer to open the set follows only when the settings
// were written, since opening goes by them.
void dlgDBMan::saveConnection()
{
    if (nameBox_->text().isEmpty()) {
        ui::criticalMessage(u"帐务数据库名称没有指定！"_s);
        return;
    }
    folderBox_->setPlainText(withoutTrailingSeparator(folderBox_->toPlainText()));
    // The namespace is spelled out because the member function of the same name hides the free
    // one.
    const QString failure =
        accountsets::saveConnection(startup::posConfigPath(), folderBox_->toPlainText(), nameBox_->text());
    if (!failure.isEmpty())
        ui::criticalMessage(failure);
    else if (offerToOpenSaved({}, loginHint(SetLogin::SetsOwn)) == SavedSet::OpenNow)
        closeToOpen();
}

// Checks the file as typed in the boxes and saves nothing. Only the outcome AccountSet counts as
// success; for the others the check's own reason is shown.
void dlgDBMan::testConnection()
{
    if (nameBox_->text().isEmpty()) {
        ui::criticalMessage(u"帐务数据库名称没有指定！"_s);
        return;
    }
    const QString title = u"测试连接"_s;
    const AccountSetCheck check =
        checkAccountSetFile(accountSetPath(folderBox_->toPlainText(), nameBox_->text(), startup::programFolder()));
    const bool reached = check.outcome == AccountSetCheck::Outcome::AccountSet;
    const QString text =
        reached ? u"测试连接成功！"_s : u"测试连接失败！"_s + CrLf + CrLf + u"错误原因："_s + check.reason;
    ui::msgBox(text, ui::MsgButtons::OK, reached ? ui::MsgIcon::Information : ui::MsgIcon::Critical, title);
}

void dlgDBMan::showState(const QString& text)
{
    labState_->setText(text);
    picState_->show();
    ui::setMousePointer(this, ui::PointerHourglass);
    // Paints at once. An ordinary update would wait for the event loop, which the work started
    // next may hold up.
    repaint();
}

// The set the saved settings open, for the list of backups and the copy alike, so that both speak
// of the same one. For a server it goes by server_ and not by what the page shows; for a file it
// also tidies the folder box.
QString dlgDBMan::setSource()
{
    folderBox_->setPlainText(withoutTrailingSeparator(folderBox_->toPlainText().trimmed()));
    return server_.isServer() ? session::serverDatabase(session::serverLogin(server_), server_.database.trimmed())
                              : accountSetPath(folderBox_->toPlainText(), nameBox_->text(), startup::programFolder());
}

void dlgDBMan::listBackups()
{
    // listed_ is replaced before the table is filled, so a row change signalled during the filling
    // already finds the new entries.
    listed_ = listSetBackups(session::connectionStringFor(u"ACCESS"_s, setSource()), startup::programFolder());
    QList<QStringList> rows;
    for (const ListedBackup& backup : listed_) {
        const PeriodCode period = PeriodCode::fromCode(backup.generation.period);
        // A backup without a record leaves the operator's column blank. Sizes count 1024 by 1024
        // bytes to the MB: 1572864 bytes show as 1.5 MB.
        rows << QStringList{backup.generation.moment.toString(u"yyyy-MM-dd hh:mm"_s),
                            u"%1年%2期"_s.arg(period.year).arg(period.number),
                            backup.record ? backup.record->operatorName : QString(),
                            QString::number(backup.bytes / (1024.0 * 1024.0), 'f', 1) + u" MB"_s, backup.checkShown()};
    }
    widgets::showTextTable(*backupsList_, *backupsModel_, {u"时间"_s, u"期间"_s, u"操作员"_s, u"大小"_s, u"检查"_s},
                           rows, {3});
}

// True when the file is one of the listed backups and its entry gives a reason against restoring
// it, which is then shown. Absolute paths are compared, so a name typed without its folder still
// matches. A file outside the list returns false and is left to the restore itself.
bool dlgDBMan::refusedAsListed(const QString& backupFile)
{
    for (const ListedBackup& listed : listed_)
        if (QFileInfo(listed.path).absoluteFilePath() == QFileInfo(backupFile).absoluteFilePath()
            && !listed.refusal().isEmpty()) {
            ui::msgBox(listed.refusal(), ui::MsgButtons::OK, ui::iconOf(ui::MsgKind::Failure), u"恢复数据库"_s);
            return true;
        }
    return false;
}

// Backs up to, or restores from, the file in the box. A restore first saves the present set and
// reads its backup records, then copies, then writes those records into the restored set; the
// order cannot change, as the copy replaces what the first two steps read.
void dlgDBMan::copyFile(bool restore)
{
    const QString boxText = backupBox_->toPlainText();
    if (boxText.isEmpty()) {
        ui::criticalMessage(restore ? u"恢复备份目标文件未指定！"_s : u"备份目标文件未指定！"_s);
        return;
    }
    // The set the workstation's settings open: a file, or a database on a server, which its owner
    // copies where the operators log in as themselves (the login the settings name reads only their names).
    const std::optional<QString> source =
        startup::ownerSource(setSource(), restore ? u"恢复数据库"_s : u"备份数据库"_s);
    // Without a source there is nothing to copy; the command ends before the hourglass is shown.
    if (!source)
        return;
    const QString setName = server_.isServer() ? server_.database.trimmed() : nameBox_->text();
    const QString working = (restore ? u"正在恢复数据库［"_s : u"正在备份数据库［"_s) + setName + u"］，请稍等......"_s;
    showState(working);
    const QString backupFile = backupFileName(boxText);
    const QString connectionString = session::connectionStringFor(u"ACCESS"_s, *source);
    const std::unique_ptr<SetStore> store = setStoreOf(connectionString);
    if (restore && refusedAsListed(backupFile))
        return;
    // Before a restore the set is saved as a generation of its own, and its record of backups read: the set
    // restored keeps that record and its settings whatever the backup held.
    std::optional<GenerationOutcome> before;
    QList<BackupRecord> history;
    BackupSettings backupSettings;
    bool historyRead = false;
    if (restore) {
        // No value means the restore is not to go on. Nothing has been changed at this point, so
        // returning leaves the set as it was.
        before = backUpBefore(BackupReason::BeforeRestore, u"恢复"_s, connectionString, this);
        if (!before)
            return;
        // Lives only inside this block, so the connection object is gone before the restore
        // replaces the database under it.
        db::Connection set;
        // True only if the set opened and both the records and the settings were read; && stops at
        // the first failure. A history read only in part is thus never written into the restored
        // set.
        historyRead = !set.open(connectionString).isError() && !readBackupRecords(set, history).isError()
            && !readBackupSettings(set, backupSettings).isError();
    }
    const std::optional<CopyOutcome> copied = runAsking(
        [&](const CopyAnswers& answers, const CopyStop& stop) {
            return restore ? store->restore(backupFile, answers, stop) : store->backup(backupFile, answers, stop);
        },
        restore ? u"恢复数据库"_s : u"备份数据库"_s, working);
    // Only a finished copy gets past here, so the path remembered in the settings below is one
    // that worked.
    if (!copied)
        return;
    if (const QString failure = saveBackupPath(startup::posConfigPath(), boxText); !failure.isEmpty()) {
        ui::criticalMessage(failure);
        return;
    }
    picState_->hide();
    // historyRead stays false for a backup, so only a restore writes records back. A failure here
    // does not undo the restore; its reason is added to the closing message.
    const QString historyFailure = historyRead ? keepHistoryOf(connectionString, history, backupSettings) : QString();
    ui::msgBox(copyDoneText(restore, backupFile, *copied, before, historyFailure), ui::MsgButtons::OK,
               ui::MsgIcon::Information, u"提示"_s);
    if (restore)
        closeToOpen();
}

// Fills the boxes of the page shown and saves nothing. A dialog that was cancelled, or gave an
// empty name, leaves them untouched.
void dlgDBMan::browse()
{
    if (mode_ == SettingsMode) {
        const std::optional<QString> chosen =
            ui::openFileDialog(u"指定帐务数据库文件"_s, u"数据库文件 (*.ZQ)|*.ZQ"_s, folderBox_->toPlainText());
        if (!chosen || chosen->isEmpty())
            return;
        // The settings keep folder and file name apart: /srv/wuye/DEMO.ZQ puts /srv/wuye in the
        // folder box and DEMO.ZQ in the name box.
        const QFileInfo file(*chosen);
        folderBox_->setPlainText(QDir::toNativeSeparators(file.absolutePath()));
        nameBox_->setText(file.fileName());
        return;
    }
    // A backup names a file to be written, a restore one to be read.
    const QString filter = u"数据库备份文件 (*.BK)|*.BK"_s;
    const std::optional<QString> chosen = mode_ == BackupMode
        ? ui::saveFileDialog(u"指定目标备份文件"_s, filter, backupBox_->toPlainText())
        : ui::openFileDialog(u"选择恢复文件"_s, filter, backupBox_->toPlainText());
    if (!chosen || chosen->isEmpty())
        return;
    backupBox_->setPlainText(*chosen);
    // Focus and selection go to the path, so it can be typed over straight away.
    backupBox_->setFocus();
    backupBox_->selectAll();
}

// Registers the window under its class name as text, so that it can be created by that name; it
// has to run before anyone asks for it.
void registerDbToolWindow()
{
    ui::registerWindowClass<dlgDBMan>(u"dlgDBMan"_s);
}

} // namespace wy::accountsets
