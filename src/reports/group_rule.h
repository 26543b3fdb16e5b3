#pragma once
// A group rule: the condition that a grouped or aggregated output column's
// value must meet. It is "<comparison> <number or 'text'>", or a bare number
// or quoted text that the value must equal; nothing else is taken, since a
// rule may come from rows written without the designer. The designer stores
// a rule as groupRuleText gives it back, the report window turns it into a
// HAVING term with the value bound.
#include "platform/text/value.h"
#include <QString>

namespace wy::reports {

using namespace Qt::StringLiterals;

struct GroupRule {
    QString op = u"="_s; // "=", "<>", ">", ">=", "<", "<=", "LIKE" or "NOT LIKE"
    text::Value value;   // a number or a text, as the HAVING term binds it
    QString literal;     // the value as written back, a number with all its digits
    bool bare = true;    // written without a comparison
};

// False with the message for the operator when the rule is not of that form.
bool parseGroupRule(const QString& rule, GroupRule& parsed, QString& error);
// The rule written back: the comparison as written (none for a bare literal;
// a blank after LIKE and NOT LIKE) and the literal (a number in plain digits
// without leading or trailing zeros, exactly as typed otherwise; a text in
// apostrophes with its own apostrophes doubled). Read again, it gives the
// same rule.
QString groupRuleText(const GroupRule& rule);

} // namespace wy::reports
