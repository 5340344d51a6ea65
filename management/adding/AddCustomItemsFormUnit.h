#pragma once

// "Add Vinyl/Cassette etc.": music that is not a file (vinyl records, cassettes and the like)
// enters the collection as custom items whose tags the user types into a grid, on a volume the
// user picks.

#include "management/adding/AddFilesContext.h"
#include "ui/dialogs/DialogBaseFormUnit.h"

#include <QRect>

#include <functional>
#include <optional>

class QDialogButtonBox;
class QLabel;
class QPushButton;
class TDataEnterFrame;
struct TAddFilesResult;

class TAddCustomItemsForm : public TDialogBaseForm
{
  Q_OBJECT

public:
  TAddCustomItemsForm(QWidget *Parent, const TAddFilesContext &Context);
  // Remembers the library and volume and the window's place.
  ~TAddCustomItemsForm() override;

  // Shows the dialog modally and returns its modal result. On OK the rows are added in the
  // background; the user hears of the end, and so does OnFinished when given.
  static int Execute(const TAddFilesContext &Context, QWidget *Parent = nullptr,
                     std::function<void(const TAddFilesResult &)> OnFinished = {});

  void SetVolume(int LibraryId, int VolumeId);
  int LibraryId() const { return FLibraryId; }
  int VolumeId() const { return FVolumeId; }
  void SetOnFinished(std::function<void(const TAddFilesResult &)> Handler) { FOnFinished = std::move(Handler); }

  TDataEnterFrame *Frame() const { return FFrame; }
  QLabel *VolumeLabel() const { return FVolumeLabel; }
  QPushButton *SelectVolumeButton() const { return FSelectVolume; }
  QDialogButtonBox *Buttons() const { return FButtons; }

  // Where a window stored as "left|top|width|height|" goes on the screens there are now: inside
  // the screen it overlaps most (the first screen when it overlaps none). A missing part takes
  // 0, 0, 592 or 442. Nothing when a part is no number or the size is not positive: the window
  // is then centred.
  static std::optional<QRect> StoredPlace(const QString &Stored, const QList<QRect> &Screens);

  void accept() override;
  void reject() override;

protected:
  void showEvent(QShowEvent *Event) override;

private:
  void selectVolume();
  void placeWindow();

  TAddFilesContext FContext;
  int FLibraryId = -1;
  int FVolumeId = -1;
  bool FShown = false; // a window never shown has no place to remember
  TDataEnterFrame *FFrame;
  QLabel *FVolumeLabel;
  QPushButton *FSelectVolume;
  QDialogButtonBox *FButtons;
  std::function<void(const TAddFilesResult &)> FOnFinished;
};
