#pragma once

#include <QProxyStyle>

class QTreeView;

// The dotted lines that join a tree's nodes to their parents and siblings ("Show Tree Lines").
// The desktop styles draw only the open/closed markers; this style draws the lines under them.
class TTreeLinesStyle : public QProxyStyle
{
  Q_OBJECT

public:
  TTreeLinesStyle();
  void SetShowLines(bool On) { FShowLines = On; }
  bool ShowLines() const { return FShowLines; }
  void drawPrimitive(PrimitiveElement Element, const QStyleOption *Option, QPainter *Painter,
                     const QWidget *Widget = nullptr) const override;

  // The tree's lines on or off, giving it the style first when it has none of this kind.
  static void ApplyTreeLines(QTreeView *Tree, bool On);

private:
  bool FShowLines = false;
};
