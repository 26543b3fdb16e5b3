#pragma once
// What a fee entry window allows for the row it shows: whether the row's
// editors take input, which tool-bar buttons and the save-and-next button
// are enabled, and the caption that is also the window's status line.
#include "feeentry/fee_entry_variant.h"

#include <QMap>
#include <QString>

namespace wy::feeentry {

enum class EditState {
    Browsing, // "浏览"
    Editing,  // "修改": the current row's values take input
};

// The state as the caption names it: "浏览" or "修改".
QString editStateText(EditState state);

struct EditInputs {
    bool auditMode = false;
    bool updateRight = false; // the variant's set right
    EditState editState = EditState::Browsing;
    bool periodReadOnly = false;
    int shownPeriod = 0;
    long long records = 0;
    bool counting = false; // the rows are still being counted: the count shows empty
    bool hasRow = false;
    bool paid = false; // 'Y' exactly; the variant says whether it locks the row
    bool audited = false;
};

struct EditView {
    bool editable = false;       // the row's editors, remark, charge and input check boxes
    bool updateButton = false;   // the save-and-next button
    QMap<QString, bool> buttons; // the tool-bar buttons this state decides, by key
    QString caption;
};

EditView editView(const FeeEntryVariant& variant, const EditInputs& in);

// Auditing writes: it needs the set right, a row and the current period.
bool mayAudit(const EditInputs& in);

// Why an input item's value takes no typing, and what unlocks it, as the
// status bar says it when the operator types into it; empty when it takes
// typing. carryLocked: the item is carried forward and 结转项 is up.
QString valueLockText(const FeeEntryVariant& variant, const EditInputs& in, const QString& itemName, bool carryLocked);

} // namespace wy::feeentry
