#pragma once
// The command line's copy of an account set (wuye --copy-set SOURCE TARGET),
// run before any display: a progress line on standard output while it copies,
// then every table's rows and checksum as checked; a failure said through the
// log (standard error). The passwords it needs are read from the terminal,
// unseen, or from standard input, never from the command line.
//
// A set copied onto a server ends as the database tool's move leaves it
// (own_logins.h): its operators log in as themselves. Before anything is
// written the command asks for the login list's password and for ADMIN's
// own on the server (of older books, that one is ADMIN's in the set too);
// once the set is copied and checked it makes the logins and prints each
// operator's one-time password, this once, which is the only password it
// ever prints. A maker the server lets make no roles leaves the set as
// copied, on the maker's login, said with what to do, and the command fails.
#include "startup/command_line.h"

#include <QString>

#include <functional>
#include <optional>

namespace wy::accountsets {

// What a command run before any display writes to standard output, as it comes.
void printOut(const QString& text);

// Whether a set named on the command line carries a password itself, which
// every user of the machine sees there: said through the log (standard
// error) when it does, the command then refused with status 2.
bool refusePasswordOnCommandLine(const QString& connectionString, bool chinese);

// The passwords the copy asks for.
enum class CopyPassword {
    OlderBooksAdministrator, // ADMIN's in a set made of older books in a file
    Lobby,                   // the login list's, on a server
    ServerAdministrator,     // ADMIN's own login on a server (and in a set made of older books there)
};

// A password asked for, or none: the person gave none, or on a terminal the
// two entries differed at every try.
struct AskedPassword {
    std::optional<QString> typed;
    bool entriesDiffered = false;
};

// Where the command asks and what it prints to: the terminal or standard
// streams (standardCommandIo), or a caller's own.
struct CopyCommandIo {
    std::function<AskedPassword(CopyPassword)> password;
    std::function<void(const QString&)> out; // standard output
    bool outIsTerminal = false;              // the progress line is written over, else one a stage
};

// Each password typed twice on a terminal, not shown, three tries in all; one
// line of standard input each otherwise, in the order asked.
CopyCommandIo standardCommandIo(bool chinese);

// The process's exit status: 0 when copied and checked (onto a server, with
// the operators' own logins), 1 otherwise, 2 for a command refused before
// anything is read (a file target not named .ZQ, a password in a connection
// string).
int runSetCopyCommand(const QString& source, const QString& target, startup::UsageLanguage language,
                      const CopyCommandIo& io);
// The same through the terminal and the standard streams.
int runSetCopyCommand(const QString& source, const QString& target, startup::UsageLanguage language);

// What the copy says last: how to open the new set (the file's whole path,
// or the server's string as given, with the login list's login where the
// operators have their own) and whom to log in as: ADMIN with the password
// just given where one was asked for (never the password itself), the
// operators with their own logins, else the operators the set brought.
QString copiedSetNextStep(const QString& target, bool toFile, bool passwordGiven, bool chinese,
                          const QString& lobbyLogin = {});

} // namespace wy::accountsets
