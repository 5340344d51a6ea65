/*
 * Obtains an advanced search, either from the query editor or from a saved search file, and has it
 * run. An edited query is packed into one object and sent out as a browser event after the search
 * page is shown, while a saved file is handed to the search view by name. Two process-wide hooks
 * can stand in for the program's dialogs.
 */
#include "shell/actions/QueryActionsUnit.h"

#include "core/EventCodes.h"
#include "browser/search/SimpleSearchBrowserViewFrameUnit.h"
#include "core/types/L2DataTypesUnit.h"
#include "core/events/LumoraEventManagersUnit.h"
#include "platform/MessageBoxService.h"
#include "viewkit/QueryBuilderDialogUnit.h"
#include "shell/actions/ActionDataModuleUnit.h"
#include "viewkit/SaveWizardTemplateDialogUnit.h"

namespace QueryActionsUnit {

constexpr int kAdvancedSearchTemplates = 13;

// Empty until SetRunEditor fills it; RunEditor tests for that and then uses the program's dialog.
TQueryActions::TRunEditor &runEditorHook()
{
  static TQueryActions::TRunEditor hook;
  return hook;
}

TQueryActions::TChooseSearch &chooseSearchHook()
{
  static TQueryActions::TChooseSearch hook;
  return hook;
}

} // namespace QueryActionsUnit

namespace QA = QueryActionsUnit;

TQueryActions::TQueryActions(TActionDataModule &Module) : FModule(Module) {}

void TQueryActions::SetRunEditor(TRunEditor Run) { QA::runEditorHook() = std::move(Run); }
void TQueryActions::SetChooseSearch(TChooseSearch Choose) { QA::chooseSearchHook() = std::move(Choose); }

void TQueryActions::Connect()
{
  // Turns an exception from a command into a message. Direct calls of RunEditor or LoadQuery
  // bypass this, so their callers have to expect exceptions.
  const auto handle = [this](const char *Name, std::function<void()> Run) {
    FModule.SetHandler(QLatin1String(Name), [Run = std::move(Run)] {
      try {
        Run();
      } catch (const std::exception &error) {
        MessageDlg(QStringLiteral("The search could not be run: ") + QString::fromUtf8(error.what()), mtError, mbOK);
      }
    });
  };
  handle("QueryBuilderAction", [this] { RunEditor(false); });
  handle("EditActiveQueryAction", [this] { RunEditor(true); });
  handle("LoadQueryAction", [this] { LoadQuery(); });
}

void TQueryActions::RunEditor(bool LoadActive)
{
  TExecQueryObject query;
  TQueryLimiter limiter;
  const TRunEditor &run = QA::runEditorHook();
  const bool ran = run ? run(query.TrackCondition, query.SubtrackCondition, LoadActive, limiter, query.QueryText)
                       : TQueryBuilderDialogForm::ExecuteAdvancedSearch(query.TrackCondition, query.SubtrackCondition,
                                                                        LoadActive, limiter, query.QueryText);
  if (!ran || query.TrackCondition.isEmpty())
    return;
  // The event's query object carries the limiter as a plain array, in the order kind, value,
  // selection.
  query.Limiter[0] = limiter.Kind;
  query.Limiter[1] = limiter.Value;
  query.Limiter[2] = limiter.SelectBy;
  NotifyLumoraEvent<TLumoraApplicationEventManager>(ApplicationEvent::evShowSearchPage, -1, nullptr);
  // The event gets a pointer to a local object, so a listener must copy what it wants to keep.
  FireBrowserEvent(BrowserEvent::evRunQuery, -1, &query);
}

void TQueryActions::LoadQuery()
{
  QString file;
  if (const TChooseSearch &choose = QA::chooseSearchHook()) {
    if (!choose(file))
      return;
  } else {
    QString description;
    if (TSaveWizardTemplateDialogForm::ExecuteLoad(QA::kAdvancedSearchTemplates, file, QString(), description) != 1)
      return;
  }
  TSimpleSearchBrowserViewFrame::RunQueryFile(file);
}
