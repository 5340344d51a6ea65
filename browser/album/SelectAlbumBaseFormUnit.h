#pragma once

#include "ui/dialogs/DialogBaseFormUnit.h"

#include <QElapsedTimer>
#include <QList>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class TAdoConnection;

// How the album picker is shown: SelectMode words it for choosing an album (no highlights),
// NoCancel leaves the user no way but OK, FilterText starts it filtered.
struct TSelectAlbumOptions
{
  bool SelectMode = false;
  bool NoCancel = false;
  QString FilterText;
};

// "Move Tracks to Album": the albums of the collection that hold tracks, by name, narrowed by a
// filter on the name; the albums in HighlightIds are drawn on the tooltip colour.
class TSelectAlbumBaseForm : public TDialogBaseForm
{
  Q_OBJECT

public:
  TSelectAlbumBaseForm(TAdoConnection &Connection, const QList<int> &HighlightIds, QWidget *Parent = nullptr,
                       const TSelectAlbumOptions &Options = {});
  // True on OK with an album chosen (AlbumId set); AlbumId is -1 otherwise.
  static bool Execute(TAdoConnection &Connection, int &AlbumId, const QList<int> &HighlightIds,
                      QWidget *Parent = nullptr);
  static bool Execute(TAdoConnection &Connection, int &AlbumId, const QList<int> &HighlightIds,
                      const TSelectAlbumOptions &Options, QWidget *Parent = nullptr);
  // The typed text of the incremental search (it starts anew 600 ms after the last key): the
  // first row whose album name begins with it, without regard to case, becomes the selected row.
  // False when no row matches.
  bool IncrementalSearch(const QString &Typed);
  QPushButton *CancelButton() const { return FCancel; }
  QLabel *HighlightHint() const { return FHint; }

  // Without Cancel (NoCancel) Escape and the window's close do not end the dialog either.
  void reject() override;

  QTreeWidget *VST() const { return FList; }
  QLineEdit *FilterEdit() const { return FFilter; }
  QPushButton *OKButton() const { return FOK; }
  QPushButton *DetailsButton() const { return FDetails; }
  QPushButton *ApplyButton() const { return FApply; }
  // "View Album Contents" of the focused album.
  void ViewContents();
  // Lists the albums again with the filter's text.
  void ApplyFilter();
  int SelectedAlbumId() const;

protected:
  bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
  TAdoConnection &FConnection;
  QList<int> FHighlightIds;
  QTreeWidget *FList;
  QLineEdit *FFilter;
  QPushButton *FOK;
  QPushButton *FCancel;
  QPushButton *FDetails;
  QPushButton *FApply;
  // The filter the list shows.
  QString FAppliedFilter;
  QLabel *FHint;
  bool FNoCancel = false;
  QString FTyped;
  QElapsedTimer FLastKey;
};
