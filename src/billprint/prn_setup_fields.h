#pragma once
// The fields of the print settings dialog: one text per key of the block,
// with the input filter and length of its box and the text it shows when
// the block lacks the key.
#include <QString>
#include <array>

namespace wy::billprint {

struct PrnSetupField {
    const char16_t* key;
    int page;      // 1 to 4
    int filterTag; // CheckKeyPress tag: -3 digits, 6 a decimal number, 10 and 202 free text; 0 none
    int maxLength; // 0: no limit
    const char16_t* designText;
    bool shownAsBox; // false: the field stands behind a list, options or check boxes
};

constexpr int PrnSetupFieldCount = 32;

enum PrnSetupFieldIndex {
    FieldPRN = 0,
    FieldFROM = 1,
    FieldTO = 2,
    FieldW = 3,
    FieldH = 4,
    FieldO = 9,
    FieldP = 10,
    FieldSCOPE = 11,
    FieldBT2 = 13,
    FieldBT3 = 14,
    FieldYBT2 = 16,
    FieldYBT3 = 17,
    FieldXJ2 = 19,
    FieldXJ3 = 20,
    FieldDR = 21,
    FieldCOPIES = 22,
    FieldPL = 23,
    FieldKHS = 24,
    FieldMRPRN = 25
};

const std::array<PrnSetupField, PrnSetupFieldCount>& prnSetupFields();

// The block with every field whose text differs from the block's value of
// its key (the empty text for an absent key) written into it, in field order.
QString writeFieldsIntoBlock(const QString& block, const std::array<QString, PrnSetupFieldCount>& fields);

// A store key that is a report ID selects report mode; a bill type, bill mode.
bool isReportStoreKey(const QString& storeKey);

} // namespace wy::billprint
