#pragma once

#include "core/types/IntegerListUnit.h"
#include "ui/dialogs/DropDownForm.h"

#include <QList>
#include <QPixmap>
#include <QWidget>

class QStandardItem;
class QStandardItemModel;
class QTreeView;
class TAdoConnection;

// The drop-down window of the library and volume chooser: the collection's libraries with their
// volumes below them. In single-choice mode one entry is picked (the "all" entry first); in check
// mode any number of volumes are ticked.
class TTreeDropDownForm : public TfmDropDown
{
  Q_OBJECT

public:
  // The data roles of an entry.
  enum TRole { roIsLibrary = Qt::UserRole + 1, roName, roImage, roId };

  explicit TTreeDropDownForm(QWidget *Parent = nullptr);

  // Fills the tree from the libraries and their volumes; libraries without volumes do not appear.
  void LoadVolumes(TAdoConnection &Connection);
  // The same from rows of library name, volume name, volume icon, library id, volume id, library
  // icon, in the order the statement gives them.
  void LoadRows(const QList<QVariantList> &Rows);
  bool CheckMode() const { return FCheckMode; }
  // Check boxes on, and the "all" entry gone.
  void HideAllVolumesEntry();

  void CheckVolumeById(int Id);
  // Ticks the volumes whose ids are listed, separated by ","; other pieces are skipped.
  void SetCheckedVolumes(const QString &Ids);
  const TIntegerList &CheckedVolumes() const { return FChecked; }
  QString GetCheckedVolumes() const;
  QString GetCaption() const;
  // The image index beside the caption, -1 for none.
  int GetImageIndex() const;
  int GetSelectedLibraryId() const;
  int GetSelectedVolumeId() const;
  void SelectById(int LibraryId, int VolumeId);
  void ResetChoice();

  QTreeView *Tree() const { return FTree; }
  QStandardItemModel *Model() const { return FModel; }
  void SetImages(const QList<QPixmap> &Images);

protected:
  bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
  QStandardItem *addEntry(QStandardItem *Parent, bool IsLibrary, const QString &Name, int Image, int Id);
  QStandardItem *selectedEntry() const;
  void select(QStandardItem *Entry);
  void rebuildChecked();
  // Every entry in tree order.
  QList<QStandardItem *> entries() const;

  QTreeView *FTree;
  QStandardItemModel *FModel;
  QList<QPixmap> FImages;
  TIntegerList FChecked;
  bool FCheckMode = false;
  bool FUpdating = false;
  int FLibraryId = -1;
  int FVolumeId = -1;
};

// A combo-box-like button that shows the current library/volume choice and opens the drop-down
// tree when clicked. It keeps the speed button's group behaviour: a group index, down,
// allow-all-up and two-state.
class TVXADropDownTree : public QWidget
{
  Q_OBJECT

public:
  explicit TVXADropDownTree(QWidget *Parent = nullptr);
  ~TVXADropDownTree() override;

  void HideAllVolumesEntry();
  void LoadVolumes(TAdoConnection &Connection);
  void SetCheckedVolumes(const QString &Ids);
  QString GetCheckedVolumes() const;
  // The condition of the ticked volumes; empty outside check mode or with none ticked.
  QString GetVolumeFilterSQL() const;
  int GetSelectedLibraryId() const;
  int GetSelectedVolumeId() const;
  QString GetCaption() const;
  void SelectById(int LibraryId, int VolumeId);
  void ResetChoice();
  // Opens the drop-down below the control and returns when it has closed.
  void DropDown();

  TTreeDropDownForm *DropDownForm() const { return FForm; }
  void SetImageList(const QList<QPixmap> &Images) { FImages = Images; }

  int GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int Value) { FGroupIndex = Value; }
  bool Down() const { return FDown; }
  void SetDown(bool Value);
  bool AllowAllUp() const { return FAllowAllUp; }
  void SetAllowAllUp(bool Value);
  bool TwoState() const { return FTwoState; }
  void SetTwoState(bool Value) { FTwoState = Value; }
  void SetPicture(const QPixmap &Picture);

  QSize sizeHint() const override;

signals:
  // The choice may have changed (the drop-down has closed).
  void ChoiceChanged();
  void DoubleClicked();

protected:
  void paintEvent(QPaintEvent *Event) override;
  void mousePressEvent(QMouseEvent *Event) override;
  void mouseReleaseEvent(QMouseEvent *Event) override;
  void mouseDoubleClickEvent(QMouseEvent *Event) override;
  void enterEvent(QEnterEvent *Event) override;
  void leaveEvent(QEvent *Event) override;

private:
  // The other controls of the group come up (unless all may be up).
  void releaseGroup();

  TTreeDropDownForm *FForm;
  QList<QPixmap> FImages;
  QPixmap FPicture;
  bool FOpened = false;
  bool FBusy = false;
  bool FHot = false;
  bool FPressed = false;
  int FGroupIndex = 0;
  bool FDown = false;
  bool FAllowAllUp = false;
  bool FTwoState = false;
};
