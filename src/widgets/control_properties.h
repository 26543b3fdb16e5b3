#pragma once
// The extra properties every entry control carries: its field type (Tag), its
// byte limit, the column it shows, whether the operator changed it, and its
// keyboard neighbours. They live as dynamic properties on the widget.
#include <QString>
#include <optional>

class QWidget;

namespace wy::widgets {

// Field types of Tag beside the ADO type codes.
constexpr int TagDigitsOnly = -3;
constexpr int TagTime = 134; // adDBTime

// The navigation code that ends a chain.
constexpr int NoNeighbour = -1;

QString Tag(const QWidget* control);
void setTag(QWidget* control, const QString& tag);
// Tag as a number; nullopt for an empty or non-numeric Tag (free text).
std::optional<int> tagType(const QWidget* control);

// Byte limit in GBK bytes; 0 means no limit.
int MaxLength(const QWidget* control);
void setMaxLength(QWidget* control, int bytes);

QString DataField(const QWidget* control);
void setDataField(QWidget* control, const QString& column);

bool DataChanged(const QWidget* control);
void setDataChanged(QWidget* control, bool changed);

// Code of the control that Enter and Down move to; NoNeighbour when unset.
int WhatsThisHelpID(const QWidget* control);
void setWhatsThisHelpID(QWidget* control, int code);

// Code of the control that Up moves to; NoNeighbour when unset.
int HelpContextID(const QWidget* control);
void setHelpContextID(QWidget* control, int code);

} // namespace wy::widgets
