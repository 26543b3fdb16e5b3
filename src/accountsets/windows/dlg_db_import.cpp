/*
 * Finds old account-set files and copies the ticked ones into the program folder or onto a server.
 * books_ and the rows of found_ run in parallel, and the chosen sets are passed around as pointers
 * into books_, from which targetName works out the row again; neither may change during a run.
 * startCopy checks the entries, copies set by set, gives server sets their logins, writes the
 * report and offers to open the first set copied. Events are processed during the copy, so the
 * buttons are locked and the cancel button only raises a flag that the next progress step returns.
 */
#include "accountsets/windows/dlg_db_import.h"

#include "accountsets/connection_settings.h"
#include "accountsets/import_target_name.h"
#include "accountsets/login_hint.h"
#include "accountsets/own_logins.h"
#include "accountsets/windows/db_connection_page.h"
#include "accountsets/windows/own_logins_asked.h"
#include "platform/db/connection_string.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/fonts.h"
#include "platform/ui/program_hooks.h"
#include "services/text_helpers.h"
#include "startup/program_folder.h"
#include "widgets/entry_text.h"
#include "widgets/wrapped_rows.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace wy::accountsets {
namespace {

QString pictureText(const QByteArray& picture)
{
    return picture.isEmpty() ? u"无"_s : u"有（%1 字节）"_s.arg(picture.size());
}

// The line of a POS_CONFIG.ZQ: what the old workstation was set to.
QString workstationText(const OlderWorkstation& workstation)
{
    // All the texts go into one arg call, which replaces the markers in a single pass. With
    // chained calls, a folder name containing "%3" would have later text put inside it.
    return u"工作站设置：工作站号 %1；打开帐套“%2”（目录“%3”）；备份“%4”；启动图片%5，导航图片%6，关于图片%7"_s.arg(
        workstation.number, workstation.setFile, workstation.setFolder, workstation.backupFolder,
        pictureText(workstation.splashPicture), pictureText(workstation.navigationPicture),
        pictureText(workstation.aboutPicture));
}

// Named because this column is more than display: the clerk edits it, and targetName reads the
// name of the copy from it.
constexpr int TargetColumn = 2;

// A file found as it lies in the folder chosen that holds it; a file chosen alone by its name.
QString shownPath(const QStringList& chosen, const QString& path)
{
    // The slash added to the folder stops "D:/old" from claiming a file in "D:/older". For the
    // folder "D:/old", the file "D:/old/2019/A.ZQ" is shown as "2019/A.ZQ".
    for (const QString& folder : chosen)
        if (QFileInfo(folder).isDir() && path.startsWith(QDir(folder).absolutePath() + u'/'))
            return QDir(folder).relativeFilePath(path);
    return QFileInfo(path).fileName();
}

QString setText(const FoundBooks& books)
{
    return u"帐套“%1”：%2 个期间，%3 个用户，共 %4 行"_s.arg(
        books.name, QString::number(books.periods), QString::number(books.householders), QString::number(books.rows));
}

} // namespace

