#pragma once
// A read-only table of texts in the grid kit: a flex grid whose fixed row
// holds the headings and each other row a line of texts, one whole row
// selected at a time, each column as wide as its widest text.
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

class QWidget;

namespace wy::widgets {

class FlexGridModel;
class GridView;

// A grid over model, which it reads, made read-only.
GridView* newTextTable(FlexGridModel* model, QWidget* parent);
// Shows headings and rows (a list of texts each, in the headings' order), the
// columns numbered in rightAligned to the right.
void showTextTable(GridView& view, FlexGridModel& model, const QStringList& headings, const QList<QStringList>& rows,
                   const QSet<int>& rightAligned = {});

} // namespace wy::widgets
