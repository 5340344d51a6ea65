#pragma once

#include "browser/filters/FilterFrameUnit.h"

#include <QList>

class QToolBar;
class QToolButton;

// The filter panel of the album browser: the browsers' filter panel with a tool bar of album
// conditions (release types, album ratings, pictures and loans) whose state is kept in the settings.
class TAlbumFilterFrame : public TFilterFrame
{
  Q_OBJECT

public:
  // The release-type codes in menu order, and the rating steps (10 .. 1, then 0 for "No Rating").
  static constexpr int kReleaseTypeCount = 13;
  static constexpr int kRatingCount = 11;

  explicit TAlbumFilterFrame(QWidget *Parent = nullptr);

  TSqlCondition GetFilterSQL() const override { return GetFilterSQL(false); }
  TSqlCondition GetFilterSQL(bool SkipPictureCondition) const;
  void SaveFilter(const QString &FileName) override;
  void RestoreFilter();
  void ClearAlbumConditions();
  void DisableAlbumConditions() { setAlbumConditionsEnabled(false); }
  void EnableAlbumConditions() { setAlbumConditionsEnabled(true); }
  bool AnyRatingChecked() const;
  bool AnyReleaseTypeChecked() const;

  QList<QAction *> ReleaseTypeActions() const { return FReleaseTypes; }
  QList<QAction *> RatingActions() const { return FRatings; }
  QAction *PicturesAction() const { return FPictures; }
  QAction *NoPicturesAction() const { return FNoPictures; }
  QAction *LentOutAction() const { return FLentOut; }
  QAction *NotLentOutAction() const { return FNotLentOut; }
  QToolButton *ReleaseTypeButton() const { return FReleaseTypeButton; }
  QToolButton *RatingButton() const { return FRatingButton; }

  // The check states as the settings keep them: "1"/"0" lines joined with CR LF.
  QString ReleaseTypeAndPictureStates() const;
  QString RatingStates() const;
  void SetReleaseTypeAndPictureStates(const QString &Lines);
  void SetRatingStates(const QString &Lines);

private:
  void setAlbumConditionsEnabled(bool Enabled);
  void updateSubmenuMarks();
  void apply();

  QToolBar *FToolbar;
  QToolButton *FReleaseTypeButton;
  QToolButton *FRatingButton;
  QList<QAction *> FReleaseTypes;
  QList<QAction *> FRatings;
  QAction *FPictures;
  QAction *FNoPictures;
  QAction *FLentOut;
  QAction *FNotLentOut;
};