// The server and its password come from the opener and may name no server at all, in which case
// only the program folder can be chosen. No files are looked for until the clerk picks a folder or
// a file.
dlgDBImport::dlgDBImport(const QString& programFolder, const session::ServerLocation& server,
                         const QString& serverPassword, bool rememberPassword, QWidget* parent)
    : ui::DialogBase(parent), programFolder_(programFolder), server_(server), serverPassword_(serverPassword),
      rememberPassword_(rememberPassword)
{
    setWindowTitle(u"导入旧帐套"_s);
    setFont(ui::songTi(9));
    auto* help = new QLabel(u"选择从原电脑复制来的文件夹，或单个 .ZQ 文件。找到的帐套勾选后复制成本程序的帐套；"
                            "原帐套文件只读不改。原操作员密码不能沿用：请为系统管理员（ADMIN）设置新密码，"
                            "其他操作员的密码由 ADMIN 在“操作员管理”中重新设置。"_s,
                            this);
    help->setWordWrap(true);
    chooseFolder_ = new QPushButton(u"选择文件夹(&F)…"_s, this);
    chooseFiles_ = new QPushButton(u"选择文件(&Z)…"_s, this);
    found_ = new QTreeWidget(this);
    found_->setColumnCount(3);
    found_->setHeaderLabels({u"文件"_s, u"内容"_s, u"导入成（双击可改）"_s});
    found_->header()->setStretchLastSection(false);
    found_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    found_->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    found_->header()->setSectionResizeMode(TargetColumn, QHeaderView::ResizeToContents);
    found_->setRootIsDecorated(false);
    widgets::wrapRowsToColumns(*found_); // a file's reason and advice read whole
    found_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                            | QAbstractItemView::SelectedClicked);
    toFolder_ = new QRadioButton(u"复制到程序文件夹“%1”"_s.arg(QDir::toNativeSeparators(programFolder_)), this);
    // Without a server the choice says where to name one.
    toServer_ = new QRadioButton(server_.isServer() ? u"复制到服务器（连接设置页的服务器，每个帐套一个同名数据库）"_s
                                                    : u"复制到服务器（须先在连接设置页选“数据库服务器”并填写服务器）"_s,
                                 this);
    toFolder_->setChecked(true);
    toServer_->setEnabled(server_.isServer());
    password_ = widgets::newTextBox(this);
    again_ = widgets::newTextBox(this);
    ui::maskAsPassword(password_);
    ui::maskAsPassword(again_);
    auto* fields = new QFormLayout;
    fields->addRow(u"ADMIN 新密码(&P)："_s, password_);
    fields->addRow(u"再输入一次(&A)："_s, again_);
    bar_ = new QProgressBar(this);
    bar_->setTextVisible(false);
    line_ = new QLabel(this);
    line_->setWordWrap(true);
    report_ = new QPlainTextEdit(this);
    report_->setReadOnly(true);
    start_ = new QPushButton(u"开始导入"_s, this);
    cancel_ = new QPushButton(u"退出"_s, this);
    auto* choose = new QHBoxLayout;
    choose->addWidget(chooseFolder_);
    choose->addWidget(chooseFiles_);
    choose->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(start_);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(help);
    layout->addLayout(choose);
    layout->addWidget(found_, 1);
    layout->addWidget(toFolder_);
    layout->addWidget(toServer_);
    layout->addLayout(fields);
    layout->addWidget(bar_);
    layout->addWidget(line_);
    layout->addWidget(report_, 2);
    layout->addLayout(buttons);
    resize(760, 680);
    // One connection covers both directions: the two buttons exclude each other, so picking the
    // server unchecks this one and fires the signal too. It comes after the initial setChecked,
    // when there are no rows to name.
    connect(toFolder_, &QRadioButton::toggled, this, [this] { offerTargetNames(); });
    connect(chooseFolder_, &QPushButton::clicked, this, [this] { chooseFolder(); });
    connect(chooseFiles_, &QPushButton::clicked, this, [this] { chooseFiles(); });
    connect(start_, &QPushButton::clicked, this, [this] { startCopy(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { reject(); });
}

// A cancelled dialog gives no value, and the list found earlier then stays as it is.
void dlgDBImport::chooseFolder()
{
    if (const std::optional<QString> folder = ui::folderDialog(u"选择从原电脑复制来的文件夹"_s, QString()))
        showFound({*folder});
}

void dlgDBImport::chooseFiles()
{
    if (const std::optional<QString> file =
            ui::openFileDialog(u"选择旧帐套文件"_s, u"帐套文件 (*.ZQ)|*.ZQ|所有文件 (*.*)|*.*"_s, QString()))
        showFound({*file});
}

// Replaces the whole list, including names typed for the previous one. Every file found gets a
// row, even one that cannot be imported, because the row number must equal the index in books_.
void dlgDBImport::showFound(const QStringList& chosen)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    books_ = findOlderBooks(chosen);
    QApplication::restoreOverrideCursor();
    found_->clear();
    for (const FoundBooks& books : books_) {
        auto* item = new QTreeWidgetItem(found_);
        // The file as it lies in the folder chosen, its whole path on the tip: the reason beside it has the room.
        item->setText(0, QDir::toNativeSeparators(shownPath(chosen, books.path)));
        item->setToolTip(0, QDir::toNativeSeparators(books.path));
        switch (books.kind) {
        case FoundBooks::Kind::AccountSet:
            item->setText(1, setText(books));
            // Only account sets get a check state and become editable. The other rows have no box
            // to tick, so startCopy never picks them up.
            item->setCheckState(0, Qt::Checked);
            item->setText(TargetColumn, QFileInfo(books.path).completeBaseName());
            item->setFlags(item->flags() | Qt::ItemIsEditable);
            break;
        case FoundBooks::Kind::Workstation: item->setText(1, workstationText(books.workstation)); break;
        case FoundBooks::Kind::NotBooks: item->setText(1, books.reason); break;
        case FoundBooks::Kind::Unreadable: item->setText(1, u"不能读：%1"_s.arg(books.reason)); break;
        }
        // The column may be too narrow for a long reason, so the tip repeats the whole text.
        item->setToolTip(1, item->text(1));
    }
    // Must follow the filling of the rows: it turns the bare file names just entered into names
    // that suit the place selected.
    offerTargetNames();
    if (books_.empty())
        line_->setText(u"没有找到 .ZQ 文件。"_s);
}

