#include "shell/actions/TagEditorActionsUnit.h"

#include "browser/tracklist/VXAContainerUnit.h"
#include "core/L2GlobalUnit.h"
#include "core/LoggerUnit.h"
#include "core/LumoraEventManagersUnit.h"
#include "database/management/AlbumDetailUpdateDataModuleUnit.h"
#include "platform/FileOps.h"
#include "platform/MessageBoxService.h"
#include "shell/LumoraCompositionRootUnit.h"
#include "shell/actions/ActionDataModuleUnit.h"
#include "ui/LumoraTranslationEngineUnit.h"

#include <QAction>
#include <QFile>

namespace {

enum : quint8 { evRefresh = 83 };

TTagEditorActions::TRunnerFactory &runnerFactory()
{
  static TTagEditorActions::TRunnerFactory factory;
  return factory;
}

// One built-in script of one action, and the command that runs it.
struct TBuiltInScript
{
  const char *Resource, *Name;
  int Type;
  const char *Param1;
  int TagField1, TagField2, DeleteTagField, DeleteType, ExecToolType;
  const char *Action;
};
constexpr TBuiltInScript kBuiltInScripts[] = {
  {"COPY1TO2", "copy1to2", 8, "Overwrite", 239, 232, 1, 255, 255, "CopyID3v1ToID3v2Action"},
  {"COPY2TO1", "copy2to1", 7, "", 239, 232, 1, 255, 255, "CopyID3v2ToID3v1Action"},
  {"S_COMMENT_REMIX", "comment-remix", 6, "", 39, 6, 1, 255, 255, "SwitchCommentRemixAction"},
  {"S_COMMENT_TITLE", "comment-title", 6, "", 39, 2, 1, 255, 255, "SwitchCommentTitleAction"},
  {"S_RECY_RELY", "s_recy_rely", 6, "", 41, 42, 0, 16, 205, "SwitchRecYearRelYearAction"},
  {"S_ALBUM_ALBUMSUBTITLE", "Album - Albumsubtitle", 6, "", 4, 5, 1, 255, 255, "SwitchAlbumAlbumsubtitleAction"},
  {"S_ARTIST_ALBUM", "artist-album", 6, "", 1, 4, 1, 255, 255, "SwitchArtistAlbumAction"},
  {"S_ARTIST_TITLE", "Artist - Title", 6, "", 1, 2, 0, 0, 203, "SwitchArtistTitleAction"},
  {"S_TITLE_ALBUM", "title-album", 6, "", 2, 4, 1, 255, 255, "SwitchTitleAlbumAction"},
  {"S_TITLE_REMIX", "title-remix", 6, "", 2, 6, 1, 255, 255, "SwitchTitleRemixAction"},
  {"S_TITLE_SUBTITLE", "title-subtitle", 6, "", 2, 3, 1, 255, 255, "SwitchTitleSubtitleAction"},
};

const TBuiltInScript *findScript(const QString &ResourceName)
{
  for (const TBuiltInScript &script : kBuiltInScripts)
    if (ResourceName.compare(QLatin1String(script.Resource), Qt::CaseInsensitive) == 0)
      return &script;
  return nullptr;
}

} // namespace

void TTagEditorActions::SetRunnerFactory(TRunnerFactory Factory) { runnerFactory() = std::move(Factory); }

TTagEditorActions::TTagEditorActions(TActionDataModule &Module) : FModule(Module) {}

void TTagEditorActions::Connect()
{
  if (!runnerFactory())
    return; // the action manager is not there: the script commands stay disabled
  FModule.SetHandler(QStringLiteral("ExecActionScriptAction"), [this] { ExecActionScriptAction(); });
  for (const TBuiltInScript &script : kBuiltInScripts)
    FModule.SetHandler(QLatin1String(script.Action), [this, &script] {
      RunBuiltInActionScript(QString::fromLatin1(script.Resource).toLower());
    });
}

QString TTagEditorActions::BuiltInScript(const QString &ResourceName)
{
  const TBuiltInScript *script = findScript(ResourceName);
  if (!script)
    return QString();
  // The action manager's own file layout: CR LF lines, ASCII only, empty elements closed at once.
  const auto value = [](const char *Name, const QString &Value) {
    return QStringLiteral("  <%1 value=\"%2\"/>\r\n").arg(QLatin1String(Name), Value);
  };
  QString text = QStringLiteral("<?xml version=\"1.0\"?>\r\n<template id=\"#Lumora2_action_file\" name=\"%1\" version=\"1.0\">\r\n"
                                "<Actions>\r\n<Action type=\"%2\">\r\n")
                   .arg(QLatin1String(script->Name))
                   .arg(script->Type);
  text += value("Param1", QLatin1String(script->Param1)) + value("Param2", QString()) +
          value("TagField1", QString::number(script->TagField1)) + value("TagField2", QString::number(script->TagField2)) +
          value("DeleteTagField", QString::number(script->DeleteTagField)) +
          value("DeleteType", QString::number(script->DeleteType)) + value("ExecToolType", QString::number(script->ExecToolType));
  text += QStringLiteral("</Action>\r\n</Actions>\r\n</template>\r\n");
  return text;
}

bool TTagEditorActions::RunBuiltInActionScript(const QString &ResourceName)
{
  if (!FModule.CheckPartyModeAccess() || !L2Global())
    return false;
  const QString text = BuiltInScript(ResourceName);
  if (text.isEmpty())
    return false;
  // The temporary folder is the program's own (mode 0700): the fixed name cannot be taken over.
  const QString file = L2Global()->GetTempFolder() + QStringLiteral("~acm.xml");
  LumoraFileOps::TFileReplacement replacement(file);
  QString error;
  if (!replacement.Open(&error) || replacement.File().write(text.toLatin1()) < 0 || !replacement.Commit(&error)) {
    LogMessage(QStringLiteral("Writing %1: %2").arg(file, error), llError);
    MessageDlg(QStringLiteral("The action script %1 could not be written: %2").arg(file, error), mtError, mbOK);
    return false;
  }
  FActionScriptFile = file;
  if (QAction *run = FModule.FindAction(QStringLiteral("ExecActionScriptAction")))
    run->trigger();
  return true;
}

void TTagEditorActions::ExecActionScriptAction()
{
  if (!FModule.CheckPartyModeAccess() || !L2Global() || !runnerFactory())
    return;
  if (L2Global()->IsJobRunning(true, false, false, false, false)) {
    MessageDlg(TLumoraTranslationEngine::GetInstance().GetActionDMString(3), mtInformation, mbOK);
    return;
  }
  std::unique_ptr<IActionScriptRunner> runner = runnerFactory()();
  if (!runner || !L2Global()->EnsureFilesSelected(true, true, true, true))
    return;
  runner->LoadFromFile(FActionScriptFile);
  QStringList files;
  if (TVXAContainer *container = FModule.GetBrowserContainer())
    container->GetSelectedFiles(files, true, false);
  if (files.isEmpty())
    return;
  runner->ExecuteOnFiles(files.join(QStringLiteral("\r\n")));
  if (TLumoraDataModules *modules = TLumoraDataModules::Get())
    modules->AlbumDetailUpdate().RegroupAlbums(files, false);
  NotifyLumoraEvent<TLumoraBrowserEventManager>(evRefresh, -1, nullptr);
}
