#pragma once
// The checks and conversions of the options dialog, apart from its controls.
#include "platform/db/ado_types.h"
#include "platform/text/value.h"
#include <QString>
#include <optional>

namespace wy::mainwindow {

// The text boxes of the options dialog by index, as their codes number them.
enum OptionsBox {
    BoxDecimalSJ = 0,
    BoxDecimalZNJ = 1,
    BoxDecimalQty = 2,
    BoxDecimalJE = 4,
    BoxCorpName = 5,
    BoxCurrencyFormat = 6,
    BoxLateFeeRule = 7,
    BoxLateFeeRate = 8,
    BoxJFBeginDay = 9,
    BoxJFEndDay = 10,
    BoxSFOption = 11,
    BoxRefreshInterval = 12,
    BoxPrintInfo = 13,
    BoxNoRule = 14,
};

struct FieldRefusal {
    QString message;
    QString resetText; // what the box shows after the refusal
};

// The name of a box as its label shows it ("实缴金额", "刷新网格时间(ms)").
QString optionsFieldName(int box);

// The check of a changed box, on its trimmed text.
std::optional<FieldRefusal> checkOptionsField(int box, const QString& text);

// The check before saving, of every box: whether the settings column can hold
// the box's value. Returns the message naming the box, or nothing.
std::optional<QString> checkOptionsColumnRange(int box, wy::db::AdoType type, const QString& text);

// The tab to show for the text of slot 3: 1 or 2, anything else gives 1.
int optionsTab(const QString& slot3);

// The value a box's text stores in a settings column of the given type.
wy::text::Value optionsColumnValue(wy::db::AdoType type, const QString& text);

} // namespace wy::mainwindow
