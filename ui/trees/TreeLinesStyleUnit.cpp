/*
 * Draws dotted connecting lines in the branch area of a tree view and leaves the rest to the base
 * style. ApplyTreeLines installs the style on a tree when first needed and later just switches its
 * flag.
 */
#include "ui/trees/TreeLinesStyleUnit.h"

#include <QPainter>
#include <QStyleOption>
#include <QTreeView>

TTreeLinesStyle::TTreeLinesStyle() = default;

void TTreeLinesStyle::drawPrimitive(PrimitiveElement Element, const QStyleOption *Option, QPainter *Painter,
                                    const QWidget *Widget) const
{
  if (Element == PE_IndicatorBranch && FShowLines) {
    const QRect area = Option->rect;
    // The lines meet at the middle of the cell: one 20 wide starting at 0 has its vertical line at
    // 10.
    const int midX = area.left() + area.width() / 2;
    const int midY = area.top() + area.height() / 2;
    Painter->save();
    QPen pen(Option->palette.color(QPalette::Dark));
    pen.setStyle(Qt::DotLine);
    Painter->setPen(pen);
    // The node's own column: down from the row above, then across to the node.
    if (Option->state & State_Item) {
      Painter->drawLine(midX, area.top(), midX, midY);
      Painter->drawLine(midX, midY, area.right(), midY);
    }
    // A sibling further down: the line goes on to the row below.
    if (Option->state & State_Sibling)
      Painter->drawLine(midX, (Option->state & State_Item) ? midY : area.top(), midX, area.bottom());
    Painter->restore();
  }
  // Runs after the lines, so the open/closed marker is painted over them.
  QProxyStyle::drawPrimitive(Element, Option, Painter, Widget);
}

void TTreeLinesStyle::ApplyTreeLines(QTreeView *Tree, bool On)
{
  auto *style = qobject_cast<TTreeLinesStyle *>(Tree->style());
  if (!style) {
    // Lines that were never on need no style, so the tree keeps its own.
    if (!On)
      return;
    style = new TTreeLinesStyle;
    // setStyle does not take ownership; the parent makes the tree delete the style.
    style->setParent(Tree);
    Tree->setStyle(style);
  }
  if (style->ShowLines() == On)
    return;
  style->SetShowLines(On);
  Tree->viewport()->update();
}