// Runs after a search and at each change of place. It starts from what the column holds now, so a
// name changed for one place is the starting point for the other.
void dlgDBImport::offerTargetNames()
{
    // What the clerk typed stays, made a name of the place: a file name free
    // in the folder, or a database's in small letters on the server.
    for (int i = 0; i < found_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = found_->topLevelItem(i);
        if (books_[std::size_t(i)].kind != FoundBooks::Kind::AccountSet)
            continue;
        const QString typed = item->text(TargetColumn).trimmed();
        // Drops a ".ZQ" ending in either case, so "Books.zq" becomes "Books". Otherwise a name
        // offered for the folder would carry its ending into the name of a database.
        const QString bare = typed.endsWith(u".ZQ"_s, Qt::CaseInsensitive) ? typed.chopped(3) : typed;
        // Set beforehand because the server lookup may leave it untouched; the column then still
        // gets a usable name in small letters.
        QString name = bare.toLower();
        if (toFolder_->isChecked())
            name = freeSetFileName(programFolder_, bare);
        else // a server that does not answer leaves the name; the copy says why
            (void)freeServerDatabaseName([this](const QString& database) { return serverTarget(database); },
                                         bare.toLower(), name);
        item->setText(TargetColumn, name);
    }
}

// Also reached by Esc and the close box. During a copy it only notes the wish, since closing the
// window there would pull it away beneath the copying code still on the stack.
void dlgDBImport::reject()
{
    if (copying_)
        cancelled_ = true;
    else
        DialogBase::reject();
}

// Called by the copy at each step; false asks it to stop. It runs on the same thread as the
// window, so nothing is redrawn or clicked between two calls.
bool dlgDBImport::showProgress(const QString& file, const SetCopyProgress& step)
{
    // The range is set at every step because each set brings its own number of tables. Step 5 of
    // 40 puts the bar at an eighth.
    bar_->setRange(0, step.tableCount);
    bar_->setValue(step.tableNumber);
    line_->setText((step.stage == SetCopyProgress::Stage::Copying ? u"%1：正在复制 %2/%3［%4］：%5 行"_s
                                                                  : u"%1：正在核对 %2/%3［%4］：%5 行"_s)
                       .arg(file, QString::number(step.tableNumber), QString::number(step.tableCount), step.table,
                            QString::number(step.rows)));
    // The cancel button answers between steps.
    QApplication::processEvents();
    // Read after the events have been handled, so a click dealt with just now already counts for
    // this step.
    return !cancelled_;
}

// The argument must be an element of books_, not a copy of one: its distance from the start of the
// vector is the number of its row. The name is parsed afresh from the column at each call, so the
// column must stay unchanged from the copy until the offer to open.
QString dlgDBImport::targetName(const FoundBooks& books) const
{
    const QTreeWidgetItem* item = found_->topLevelItem(int(&books - books_.data()));
    return typedTargetName(item->text(TargetColumn), toServer_->isChecked()).name;
}

