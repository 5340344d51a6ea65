/*
 * Shows the loaded plug-ins with their versions, and for the selected one what it offers and
 * whether it can be configured. FillList turns the plug-ins of FPlugins into rows that each carry
 * their plug-in index, and selectionChanged and ConfigureSelected use that index to get back to
 * the plug-in. Because the index is only good for the current set of plug-ins, a refresh is
 * followed by a new fill. The page stores no settings of its own.
 */
#include "shell/dialogs/options/PluginsPageUnit.h"

#include "core/app/L2GlobalUnit.h"
#include "shell/dialogs/options/OptionsBindingUnit.h"

#include <QBoxLayout>
#include <QDesktopServices>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

namespace PluginsPageUnit_cpp {

constexpr int kPluginRole = Qt::UserRole;

// The button has no parent at first; it gets one when its row is part of the page's layout.
QPushButton *pluginButton(QBoxLayout *Row, const char *Name, const QString &Caption)
{
  auto *button = new QPushButton(Caption);
  button->setObjectName(QString::fromLatin1(Name));
  Row->addWidget(button);
  return button;
}

} // namespace PluginsPageUnit_cpp

using namespace PluginsPageUnit_cpp;

TPluginsPage::TPluginsPage(TOptionsDialogState &State, std::shared_ptr<IOptionsPlugins> Plugins, QWidget *Parent)
    : TOptionsPage(State, 17, Parent), FPlugins(std::move(Plugins))
{
  setObjectName(QStringLiteral("PluginsTS"));
  // The default handler ignores any address that is not http or https. The download button calls
  // the member at the time of the click, so a handler assigned later is used.
  OpenUrl = [](const QUrl &Url) {
    if (Url.scheme() == QLatin1String("http") || Url.scheme() == QLatin1String("https"))
      QDesktopServices::openUrl(Url);
  };
  auto *page = new QVBoxLayout(this);
  QBoxLayout *installed = OptionsGroupLayout(AddOptionsGroup(page, QStringLiteral(" Installed Plugins ")));
  FList = new QTreeWidget;
  FList->setObjectName(QStringLiteral("PluginsListView"));
  FList->setRootIsDecorated(false);
  FList->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Version")});
  FList->setColumnWidth(0, 300);
  installed->addWidget(FList, 1);
  QBoxLayout *properties = OptionsGroupLayout(AddOptionsGroup(page, QStringLiteral(" Properties ")));
  // The order has to match the offers array in selectionChanged, which switches these labels by
  // position.
  static const char *const captions[] = {"Album Information", "Artist Information", "Lyrics", "Track Information",
                                         "Track Information (CD)"};
  for (int i = 0; i < 5; ++i) {
    FCapabilities[i] = new QLabel(QString::fromLatin1(captions[i]));
    FCapabilities[i]->setObjectName(QStringLiteral("PLLabel%1").arg(i + 1));
    FCapabilities[i]->setEnabled(false);
    properties->addWidget(FCapabilities[i]);
  }
  auto *buttons = new QHBoxLayout;
  FConfigure = pluginButton(buttons, "ConfigurePluginAction", QStringLiteral("Configure..."));
  QPushButton *refresh = pluginButton(buttons, "RefreshPluginsAction", QStringLiteral("Refresh"));
  buttons->addStretch(1);
  QPushButton *download = pluginButton(buttons, "Button5", QStringLiteral("Download Plugins"));
  page->addLayout(buttons);
  AddOptionsLink(page, *this, State, "actGotoPicture", QStringLiteral("Change Album Picture Settings"), 6);
  connect(FList, &QTreeWidget::itemSelectionChanged, this, &TPluginsPage::selectionChanged);
  connect(FConfigure, &QPushButton::clicked, this, &TPluginsPage::ConfigureSelected);
  connect(refresh, &QPushButton::clicked, this, [this] {
    // Refresh may change which plug-in an index means, so the rows are rebuilt right after it.
    FPlugins->Refresh();
    FillList();
  });
  connect(download, &QPushButton::clicked, this, [this] { OpenUrl(QUrl(TL2Global::GetDownloadURL())); });
  // Comes last because it uses FConfigure and the labels; it puts them into the state for no
  // selection.
  selectionChanged();
}

void TPluginsPage::LoadSettings() { FillList(); }

void TPluginsPage::FillList()
{
  FList->clear();
  for (int i = 0; i < FPlugins->Count(); ++i) {
    const TLumoraGeneralPluginImplEx properties = FPlugins->Properties(i);
    // Plug-ins without a name get no row, so row and index can differ: if index 1 of three has no
    // name, the second row carries index 2. This is why the index is kept in the item.
    if (properties.Name.isEmpty())
      continue;
    auto *item = new QTreeWidgetItem(QStringList{properties.Name, properties.Version});
    item->setData(0, kPluginRole, i);
    FList->addTopLevelItem(item);
  }
  // Called directly because clearing a list without a selection sends no signal.
  selectionChanged();
}

void TPluginsPage::selectionChanged()
{
  const QTreeWidgetItem *item = FList->currentItem();
  // An item can stay current after it has been deselected, so both are tested.
  const bool chosen = item && item->isSelected();
  // With no row chosen the default-constructed values decide the labels.
  TLumoraGeneralPluginImplEx properties;
  if (chosen)
    properties = FPlugins->Properties(item->data(0, kPluginRole).toInt());
  FConfigure->setEnabled(chosen && properties.Configure);
  const bool offers[] = {properties.AlbumInfo, properties.ArtistInfo, properties.Lyrics, properties.TrackInfo,
                         properties.AudioCD};
  for (int i = 0; i < 5; ++i)
    FCapabilities[i]->setEnabled(offers[i]);
}

void TPluginsPage::ConfigureSelected()
{
  // Tests the selection itself, since this method is public and can be called without the button.
  const QTreeWidgetItem *item = FList->currentItem();
  if (item && item->isSelected())
    FPlugins->Configure(item->data(0, kPluginRole).toInt());
}
