/*
 * Builds a hidden panel whose building list depends on its area list. The window must call fill
 * before the lists are used: it keeps the connection, loads the areas, then the buildings of the
 * first one. Later choices of an area reload the buildings over the same connection. Confirming
 * only emits a signal and leaves the panel showing, while cancelling hides it.
 */
#include "widgets/area_building_filter.h"

#include "lists/area_building_items.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/twips.h"
#include "widgets/tool_icons.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace wy::widgets {

using ui::placeTwips;

AreaBuildingFilter::AreaBuildingFilter(QWidget* parent) : QFrame(parent)
{
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setAutoFillBackground(true);
    placeTwips(this, 0, 0, 4200, 1920);
    auto* heading = new QLabel(u"条件设定"_s, this);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    placeTwips(heading, 120, 90, 2400, 300);
    const QString captions[] = {u"选择区域："_s, u"选择楼座："_s};
    // The second row sits 450 twips lower: labels at 510 and 960, lists at 480 and 930.
    for (int i = 0; i < 2; ++i) {
        auto* label = new QLabel(captions[i], this);
        placeTwips(label, 120, 510 + i * 450, 1080, 315);
        cbo_[i] = new QComboBox(this);
        placeTwips(cbo_[i], 1200, 480 + i * 450, 2820, 315);
    }
    // The activated signal comes from the user's choice, not from setCurrentIndex, so fill calls
    // fillBuildings itself.
    connect(cbo_[0], &QComboBox::activated, this, &AreaBuildingFilter::fillBuildings);

    confirm_ = new QPushButton(toolIcon(u"insert"_s), u"确定"_s, this);
    auto* cancel = new QPushButton(toolIcon(u"undo"_s), u"取消"_s, this);
    placeTwips(confirm_, 1680, 1410, 1095, 375);
    placeTwips(cancel, 2925, 1410, 1095, 375);
    connect(confirm_, &QPushButton::clicked, this, &AreaBuildingFilter::confirmed);
    connect(cancel, &QPushButton::clicked, this, &QWidget::hide);
    hide();
}

QString AreaBuildingFilter::fill(db::Connection& connection)
{
    // Only the address is kept, so the connection must outlive every later choice of an area.
    connection_ = &connection;
    std::vector<lists::CodeItem> areas;
    if (const db::DbError error = lists::readAreaItems(connection, areas); error.isError())
        return error.description;
    cbo_[0]->clear();
    for (const lists::CodeItem& item : areas)
        cbo_[0]->addItem(item.text());
    cbo_[0]->setCurrentIndex(0);
    fillBuildings();
    return {};
}

void AreaBuildingFilter::fillBuildings()
{
    std::vector<lists::CodeItem> buildings;
    const db::DbError error =
        lists::readBuildingItems(*connection_, lists::CodeItem::codeOf(cbo_[0]->currentText()), buildings);
    // After the box the list is still rebuilt, so the previous area's buildings do not stay beside
    // the new area.
    if (error.isError())
        ui::msgBox(u"打开楼座表失败！\r\n"_s + error.description, ui::MsgButtons::OK, ui::MsgIcon::Critical,
                   window()->windowTitle());
    cbo_[1]->clear();
    for (const lists::CodeItem& item : buildings)
        cbo_[1]->addItem(item.text());
    cbo_[1]->setCurrentIndex(0);
}

QString AreaBuildingFilter::chosenArea() const
{
    return cbo_[0]->currentText();
}

QString AreaBuildingFilter::chosenBuilding() const
{
    return cbo_[1]->currentText();
}

} // namespace wy::widgets
