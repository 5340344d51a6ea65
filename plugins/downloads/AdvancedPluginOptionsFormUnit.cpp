/*
 * Lets the user pick and order the plug-ins for one kind of query and, for albums and artists, the
 * data to fetch. The constructor calls fill, which turns the saved settings and the host's loaded
 * plug-ins into items of two trees. From then on the trees are the only state: check marks and
 * item order are the user's choice, and move changes that order. Store writes both back as lists
 * with semicolons, and Execute calls it only after OK.
 */
#include "plugins/downloads/AdvancedPluginOptionsFormUnit.h"

#include "core/app/L2GlobalUnit.h"
#include "core/text/L2TranslationUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "plugins/downloads/PluginQueryExFormUnit.h"
#include "ui/dialogs/DialogButtonsUnit.h"
#include "ui/controls/VXAHeaderPanelUnit.h"

#include <QAction>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSet>
#include <QToolBar>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace AdvancedPluginOptionsFormUnit_cpp {

// Item data kept in column 0, numbered above Qt::UserRole to stay clear of Qt's own roles. Store
// reads the file name and the detail numbers back from here, not from the captions.
enum TRole { roFileName = Qt::UserRole + 1, roConfigurable, roAlbumDetail, roArtistDetail };

// The plug-in tree draws a message in its middle while it holds no plug-in.
class TPluginTree : public QTreeWidget
{
public:
  using QTreeWidget::QTreeWidget;

protected:
  void paintEvent(QPaintEvent *Event) override
  {
    // The base class paints first, so the message lies on top of the empty background.
    QTreeWidget::paintEvent(Event);
    if (topLevelItemCount() > 0)
      return;
    // An item view paints on its viewport, so the painter has to be opened on that and not on the
    // tree.
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
    const QString text =
        GetMiscString(365) + QStringLiteral("\n\n") + GetMiscString(366) + QStringLiteral("\n") + GetMiscString(367);
    painter.drawText(viewport()->rect().adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap, text);
  }
};

// A kind not named here is supported by no plug-in, which leaves the plug-in tree empty.
bool supportsKind(const TLumoraGeneralPluginImplEx &Properties, int Kind)
{
  switch (Kind) {
  case qkAlbum: return Properties.AlbumInfo;
  case qkArtist: return Properties.ArtistInfo;
  case qkLyrics: return Properties.Lyrics;
  case qkTracks: return Properties.TrackInfo;
  case qkAudioCD: return Properties.AudioCD;
  default: return false;
  }
}

QTreeWidgetItem *checkedItem(QTreeWidget *Tree, const QString &Text, bool Checked)
{
  // Passing the tree as parent appends the item and makes the tree its owner.
  auto *item = new QTreeWidgetItem(Tree, {Text});
  item->setFlags((item->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsDropEnabled);
  item->setCheckState(0, Checked ? Qt::Checked : Qt::Unchecked);
  return item;
}

} // namespace AdvancedPluginOptionsFormUnit_cpp

using namespace AdvancedPluginOptionsFormUnit_cpp;

