#pragma once

#include <QLabel>

// A plain label that the style manager colours with the toolbar theme's text colour.
class TVXATBXLabel : public QLabel
{
  Q_OBJECT

public:
  using QLabel::QLabel;
};
