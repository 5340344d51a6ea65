#pragma once

#include <QLabel>

class QFontMetrics;

enum TEllipsType { etNone, etEndEllips, etPathEllips };

// Text shortened to Width: with an ellipsis at the end, or in a path between its start and its
// last component (the file name), which stays whole as long as it fits.
QString EllipsText(const QFontMetrics &Metrics, const QString &Text, int Width, TEllipsType Type);

// A label that shortens a text that does not fit with an ellipsis at its end or in the middle of
// a path.
class TEllipsLabel : public QLabel
{
  Q_OBJECT

public:
  explicit TEllipsLabel(QWidget *Parent = nullptr);

  TEllipsType EllipsType() const { return FEllipsType; }
  void SetEllipsType(TEllipsType Value);
  // The text as drawn at the current width.
  QString DisplayedText() const;

protected:
  void paintEvent(QPaintEvent *Event) override;

private:
  TEllipsType FEllipsType = etNone;
};

// A hyperlink label that swaps alignment, colour, font and layout while the pointer is over it.
class TVXAURLLabel : public QLabel
{
  Q_OBJECT

public:
  explicit TVXAURLLabel(QWidget *Parent = nullptr);

  Qt::Alignment HoverAlignment = Qt::AlignLeft;
  QColor HoverColor;
  QFont HoverFont;
  Qt::Alignment HoverLayout = Qt::AlignTop;
  bool Hovering() const { return FHovering; }

signals:
  void MouseEnter();
  void MouseLeave();

protected:
  void enterEvent(QEnterEvent *Event) override;
  void leaveEvent(QEvent *Event) override;

private:
  bool FHovering = false;
  Qt::Alignment FNormalAlignment;
  QPalette FNormalPalette;
  QFont FNormalFont;
};
