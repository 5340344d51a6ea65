/*
 * Builds seventeen of the Options dialog's pages and hands each the program services it works on:
 * settings, session, databases, plug-in controller. Twelve pages are created on every call; the
 * other five need the data modules and are added only when those exist. The pages come back
 * unloaded, so LoadSettings() and SaveSettings() are left to the caller. The Plug-ins page does
 * not get the controller itself but a small adapter that forwards its calls by plug-in index.
 */
#include "shell/dialogs/options/OptionsPageSetUnit.h"

#include "core/app/L2GlobalUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "database/SQLServerToolsUnit.h"
#include "database/collection/DataModuleLumora.h"
#include "database/system/StandardDatabaseDataModuleUnit.h"
#include "management/adding/SynchronizeFilesFormUnit.h"
#include "plugins/host/PluginControllerUnit.h"
#include "shell/ProgramModulesUnit.h"
#include "shell/dialogs/options/AddFilesPageUnit.h"
#include "shell/dialogs/options/AutoCorrectPageUnit.h"
#include "shell/dialogs/options/CapitalizerPageUnit.h"
#include "shell/dialogs/options/DatabasePageUnit.h"
#include "shell/dialogs/options/FileRenameWizardPageUnit.h"
#include "shell/dialogs/options/FilenameToTagPageUnit.h"
#include "shell/dialogs/options/InternalPlayerPageUnit.h"
#include "shell/dialogs/options/MP3AnalyzerPageUnit.h"
#include "shell/dialogs/options/ArtistPicturesPageUnit.h"
#include "shell/dialogs/options/DownloadedPicturesPageUnit.h"
#include "shell/dialogs/options/PicturesRootPageUnit.h"
#include "shell/dialogs/options/PlayerPageUnit.h"
#include "shell/dialogs/options/PlaylistsPageUnit.h"
#include "shell/dialogs/options/PluginsPageUnit.h"
#include "shell/dialogs/options/SynchronizePageUnit.h"
#include "shell/dialogs/options/TagEditorPageUnit.h"
#include "shell/dialogs/options/WordReplacerPageUnit.h"
#include "tageditor/fields/SyncComboThreadUnit.h"

#include <QFileInfo>

namespace OptionsPageSetUnit_cpp {

// The program's plug-in controller as the Plug-ins page sees it.
class TControllerPlugins : public IOptionsPlugins
{
public:
  // Keeps only a reference, so the controller has to outlive the adapter and the page that holds
  // it.
  explicit TControllerPlugins(TPluginController &Controller) : FController(Controller) {}
  int Count() const override { return FController.GetPluginCount(); }
  TLumoraGeneralPluginImplEx Properties(int Index) const override
  {
    // An index without a plug-in yields default-constructed properties, so the page needs no null
    // check of its own.
    const TAbstractPlugin *plugin = FController.GetPlugin(Index);
    return plugin ? plugin->Properties() : TLumoraGeneralPluginImplEx();
  }
  void Configure(int Index) override
  {
    if (TAbstractPlugin *plugin = FController.GetPlugin(Index))
      plugin->ConfigureSucceeded();
  }
  void Refresh() override { FController.ScanPlugins(); }

private:
  TPluginController &FController;
};

} // namespace OptionsPageSetUnit_cpp

using namespace OptionsPageSetUnit_cpp;

std::vector<TOptionsPage *> CreateTaggingFilePlayerPages(TOptionsDialogState &State, QWidget *Parent)
{
  TL2Global &global = *L2Global();
  TRegLumora &settings = global.Settings();
  TLumoraSession &session = global.Session();
  // The file name is appended directly, so the folder text has to end with a separator.
  const QString replacementFile = global.GetFileRenameTemplateFolder() + QStringLiteral("CharacterReplacement.xml");
  TLumoraSession *sessionPointer = &session;

  // The order here is not the order of page indexes: the first entry has index 4 and
  // TArtistPicturesPage, second to last, has 27. A caller must go by PageIndex(), not by the
  // position in the vector.
  std::vector<TOptionsPage *> pages = {
      new TDownloadedPicturesPage(State, settings, Parent),
      new TWordReplacerPage(State, global.AutoCorrectManager(), Parent),
      new TCapitalizerPage(
          State, global.AutoCorrectManager(), [sessionPointer] { return sessionPointer->CharSet(); }, Parent),
      new TFilenameToTagPage(State, settings, Parent),
      new TTagEditorPage(State, settings, Parent),
      new TFileRenameWizardPage(State, settings, replacementFile, Parent),
      new TMP3AnalyzerPage(State, settings, Parent),
      new TAutoCorrectPage(State, settings, Parent),
      new TPlayerPage(State, settings, TPlayerAvailability::OfThisMachine(), Parent),
      new TPlaylistsPage(State, settings, Parent),
      new TArtistPicturesPage(State, settings, Parent),
      new TInternalPlayerPage(State, settings, TInternalPlayerPage::SoundDevicesOfThisMachine(), Parent),
  };

  // The pages over the databases exist only while the program has its data modules (a dialog
  // opened before a collection is open shows them empty).
  ILumoraDataModules *modules = ILumoraDataModules::Get();
  // The references below are taken through this pointer, so the test has to come before them.
  if (!modules)
    return pages;
  TLumoraDataModule &collection = modules->Collection();
  TAdoConnection &collectionConnection = collection.DBEConnection();
  TStandardDatabaseDataModule &system = modules->System();
  // The server is asked for its version only when the database type is 2; for other types && stops
  // early and the result is false.
  const bool sqlServer2000 = session.DatabaseType() == 2 && IsSQLServer2000(collectionConnection, true);
  // Runs later, after this function has returned, so it holds addresses that must stay valid while
  // the page lives. absolutePath() ends without a slash, hence the added one: "/data/system.db"
  // gives "/data/".
  const auto synchronize = [connection = &collectionConnection, system = &system] {
    return SynchronizeContentTables(connection->Info(), QFileInfo(system->FileName()).absolutePath() + '/');
  };
  // Folders is passed on by reference, so the form works on the page's own list.
  const auto changeFolders = [module = &collection](TFileVolumeList &Folders) {
    return TSynchronizeFilesForm::Execute(*module, Folders, true, false);
  };
  pages.push_back(new TAddFilesPage(State, settings, sqlServer2000, Parent));
  pages.push_back(new TSynchronizePage(State, settings, session, collectionConnection, changeFolders, Parent));
  // The shared pointer keeps the adapter alive for the page; the controller behind it is merely
  // referenced.
  pages.push_back(new TPluginsPage(State, std::make_shared<TControllerPlugins>(modules->Plugins()), Parent));
  pages.push_back(new TDatabasePage(State, settings, system, synchronize, Parent));
  pages.push_back(new TPicturesRootPage(State, settings, system, Parent));
  return pages;
}
