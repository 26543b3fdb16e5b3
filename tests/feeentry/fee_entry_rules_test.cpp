// The window's rules that need no window: its edit state and caption, the
// value editor's moves and the auxiliary charge.
#include "feeentry/auxiliary_charge.h"
#include "feeentry/fee_edit_state.h"
#include "feeentry/item_moves.h"
#include "platform/text/currency.h"

#include <gtest/gtest.h>

#include <functional>

namespace wy::feeentry {
namespace {

using namespace Qt::StringLiterals;

// One set of inputs for an editable row is copied and changed a step at a time, so a difference in
// the view comes from the changed member.
TEST(FeeEditState, LocksButtonsAndCaptionFollowTheRowAndTheMode)
{
    EditInputs editing;
    editing.updateRight = true;
    editing.editState = EditState::Editing;
    editing.shownPeriod = 202405;
    editing.records = 120;
    editing.hasRow = true;
    EditView view = editView(householderVariant(), editing);
    EXPECT_TRUE(view.editable);
    EXPECT_TRUE(view.buttons[u"修改"_s] && view.buttons[u"结转项"_s] && view.buttons[u"取消"_s]);
    // A button that the view does not have also reads as false through the subscript. Where a
    // button must be absent and not merely disabled, the test asks contains() instead.
    EXPECT_FALSE(view.buttons[u"期间"_s] || view.buttons[u"打印"_s] || view.buttons[u"重新计算"_s]);
    EXPECT_EQ(view.caption, "费用数据管理 — < 第202405期 > | 记录数： 120 | 状态：修改");

    EditInputs paid = editing;
    paid.paid = true;
    view = editView(householderVariant(), paid);
    EXPECT_FALSE(view.editable);
    EXPECT_TRUE(view.updateButton && view.buttons[u"修改"_s]) << "the row is locked, not the window";
    EXPECT_TRUE(editView(buildingVariant(), paid).editable) << "a building's paid flag locks nothing";
    EXPECT_FALSE(view.buttons.contains(u"审核"_s));

    EditInputs browsingAll;
    // A shown period of -1 means all periods; the caption then writes 全部 where the number would
    // stand.
    browsingAll.shownPeriod = -1;
    browsingAll.periodReadOnly = true;
    view = editView(buildingVariant(), browsingAll);
    EXPECT_EQ(view.caption, "分摊费用数据管理（只读） — < 第全部期 > | 记录数： 0 | 状态：浏览");
    EXPECT_FALSE(view.updateButton);
    EXPECT_FALSE(view.buttons.contains(u"打印"_s)) << "the twin has no print button";
}

TEST(FeeEditState, AuditingNeedsTheSetRightWhilePrintingOnlyReads)
{
    EditInputs audit;
    audit.auditMode = true;
    audit.hasRow = true;
    audit.shownPeriod = 202405;
    audit.records = 3;
    // Auditing needs both the right and a period that is open for writing, so taking away either
    // one disables the button. mayAudit() must agree with the button in each case.
    const struct {
        bool right;
        bool readOnly;
        bool auditEnabled;
    } cases[] = {{true, false, true}, {false, false, false}, {true, true, false}};
    for (const auto& c : cases) {
        audit.updateRight = c.right;
        audit.periodReadOnly = c.readOnly;
        const EditView view = editView(householderVariant(), audit);
        EXPECT_EQ(view.buttons[u"审核"_s], c.auditEnabled);
        EXPECT_EQ(mayAudit(audit), c.auditEnabled);
        EXPECT_TRUE(view.buttons[u"打印"_s]) << "a view-only operator prints too";
        EXPECT_FALSE(view.buttons.contains(u"修改"_s));
    }
    // The inputs still hold the last case of the loop, with the right but a read-only period,
    // which is why the caption carries the read-only mark.
    EXPECT_TRUE(
        editView(buildingVariant(), audit).caption.startsWith(u"费用数据审核（只读） — < 第202405期 > | 记录数： 3"_s));
}

// A locked value says why and what unlocks it; the first reason that holds is
// the one said, and an editable row's value that is not carried says nothing.
TEST(FeeEditState, ALockedValueSaysWhyAndWhatUnlocksIt)
{
    EditInputs editable;
    editable.updateRight = true;
    editable.editState = EditState::Editing;
    editable.shownPeriod = 202405;
    editable.hasRow = true;
    // Several cases break more than one condition to fix the order of the reasons. With
    // carryLocked set, a row that is being browsed or is paid must name that state and not the
    // carried item, since pressing 结转项 would not unlock it.
    const struct {
        const char* name;
        std::function<void(EditInputs&)> change;
        bool carryLocked;
        const char* said; // a part of what the status bar says; "" for nothing
    } cases[] = {
        {"editable", [](EditInputs&) {}, false, ""},
        {"carried forward", [](EditInputs&) {}, true,
         "“上月水表”是结转项，不能直接修改；修改请先按下工具栏的“结转项”按钮。"},
        {"browsing", [](EditInputs& in) { in.editState = EditState::Browsing; }, true,
         "按小键盘[＋]或点击“修改[＋]”进入修改状态"},
        {"paid", [](EditInputs& in) { in.paid = true; }, true, "已缴费"},
        {"audited", [](EditInputs& in) { in.audited = true; }, false, "取消审核"},
        {"earlier period",
         [](EditInputs& in) { in.editState = EditState::Browsing, in.periodReadOnly = true, in.shownPeriod = 202404; },
         false, "第202404期不是本期，只能查看；修改请用“期间”选择本期。"},
        {"all periods",
         [](EditInputs& in) { in.editState = EditState::Browsing, in.periodReadOnly = true, in.shownPeriod = -1; },
         false, "列出的是全部期间"},
        {"view right only", [](EditInputs& in) { in.editState = EditState::Browsing, in.updateRight = false; }, false,
         "查看"},
        {"audit mode", [](EditInputs& in) { in.editState = EditState::Browsing, in.auditMode = true; }, false,
         "用户数据录入"},
        {"no row", [](EditInputs& in) { in.hasRow = false; }, false, "没有当前记录"},
    };
    for (const auto& c : cases) {
        // Each case changes a fresh copy, so no reason leaks into the next one.
        EditInputs in = editable;
        c.change(in);
        const QString said = valueLockText(householderVariant(), in, u"上月水表"_s, c.carryLocked);
        // Emptiness is compared separately because contains() is true for an empty text and would
        // let an unexpected message through.
        EXPECT_EQ(said.isEmpty(), *c.said == 0) << c.name << ": " << qPrintable(said);
        EXPECT_TRUE(said.contains(QString::fromUtf8(c.said))) << c.name << ": " << qPrintable(said);
    }
    EditInputs paid = editable;
    paid.paid = true;
    EXPECT_EQ(valueLockText(buildingVariant(), paid, u"楼道灯"_s, false), QString())
        << "a building's paid flag locks nothing";
}

TEST(ItemMoves, EnterPassesLockedCarriedItemsAndEndsOnTheSaveButton)
{
    // Items 0 and 2 are carried forward and locked until the sixth-sense of the toolbar's 结转项
    // button, passed as unlocked, releases them.
    const std::vector<bool> carried = {true, false, true, false};
    const struct {
        int from;
        MoveKey key;
        bool unlocked;
        bool save;
        int item;
        bool toSave;
    } cases[] = {
        {1, MoveKey::Enter, false, true, 3, false},  // passes the carried item 2
        {1, MoveKey::Enter, true, true, 2, false},   // 结转项 down
        {3, MoveKey::Enter, false, true, -1, true},  // last item: the save button
        {3, MoveKey::Enter, false, false, 1, false}, // no save: back to the first, past carried item 0
        {3, MoveKey::Down, false, true, 3, false},   // Down stays on the last item
        {2, MoveKey::Up, false, true, 1, false},     // Up passes nothing
        {0, MoveKey::Up, false, true, 0, false},
    };
    // Enter from item 3 without a save button wraps round to item 0, finds it carried and stops at
    // item 1. With a save button the walk leaves the items instead: the item is -1 and saveButton
    // is set.
    for (const auto& c : cases) {
        const MoveTarget target = nextItem(carried, c.from, c.key, c.unlocked, c.save);
        EXPECT_EQ(target.item, c.item) << c.from;
        EXPECT_EQ(target.saveButton, c.toSave) << c.from;
    }
    // With nothing to stop at, the search has to give up after one round and stay on item 1. An
    // empty list has no item to stay on and gives -1.
    EXPECT_EQ(nextItem({true, true}, 1, MoveKey::Enter, false, false).item, 1) << "every item locked: the walk ends";
    EXPECT_EQ(nextItem({}, 0, MoveKey::Enter, false, false).item, -1);
}

TEST(AuxiliaryCharge, TheAmountAddsToTheItemsValueNotToItsShownText)
{
    // The sum is taken from the stored money value, 100 + 25.5 = 125.5. Reading the shown text
    // back would bring the currency sign into the number.
    const text::Value stored(text::Currency::fromInteger(100)); // shown as "￥100.00"
    QString refusal;
    const auto charged = itemWithCharge(stored, u"25.5"_s, refusal);
    ASSERT_TRUE(charged);
    EXPECT_EQ(charged->text, "125.5");
    EXPECT_EQ(itemWithCharge(stored, u"-30"_s, refusal)->text, "70");
    // An empty amount and a refused one both return no value. The refusal text tells them apart:
    // it stays empty when there was simply nothing to add.
    EXPECT_FALSE(itemWithCharge(stored, u""_s, refusal)) << "an empty amount changes nothing";
    EXPECT_EQ(refusal, QString());
    // A Null item counts as zero, so the charge itself becomes the value.
    EXPECT_EQ(itemWithCharge(text::Value(), u"8"_s, refusal)->text, "8");
    // A sum past the money range is refused, never wrapped round.
    const text::Value most(text::Currency::fromTicks(INT64_MAX));
    // The stored value has the highest tick count a signed 64-bit integer can hold, so even an
    // amount of 0.0001 goes past it.
    EXPECT_FALSE(itemWithCharge(most, u"0.0001"_s, refusal));
    EXPECT_TRUE(refusal.startsWith(u"数值溢出"_s)) << refusal.toStdString();

    // The charge is added as two lines, its name and then its amount. A line break goes in front
    // when the old remark does not end in one, so 旧 and 旧 with a trailing break give the same
    // layout, without a blank line. An empty amount still writes the second line.
    EXPECT_EQ(remarkWithCharge({}, u"停车费"_s, u"25.5"_s), "停车费\r\n  = 25.5元");
    EXPECT_EQ(remarkWithCharge(u"旧"_s, u"维修"_s, {}), "旧\r\n维修\r\n  = 元");
    EXPECT_EQ(remarkWithCharge(u"旧\r\n"_s, u"a"_s, u"1"_s), "旧\r\na\r\n  = 1元");
}

} // namespace
} // namespace wy::feeentry
