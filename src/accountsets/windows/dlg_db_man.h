#pragma once
// The database tool "数据库工具": the workstation's connection settings, or a
// backup or restore of the account-set file. DBManPara: (1) the mode word
// "连接数据库设置", "备份" or "恢复" in; empty when loaded, "ERROR" when the
// load failed, "OK" after "退出", "OPEN" when it closed so that the set the
// settings name opens now, with the login (a restore done, or a save whose
// set the operator chose to open now) out.
#include "accountsets/connection_settings.h"
#include "accountsets/listed_backups.h"
#include "accountsets/windows/saved_set_offer.h"
#include "platform/ui/dialog_base.h"
#include "platform/ui/window_opener.h"

#include <array>
#include <memory>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace wy::widgets {
class FieldNavigator;
class FlexGridModel;
class GridView;
} // namespace wy::widgets

namespace wy::accountsets {

class DbConnectionPage;

class dlgDBMan : public ui::DialogBase, public ui::LoadableWindow {
public:
    dlgDBMan();
    ~dlgDBMan() override;

    void load() override;
    QString resultSlot() const override;

    QString mode() const { return mode_; }
    QLabel* labBT() const { return labBT_; }
    QLabel* labHelp() const { return labHelp_; }
    QLabel* lab6() const { return lab6_; }
    QPushButton* cmd(int index) const { return cmd_[std::size_t(index)]; }
    QPushButton* cmdBrowse() const { return cmdBrowse_; }
    QPushButton* cmdMove() const { return cmdMove_; }        // 迁移到服务器…
    QPushButton* cmdImport() const { return cmdImport_; }    // 导入旧帐套…
    QLineEdit* nameBox() const { return nameBox_; }          // txtField(3)
    QPlainTextEdit* folderBox() const { return folderBox_; } // txtField(4)
    QPlainTextEdit* backupBox() const { return backupBox_; } // txtField(5)
    QWidget* statePanel() const { return picState_; }
    DbConnectionPage* connectionPage() const { return connectionPage_; }
    // The restore's list of the set's backups, newest first, and what it lists.
    widgets::GridView* backupsList() const { return backupsList_; }
    const QList<ListedBackup>& listedBackups() const { return listed_; }

    void reject() override; // the title bar's close box: no result

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The three command buttons and the keys that move among the fields and them.
    void makeCommandsAndKeys();
    void layOutMode();
    void showHelp(); // the mode's 说明, the server's while it is chosen
    void click(QPushButton* button);
    void exitTool();
    // Closes the tool answering "OPEN".
    void closeToOpen();
    // Shows the settings as saved: at load, and after a window opened from
    // the tool saved them, so that nothing on the page undoes that save.
    QString showSavedSettings();
    // After a window opened from the tool that may have saved the settings.
    void followSaved(SavedSet saved);
    void saveConnection();
    void testConnection();
    // 迁移到服务器…: the workstation's set, a file's or a server's, copied into a database of a server.
    void moveToServer();
    // 导入旧帐套…: books from before this program, brought in as sets of its own.
    void importOlderBooks();
    void copyFile(bool restore);
    // A backup whose check failed, as listed, is refused with its reason: told, true.
    bool refusedAsListed(const QString& backupFile);
    // The set the workstation's settings open: a file's path, or a database on a server.
    QString setSource();
    void listBackups();
    void browse();
    void showState(const QString& text);

    QString mode_;
    session::ServerLocation server_; // the set's place on a server, as the settings say; none for a file
    QLabel* labBT_ = nullptr;
    QLabel* labHelp_ = nullptr;
    QLabel* lab6_ = nullptr;
    QLabel* labState_ = nullptr;
    QWidget* picState_ = nullptr;
    QGroupBox* frameSettings_ = nullptr;         // Frame(4)
    QGroupBox* frameBackup_ = nullptr;           // Frame(2)
    DbConnectionPage* connectionPage_ = nullptr; // the file or server choice, over Frame(4)
    QWidget* picOptions_ = nullptr;
    QGroupBox* fmHelp_ = nullptr;
    QLineEdit* nameBox_ = nullptr;
    QPlainTextEdit* folderBox_ = nullptr;
    QPlainTextEdit* backupBox_ = nullptr;
    std::array<QPushButton*, 4> cmd_{};
    QPushButton* cmdBrowse_ = nullptr;
    QPushButton* cmdMove_ = nullptr;
    QPushButton* cmdImport_ = nullptr;
    std::unique_ptr<widgets::FieldNavigator> navigator_;
    QLabel* labBackups_ = nullptr;
    widgets::FlexGridModel* backupsModel_ = nullptr;
    widgets::GridView* backupsList_ = nullptr;
    QList<ListedBackup> listed_;
};

// Registers the tool under "dlgDBMan" for start-up and the command dispatcher.
void registerDbToolWindow();

} // namespace wy::accountsets
