#pragma once
// Damaged Jet files made at random from a sound one, and the reader's whole
// entry run over them: open, the catalogue, every table read to its end.
// Shared by the short fuzz run in the suite and the long one by hand.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <random>

namespace wy::test {

// A sound file of a few tables of every type, rows moved and long values among them, its bytes.
QByteArray soundJetFile(const QString& folder);
// That file in each form the writer makes (Jet 3 in GBK, pages encoded, usage
// maps on pages of their own) and the books of 收费 edited over years, written
// into the folder as the seeds of a fuzz run; their paths.
QStringList jetSeedFiles(const QString& folder);
// The file with a few bytes changed, or cut short, as the generator says.
QByteArray mutated(const QByteArray& sound, std::mt19937_64& random);
// Opens the file through the layer and reads every table of it; an error
// must say what is wrong. Gives false when one says nothing.
bool readsCleanly(const QString& path);

} // namespace wy::test
