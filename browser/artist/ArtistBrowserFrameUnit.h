#pragma once

#include "browser/LumoraAbstractBrowserSubViewFrameUnit.h"
#include "browser/artist/ArtistTreeModelUnit.h"

#include <functional>

class QTreeView;
class TArtistFilterFrame;
class TArtistViewDataModule;
class TLumoraDataModule;

// The artist browser: a picture tile per artist of the filtered collection, opening into its
// release-type groups and albums; the focused artist, group or album fills the track list.
class TArtistBrowserFrame : public TLumoraAbstractBrowserSubViewFrame
{
  Q_OBJECT

public:
  struct TServices
  {
    TLumoraDataModule *Collection = nullptr;
    TArtistViewDataModule *ArtistView = nullptr;
  };

  explicit TArtistBrowserFrame(TServices Services);

  void HandleEvent(quint8 Code, const QVariant &Value, TLumoraEventObject *Sender) override;
  QString GetViewCaption() const override { return QStringLiteral("Artist Browser"); }
  void Activate() override;
  void UpdateSettings() override;

  void LoadArtistList();
  // The tile side S (32, 64, 96 or 128); artist rows are S + 8 high.
  void SetTileSize(int Size);
  int TileSize() const { return FTileSize; }
  bool FocusArtistByName(const QString &Name);
  TArtistViewDataModule &ArtistView() const { return *FServices.ArtistView; }
  TArtistTreeModel *Model() const { return FModel; }
  QTreeView *Tree() const { return FTree; }
  TArtistFilterFrame *ArtistFilterFrame() const { return FFilter; }

private:
  void focusChanged(const TArtistNode *Node);
  TSqlCondition trackListFilter() const;

  TServices FServices;
  TArtistFilterFrame *FFilter;
  QTreeView *FTree;
  TArtistTreeModel *FModel;
  int FTileSize = 96;
  bool FNeedsReload = true;
};
