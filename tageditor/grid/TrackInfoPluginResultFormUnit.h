#pragma once

// "Retrieved Tracks": the tracks of a track-information or audio-CD answer in the data-entry grid,
// for the user to accept into the files' pending tags.

#include "tageditor/grid/DataEnterFrameUnit.h"
#include "ui/dialogs/DialogBaseFormUnit.h"

#include <QList>
#include <QRect>
#include <QString>

#include <optional>

class TEllipsLabel;
class TToolFileList;

class TTrackInfoPluginResultForm : public TDialogBaseForm
{
  Q_OBJECT

public:
  explicit TTrackInfoPluginResultForm(QWidget *Parent = nullptr);
  ~TTrackInfoPluginResultForm() override;

  // True when the user accepted the tracks; they are then in the files' tag backup files. An
  // answer without an album or a track says "No data found." and returns false at once.
  static bool Execute(const QString &ResultXml, TToolFileList *FileList, const TLockedFields &SaveOptions,
                      QWidget *Parent = nullptr);
  // The same on this window.
  bool Run(const QString &ResultXml, TToolFileList *FileList, const TLockedFields &SaveOptions);

  // The place a stored "left|top|width|height|" gives: none for an empty text; missing or unreadable
  // parts are 0, 0, 592 and 442; a place no screen shows any more moves onto one.
  static std::optional<QRect> StoredPlace(const QString &Setting, const QList<QRect> &Screens);

  TDataEnterFrame *Frame() const { return FFrame; }
  TEllipsLabel *FilenameLabel() const { return FFilenameLabel; }

protected:
  void showEvent(QShowEvent *Event) override;
  // Tab goes first to the grid's open cell editor, then the grid takes the focus.
  bool event(QEvent *Event) override;

private:
  TDataEnterFrame *FFrame;
  TEllipsLabel *FFilenameLabel;
  bool FPlaced = false;
};
