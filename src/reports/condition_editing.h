#pragma once
// How the designer edits a condition's value: which editor a field gets (a
// code list read from the account set, the yes/no list, the period editor, or
// a value editor of the field's kind), the mode words each editor offers, the
// text it starts from when the operator picks "<指定>", and how the typed
// parts become the value text. The texts are the ones condition_text.h reads
// when a report runs.
#include "reports/condition_text.h"
#include "reports/field_dictionary.h"
#include "reports/report_design.h"

namespace wy::reports {

using namespace Qt::StringLiterals;

inline const QString SpecifyValue = u"<指定>"_s;

enum class ValueEditor { None, CodeList, YesNoList, Period, DateTime, Example };

// The kinds of value an editor composes; a field of no kind edits free text.
enum class EditKind { Period, Number, Date, Time, DateTime, YesNo, Text, TypeCode };

struct ValueEditing {
    ValueEditor editor = ValueEditor::None;
    EditKind kind = EditKind::Text;
    bool range = false;  // the comparison is "范围"
    QStringList modes;   // the mode list, in order
    int typeCode = 0;    // the field's type (0 when the dictionary lacks it)
    SqlFragment listSql; // a code list's statement
    QString listColumn;  // the code list's column: the value written
    QString nameColumn;  // a coded list's name column, shown beside the code; empty for a list of names
};

// A code list's item as the operator sees it: "code|name", or the value
// alone where the list has no name column or the name is empty.
QString codeListItemText(const QString& value, const QString& name);

// The editor of a condition's value cell; conditions are the rows of the
// same grid (the building names follow its first area condition).
ValueEditing valueEditingFor(const QString& field, const QString& op, const FieldDictionary& dictionary,
                             const std::vector<DesignCondition>& conditions);

// The building names, limited by the grid's first condition on 区域号 or
// 区域名称 when its value restricts (a mode word such as "<全部>" does not);
// the value is bound.
SqlFragment buildingNameList(const std::vector<DesignCondition>& conditions);

// What the value controls start from when "<指定>" is picked.
QString defaultValueText(EditKind kind, bool range, const QDate& today, const QString& currentPeriod);

// The parts an editor shows for a value text: the whole text, or a range's two
// bounds (a text without the separator in both), in the kind's form.
RangeText editorParts(EditKind kind, bool range, const QString& value);
// The value text of the parts the operator gave, in the kind's form.
QString composedValue(EditKind kind, bool range, const QString& first, const QString& second);
// Why the parts the operator gave cannot be a value of the kind (a number
// beyond the range of numbers); empty when they can.
QString typedValueProblem(EditKind kind, bool range, const QString& first, const QString& second);

} // namespace wy::reports
