/*
 * Keeps data about a control in Qt's dynamic properties, so widgets of different classes can carry
 * it without a subclass of their own. The getters turn the stored QVariant into a plain type and
 * have a default for a property that was not set. A getter and its setter must use the same name
 * string, since Qt takes another spelling for another property.
 */
#include "widgets/control_properties.h"

#include <QVariant>
#include <QWidget>

namespace wy::widgets {

namespace {

// An absent property and one that toInt cannot read, such as "abc", both give the fallback; a
// stored 0 comes back as 0.
int intProperty(const QWidget* control, const char* name, int fallback)
{
    const QVariant value = control->property(name);
    bool ok = false;
    const int number = value.toInt(&ok);
    return value.isValid() && ok ? number : fallback;
}

} // namespace

QString Tag(const QWidget* control)
{
    return control->property("Tag").toString();
}

void setTag(QWidget* control, const QString& tag)
{
    control->setProperty("Tag", tag);
}

// " 202 " gives 202, while "" and "12a" give nullopt, which keeps free text apart from a type of
// 0.
std::optional<int> tagType(const QWidget* control)
{
    bool ok = false;
    const int type = Tag(control).trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return type;
}

int MaxLength(const QWidget* control)
{
    return intProperty(control, "MaxLength", 0);
}

void setMaxLength(QWidget* control, int bytes)
{
    control->setProperty("MaxLength", bytes);
}

QString DataField(const QWidget* control)
{
    return control->property("DataField").toString();
}

void setDataField(QWidget* control, const QString& column)
{
    control->setProperty("DataField", column);
}

bool DataChanged(const QWidget* control)
{
    return control->property("DataChanged").toBool();
}

void setDataChanged(QWidget* control, bool changed)
{
    control->setProperty("DataChanged", changed);
}

int WhatsThisHelpID(const QWidget* control)
{
    return intProperty(control, "WhatsThisHelpID", NoNeighbour);
}

void setWhatsThisHelpID(QWidget* control, int code)
{
    control->setProperty("WhatsThisHelpID", code);
}

int HelpContextID(const QWidget* control)
{
    return intProperty(control, "HelpContextID", NoNeighbour);
}

void setHelpContextID(QWidget* control, int code)
{
    control->setProperty("HelpContextID", code);
}

} // namespace wy::widgets
