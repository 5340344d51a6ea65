#pragma once

// A scroll through a whole list, a screenful at a time: every step repaints the viewport at once
// and then lets the event loop run (where background loads report), as a user's scroll does.

#include "bench/BenchTiming.h"

#include <QApplication>
#include <QScrollBar>
#include <QWidget>

#include <algorithm>

namespace benchscroll {

struct TScrollFigures
{
  double Slowest = 0; // ms
  double Mean = 0;    // ms
  int Paints = 0;
};

inline TScrollFigures ScrollThrough(QScrollBar *Bar, QWidget *Viewport)
{
  TScrollFigures figures;
  const int step = std::max(1, Viewport->height());
  double total = 0;
  for (int at = 0; at <= Bar->maximum(); at += step) {
    Bar->setValue(at);
    const double ms = benchtiming::TimeMs([&] { Viewport->repaint(); });
    figures.Slowest = std::max(figures.Slowest, ms);
    total += ms;
    ++figures.Paints;
    QApplication::processEvents();
  }
  figures.Mean = total / std::max(figures.Paints, 1);
  return figures;
}

} // namespace benchscroll