TAdvancedPluginOptionsForm::TAdvancedPluginOptionsForm(const TPluginQueryHost &Host, int Kind, QWidget *Parent)
    : TDialogBaseForm(Parent, QStringLiteral("AdvancedPluginOptionsForm")), FHost(Host), FKind(Kind)
{
  setWindowTitle(QStringLiteral("Advanced Download Options"));
  TopHeaderPanel()->SetTitle(windowTitle());
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 72, 8, 8);
  auto *toolbar = new QToolBar(this);
  FMoveUp = toolbar->addAction(QStringLiteral("Move Up"));
  FMoveDown = toolbar->addAction(QStringLiteral("Move Down"));
  FOptions = toolbar->addAction(QStringLiteral("Plugin Options"));
  FMoveUp->setObjectName(QStringLiteral("MoveUpAction"));
  FMoveDown->setObjectName(QStringLiteral("MoveDownAction"));
  FOptions->setObjectName(QStringLiteral("PluginOptionsAction"));
  layout->addWidget(new QLabel(QStringLiteral("Selected Plugins:"), this));
  layout->addWidget(toolbar);
  FPlugins = new TPluginTree(this);
  FPlugins->setObjectName(QStringLiteral("VST"));
  FPlugins->setHeaderHidden(true);
  FPlugins->setRootIsDecorated(false);
  layout->addWidget(FPlugins, 2);
  FDetailsLabel = new QLabel(QStringLiteral("Data to download"), this);
  layout->addWidget(FDetailsLabel);
  FDetails = new QTreeWidget(this);
  FDetails->setObjectName(QStringLiteral("VSTInfo"));
  FDetails->setHeaderHidden(true);
  FDetails->setRootIsDecorated(false);
  layout->addWidget(FDetails, 1);
  layout->addWidget(BottomBevel());
  auto *bottom = new QHBoxLayout;
  auto *download = new QPushButton(QStringLiteral("Download Plugins"), this);
  download->setObjectName(QStringLiteral("DownloadPluginsButton"));
  connect(download, &QPushButton::clicked, this, [] { QDesktopServices::openUrl(QUrl(TL2Global::GetDownloadURL())); });
  bottom->addWidget(download);
  bottom->addStretch();
  QDialogButtonBox *buttons = MakeAcceptRejectButtons(this);
  bottom->addWidget(buttons);
  layout->addLayout(bottom);

  connect(FPlugins, &QTreeWidget::currentItemChanged, this, [this] { updateActions(); });
  connect(FMoveUp, &QAction::triggered, this, [this] { move(-1); });
  connect(FMoveDown, &QAction::triggered, this, [this] { move(1); });
  // The host may come without a Configure function, and calling an empty one would throw.
  connect(FOptions, &QAction::triggered, this, [this] {
    if (QTreeWidgetItem *item = FPlugins->currentItem(); item && FHost.Configure)
      FHost.Configure(item->data(0, roFileName).toString());
  });
  // The items must exist before the actions are set, as the row and the item count decide which
  // are enabled.
  fill();
  updateActions();
  resize(420, 460);
  DialogCreated();
}

void TAdvancedPluginOptionsForm::fill()
{
  // Lyrics and tracks offer no choice of details, so the whole lower part is greyed for them.
  const bool details = FKind != qkLyrics && FKind != qkTracks;
  FDetailsLabel->setEnabled(details);
  FDetails->setEnabled(details);
  const QList<TPluginQueryHost::TEntry> plugins = FHost.Loaded();
  // Holds bare file names without folders, the same form in which Store saves them.
  QSet<QString> listed;
  const auto addNode = [this](const TPluginQueryHost::TEntry &Plugin, bool Checked) {
    QTreeWidgetItem *item = checkedItem(FPlugins, Plugin.Name, Checked);
    item->setData(0, roFileName, Plugin.FileName);
    item->setData(0, roConfigurable, Plugin.Properties.Configure);
  };
  // Saved plug-ins come first, checked and in their saved order; the other suitable ones follow
  // unchecked in the host's order. With a, b and c loaded, "b.dll;a.dll;b.dll;" gives b and a
  // checked, then c.
  for (const QString &entry : PluginListSetting(FKind).split(QLatin1Char(';'))) {
    // The index is applied to the list from Loaded, so both must count in the same order. Entries
    // with a negative index get no item, and since Store writes only from items they are gone from
    // the setting after OK.
    const int index = FHost.IndexOfFileName(entry.trimmed());
    if (index < 0 || !supportsKind(plugins[index].Properties, FKind))
      continue;
    const QString name = QFileInfo(plugins[index].FileName).fileName();
    if (listed.contains(name))
      continue;
    listed.insert(name);
    addNode(plugins[index], true);
  }
  for (const auto &plugin : plugins)
    if (supportsKind(plugin.Properties, FKind) && !listed.contains(QFileInfo(plugin.FileName).fileName()))
      addNode(plugin, false);

  // Compares whole pieces, so 1 is not found in a setting such as "12;".
  const auto chosen = [](const QString &Setting, int Number) {
    return Setting.split(QLatin1Char(';')).contains(QString::number(Number));
  };
  // Without the global object there are no settings, and every detail starts unchecked.
  TRegLumora *settings = L2Global() ? &L2Global()->Settings() : nullptr;
  if (FKind == qkAlbum) {
    // The captions are strings 230 and 231 for albums; the artist details go on from there with
    // 232 to 235.
    for (int detail : {1, 2})
      checkedItem(FDetails, GetMiscString(229 + detail), settings && chosen(settings->GetPluginsAlbumDetails(), detail))
          ->setData(0, roAlbumDetail, detail);
  } else if (FKind == qkArtist) {
    for (int detail : {1, 2, 3, 4})
      checkedItem(FDetails, GetMiscString(231 + detail),
                  settings && chosen(settings->GetPluginsArtistDetails(), detail))
          ->setData(0, roArtistDetail, detail);
  } else if (FKind >= qkLyrics && FKind <= qkAudioCD) {
    // Indexed by the distance from qkLyrics, so lyrics, tracks and audio CD must stay consecutive
    // kinds in this order.
    static const char *const kCaptions[] = {"Lyrics", "Track Information", "Audio CD Information"};
    QTreeWidgetItem *item = checkedItem(FDetails, QLatin1String(kCaptions[FKind - qkLyrics]), true);
    // Shown for information only; Store reads no details for these kinds.
    item->setDisabled(true);
  }
}

