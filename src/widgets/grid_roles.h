#pragma once
// What the grid models tell the grid view beyond Qt's roles, through
// headerData: a column's width or a row's height in twips (-1 for the view's
// default, 0 hides it).
#include <Qt>

namespace wy::widgets {

enum GridRole {
    SizeTwipsRole = Qt::UserRole + 100,
};

} // namespace wy::widgets
