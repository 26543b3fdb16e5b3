#pragma once
// A page of one line of text: what the print-system tests send to a queue.
#include "platform/print/page_model.h"

namespace wy::print::testing {

inline PageModel onePage()
{
    using namespace Qt::StringLiterals;
    PageModel model{11906, 16838, {}};
    Page page;
    page.items.push_back(DrawnItem::textAt(1440, 1440, u"收据"_s, {u"宋体"_s, 12}));
    model.pages.push_back(page);
    return model;
}

} // namespace wy::print::testing
