/*
 * Holds one householder's values in text boxes and keeps three drop-down lists in step with three
 * hidden code boxes. prepare() has to run first: it binds the boxes, fills the area and type lists
 * and stores the connection that fillBuildings() queries later. A choice, whether made by the
 * operator, by the number rule or by showRow(), goes through chosen(), which writes the item's
 * code into its hidden box and, for an area, reloads the buildings. fields() then reads the boxes
 * alone, so the lists matter to a save only through those codes.
 */
#include "householders/windows/householder_panel.h"

#include "householders/householder_pick_query.h"
#include "lists/area_building_items.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/row_pass.h"
#include "platform/text/dates.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/fonts.h"
#include "platform/ui/twips.h"
#include "widgets/bound_fields.h"
#include "widgets/control_properties.h"
#include "widgets/entry_text.h"
#include "widgets/focus_colours.h"
#include "widgets/key_filter.h"
#include "widgets/list_popup.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace wy::householders {

namespace {

// One text box's data field, the column it is bound to, and the caption of its label.
struct BoxSpec {
    const char16_t* column;
    const char16_t* caption; // empty: a hidden code box
};

// The order must follow PanelBox, because the constructor reads Boxes[i] for box i. The entry for
// BoxCancelledOrMaker suits the register; the constructor replaces its column and caption for
// PanelKind::Entry.
const BoxSpec Boxes[BoxCount] = {
    {u"用户编号", u"用户编号："},
    {u"用户名称", u"用户名称："},
    {u"通讯地址", u"通讯地址："},
    {u"区号", u""},
    {u"楼号", u""},
    {u"联系电话", u"联系电话："},
    {u"FHouseTypeNo", u""},
    {u"房型", u"房型："},
    {u"概况", u"概况："},
    {u"备注", u"备注："},
    {u"立户日期", u"立户日期："},
    {u"注销日期", u"注销："},
    {u"楼层", u"楼层："},
    {u"建筑面积", u"建筑面积："},
    {u"单元", u"单元："},
};

// Code widths in PanelList order. Items are built and their codes cut off again with the same
// width, so a change here has to serve both directions.
constexpr int ListCodeWidth[ListCount] = {4, 4, 2};
// The hidden box that receives each list's code, in PanelList order.
constexpr int ListBox[ListCount] = {BoxArea, BoxBuilding, BoxType};
const char16_t* const ListCaption[ListCount] = {u"区域：", u"楼座：", u"用户类型："};

// Twips: at 96 dpi, with 15 twips to a pixel, 315 makes 21 pixels.
constexpr int BoxHeight = 315;

// Names the same boxes as ListBox; a new code list needs its box in both places.
bool hiddenBox(int index)
{
    return index == BoxArea || index == BoxBuilding || index == BoxType;
}

} // namespace

// With width 4, code "3" gives "3   |name" and "12345" gives "1234|name". The cut comes before the
// padding because leftJustified() alone would leave a longer code whole and push the bar out of
// its place.
QString codeListItem(const QString& code, const QString& name, int width)
{
    return code.left(width).leftJustified(width, u' ') + u'|' + name;
}

