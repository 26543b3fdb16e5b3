#pragma once
// A householder as the edit panel holds it: the texts of its boxes, and the
// checks a save makes before anything is written.
#include <QString>

namespace wy::householders {

struct HouseholderFields {
    QString number; // 用户编号
    QString name;   // 用户名称
    QString address;
    QString phone;
    QString area;
    QString building;
    QString typeNo; // FHouseTypeNo
    QString layout; // 房型
    QString overview;
    QString remark;
    QString opened;    // 立户日期: empty or a date text
    QString cancelled; // 注销日期: checked only; cancellation has its own command
    QString floor;     // numbers as typed: the leading number counts, none is 0
    QString unit;
    QString floorArea;

    // Every box trimmed of leading and trailing blanks, as a save takes them.
    HouseholderFields trimmed() const;
};

// Navigation codes of the controls a failed check moves the focus to.
enum FieldFocus { NumberBox = 0, NameBox = 1, OpenedBox = 10, CancelledBox = 11, TypeList = 502 };

struct FieldCheck {
    QString message; // empty when the fields may be saved
    int focus = NumberBox;
    bool passed() const { return message.isEmpty(); }
};

// The first failing check, in the order the operator meets the boxes.
FieldCheck checkHouseholder(const HouseholderFields& fields);

} // namespace wy::householders
