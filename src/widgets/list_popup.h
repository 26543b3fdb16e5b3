#pragma once
// The open list of a pick-only list box starts from the item chosen. The
// toolkit gives the list's view a current item when it takes the focus, the
// first, without highlighting it: with no item chosen the open list showed
// nothing highlighted and the first Down went to the second item. Here the
// first Down or Up in a list with nothing chosen and nothing highlighted
// highlights the first item; with an item chosen the list opens on it and
// the keys move from it, as the toolkit does.
class QComboBox;

namespace wy::widgets {

void startListAtChosenItem(QComboBox* list);

} // namespace wy::widgets
