#pragma once

// The modal "Query Editor" around the query builder: new and edited smart playlists, advanced
// searches and the browsers' filter queries.

#include "viewkit/QueryBuilderFrameUnit.h"
#include "ui/dialogs/DialogBaseFormUnit.h"

class QPushButton;

class TQueryBuilderDialogForm : public TDialogBaseForm
{
  Q_OBJECT

public:
  explicit TQueryBuilderDialogForm(QWidget *Parent = nullptr);

  static bool NewSmartPlaylist(const QString &Folder);
  static bool EditSmartPlaylist(const QString &FileName);
  static bool ExecuteAdvancedSearch(QString &Condition, QString &SubtrackCondition, bool LoadActiveQuery,
                                    TQueryLimiter &Limiter, QString &QueryText);
  static bool RunActiveQuery(QString &Condition, QString &SubtrackCondition, bool LoadActiveQuery,
                             TQueryLimiter &Limiter, QString &QueryText);
  static bool EditFilterQuery(QString &Condition, QString &QueryText, bool LoadFile, const QString &FileName);

  TQueryBuilderFrame *QueryBuilderFrame() const { return FFrame; }
  QPushButton *OKButton() const { return FOK; }
  QPushButton *CancelButton() const { return FCancel; }
  void SetSmartPlaylistMode(bool Value);
  void SetFolder(const QString &Folder) { FFolder = Folder; }
  void LoadFile(const QString &FileName);

private:
  void accept() override;
  // Runs the dialog; true when the user pressed OK or saved with Save As.
  bool run();

  TQueryBuilderFrame *FFrame;
  QPushButton *FOK;
  QPushButton *FCancel;
  bool FSmartPlaylistMode = false;
  QString FFolder;
  QString FLoadedFile;
  bool FClosingAfterSave = false;
};