// The folder's name is a file path, the server's a connection string; copyAccountSet gets either
// in the same wrapper.
SetPlace dlgDBImport::targetOf(const FoundBooks& books) const
{
    if (toFolder_->isChecked())
        return SetPlace::file(QDir(programFolder_).filePath(targetName(books)));
    return SetPlace::server(serverTarget(targetName(books)));
}

QString dlgDBImport::serverTarget(const QString& database) const
{
    // The password is added only when there is one, so that a server needing none gets no empty
    // setting. The result can carry the password and is meant for connecting, not for showing.
    QString target = session::serverDatabase(session::serverLogin(server_), database);
    if (!serverPassword_.isEmpty())
        target += u" "_s + db::serverSetting(u"password"_s, serverPassword_);
    return target;
}

// Goes through the sets already copied and returns one line for each that could not be moved to
// own logins. Such a set stays imported, and the others are still tried. The same lobby password
// is used for all of them.
QStringList dlgDBImport::giveOwnLogins(const std::vector<const FoundBooks*>& copied, const QString& lobbyPassword,
                                       const QString& administratorPassword, QString& firstLobby)
{
    QStringList told;
    firstLobby.clear();
    for (const FoundBooks* books : copied) {
        const QString name = targetName(*books);
        const OwnLoginsMove moved = moveMadeSetToOwnLogins(serverTarget(name), lobbyPassword, administratorPassword);
        if (moved.error.isError()) {
            told << u"%1：已导入，但没有能为各操作员建立自己的服务器登录（%2）；请让数据库管理员给登录角色建立角色的"
                    "权限（CREATEROLE），再由 ADMIN 在［维护 → 服务器登录］中迁移。"_s.arg(name,
                                                                                           moved.error.description);
            continue;
        }
        showGiven(moved.given, windowTitle(), name);
        // firstLobby belongs to the first set alone, because that is the one offered for opening.
        // If its move failed, the name stays empty even when later sets succeeded, and offerToOpen
        // then keeps the server's present user.
        if (books == copied.front())
            firstLobby = moved.lobbyLogin;
    }
    return told;
}

// Returns the text for the line under the bar in every case. Declining and a failed save both give
// the same advice on choosing the set later.
QString dlgDBImport::offerToOpen(const FoundBooks& books, bool toServer, bool passwordSet, const QString& lobbyLogin,
                                 const QString& lobbyPassword)
{
    const QString name = targetName(books);
    const QString where = toServer ? u"服务器上的数据库“%1”"_s.arg(name) : u"程序文件夹中的帐套“%1”"_s.arg(name);
    const QString notNow =
        u"新帐套“%1”已导入。以后要使用它，请在“连接数据库设置”页选择它，再点“保存连接”。"_s.arg(name);
    if (ui::msgBox(u"导入成功。要让本工作站从现在起打开%1吗？\r\n（与连接设置页的“保存连接”相同，"
                   "以后可以在那里改回。）"_s.arg(where),
                   ui::MsgButtons::YesNo, ui::MsgIcon::Question, windowTitle())
        != ui::vbYes)
        return notNow;
    MadeSet made;
    if (toServer) {
        made.server = server_;
        made.server.database = name;
        made.password = serverPassword_;
        made.rememberPassword = rememberPassword_;
        // A set with own logins is entered through its lobby login, so that login and its password
        // replace the user and password with which the copy was made.
        if (!lobbyLogin.isEmpty()) {
            made.server.user = lobbyLogin;
            made.password = lobbyPassword;
        }
    } else {
        made.fileName = name;
    }
    // Own logins are tested first because they decide how people log in even when the
    // administrator's password was set during the copy. Without either, the hint is the one for
    // operators copied as they were.
    const QString login = loginHint(!lobbyLogin.isEmpty() ? SetLogin::OwnServerLogins
                                        : passwordSet     ? SetLogin::AdministratorGiven
                                                          : SetLogin::CopiedOperators);
    savedSet_ = saveAsWorkstationSet(made, login);
    if (savedSet_ == SavedSet::NotSaved)
        return notNow;
    // Closes the window when the new set is to be opened at once; savedSet_ keeps which of the
    // outcomes it was.
    if (savedSet_ == SavedSet::OpenNow)
        accept();
    // With a main window the program already has a set open and goes on using it. Without one only
    // the database tool is running, and the new set comes up after it is left.
    return ui::mainWindow()
        ? u"本工作站已改为打开新帐套“%1”，本程序仍使用已打开的帐套。打开新帐套时，%2"_s.arg(name, login)
        : u"本工作站已改为打开新帐套“%1”：退出数据库工具后，%2"_s.arg(name, login);
}

