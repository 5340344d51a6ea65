#pragma once

// The query builder: the scrolling rows of a query, its limiter, the search options, the error
// line and the load and save buttons, over a visual query controller.

#include "viewkit/query/QueryControllerUnit.h"

#include <QScrollArea>
#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class TVXASpinEditXP;

class TQueryBuilderFrameScollerFrame : public QScrollArea
{
  Q_OBJECT

public:
  explicit TQueryBuilderFrameScollerFrame(QWidget *Parent = nullptr);
  QWidget *RowsArea() const { return FRows; }
  // The vertical scroll bar as the rows area lays it out: shown or not, and its range (the
  // height of the rows).
  bool ScrollBarShown() const { return FShown; }
  int ScrollBarRange() const { return FRange; }
  void SetScrollBar(bool Shown, int Range);

private:
  QWidget *FRows;
  bool FShown = false;
  int FRange = 0;
};

class TQueryBuilderFrame : public QWidget
{
  Q_OBJECT

public:
  explicit TQueryBuilderFrame(QWidget *Parent = nullptr);
  ~TQueryBuilderFrame() override;

  void SetSmartPlaylistMode(bool Value);
  bool SmartPlaylistMode() const { return FSmartPlaylistMode; }
  void SetTargetFolder(const QString &Folder) { FTargetFolder = Folder; }
  void LoadQuery(const QString &FileName);
  void SaveQuery(const QString &FileName);
  QString GetWhereClause() const;
  QString GetSubtrackWhereClause() const;
  QString GetQueryText() const;
  TQueryLimiter GetLimiter() const;
  void SetOnValidate(std::function<void(const QString &)> Handler) { FOnValidate = std::move(Handler); }
  void SetOnSaved(std::function<void()> Handler) { FOnSaved = std::move(Handler); }
  bool Saved() const { return FSaved; }
  // Save As: asks for a description and writes the template; false when the user cancelled.
  bool SaveAs();
  void LoadWithDialog();

  TQueryController &Controller() const { return *FController; }
  TQueryBuilderFrameScollerFrame *ScrollerFrame() const { return FScroller; }
  QCheckBox *LimitToCheckBox() const { return FLimitTo; }
  TVXASpinEditXP *LimitSpinEdit() const { return FLimitValue; }
  QComboBox *LimitOperatorComboBox() const { return FLimitOperator; }
  QComboBox *LimiterSelectedByComboBox() const { return FSelectedBy; }
  QCheckBox *SearchInSubtracksCheckBox() const { return FSubtracks; }
  QLabel *QueryErrorLabel() const { return FErrorLabel; }
  QAction *SaveAsAction() const { return FSaveAsAction; }
  QWidget *LimiterPanel() const { return FLimiterPanel; }

private:
  void showQueryError(const QString &Message);
  void updateRowsArea();

  std::unique_ptr<TQueryController> FController;
  bool FSmartPlaylistMode = false;
  QString FTargetFolder;
  bool FSaved = false;
  // A limiter kind the controls cannot show, kept until the user changes the limit unit.
  int FKeptLimiterKind = -1;
  std::function<void(const QString &)> FOnValidate;
  std::function<void()> FOnSaved;

  QWidget *FClientQueryPanel;
  QGroupBox *FArguments;
  TQueryBuilderFrameScollerFrame *FScroller;
  QWidget *FBottomPanel;
  QLabel *FErrorImage;
  QLabel *FErrorLabel;
  QWidget *FLimiterPanel;
  QCheckBox *FLimitTo;
  TVXASpinEditXP *FLimitValue;
  QComboBox *FLimitOperator;
  QComboBox *FSelectedBy;
  QCheckBox *FSubtracks;
  QPushButton *FLoadButton;
  QPushButton *FSaveAsButton;
  QAction *FLoadAction;
  QAction *FSaveAsAction;
};
