#pragma once

// The browser's "Quick Edit" side bar: the main tags of the focused file, written back with
// "Apply" (the file's tags, its collection row and, when its name box was changed, its name).

#include "core/seams/HookSetUnit.h"
#include "viewkit/LumoraAbstractBrowserSubViewFrameUnit.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>

#include <functional>

class QAction;
class QLabel;
class QToolButton;
class TLumoraDataModule;
class TManagementDataModule;

// Controls that remember the value they were loaded with; State says the user changed it.
class TVXAComboBoxEx : public QComboBox
{
  Q_OBJECT

public:
  explicit TVXAComboBoxEx(QWidget *Parent = nullptr);
  void LoadText(const QString &Text);
  void ChangeText(const QString &Text);
  bool State() const { return currentText() != FLoaded; }

private:
  QString FLoaded;
};

class TVXAComboBoxExEx : public QComboBox
{
  Q_OBJECT

public:
  using QComboBox::QComboBox;
  void LoadItemIndex(int Index);
  bool State() const { return currentIndex() != FLoaded; }

private:
  int FLoaded = 0;
};

class TVXAEditEx : public QLineEdit
{
  Q_OBJECT

public:
  using QLineEdit::QLineEdit;
  void LoadText(const QString &Text);
  bool State() const { return text() != FLoaded; }

private:
  QString FLoaded;
};

// A number and its total ("Track: 3 of: 12"); 0 or less shows empty.
class TVXATrackEx : public QWidget
{
  Q_OBJECT

public:
  TVXATrackEx(const QString &Caption1, const QString &Caption2, QWidget *Parent = nullptr);
  void LoadCurrent(int Value);
  void LoadTotal(int Value);
  // -1 when empty.
  int GetCurrent() const;
  int GetTotal() const;
  bool State() const { return GetCurrent() != FLoadedCurrent || GetTotal() != FLoadedTotal; }
  QSpinBox *CurrentEdit() const { return FCurrent; }
  QSpinBox *TotalEdit() const { return FTotal; }

private:
  QSpinBox *FCurrent;
  QSpinBox *FTotal;
  int FLoadedCurrent = -1, FLoadedTotal = -1;
};

class TQuickEditFrame : public TLumoraAbstractBrowserSubViewFrame
{
  Q_OBJECT

public:
  struct TServices
  {
    TManagementDataModule *Management = nullptr;
    TLumoraDataModule *Collection = nullptr;
    // The file the player plays; empty when none.
    std::function<QString()> PlayingFile;
    // The track list renames its row of the file.
    std::function<void(const QString &OldName, const QString &NewName)> RenameInList;
    // After the views heard of the saved file: the player host and the queue take its data again.
    std::function<void(const QString &FileName)> FileChanged;
    LUMORA_HOOKS(TServices, Management, Collection, PlayingFile, RenameInList, FileChanged)
  };
  explicit TQuickEditFrame(TServices Services);

  void HandleEvent(quint8 Code, const QVariant &Value, TLumoraEventObject *Sender) override;
  void Activate() override;

  void LoadFile(const QString &FileName, int DetailId);
  void ClearFields();
  // Writes the boxes into the file's tags and row; renames the file when its name box changed.
  // False, with the message shown, when something failed.
  bool ApplyChanges();
  // The name box's name for the file: its folder, the box text with characters no file name may
  // hold replaced by "_", the old extension.
  QString NewFileName() const;

  QString CurrentFile() const { return FCurrentFile; }
  int DetailId() const { return FDetailId; }
  TVXAComboBoxEx *Box(const QString &Caption) const;
  TVXAComboBoxExEx *RatingBox() const { return FRating; }
  TVXAComboBoxExEx *QualityBox() const { return FQuality; }
  QSpinBox *RecordingYearEdit() const { return FRecordingYear; }
  QSpinBox *ReleaseYearEdit() const { return FReleaseYear; }
  TVXATrackEx *TrackEdit() const { return FTrack; }
  TVXATrackEx *DiscEdit() const { return FDisc; }
  TVXAEditEx *FileNameEdit() const { return FFileName; }
  QAction *ApplyAction;
  QAction *LoadAction;
  QAction *SaveID3v1Action;
  QAction *SaveLyrics3Action;
  QAction *AutoSortOrderAction;
  QAction *UseCapitalizerAction;
  // "Edit Multiple Artists" of the artist box.
  QAction *EditMultipleArtistsAction;
  // The artists the panel writes: more than one keeps the artist box read-only.
  bool HasMultipleArtists() const { return FMultipleArtists; }
  QString StoredArtists() const { return FStoredArtists; }

protected:
  // A focus change that came while the panel was hidden is loaded when it shows.
  void showEvent(QShowEvent *Event) override;

private:
  void enableFields(bool Enabled);
  void loadPending();
  // After a refresh: the file shown was renamed or moved, or is gone.
  void followMovedFile();
  void comboLeft(TVXAComboBoxEx *Box);
  void editMultipleArtists();
  // False, with the message shown, when the file could not be renamed.
  bool renameFile();

  TServices FServices;
  THookSetRegistration FServicesAnnounced{QStringLiteral("TQuickEditFrame::TServices"), FServices};
  QList<QPair<QString, TVXAComboBoxEx *>> FBoxes;
  TVXAComboBoxExEx *FRating;
  TVXAComboBoxExEx *FQuality;
  QSpinBox *FRecordingYear;
  QSpinBox *FReleaseYear;
  TVXATrackEx *FTrack;
  TVXATrackEx *FDisc;
  TVXAEditEx *FFileName;
  QLabel *FPath;
  QString FCurrentFile;
  int FDetailId = -1;
  QString FStoredArtists;
  bool FMultipleArtists = false;
  bool FPending = false;
  QString FPendingFile;
  bool FListsFilled = false;
  bool FApplying = false;
};