HouseholderPanel::HouseholderPanel(PanelKind kind, QWidget* parent) : QFrame(parent), kind_(kind)
{
    for (int i = 0; i < BoxCount; ++i) {
        auto* box = widgets::newTextBox(this);
        box->setObjectName(u"txtField%1"_s.arg(i));
        widgets::setDataField(box, QString::fromUtf16(Boxes[i].column));
        widgets::installKeyFilter(box);
        widgets::installFocusColours(box);
        boxes_[i] = box;
        labels_[i] = new QLabel(QString::fromUtf16(Boxes[i].caption), this);
        // NoFocus does more than keep the keyboard out: setFieldsLocked() takes it as the sign of
        // a box that must stay read-only when the others are unlocked.
        if (hiddenBox(i)) {
            box->hide();
            box->setReadOnly(true);
            box->setFocusPolicy(Qt::NoFocus);
            labels_[i]->hide();
        }
    }
    widgets::setTag(boxes_[BoxBuilding], u"10"_s);
    boxes_[BoxNumber]->setFont(ui::songTi(10.5, true));
    for (int i : {BoxFloor, BoxFloorArea, BoxUnit})
        boxes_[i]->setAlignment(Qt::AlignRight);
    boxes_[BoxOpened]->setReadOnly(true);
    // In the entry dialog this box shows the maker instead of the cancelling date, so its column,
    // caption and locking change together, and fields() leaves the box out.
    if (kind_ == PanelKind::Entry) {
        widgets::setTag(boxes_[BoxAddress], u"10"_s);
        widgets::setDataField(boxes_[BoxCancelledOrMaker], u"制单人"_s);
        labels_[BoxCancelledOrMaker]->setText(u"制单："_s);
        boxes_[BoxCancelledOrMaker]->setReadOnly(true);
        boxes_[BoxCancelledOrMaker]->setFocusPolicy(Qt::NoFocus);
    } else {
        QPalette red = boxes_[BoxCancelledOrMaker]->palette();
        red.setColor(QPalette::Text, Qt::red);
        boxes_[BoxCancelledOrMaker]->setPalette(red);
    }

    for (int i = 0; i < ListCount; ++i) {
        auto* list = new QComboBox(this);
        list->setObjectName(u"CboField%1"_s.arg(i));
        list->installEventFilter(this);
        widgets::startListAtChosenItem(list);
        // activated comes from the operator's choice only, not from setCurrentIndex(). Code that
        // selects an item itself therefore has to call chosen() as well, or the hidden box keeps
        // the old code.
        connect(list, &QComboBox::activated, this, [this, i](int index) { chosen(i, index); });
        lists_[i] = list;
        listLabels_[i] = new QLabel(QString::fromUtf16(ListCaption[i]), this);
    }
}

QString HouseholderPanel::text(int index) const
{
    return boxes_[index]->text();
}

void HouseholderPanel::setText(int index, const QString& text)
{
    boxes_[index]->setText(text);
}

void HouseholderPanel::place(int index, QWidget* parent, int left, int top, int labelWidth, int boxWidth)
{
    // Index 101, for example, is lists_[1], the building list; anything below 100 is a text box.
    QWidget* control = index >= 100 ? static_cast<QWidget*>(lists_[index - 100]) : boxes_[index];
    QLabel* caption = index >= 100 ? listLabels_[index - 100] : labels_[index];
    caption->setParent(parent);
    control->setParent(parent);
    caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ui::placeTwips(caption, left, top, labelWidth, BoxHeight);
    ui::placeTwips(control, left + labelWidth, top, boxWidth, BoxHeight);
    // setParent() hides a widget, so both have to be shown again after the move.
    caption->show();
    control->show();
}

QString HouseholderPanel::prepare(db::Connection& connection)
{
    // Kept as a bare pointer, because each later area choice queries through it; the connection
    // must outlive the panel's use.
    connection_ = &connection;
    std::vector<QWidget*> bound(boxes_.begin(), boxes_.end());
    // The boxes take only the fields' types and sizes: no row need be read.
    if (const QString failure = widgets::InitBoundFields(u"SELECT * FROM 用户 WHERE 1=0", connection, bound, false);
        !failure.isEmpty())
        return failure;
    // Set after the binding, so that this limit is the last one applied to the unit box.
    widgets::setMaxLength(boxes_[BoxUnit], 2);

    std::vector<lists::CodeItem> areas;
    if (const db::DbError error = lists::readAreaItems(connection, areas); error.isError())
        return u"打开区域表失败！\r\n"_s + error.description;
    lists_[ListArea]->clear();
    // Starts at 1 because item 0 stands for all areas, which is no area a householder can belong
    // to.
    for (size_t i = 1; i < areas.size(); ++i)
        lists_[ListArea]->addItem(codeListItem(areas[i].code, areas[i].name, ListCodeWidth[ListArea]));
    lists_[ListArea]->setCurrentIndex(-1);
    lists_[ListBuilding]->setCurrentIndex(-1);

    db::Recordset types;
    if (const db::DbError error = types.open(u"SELECT FHouseTypeNo,FHouseType FROM MMHouseType ORDER BY FHouseTypeNo",
                                             connection, db::CursorType::ForwardOnly, db::LockType::ReadOnly);
        error.isError())
        return u"打开用户类型表失败！\r\n"_s + error.description;
    lists_[ListType]->clear();
    for (; !types.eof(); db::nextRow(types)) // Null shows as empty text
        lists_[ListType]->addItem(
            codeListItem(types.value(0).toText(), types.value(1).toText(), ListCodeWidth[ListType]));
    lists_[ListType]->setCurrentIndex(-1);
    return {};
}

