#pragma once
// What a folder copied from the machine that held older books holds (or the
// .ZQ files chosen one by one): each account set with its periods,
// householders and rows, and the workstation's POS_CONFIG.ZQ with the
// settings it held. Every file is opened read-only and only read.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace wy::accountsets {

// The workstation settings of an older POS_CONFIG.ZQ this program can read:
// the texts stored scrambled (the look's texts, the tool's password) are
// under a key it does not have, so only the plain columns and the pictures.
struct OlderWorkstation {
    QString number;       // FPosNo
    QString setFile;      // FSQL_Database: the account set it opens
    QString setFolder;    // FDataPath
    QString backupFolder; // FBackupPath
    QByteArray splashPicture, navigationPicture, aboutPicture;
};

struct FoundBooks {
    enum class Kind { AccountSet, Workstation, NotBooks, Unreadable };
    Kind kind = Kind::Unreadable;
    QString path;
    QString reason; // NotBooks: what it lacks; Unreadable: why; for the operator
    // An account set:
    QString name; // MMAisSet.FPrjName
    int periods = 0;
    std::int64_t householders = 0;
    std::int64_t rows = 0; // of every table
    // POS_CONFIG.ZQ:
    OlderWorkstation workstation;
};

// Every .ZQ file of the chosen folders (and their folders) and the chosen files.
std::vector<FoundBooks> findOlderBooks(const QStringList& chosen);

} // namespace wy::accountsets
