#include "feeentry/fee_edit_state.h"

namespace wy::feeentry {

using namespace Qt::StringLiterals;

bool mayAudit(const EditInputs& in)
{
    return in.auditMode && in.updateRight && in.hasRow && !in.periodReadOnly;
}

EditView editView(const FeeEntryVariant& variant, const EditInputs& in)
{
    EditView view;
    const bool browsing = in.editState == Browsing;
    const bool writable = in.hasRow && !in.periodReadOnly;
    view.editable = in.editState == Editing && !(in.paid && variant.paidLocksRow) && !in.audited;
    view.updateButton = writable;
    view.buttons[u"期间"_s] = browsing;
    view.buttons[u"排序"_s] = browsing;
    if (variant.hasSeekPrintRecalc) {
        view.buttons[u"查找"_s] = browsing;
        view.buttons[u"重新计算"_s] = false;             // it has no command of its own
        view.buttons[u"打印"_s] = browsing && in.hasRow; // printing only reads
    }
    if (!in.auditMode && in.updateRight)
        view.buttons[u"修改"_s] = (browsing || in.editState == Editing) && writable;
    if (!in.auditMode)
        view.buttons[u"结转项"_s] = in.editState == Editing && writable;
    if (in.auditMode)
        view.buttons[u"审核"_s] = mayAudit(in);
    view.buttons[u"取消"_s] = !browsing && !in.periodReadOnly;

    QString caption = in.auditMode ? variant.auditCaption : variant.entryCaption;
    if (in.periodReadOnly)
        caption += u"（只读）"_s;
    caption += u" — < 第"_s + (in.shownPeriod == -1 ? u"全部"_s : QString::number(in.shownPeriod)) + u"期 >"_s;
    caption +=
        u" | 记录数："_s + (in.counting ? u" "_s : (in.records < 0 ? QString() : u" "_s) + QString::number(in.records));
    if (!in.auditMode)
        caption += u"\t | 状态："_s + in.editState;
    view.caption = caption;
    return view;
}

} // namespace wy::feeentry
