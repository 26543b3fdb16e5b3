/*
 * Drives the rights editor's model directly, with no window. A rights string such as
 * "XTSZ=T,SERVER=T" goes in through chooseOperator, becomes ticked boxes, and comes out of
 * rightsToSave as entries for the granted rights. Edits run from beginEdit to either cancelEdit,
 * which brings the operator's stored rights back, or saved, which makes a new string the stored
 * one. The tests lean on the fixed order of the box table, since boxes are addressed by index and
 * saved strings follow it.
 */
#include "startup/rights_editor_model.h"

#include "startup/has_right.h"
#include <QStringList>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace wy::startup {
namespace {

// A key without a box yields -1. The failure names the key, but EXPECT_GE does not stop the test,
// so the -1 still reaches the caller.
int editorBoxOf(const char* key)
{
    const int box = rightsBoxOf(QString::fromUtf8(key));
    EXPECT_GE(box, 0) << key;
    return box;
}

TEST(RightsBoxes, TableInBoxOrder)
{
    const auto& boxes = rightsBoxes();
    // Sampled positions pin the order: a row moved in the table would change the strings that
    // rightsToSave writes.
    EXPECT_EQ(QString::fromUtf16(boxes[0].key), u"ALL"_s);
    EXPECT_EQ(QString::fromUtf16(boxes[9].key), u"RP316"_s);
    EXPECT_EQ(QString::fromUtf16(boxes[57].key), u"QXSZ"_s);
    EXPECT_EQ(QString::fromUtf16(boxes[67].key), u"打印样式"_s);
    EXPECT_EQ(QString::fromUtf16(boxes[73].key), u"CLIENT-SEE"_s);
    QStringList keys;
    for (const RightsBox& box : boxes) {
        const QString key = QString::fromUtf16(box.key);
        // Lookup ignores case, as "qxsz" finding box 57 shows below, so two keys differing only in
        // case would be ambiguous.
        EXPECT_FALSE(keys.contains(key, Qt::CaseInsensitive)) << key.toStdString();
        keys << key;
    }
    int reports = 0;
    for (const RightsBox& box : boxes)
        reports += isReportRight(box) ? 1 : 0;
    EXPECT_EQ(reports, 9 + 9 + 1 + 1 + 4 + 8 + 9);
    EXPECT_EQ(rightsBoxOf(u"qxsz"_s), 57);
    EXPECT_EQ(rightsBoxOf(u"SJYSZ"_s), -1);
}

TEST(RightsEditorModel, ShowsAndSavesRightsStrings)
{
    // Of duplicate entries the first decides: SJYSZ=F,SJYSZ=T loses the key, while SJYSZ=T,sjysz=F
    // keeps it. Only an exact T grants, so t and TRUE are dropped.
    struct Case {
        const char* stored;
        const char* saved; // saved unchanged
    } cases[] = {
        {"ALL=T", "ALL=T"},
        {"", ""},
        {"SERVER=T,XTSZ=T,ALL=T", "ALL=T,XTSZ=T,SERVER=T"}, // box order
        {"SJYSZ=T,XTSZ=T", "XTSZ=T,SJYSZ=T"},               // a key without a box is kept
        {"XTSZ=T,SJYSZ=F,SJYSZ=T", "XTSZ=T"},               // ... only as far as it grants
        {"XTSZ=T,SJYSZ=T,sjysz=F", "XTSZ=T,SJYSZ=T"},
        {"XTSZ=t,QXSZ=TRUE", ""}, // nothing granted, nothing stored
        {"XTSZ=F,qxsz=T", "QXSZ=T"},
        {"qxsz=T", ""},                                         // the first entry needs the exact case
        {"RP410=T,RP148=T,RP316=T", "RP316=T,RP410=T,RP148=T"}, // the hidden report group survives
        {"FJ-SET=T,OPEN-ZT=T,ZTSJWH=T", "FJ-SET=T,OPEN-ZT=T,ZTSJWH=T"},
        {"XQ=T,,NOEQUALS,=T,X-1=T", "XQ=T,X-1=T"},
    };
    for (const Case& c : cases) {
        RightsEditorModel model;
        model.chooseOperator(u"王丽"_s, QString::fromUtf8(c.stored));
        EXPECT_EQ(model.rightsToSave(), QString::fromUtf8(c.saved)) << c.stored;
        // What is saved grants exactly what the boxes show.
        for (int box = 0; box < RightsBoxCount; ++box) {
            const QString key = QString::fromUtf16(rightsBoxes()[std::size_t(box)].key);
            // Whole entries are compared after the split, so a key that is the tail of a longer
            // key is not taken for it.
            EXPECT_EQ(model.ticked(box), model.rightsToSave().split(u',').contains(key + u"=T"_s))
                << c.stored << " " << key.toStdString();
        }
    }
}

TEST(RightsEditorModel, AllShowsOnlyItsOwnBox)
{
    RightsEditorModel model;
    model.chooseOperator(u"王丽"_s, u"ALL=T,XQ=x"_s);
    EXPECT_TRUE(model.ticked(0));
    EXPECT_FALSE(model.ticked(editorBoxOf("XTSZ")));
    EXPECT_EQ(model.holder(editorBoxOf("XTSZ")), u"F"_s);
    EXPECT_EQ(model.holder(editorBoxOf("XQ")), u"x"_s); // whatever the entry held
}

TEST(RightsEditorModel, EditCycle)
{
    RightsEditorModel model;
    EXPECT_FALSE(model.beginEdit()); // no operator chosen
    EXPECT_EQ(model.state(), RightsEditorModel::State::View);

    model.chooseOperator(u"陈明"_s, u"XTSZ=T"_s);
    ASSERT_TRUE(model.beginEdit());
    model.setTicked(editorBoxOf("XTSZ"), false);
    model.setTicked(editorBoxOf("SERVER"), true);
    EXPECT_EQ(model.rightsToSave(), u"SERVER=T"_s);
    model.cancelEdit();
    EXPECT_EQ(model.state(), RightsEditorModel::State::View);
    EXPECT_TRUE(model.ticked(editorBoxOf("XTSZ")));
    EXPECT_FALSE(model.ticked(editorBoxOf("SERVER")));

    ASSERT_TRUE(model.beginEdit());
    model.setGroupTicked(RightsGroup::BaseData, true);
    model.setGroupTicked(RightsGroup::Maintenance, true);
    // Maintenance includes XTSZ, so clearing the group also drops the XTSZ=T the operator came
    // with, and only BaseData's boxes remain.
    model.setGroupTicked(RightsGroup::Maintenance, false);
    const QString rights = model.rightsToSave();
    EXPECT_EQ(rights, u"XQ=T,LZ=T,FJ-SET=T,FJ&DJ-SET=T,SFXM=T,打印样式=T"_s);
    // From here cancelEdit goes back to this string and no longer to XTSZ=T.
    model.saved(rights);
    EXPECT_EQ(model.operatorRights(), rights);
    EXPECT_EQ(model.state(), RightsEditorModel::State::View);
    model.beginEdit();
    model.setGroupTicked(RightsGroup::BaseData, false);
    model.cancelEdit(); // back to what was saved
    EXPECT_TRUE(model.ticked(editorBoxOf("FJ-SET")));

    model.chooseOperator(QString(), QString()); // an operator that was not found
    EXPECT_FALSE(model.beginEdit());
    for (int box = 0; box < RightsBoxCount; ++box)
        EXPECT_FALSE(model.ticked(box));
}

TEST(RightsEditorModel, SelectAllOfMaintenanceGrantsItsHiddenBoxes)
{
    RightsEditorModel model;
    // Starting from no rights, whatever is granted below comes from the group alone.
    model.chooseOperator(u"王丽"_s, QString());
    model.beginEdit();
    model.setGroupTicked(RightsGroup::Maintenance, true);
    const QString rights = model.rightsToSave();
    EXPECT_TRUE(HasRight(u"OPEN-ZT"_s, rights));
    EXPECT_TRUE(HasRight(u"ZTSJWH"_s, rights));
    EXPECT_TRUE(HasRight(u"QXSZ"_s, rights));
    EXPECT_FALSE(HasRight(u"SERVER"_s, rights)); // the operator panel is never affected
    EXPECT_FALSE(HasRight(u"ALL"_s, rights));
}

} // namespace
} // namespace wy::startup
