#pragma once
// What tells the two fee entry windows apart: the per-householder window
// over the view 交费 and its per-building twin over 分摊费用. Everything else
// (grids, editors, commands, statements) is one window logic that reads
// this description.
#include "platform/db/sql.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace wy::feeentry {

struct HeaderBox {
    QString column; // the view's column the box shows
    QString label;
    int labelLeft; // twips, in the header panel
    int left;
    int top;
    int width;
    bool locked;
    int maxBytes; // GBK bytes an operator may type; 0: no limit
};

// How the list lays out one of the view's columns; the first rule naming
// the column applies.
struct ColumnRule {
    QStringList names;
    QString caption;     // empty: the column's own name
    int widthTwips = -1; // -1: the grid's default; 0: no room
    int alignment = 0;   // Qt alignment; 0: by the column's type
    QString format;      // "$" stands for the money format FCurrencyFormat
    bool hidden = false;
};

struct SortChoice {
    QString text;
    QString key;
    db::Sql order; // ORDER BY list
};

struct FeeEntryVariant {
    QString windowName; // as registered
    QString view;       // the fee view listed
    QString table;      // the fee table under it
    QString itemTable;  // its fee items
    // Items of the item table shown by this window ("" for every item,
    // " AND 分摊项目=0" to leave the apportioned ones to the hidden list).
    QString itemCondition;
    QStringList keyColumns;  // the view's columns that name one row besides 期间
    QString paidColumn;      // the view's paid flag ('Y' = paid)
    bool paidLocksRow;       // a paid row takes no input
    QString setRight;        // the right to change rows
    QString seeRight;        // the right to look at them
    QString refusedFunction; // named in the refusal of both rights
    QString updateCaption;   // the caption at start with the update right
    QString viewCaption;     // with the view right only
    QString entryCaption;    // the status caption of entry mode
    QString auditCaption;    // of audit mode
    QString errorTitle;      // the title of the window's failure boxes
    QString openFailure;     // the step text of a failed query
    QString readFailure;     // the step text of a failed row display
    QString columnsTitle;    // the title of a failed column layout
    db::Sql defaultOrder;
    std::vector<SortChoice> sorts;
    QString nameColumn;    // filtered by the name box and the NAME menu
    QString nameBoxPrompt; // the NAME menu's input box
    QString nameBoxTitle;
    QString numberColumn; // sought by the number box
    QString notFound;     // when the number box finds nothing
    std::vector<ColumnRule> columnRules;
    std::vector<HeaderBox> headerBoxes;
    int remarkBox;                  // the index of the remark box among the header boxes
    QString helpEntry;              // the help box's lines of entry mode
    QString helpAudit;              // of audit mode
    QString itemsLabel;             // above the check boxes
    bool savesRows;                 // false: every save and single-row audit is refused
    bool chargeAddsToItem;          // an auxiliary charge adds to the FOtherHJItem input item
    bool keepsChargeInBoxes;        // the charge and amount stay in their boxes after Enter
    bool hasSeekPrintRecalc;        // the buttons 查找, 打印 and 重新计算, the unpaid toggle
    QStringList listCaptionColumns; // the current row's columns the list's caption shows, joined by "-"
};

const FeeEntryVariant& householderVariant();
const FeeEntryVariant& buildingVariant();

// The message of the twin's refused save.
QString unsupportedSaveMessage();

} // namespace wy::feeentry
