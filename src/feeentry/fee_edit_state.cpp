/*
 * Derives from one set of inputs what a fee entry window enables, what its caption reads and why a
 * value is locked. The functions keep no state, so their answers hold only until an input changes
 * and have to be asked for again. The variant decides whether payment locks a row and whether the
 * search, print and recalculation buttons take part.
 */
#include "feeentry/fee_edit_state.h"

namespace wy::feeentry {

using namespace Qt::StringLiterals;

QString editStateText(EditState state)
{
    return state == EditState::Editing ? u"修改"_s : u"浏览"_s;
}

bool mayAudit(const EditInputs& in)
{
    return in.auditMode && in.updateRight && in.hasRow && !in.periodReadOnly;
}

// The first reason that holds is returned, so the order of the tests decides which advice the
// operator reads: window and period first, then the row, then the item.
QString valueLockText(const FeeEntryVariant& variant, const EditInputs& in, const QString& itemName, bool carryLocked)
{
    if (!in.hasRow)
        return u"没有当前记录，不能输入。"_s;
    if (in.auditMode)
        return u"审核状态只能审核，不能修改取值；修改请在“用户数据录入”中进行。"_s;
    if (!in.updateRight)
        return u"您只有查看费用数据的权限，不能修改取值。"_s;
    if (in.periodReadOnly)
        return (in.shownPeriod == -1 ? u"列出的是全部期间"_s
                                     : u"第"_s + QString::number(in.shownPeriod) + u"期不是本期"_s)
            + u"，只能查看；修改请用“期间”选择本期。"_s;
    if (in.editState != EditState::Editing)
        return u"浏览状态不能修改；请按小键盘[＋]或点击“修改[＋]”进入修改状态。"_s;
    if (in.paid && variant.paidLocksRow)
        return u"该记录已缴费，不能修改；修改请先在“缴费管理”中取消缴纳。"_s;
    if (in.audited)
        return u"该记录已审核，不能修改；修改请先在“审核”中取消审核。"_s;
    if (carryLocked)
        return u"“"_s + itemName + u"”是结转项，不能直接修改；修改请先按下工具栏的“结转项”按钮。"_s;
    return {};
}

EditView editView(const FeeEntryVariant& variant, const EditInputs& in)
{
    EditView view;
    const bool browsing = in.editState == EditState::Browsing;
    const bool writable = in.hasRow && !in.periodReadOnly;
    view.editable = in.editState == EditState::Editing && !(in.paid && variant.paidLocksRow) && !in.audited;
    view.updateButton = writable;
    view.buttons[u"期间"_s] = browsing;
    view.buttons[u"排序"_s] = browsing;
    // A variant without these buttons gets no entries for them, rather than entries set to false.
    if (variant.hasSeekPrintRecalc) {
        view.buttons[u"查找"_s] = browsing;
        view.buttons[u"重新计算"_s] = false;             // it has no command of its own
        view.buttons[u"打印"_s] = browsing && in.hasRow; // printing only reads
    }
    if (!in.auditMode && in.updateRight)
        view.buttons[u"修改"_s] = writable;
    if (!in.auditMode)
        view.buttons[u"结转项"_s] = !browsing && writable;
    if (in.auditMode)
        view.buttons[u"审核"_s] = mayAudit(in);
    view.buttons[u"取消"_s] = !browsing && !in.periodReadOnly;

    QString caption = in.auditMode ? variant.auditCaption : variant.entryCaption;
    if (in.periodReadOnly)
        caption += u"（只读）"_s;
    caption += u" — < 第"_s + (in.shownPeriod == -1 ? u"全部"_s : QString::number(in.shownPeriod)) + u"期 >"_s;
    // A count of 12 reads " 12" and -1 reads "-1", the minus taking the blank's place; during
    // counting a single blank stands there.
    caption +=
        u" | 记录数："_s + (in.counting ? u" "_s : (in.records < 0 ? QString() : u" "_s) + QString::number(in.records));
    if (!in.auditMode)
        caption += u" | 状态："_s + editStateText(in.editState); // no tab: title bars here show it as a box
    view.caption = caption;
    return view;
}

} // namespace wy::feeentry
