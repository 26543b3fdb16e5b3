#pragma once
// Looking for drawn texts on a page of the page model.
#include "platform/print/page_model.h"

#include <QString>
#include <gtest/gtest.h>

namespace wy::billprint::testing {

using namespace Qt::StringLiterals;

// The first text item with exactly that text; nullptr when there is none.
inline const print::DrawnItem* findText(const print::Page& page, const QString& text)
{
    for (const print::DrawnItem& item : page.items)
        if (item.kind == print::DrawnItem::Kind::Text && item.text == text)
            return &item;
    return nullptr;
}

// Fails the test unless the page has the text at (x, y) in twips.
inline void expectTextAt(const print::Page& page, const QString& text, int x, int y)
{
    QString drawn;
    for (const print::DrawnItem& item : page.items) {
        if (item.kind != print::DrawnItem::Kind::Text)
            continue;
        if (item.text == text && item.x == x && item.y == y)
            return;
        drawn += u"\"%1\" (%2, %3)\n"_s.arg(item.text).arg(item.x).arg(item.y);
    }
    ADD_FAILURE() << qPrintable(text) << " not at (" << x << ", " << y << ") among\n" << qPrintable(drawn);
}

} // namespace wy::billprint::testing
