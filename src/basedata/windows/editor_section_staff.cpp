// The record editor's section for the staff: all staff (view only), the
// operators with their discount and password, and the other staff.
#include "basedata/windows/dlg_set_dlg.h"
#include "basedata/windows/editor_sections.h"
#include "session/operator_password.h"

#include <QComboBox>
#include <QLineEdit>

namespace wy::basedata {

using namespace Qt::StringLiterals;

namespace {

// A stored form (a hash string or the empty-password mark), not a password
// as typed.
bool isStoredPassword(const QString& text)
{
    return text == session::emptyPasswordMark() || text.startsWith(u"$argon2"_s);
}

constexpr int kWindowWidth = 9500;
constexpr int kWindowHeight = 5000;

std::vector<FieldSpec> staffFields(bool operators)
{
    const FieldLock key = FieldLock::WhenFlaggedOrViewing;
    std::vector<FieldSpec> fields = {{0, u"编号："_s, 4, 5, {}, Qt::AlignLeft, key}, {1, u"姓名："_s, 10, 11}};
    if (!operators)
        fields.push_back({2, u"别名："_s, 20, 20});
    const QStringList captions = {u"分机号码："_s, u"住址："_s,     u"联系电话："_s, u"聘用日期："_s,
                                  u"出生日期："_s, u"身份证号："_s, u"工作："_s};
    const int bytes[] = {20, 50, 30, 10, 10, 20, 10};
    const int widths[] = {20, 30, 30, 11, 11, 20, 10};
    const char16_t* tags[] = {u"", u"", u"", u"7", u"7", u"", u""};
    for (int i = 0; i < captions.size(); ++i)
        fields.push_back({int(fields.size()), captions[i], bytes[i], widths[i], QString::fromUtf16(tags[i])});
    if (operators)
        fields.push_back({int(fields.size()), u"折扣："_s, 10, 10, u"6"_s, Qt::AlignRight});
    fields.push_back({int(fields.size()), u"状态："_s, 10, 10, {}, Qt::AlignHCenter, FieldLock::Always});
    fields.push_back({int(fields.size()), u"备注："_s, 50, 30});
    if (operators)
        fields.push_back({int(fields.size()), u"登录密码："_s, 255, 12});
    return fields;
}

} // namespace

QString buildStaffSection(dlgSet_Dlg& editor)
{
    const bool operators = editor.tableWord() == u"GY_SYSTEM"_s;
    editor.setWindowTwips(kWindowWidth, kWindowHeight);
    editor.placeButtons(5000, 4000, true);
    editor.setupFields(staffFields(operators));

    const int job = operators ? 8 : 9;
    const int state = 10;
    QLineEdit* stateBox = editor.field(state);
    QPalette palette = stateBox->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    stateBox->setPalette(palette);

    // The tab decides the kind: a new row on the operators' tab is an operator.
    QComboBox* kind = editor.overlayCombo(0, job, 16, [](const QString& item) { return item; });
    editor.lockCombo(kind);
    kind->addItems({u"系统操作员"_s, u"其他人员"_s});
    QString stored = editor.field(job)->text();
    if (stored.isEmpty() && editor.tableWord() == u"GY_SYSTEM"_s)
        stored = u"系统操作员"_s;
    else if (stored.isEmpty() && editor.tableWord() == u"GY_QT"_s)
        stored = u"其他人员"_s;
    editor.chooseComboItem(kind, kind->findText(stored, Qt::MatchExactly));

    if (operators) {
        // The stored password never shows: an empty box keeps it, a typed one
        // replaces it. A password typed before a check error comes back with
        // the other fields.
        QLineEdit* password = editor.overlayPassword(0, 12);
        if (isStoredPassword(password->text()))
            password->clear();
        if (!editor.adding())
            password->setPlaceholderText(u"不修改"_s);
    }
    return {};
}

} // namespace wy::basedata