// All questions come before the first copy: the ticks, the names, ADMIN's password and, for a
// server, the lobby password. Backing out of any of them leaves the targets untouched.
void dlgDBImport::startCopy()
{
    std::vector<const FoundBooks*> chosen;
    // A row without a box reads as unchecked, so this takes account sets only. The pointers stay
    // valid because the buttons that refill books_ are locked while copying.
    for (int i = 0; i < found_->topLevelItemCount(); ++i)
        if (found_->topLevelItem(i)->checkState(0) == Qt::Checked)
            chosen.push_back(&books_[std::size_t(i)]);
    if (chosen.empty()) {
        ui::criticalMessage(u"请先选择文件夹或文件，并勾选要导入的帐套！"_s);
        return;
    }
    if (!typedAsAsked(chosen))
        return;
    // A set copied onto the server gets its operators' own logins, ADMIN's with the password typed here.
    const QString lobby = toServer_->isChecked() ? askLobbyPassword(windowTitle()) : QString();
    if (toServer_->isChecked() && lobby.isEmpty())
        return;
    // Left over from an earlier cancelled run, the flag would stop this one at its first progress
    // step.
    cancelled_ = false;
    showCopying(true);
    report_->clear();
    const bool toServer = toServer_->isChecked();
    ImportOutcome outcome = copyChosen(chosen);
    const std::vector<const FoundBooks*>& copied = outcome.copied;
    QString lobbyLogin;
    // Done before the controls are released and before the report is written, so that login
    // failures appear among the verdicts. Sets copied before a cancel get their logins as well.
    if (toServer && !copied.empty())
        outcome.verdicts << giveOwnLogins(copied, lobby, password_->text(), lobbyLogin);
    report_->setPlainText(outcome.verdicts.join(u'\n')
                          + (outcome.details.isEmpty() ? QString() : u"\n\n"_s + outcome.details.join(u'\n')));
    // Has to come before beyondFileAdvice below, which asks whether the server button is enabled;
    // while copying is shown that button is disabled, and the advice would wrongly send the clerk
    // to the settings page.
    showCopying(false);
    bar_->reset();
    // The password typed stays for the sets to try again; once each has taken it, it goes.
    if (copied.size() == chosen.size()) {
        password_->clear();
        again_->clear();
    }
    // A cancel outranks the other endings: the report lists what was copied before it, but no set
    // is offered for opening. If some sets were copied and others failed, the first one copied is
    // still offered.
    if (cancelled_)
        line_->setText(u"已取消。"_s);
    else if (copied.empty())
        line_->setText(outcome.beyondFile
                           ? beyondFileAdvice()
                           : u"导入失败，原因见下。目标已经存在时，可以在列表的“导入成”一栏双击改一个名字，"
                             "再按“开始导入”。"_s);
    else
        line_->setText((outcome.beyondFile ? beyondFileAdvice() + u"\n"_s : QString())
                       + offerToOpen(*copied.front(), toServer, outcome.firstPasswordSet, lobbyLogin, lobby));
}

