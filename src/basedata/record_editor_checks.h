#pragma once
// The checks the record editor runs on OK before it returns a row, and the
// line-number checks of the two print-style editors on Enter.
#include <QString>

#include <optional>
#include <vector>

namespace wy::basedata {

struct EditorField {
    QString caption; // the label's caption, for the byte-limit message
    QString text;
    int maxBytes = 0; // GBK bytes; 0: no limit
};

struct FieldRefusal {
    QString message;
    int field = 0; // the field that gets the focus
    // The fault within the field's text, selected; the whole text where none is known (at < 0).
    qsizetype at = -1;
    qsizetype length = 0;
};

// ValidateFields: trims every field, formats the key (a fee item's code
// "00", an auxiliary item's in lower case), refuses an empty key, name, area
// or data type, puts a fee item's own code for a 结转 of "本项", and refuses
// a text longer than its field's byte limit.
std::optional<FieldRefusal> validateRecordFields(const QString& tableWord, std::vector<EditorField>& fields);

// The refusal of a line number typed into a print-style editor: above 999 for
// the fee lines, below 2 for the positioned items; empty when it passes.
QString printStyleLineRefusal(const QString& tableWord, const QString& text);

} // namespace wy::basedata
