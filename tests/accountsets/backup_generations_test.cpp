// A set's generations by their names, and which of them pruning keeps: every
// one of the last days, the last of each week and month before those, the
// last of each closed period forever and the newest checked; only names of
// the set's own form are the program's.
#include "accountsets/backup_generations.h"
#include "support/qstring_printer.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace wy::accountsets {
namespace {

// Checks the naming, reading, listing and pruning of backup files from the outside. The tests
// build names with the same function the program uses, read them back, and compare lists of file
// names in order. Pruning is given its day, counts and current period as arguments, so this fixed
// date keeps the results independent of the clock. Only the listing test touches the disk, in a
// temporary folder.
const QDate Today(2026, 12, 14);

// The default period equals the current period of most cases, so a generation counts as one of a
// closed period only where a case passes an earlier one.
Generation made(const char* moment, int period = 202612)
{
    // The moment has no seconds, so two generations made for the same minute and period would
    // share one file name.
    const QDateTime at = QDateTime::fromString(QString::fromLatin1(moment), u"yyyy-MM-dd hh:mm"_s);
    return {generationFileName(u"WY"_s, at, period), at, period};
}

TEST(BackupGenerations, ANameTellsTheSetTheMomentAndThePeriodAndNothingElseIsAGeneration)
{
    const QDateTime moment(QDate(2026, 12, 14), QTime(9, 30, 5));
    EXPECT_EQ(generationFileName(u"DEMO"_s, moment, 202612), u"DEMO_20261214-093005_202612.bk"_s);
    // Both kinds of slash become underscores, so a set's name can't turn the file name into a
    // path.
    EXPECT_EQ(generationFileName(u"a/b\\c"_s, moment, 202612), u"a_b_c_20261214-093005_202612.bk"_s);
    // The set's name holds an underscore itself, so the name can't be read by splitting at the
    // first one.
    const std::optional<Generation> read = generationOf(u"MY_SET_20261214-093005_202612.bk"_s, u"MY_SET"_s);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->moment, moment);
    EXPECT_EQ(read->period, 202612);
    // Month 13 has the right number of digits, so matching the digits alone would let it through;
    // the date must exist too.
    const struct {
        const char* name;
        const char* why;
    } foreign[] = {
        {"OTHER_20261214-093005_202612.bk", "another set's"},
        {"DEMO_20261214-093005_202612.BK", "the program writes .bk"},
        {"DEMO_20261214-093005_202612.bk.checking", "not named yet"},
        {"DEMO_20261314-093005_202612.bk", "no such month"},
        {"DEMO_2026121-093005_202612.bk", "a moment of another form"},
        {"DEMO_20261214-093005_.bk", "no period"},
        {"DEMO_20261214.bk", "the database tool's own name"},
        {"XDEMO_20261214-093005_202612.bk", "a set whose name ends as this one's"},
    };
    for (const auto& name : foreign)
        EXPECT_FALSE(generationOf(QString::fromUtf8(name.name), u"DEMO"_s)) << name.why;
}

TEST(BackupGenerations, AFolderListsTheSetsGenerationsNewestFirstAndNothingElse)
{
    QTemporaryDir folder;
    // The names are created out of order, so the expected order has to come from the listing.
    for (const char* name :
         {"WY_20261201-080000_202612.bk", "WY_20261214-080000_202612.bk", "WY_20261210-080000_202612.bk",
          "WY_20261214-080000_202612.bk.checking", "OTHER_20261214-080000_202612.bk", "notes.txt"}) {
        // The files stay empty: a generation is recognised by its name, not its content.
        QFile file(folder.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QStringList listed;
    for (const Generation& generation : generationsIn(folder.path(), u"WY"_s))
        listed << generation.file;
    EXPECT_EQ(listed,
              QStringList({u"WY_20261214-080000_202612.bk"_s, u"WY_20261210-080000_202612.bk"_s,
                           u"WY_20261201-080000_202612.bk"_s}));
}

struct PruneCase {
    const char* name;
    QList<Generation> generations;
    RetentionCounts counts;
    // 0 stands for a period not known.
    int currentPeriod;
    Generation newestChecked;
    // Newest first, as the comparison below is sensitive to order.
    QList<Generation> pruned;
};

TEST(BackupGenerations, PruningKeepsDaysWeeksMonthsClosingsAndTheNewestChecked)
{
    // With the default counts and 14 December as today, the last seven days reach back to the 8th
    // and the next week runs from the 7th to the 1st, so 18:00 on the 7th stays while 09:00 that
    // day and the 2nd go. Counting months back from November 2026, December 2025 is the twelfth
    // and stays, November 2025 the thirteenth and goes. With counts 1, 1, 0 the week runs from the
    // 13th to the 7th, so the 6th goes. In the last case 202612 becomes the current period, which
    // makes 202505 a closed one whose newest stays.
    const PruneCase cases[] = {
        {"every one of the last seven days",
         {made("2026-12-14 18:00"), made("2026-12-14 09:00"), made("2026-12-14 08:00"), made("2026-12-08 08:00")},
         {},
         202612,
         made("2026-12-14 18:00"),
         {}},
        {"before them the last of each week of seven days",
         {made("2026-12-14 09:00"), made("2026-12-07 18:00"), made("2026-12-07 09:00"), made("2026-12-02 09:00"),
          made("2026-11-30 09:00"), made("2026-11-03 09:00")},
         {},
         202612,
         made("2026-12-14 09:00"),
         {made("2026-12-07 09:00"), made("2026-12-02 09:00")}},
        {"before those the last of each month, the weeks' month counting its days before them",
         {made("2026-12-14 09:00"), made("2026-11-02 09:00"), made("2026-11-01 09:00"), made("2026-10-20 09:00"),
          made("2026-10-05 09:00"), made("2025-12-31 09:00"), made("2025-11-30 09:00")},
         {},
         202612,
         made("2026-12-14 09:00"),
         {made("2026-11-01 09:00"), made("2026-10-05 09:00"), made("2025-11-30 09:00")}},
        {"the last of each closed period forever",
         {made("2026-12-14 09:00"), made("2024-06-30 18:00", 202406), made("2024-06-29 18:00", 202406),
          made("2024-07-15 09:00", 202407)},
         {},
         202612,
         made("2026-12-14 09:00"),
         {made("2024-06-29 18:00", 202406)}},
        {"the newest checked whatever its age",
         {made("2024-03-01 09:00", 202612), made("2024-02-01 09:00", 202612)},
         {},
         202612,
         made("2024-03-01 09:00", 202612),
         {made("2024-02-01 09:00", 202612)}},
        {"counts from the settings",
         {made("2026-12-14 09:00"), made("2026-12-13 09:00"), made("2026-12-06 09:00"), made("2026-11-10 09:00")},
         {1, 1, 0},
         202612,
         made("2026-12-14 09:00"),
         {made("2026-12-06 09:00"), made("2026-11-10 09:00")}},
        {"a period not known takes the newest a generation tells",
         {made("2026-12-14 09:00", 202612), made("2025-05-01 09:00", 202505), made("2025-04-01 09:00", 202505)},
         {},
         0,
         made("2026-12-14 09:00"),
         {made("2025-04-01 09:00", 202505)}},
    };
    for (const PruneCase& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList expected;
        for (const Generation& generation : c.pruned)
            expected << generation.file;
        EXPECT_EQ(generationsToPrune(c.generations, Today, c.counts, c.currentPeriod, c.newestChecked.file), expected);
    }
}

} // namespace
} // namespace wy::accountsets
