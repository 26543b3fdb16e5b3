#pragma once
// "导入旧帐套": the database tool's window that brings books from before this
// program in. The operator chooses a folder copied from the machine that held
// them, or single .ZQ files; the window lists each account set found (its
// periods, householders and rows) and the workstation settings of its
// POS_CONFIG.ZQ, and copies the sets ticked into the program folder or onto
// the server of the connection page (set_copy.h), with a progress bar and a
// cancel, ending with the verdict first and each set's check per table
// below. ADMIN's password for the new sets is typed here, twice; no password
// of the old books is carried. A set copied onto the server gets its
// operators' own logins (own_logins.h), the list's password asked first. A set copied is offered as the one this
// workstation opens from then on, saved as 保存连接 saves it, and then to be
// opened now: the window closes, and the tool with it (saved_set_offer.h).
#include "accountsets/older_books_found.h"
#include "accountsets/set_copy.h"
#include "accountsets/windows/saved_set_offer.h"
#include "platform/ui/dialog_base.h"
#include "session/server_location.h"

#include <vector>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTreeWidget;

namespace wy::accountsets {

class dlgDBImport : public ui::DialogBase {
public:
    // programFolder: where a set copied as a file goes. server: the
    // connection page's server and role (no server when the page names
    // none), its password (added only in memory) and whether the page keeps
    // it in the secret store.
    dlgDBImport(const QString& programFolder, const session::ServerLocation& server, const QString& serverPassword,
                bool rememberPassword, QWidget* parent = nullptr);

    // Lists what the chosen folders and files hold, every account set ticked.
    void showFound(const QStringList& chosen);

    QTreeWidget* foundList() const { return found_; }
    QRadioButton* toFolder() const { return toFolder_; }
    QRadioButton* toServer() const { return toServer_; }
    QLineEdit* passwordBox() const { return password_; }
    QLineEdit* againBox() const { return again_; }
    QPushButton* startButton() const { return start_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPlainTextEdit* reportBox() const { return report_; }
    QLabel* stateLine() const { return line_; }
    // Whether a set copied became this workstation's, and is to be opened now.
    SavedSet savedSet() const { return savedSet_; }

    // Esc, 取消 and the close box stop a copy under way and close the window only after it.
    void reject() override;

private:
    void chooseFolder();
    void chooseFiles();
    void startCopy();
    // The names typed in the 导入成 column of the sets chosen, and ADMIN's password twice: false, told, where
    // one is not as asked.
    bool typedAsAsked(const std::vector<const FoundBooks*>& chosen);
    // The boxes shut while a copy runs, and 取消 instead of 退出.
    void showCopying(bool copying);
    // What the copies of the sets chosen came to: the verdicts come first, one line a set; each set's check
    // follows below them.
    struct ImportOutcome {
        QStringList verdicts;
        QStringList details;
        std::vector<const FoundBooks*> copied;
        bool firstPasswordSet = false; // the first set copied took ADMIN's password typed here
        bool beyondFile = false;       // a set was refused for money a file cannot keep
    };
    ImportOutcome copyChosen(const std::vector<const FoundBooks*>& chosen);
    bool showProgress(const QString& file, const SetCopyProgress& step);
    // Each set's name in the list's 导入成 column, as the place takes one: the
    // next free file name in the program folder, or a database's name.
    void offerTargetNames();
    SetPlace targetOf(const FoundBooks& books) const;
    // The connection string of a database of the connection page's server.
    QString serverTarget(const QString& database) const;
    // What to do with books whose money a set in a file cannot keep: the
    // server choice here, or where to name a server first.
    QString beyondFileAdvice() const;
    // The file's name in the program folder, or the database's on the server,
    // as the list's 导入成 column holds it.
    QString targetName(const FoundBooks& books) const;
    // Gives each set copied onto the server its operators' own logins, the
    // one-time passwords shown; the report's lines of those that could not
    // have them. firstLobby: the list's login of the first set, empty when it
    // has none.
    QStringList giveOwnLogins(const std::vector<const FoundBooks*>& copied, const QString& lobbyPassword,
                              const QString& administratorPassword, QString& firstLobby);
    // Asks whether this workstation opens the set from now on, and saves it so; what to tell.
    // passwordSet: ADMIN's password typed here was given to the set (older books); a set of this
    // version keeps its operators and their passwords. lobbyLogin: the list's login the workstation
    // opens a server set with once its operators have their own, with its password.
    QString offerToOpen(const FoundBooks& books, bool toServer, bool passwordSet, const QString& lobbyLogin,
                        const QString& lobbyPassword);

    QString programFolder_;
    session::ServerLocation server_;
    QString serverPassword_;
    bool rememberPassword_ = false;
    std::vector<FoundBooks> books_;
    QTreeWidget* found_ = nullptr;
    QRadioButton* toFolder_ = nullptr;
    QRadioButton* toServer_ = nullptr;
    QLineEdit* password_ = nullptr;
    QLineEdit* again_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QLabel* line_ = nullptr;
    QPlainTextEdit* report_ = nullptr;
    QPushButton* chooseFolder_ = nullptr;
    QPushButton* chooseFiles_ = nullptr;
    QPushButton* start_ = nullptr;
    QPushButton* cancel_ = nullptr;
    bool copying_ = false;
    bool cancelled_ = false;
    SavedSet savedSet_ = SavedSet::NotSaved;
};

} // namespace wy::accountsets