// Stops at the first problem and puts the clerk at it: the name cell opens for editing, or the
// password box gets the focus. Names are checked before the password.
bool dlgDBImport::typedAsAsked(const std::vector<const FoundBooks*>& chosen)
{
    for (const FoundBooks* books : chosen) {
        QTreeWidgetItem* item = found_->topLevelItem(int(books - books_.data()));
        const TargetName target = typedTargetName(item->text(TargetColumn), toServer_->isChecked());
        if (!target.refusal.isEmpty()) {
            ui::criticalMessage(target.refusal);
            found_->setCurrentItem(item, TargetColumn);
            found_->editItem(item, TargetColumn);
            return false;
        }
        // The parsed name goes back into the column, so the clerk sees the name that will be used
        // and targetName reads that same one later.
        item->setText(TargetColumn, target.name);
    }
    if (password_->text().isEmpty() || password_->text() != again_->text()) {
        ui::criticalMessage(password_->text().isEmpty() ? u"请为系统管理员（ADMIN）设置新密码！"_s
                                                        : u"两次输入的密码不同！"_s);
        password_->setFocus();
        return false;
    }
    return true;
}

// Must be called in pairs around a run. It locks whatever could change the list, the place or the
// password while events are processed, but leaves the cancel button working under its other
// caption.
void dlgDBImport::showCopying(bool copying)
{
    copying_ = copying;
    const QList<QWidget*> boxes = {found_, toFolder_, toServer_,     password_,
                                   again_, start_,    chooseFolder_, chooseFiles_};
    for (QWidget* box : boxes)
        box->setEnabled(!copying);
    // The loop has just enabled every box, including a server button that has no server to copy
    // to.
    if (!copying)
        toServer_->setEnabled(server_.isServer());
    cancel_->setText(copying ? u"取消"_s : u"退出"_s);
}

// Copies one set after another; a failed one is reported and the next is tried, whereas a cancel
// ends the loop. With three sets and a cancel during the second, the third is never started and
// gets no line in the report.
dlgDBImport::ImportOutcome dlgDBImport::copyChosen(const std::vector<const FoundBooks*>& chosen)
{
    const QString password = password_->text();
    ImportOutcome outcome;
    for (const FoundBooks* books : chosen) {
        const QString file = QFileInfo(books->path).fileName();
        // Fresh for each set: it turns true only if the copy asks for the password. It is captured
        // by reference, so the function given to the copy may be called only while copyAccountSet
        // is running.
        bool passwordTaken = false;
        const SetCopyResult result = copyAccountSet(
            SetPlace::file(books->path), targetOf(*books),
            [this, file](const SetCopyProgress& step) { return showProgress(file, step); },
            [password, &passwordTaken] {
                passwordTaken = true;
                return std::optional<QString>(password);
            });
        if (result.copied()) {
            // Tested before the set is added, so the value belongs to the first set copied, which
            // offerToOpen receives, even when sets before it in the list have failed.
            if (outcome.copied.empty())
                outcome.firstPasswordSet = passwordTaken;
            outcome.copied.push_back(books);
            outcome.verdicts << u"%1：已导入成“%2”，每个表都已核对。"_s.arg(file, targetName(*books));
            outcome.details << file + u"："_s + copyReport(result, true);
        } else if (result.cancelled) {
            outcome.verdicts << file + u"：已取消，目标没有改变。"_s;
        } else {
            outcome.verdicts << file + u"：导入失败，目标没有改变。"_s + result.failure.chinese;
            // Once set it stays: one set whose amounts exceed what a file can hold is enough for
            // the advice, whatever the later sets do.
            outcome.beyondFile = outcome.beyondFile || result.moneyBeyondFile;
        }
        // Asked apart from the result, because the click may have come too late to stop the
        // current set, which then counts as copied while the rest are left.
        if (cancelled_)
            break;
    }
    return outcome;
}

// If the server button can be used, choosing it is all that is needed. Otherwise a server has to
// be named outside this window first, so the advice begins with leaving it.
QString dlgDBImport::beyondFileAdvice() const
{
    const QString beyond = u"有帐套的金额超出帐套文件能精确保存的范围（原因见下），只能复制到服务器："_s;
    if (toServer_->isEnabled())
        return beyond + u"请选“复制到服务器”，再按“开始导入”。"_s;
    return beyond
        + u"请按“退出”，在“连接数据库设置”页选“数据库服务器”并填写服务器和用户，再点“导入旧帐套…”，"
          "选“复制到服务器”。"_s;
}

} // namespace wy::accountsets