// Null, a closed recordset and one standing before the first or after the last row all count as
// having no row.
void HouseholderPanel::showRow(const db::Recordset* row)
{
    if (row && row->isOpen() && !row->bof() && !row->eof()) {
        widgets::FillBoundFields(*row, std::vector<QWidget*>(boxes_.begin(), boxes_.end()), false);
    } else {
        for (QLineEdit* box : boxes_)
            box->clear();
    }
    // The lists follow the codes the row holds; an unknown code leaves its list without a choice.
    for (int list = 0; list < ListCount; ++list) {
        // The area comes first: its chosen() reloads the building list, so the next round looks
        // for the building's code among the buildings of that area.
        const QString code = boxes_[ListBox[list]]->text();
        const int item = [&] {
            for (int i = 0; i < lists_[list]->count(); ++i)
                if (lists_[list]->itemText(i).left(ListCodeWidth[list]).trimmed() == code)
                    return i;
            return -1;
        }();
        lists_[list]->setCurrentIndex(item);
        if (item >= 0)
            chosen(list, item);
    }
    // Comes last, because filling the boxes and running chosen() write texts that are not the
    // operator's changes.
    clearDataChanged();
}

void HouseholderPanel::clearFields()
{
    for (QLineEdit* box : boxes_)
        box->clear();
    for (QComboBox* list : lists_)
        list->setCurrentIndex(-1);
}

void HouseholderPanel::setFieldsLocked(bool locked)
{
    for (int i = 0; i < BoxCount; ++i) {
        // Boxes marked NoFocus are passed over, so unlocking the panel does not open the code
        // boxes or the maker.
        if (boxes_[i]->focusPolicy() != Qt::NoFocus)
            boxes_[i]->setReadOnly(locked);
    }
    for (QComboBox* list : lists_)
        list->setEnabled(!locked);
    clearDataChanged();
}

void HouseholderPanel::clearDataChanged()
{
    for (QLineEdit* box : boxes_)
        widgets::setDataChanged(box, false);
}

// Writes back only a text that really changes, since setText() moves the cursor and drops the undo
// history.
void HouseholderPanel::trimAll()
{
    for (QLineEdit* box : boxes_)
        if (box->text() != box->text().trimmed())
            box->setText(box->text().trimmed());
}

HouseholderFields HouseholderPanel::fields() const
{
    HouseholderFields f;
    f.number = text(BoxNumber);
    f.name = text(BoxName);
    f.address = text(BoxAddress);
    f.phone = text(BoxPhone);
    f.area = text(BoxArea);
    f.building = text(BoxBuilding);
    f.typeNo = text(BoxType);
    f.layout = text(BoxLayout);
    f.overview = text(BoxOverview);
    f.remark = text(BoxRemark);
    f.opened = text(BoxOpened);
    // In the entry dialog the box holds the maker's name, which must not be taken for a cancelling
    // date.
    if (kind_ == PanelKind::Register)
        f.cancelled = text(BoxCancelledOrMaker);
    f.floor = text(BoxFloor);
    f.unit = text(BoxUnit);
    f.floorArea = text(BoxFloorArea);
    return f;
}

void HouseholderPanel::chooseByCode(int list, const QString& code)
{
    for (int i = 0; i < lists_[list]->count(); ++i)
        if (lists_[list]->itemText(i).left(ListCodeWidth[list]).trimmed() == code) {
            lists_[list]->setCurrentIndex(i);
            chosen(list, i);
            return;
        }
    // An unknown code also empties the hidden box, and for the area list it reloads the buildings
    // for an empty area code.
    lists_[list]->setCurrentIndex(-1);
    chosen(list, -1);
}

