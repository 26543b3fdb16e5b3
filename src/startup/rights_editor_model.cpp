/*
 * Turns a stored rights string into one value per box, lets the boxes be changed, and builds the
 * string to store again. Holders are indexed by box number, while operatorRights_ keeps the last
 * stored string, both for undoing an edit and for the keys no box shows. The string from
 * rightsToSave() has to be stored first and then handed to saved(), which ends the edit.
 */
#include "startup/rights_editor_model.h"

#include "services/settings_text.h"
#include <QStringList>

using namespace Qt::StringLiterals;

namespace wy::startup {
namespace {

const QString Separator = u","_s;

QString keyOf(int box)
{
    return QString::fromUtf16(rightsBoxes()[std::size_t(box)].key);
}

} // namespace

void RightsEditorModel::applyRights(const QString& rights)
{
    for (int box = 0; box < RightsBoxCount; ++box)
        holders_[std::size_t(box)] = services::GetItemValueSep(rights, keyOf(box), u"F"_s, Separator);
}

void RightsEditorModel::setTicked(int box, bool ticked)
{
    holders_[std::size_t(box)] = ticked ? u"T"_s : u"F"_s;
}

void RightsEditorModel::setGroupTicked(RightsGroup group, bool ticked)
{
    for (int box = 0; box < RightsBoxCount; ++box)
        if (rightsBoxes()[std::size_t(box)].group == group)
            setTicked(box, ticked);
}

void RightsEditorModel::chooseOperator(const QString& name, const QString& rights)
{
    operatorName_ = name;
    operatorRights_ = rights;
    applyRights(rights);
}

bool RightsEditorModel::beginEdit()
{
    if (operatorName_.isEmpty())
        return false;
    state_ = State::Edit;
    return true;
}

void RightsEditorModel::cancelEdit()
{
    state_ = State::View;
    applyRights(operatorRights_);
}

// The holders are not reloaded, as they already show what was saved; the new string becomes the
// base for the next cancelEdit and rightsToSave.
void RightsEditorModel::saved(const QString& rights)
{
    operatorRights_ = rights;
    state_ = State::View;
}

QString RightsEditorModel::rightsToSave() const
{
    QStringList entries;
    for (int box = 0; box < RightsBoxCount; ++box)
        if (ticked(box))
            entries << keyOf(box) + u"=T"_s;
    // Skipped when empty, since joining it would leave a trailing comma. With XQ ticked and a
    // granted ZZ that has no box, the result is "XQ=T,ZZ=T".
    const QString unboxed = rightsWithoutBox(operatorRights_);
    if (!unboxed.isEmpty())
        entries << unboxed;
    return entries.join(Separator);
}

QString rightsWithoutBox(const QString& rights)
{
    QStringList granted;
    QStringList seen;
    for (const QString& entry : rights.split(Separator)) {
        const QString key = entry.section(u'=', 0, 0);
        if (key.isEmpty() || !entry.contains(u'=') || rightsBoxOf(key) >= 0 || seen.contains(key, Qt::CaseInsensitive))
            continue;
        // Noted even when the right turns out not to be granted, so a repeat in another case is
        // skipped as well.
        seen << key;
        // The value the lookup finds, so that a later entry of the same key
        // decides as it did in the stored string.
        if (services::GetItemValueSep(rights, key, u"F"_s, Separator) == u"T")
            granted << key + u"=T"_s;
    }
    return granted.join(Separator);
}

} // namespace wy::startup