void TAdvancedPluginOptionsForm::updateActions()
{
  QTreeWidgetItem *item = FPlugins->currentItem();
  // Row -1 stands for no current item and disables both moves. Of three plug-ins, row 0 can only
  // go down and row 2 only up.
  const int row = item ? FPlugins->indexOfTopLevelItem(item) : -1;
  FMoveUp->setEnabled(row > 0);
  FMoveDown->setEnabled(row >= 0 && row < FPlugins->topLevelItemCount() - 1);
  FOptions->setEnabled(item && item->data(0, roConfigurable).toBool());
}

void TAdvancedPluginOptionsForm::move(int Step)
{
  QTreeWidgetItem *item = FPlugins->currentItem();
  if (!item)
    return;
  const int row = FPlugins->indexOfTopLevelItem(item);
  const int target = row + Step;
  if (target < 0 || target >= FPlugins->topLevelItemCount())
    return;
  // Taking an item out hands it to the caller, and inserting it gives it back with its check mark
  // and data. The target is the final row even though the list is shorter in between: moving b
  // down in a, b, c leaves a, c, then inserts at 2.
  FPlugins->takeTopLevelItem(row);
  FPlugins->insertTopLevelItem(target, item);
  // Removal makes another item current, so this one is selected again and repeated clicks keep
  // moving the same plug-in.
  FPlugins->setCurrentItem(item);
  updateActions();
}

void TAdvancedPluginOptionsForm::Store() const
{
  // Checked plug-ins in tree order, each followed by a semicolon, as in "b.dll;a.dll;". With
  // nothing checked the setting becomes empty.
  QString list;
  for (int i = 0; i < FPlugins->topLevelItemCount(); ++i)
    if (QTreeWidgetItem *item = FPlugins->topLevelItem(i); item->checkState(0) == Qt::Checked)
      list += QFileInfo(item->data(0, roFileName).toString()).fileName() + QLatin1Char(';');
  // Comes before the test below because the plug-in list is stored for every kind, the details
  // only for albums and artists.
  SetPluginListSetting(FKind, list);
  TRegLumora *settings = L2Global() ? &L2Global()->Settings() : nullptr;
  if (!settings || (FKind != qkAlbum && FKind != qkArtist))
    return;
  QString details;
  // The numbers saved are those fill put under the role of this kind; details 1 and 3 give "1;3;".
  for (int i = 0; i < FDetails->topLevelItemCount(); ++i)
    if (QTreeWidgetItem *item = FDetails->topLevelItem(i); item->checkState(0) == Qt::Checked)
      details += item->data(0, FKind == qkAlbum ? roAlbumDetail : roArtistDetail).toString() + QLatin1Char(';');
  if (FKind == qkAlbum)
    settings->SetPluginsAlbumDetails(details);
  else
    settings->SetPluginsArtistDetails(details);
}

bool TAdvancedPluginOptionsForm::Execute(const TPluginQueryHost &Host, int Kind, QWidget *Parent)
{
  TAdvancedPluginOptionsForm form(Host, Kind, Parent);
  if (form.exec() != QDialog::Accepted)
    return false;
  // exec only hides the dialog, so its trees can still be read here.
  form.Store();
  return true;
}
