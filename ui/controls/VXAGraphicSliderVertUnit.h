#pragma once

#include "ui/controls/VXAGraphicSlider.h"

// The vertical preamp and band sliders of the equalizer; Minimum is at the top.
class TVXAGraphicSliderVert : public TVXAGraphicSliderBase
{
  Q_OBJECT

public:
  explicit TVXAGraphicSliderVert(QWidget *Parent = nullptr) : TVXAGraphicSliderBase(true, Parent) {}
};