// A choice writes the item's code into the list's hidden box; no choice
// empties it, so that what is saved is what the lists show.
void HouseholderPanel::chosen(int list, int index)
{
    // The item's text is the only place its code is kept: "3   |name" is cut to four characters
    // and trimmed to "3".
    const QString code = index < 0 ? QString() : lists_[list]->itemText(index).left(ListCodeWidth[list]).trimmed();
    boxes_[ListBox[list]]->setText(code);
    // The area box is already written here, as fillBuildings() reads the code from it.
    if (list == ListArea)
        fillBuildings();
}

// The buildings of the chosen area; the building of the same number stays chosen.
void HouseholderPanel::fillBuildings()
{
    std::vector<lists::CodeItem> buildings;
    // When the query fails, the previous items and the chosen building stay as they were.
    if (const db::DbError error = lists::readBuildingItems(*connection_, text(BoxArea), buildings); error.isError()) {
        ui::msgBox(u"打开楼座表失败！\r\n"_s + error.description, ui::MsgButtons::OK, ui::MsgIcon::Critical,
                   window()->windowTitle());
        return;
    }
    // Remembered before the box is emptied. If building 12 is chosen and the new area has a 12
    // too, it is chosen again below; otherwise the box stays empty and no building of another area
    // is saved.
    const QString chosenBuilding = text(BoxBuilding);
    setText(BoxBuilding, {});
    QComboBox* list = lists_[ListBuilding];
    list->clear();
    for (size_t i = 1; i < buildings.size(); ++i)
        list->addItem(codeListItem(buildings[i].code, buildings[i].name, ListCodeWidth[ListBuilding]));
    list->setCurrentIndex(-1);
    for (int i = 0; i < list->count(); ++i)
        if (list->itemText(i).left(ListCodeWidth[ListBuilding]).trimmed() == chosenBuilding) {
            list->setCurrentIndex(i);
            // Goes no deeper than this, since chosen() calls fillBuildings() for the area list
            // only.
            chosen(ListBuilding, i);
            break;
        }
}

void HouseholderPanel::applyNoRule()
{
    // The qualified name is needed because this member hides the free function it calls. A part
    // the rule does not yield leaves its box or list untouched.
    const NoRuleResult result = householders::applyNoRule(rule_, text(BoxNumber));
    // The area goes before the building, whose code is searched for in the list that the area
    // choice has just loaded.
    if (result.area)
        chooseByCode(ListArea, *result.area);
    if (result.building)
        chooseByCode(ListBuilding, *result.building);
    if (result.unit)
        setText(BoxUnit, *result.unit);
    if (result.floor)
        setText(BoxFloor, *result.floor);
    if (result.address)
        setText(BoxAddress, *result.address);
}

bool HouseholderPanel::checkDateBox(int index)
{
    return checkDateText(boxes_[index]);
}

bool checkDateText(QLineEdit* box)
{
    // A text of blanks alone counts as empty and passes, with the blanks left in the box.
    const QString typed = box->text().trimmed();
    if (typed.isEmpty())
        return true;
    if (const auto date = text::parseDateText(typed)) {
        // Any time of day is dropped: 5 March 2024 becomes "2024-03-05".
        box->setText(date->date().toString(u"yyyy-MM-dd"_s));
        return true;
    }
    ui::msgBox(u"输入单据日期无效。"_s, ui::MsgButtons::OK, ui::MsgIcon::Information);
    box->clear();
    return false;
}

bool HouseholderPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        for (int list = 0; list < ListCount; ++list)
            if (watched == lists_[list] && (key == Qt::Key_Backspace || key == Qt::Key_Delete)) {
                // A locked list keeps its choice, yet the key is still swallowed below.
                if (lists_[list]->isEnabled()) {
                    lists_[list]->setCurrentIndex(-1);
                    chosen(list, -1);
                }
                return true;
            }
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace wy::householders
