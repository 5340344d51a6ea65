#pragma once

#include "browser/filters/FilterFrameUnit.h"

#include <QList>

class QAction;
class QToolBar;

// The filter panel of the artist browser: the browsers' filter panel with a tool bar of artist
// conditions (pictures, biographies) whose state is kept in the settings.
class TArtistFilterFrame : public TFilterFrame
{
  Q_OBJECT

public:
  explicit TArtistFilterFrame(QWidget *Parent = nullptr);

  TSqlCondition GetFilterSQL() const override { return GetFilterSQL(false); }
  // SkipPictureCondition leaves the picture pair out.
  TSqlCondition GetFilterSQL(bool SkipPictureCondition) const;
  void SaveFilter(const QString &FileName) override;
  void RestoreFilter();

  QAction *PicturesAction() const { return FItems[0]; }
  QAction *NoPicturesAction() const { return FItems[1]; }
  QAction *BiographyAction() const { return FItems[2]; }
  QAction *NoBiographyAction() const { return FItems[3]; }
  // "1"/"0" lines joined with CR LF: Pictures, No Pictures, biography, no biography.
  QString ConditionStates() const;
  void SetConditionStates(const QString &Lines);

private:
  QToolBar *FToolbar;
  QList<QAction *> FItems;
};
