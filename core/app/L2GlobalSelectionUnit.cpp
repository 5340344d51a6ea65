/*
 * Answers questions about the browser's selection, the jobs and the status bars by calling hooks
 * kept in one shared TL2SelectionOwners record, which is read again on each call, so owners
 * installed later take effect. Both file walks take one path: a lambda supplies the next file,
 * walkFiles checks it against the disk and the jobs and runs the callback, and finishWalk turns
 * the tally into a message and a result. SetUpSelection has to come before GetActiveContainer,
 * EnsureFilesSelected and IsJobRunning, which dereference the stored session or settings.
 */
#include "core/app/L2GlobalSelectionUnit.h"

#include "core/text/FormatUnit.h"
#include "core/seams/HookSetUnit.h"
#include "core/types/IntegerListUnit.h"

#include "core/seams/CoreSeams.h"
#include "core/seams/L2SelectionServicesUnit.h"
#include "core/text/L2TranslationUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "core/files/ToolFileListUnit.h"
#include "platform/MessageBoxService.h"

#include <QFileInfo>
#include <QSet>

namespace {

// Numbers handed to GetMiscString, so they have to agree with its texts; those for the two
// questions and the file walk's pending jobs are used with Format.
enum : int {
  kNothingToSelect = 63,
  kAskSelectAll = 64,
  kSomeFilesMissing = 65,
  kAllFilesMissing = 66,
  kApplyPendingJobsFirst = 236,
  kNothingProcessed = 237,
  kFileInRunningJob = 238,
  kFileHasPendingJobs = 239,
};

constexpr int kSecondBar = 1;

// Pairs BeginUpdate with EndUpdate on every way out of a scope, such as the early returns of
// EnsureFilesSelected.
class TUpdateGuard
{
public:
  explicit TUpdateGuard(IL2FileContainer &Container) : FContainer(Container) { FContainer.BeginUpdate(); }
  ~TUpdateGuard() { FContainer.EndUpdate(); }

private:
  IL2FileContainer &FContainer;
};

void showInformation(int Message) { MessageDlg(GetMiscString(Message), mtInformation, mbOK); }

} // namespace

// Replaces the whole record: a hook left empty in Owners also clears the one installed before.
void InstallL2SelectionOwners(const TL2SelectionOwners &Owners) { L2SelectionOwners() = Owners; }

TL2SelectionOwners &L2SelectionOwners()
{
  static TL2SelectionOwners owners;
  // Made once, on the first call, and after owners because it is given that object.
  static THookSetRegistration ownersAnnounced{QStringLiteral("TL2SelectionOwners"), owners};
  return owners;
}

void TL2GlobalSelection::SetUpSelection(TRegLumora &Settings, TLumoraSession &Session)
{
  FSettings = &Settings;
  FSession = &Session;
}

IL2FileContainer *TL2GlobalSelection::GetBrowserContainer() const
{
  const TL2SelectionOwners &owners = L2SelectionOwners();
  return owners.BrowserContainer ? owners.BrowserContainer() : nullptr;
}

IL2FileContainer *TL2GlobalSelection::GetActiveContainer() const
{
  const TL2SelectionOwners &owners = L2SelectionOwners();
  // While the file browser is active, a missing hook gives nullptr and not the browser's list, so
  // a command cannot act on a list the user is not working in.
  if (FSession->FileBrowserActive())
    return owners.FileBrowserContainer ? owners.FileBrowserContainer() : nullptr;
  return GetBrowserContainer();
}

// Ask decides whether an empty list is reported, and whether selecting all by the setting must
// really leave something selected. A, B and C go to SelectAllItems unchanged.
bool TL2GlobalSelection::EnsureFilesSelected(bool Ask, bool A, bool B, bool C) const
{
  IL2FileContainer *container = GetActiveContainer();
  if (!container)
    return false;
  TUpdateGuard guard(*container);
  if (container->ItemCount() == 0 && Ask) {
    showInformation(kNothingToSelect);
    return false;
  }
  if (!container->SelectedItems().isEmpty())
    return true;
  if (FSettings->GetAutoSelectItems()) {
    container->SelectAllItems(A, B, C);
    // With Ask off this is true even when the selection stayed empty, so such a caller cannot take
    // true as proof of a selection.
    return !Ask || !container->SelectedItems().isEmpty();
  }
  if (MessageDlg(Format(GetMiscString(kAskSelectAll), {container->ItemCount()}), mtConfirmation, mbYes | mbNo) != mrYes)
    return false;
  container->SelectAllItems(A, B, C);
  return !container->SelectedItems().isEmpty();
}

namespace {

// The walk shared by both iterations: Next gives the file and database id of each entry in turn.
// Answers false when it stopped at a job; Processed and Missing tell how the walk went.
bool walkFiles(const TL2GlobalSelection &Global, bool AllowMissing,
               const std::function<bool(QString &, qint32 &)> &Next, const TL2GlobalSelection::TFileCallback &Callback,
               int &Processed, bool &Missing)
{
  QString file;
  qint32 id = -1;
  while (Next(file, id)) {
    // A missing file that is not allowed still passes the job checks below, but never reaches the
    // callback.
    const bool takesPart = AllowMissing || QFileInfo::exists(file);
    if (!takesPart)
      Missing = true;
    // Show is true here because the walk ends without a further question; the pending-jobs check
    // passes false, as its question names the file instead.
    if (Global.IsFileInJobList(file, true))
      return false;
    if (Global.IsFileInPendingJobs(file, false)) {
      if (MessageDlg(Format(GetMiscString(kApplyPendingJobsFirst), {file}), mtConfirmation, mbYes | mbNo) != mrYes)
        return false;
      // After a Yes the walk goes on with this same file. Files handled before a No stay handled,
      // though the walk then answers false.
      if (const auto &apply = L2SelectionOwners().ApplyPendingJobs)
        apply();
    }
    if (takesPart && Callback(file, id))
      ++Processed;
  }
  return true;
}

// The messages after a walk; Quiet turns a walk that processed nothing into a success.
bool finishWalk(int Processed, bool Missing, bool Quiet)
{
  // Of five files with two missing and three processed, the user is told that some were missing
  // and the answer is true. Quiet does not suppress this message.
  if (Missing && Processed > 0) {
    showInformation(kSomeFilesMissing);
    return true;
  }
  if (Processed > 0 || Quiet)
    return true;
  // With five of five missing the other text is chosen; files that were found but all refused by
  // the callback, or an empty walk, give kNothingProcessed.
  showInformation(Missing ? kAllFilesMissing : kNothingProcessed);
  return false;
}

} // namespace

bool TL2GlobalSelection::ForEachSelectedFile(bool AllowMissing, bool Quiet, const TFileCallback &Callback) const
{
  IL2FileContainer *container = GetBrowserContainer();
  // The walk holds its own list, so its positions stay valid if a callback changes the selection.
  const QList<TL2ListItem> items = container ? container->SelectedItems() : QList<TL2ListItem>();
  qsizetype at = 0;
  QSet<QString> partsHandled;
  const auto next = [&](QString &File, qint32 &Id) {
    while (at < items.size()) {
      const TL2ListItem &item = items.at(at++);
      if (item.IsSubtrack) {
        // Selected subtracks of one parent file count as one entry: three parts of "album.flac"
        // give that file once.
        if (partsHandled.contains(item.ParentFileName))
          continue;
        partsHandled.insert(item.ParentFileName);
        File = item.ParentFileName;
      } else {
        File = item.FileName;
      }
      // For a subtrack this is the id of the part met first, although File names the parent.
      Id = item.DatabaseID;
      return true;
    }
    return false;
  };
  int processed = 0;
  bool missing = false;
  if (!walkFiles(*this, AllowMissing, next, Callback, processed, missing))
    return false;
  return finishWalk(processed, missing, Quiet);
}

bool TL2GlobalSelection::ForEachToolFile(const TToolFileList &List, bool AllowMissing,
                                         const TFileCallback &Callback) const
{
  int at = 0;
  const auto next = [&](QString &File, qint32 &Id) {
    // The count is read again at each step, so a list that shrinks during a callback is not read
    // past its end.
    if (at >= List.GetCount())
      return false;
    File = List.GetFileName(at);
    Id = List.GetDatabaseID(at);
    ++at;
    return true;
  };
  int processed = 0;
  bool missing = false;
  if (!walkFiles(*this, AllowMissing, next, Callback, processed, missing))
    return false;
  // Quiet is off, so an empty list ends with a message and false.
  return finishWalk(processed, missing, false);
}

void TL2GlobalSelection::CollectSelectedAlbumIds(TIntegerList &AlbumIds) const
{
  // Cleared before the container is looked up, so without a browser the caller gets an empty list
  // and not its old contents.
  AlbumIds.Clear();
  IL2FileContainer *container = GetBrowserContainer();
  if (!container)
    return;
  const auto &lookUp = L2SelectionOwners().GetAlbumIdByFileName;
  for (const TL2ListItem &item : container->SelectedItems()) {
    qint32 album = item.AlbumID;
    // -1 stands for no known album: the file name is then looked up, and an item that is still -1
    // is left out. Albums 7, -1 and 7, with the lookup finding 9, give 7 and 9, in the order first
    // met.
    if (album == -1 && lookUp)
      album = lookUp(item.FileName);
    if (album != -1 && AlbumIds.IndexOf(album) < 0)
      AlbumIds.Add(album);
  }
}

// Kind4 comes before Kind3 in the parameters, which is easy to swap in a call. Any decides alone:
// the kinds are then ignored, and so is the session's tag writing.
bool TL2GlobalSelection::IsJobRunning(bool Any, bool Kind1, bool Kind2, bool Kind4, bool Kind3) const
{
  const TL2SelectionOwners &owners = L2SelectionOwners();
  if (Any)
    return owners.HasJobs && owners.HasJobs();
  const auto listed = [&owners](int Kind) { return owners.HasJobOfKind && owners.HasJobOfKind(Kind); };
  // Kind 3 also counts as running while the session applies tags, even when no such job is listed
  // or no hook is installed.
  return (Kind1 && listed(1)) || (Kind2 && listed(2)) || (Kind4 && listed(4)) ||
         (Kind3 && (listed(3) || FSession->ApplyingTags()));
}

namespace {

// A missing hook means that no job holds the file; the message appears only for a file that is
// held.
bool fileHeld(const std::function<bool(const QString &)> &Holds, const QString &FileName, bool Show, int Message)
{
  if (!Holds || !Holds(FileName))
    return false;
  if (Show)
    showInformation(Message);
  return true;
}

} // namespace

bool TL2GlobalSelection::IsFileInJobList(const QString &FileName, bool Show) const
{
  return fileHeld(L2SelectionOwners().IsFileInJobList, FileName, Show, kFileInRunningJob);
}

bool TL2GlobalSelection::IsFileInPendingJobs(const QString &FileName, bool Show) const
{
  return fileHeld(L2SelectionOwners().IsFileInPendingJobs, FileName, Show, kFileHasPendingJobs);
}

void TL2GlobalSelection::SaveStatusBarTexts(int Panel)
{
  const auto &bars = L2SelectionOwners().StatusBars;
  IL2StatusBars *statusBars = bars ? bars() : nullptr;
  if (!statusBars)
    return;
  // There is one pair of slots, so a second save overwrites the first, and the panel number is not
  // kept: the restore needs the same Panel.
  FSavedStatusTexts[0] = statusBars->PanelText(0, Panel);
  FSavedStatusTexts[1] = statusBars->PanelText(kSecondBar, 0);
}

void TL2GlobalSelection::RestoreStatusBarTexts(int Panel)
{
  const auto &bars = L2SelectionOwners().StatusBars;
  IL2StatusBars *statusBars = bars ? bars() : nullptr;
  if (!statusBars)
    return;
  statusBars->SetPanel(0, Panel, FSavedStatusTexts[0], -1);
  statusBars->SetPanel(kSecondBar, 0, FSavedStatusTexts[1], -1);
}

namespace {

// The type of None fixes the result type, so each caller's fallback also decides what the hook's
// answer is converted to.
template <class TResult, class THook> TResult askOwner(const THook &Hook, TResult None) { return Hook ? Hook() : None; }

} // namespace

int TL2GlobalSelection::GetActiveBrowserSubView() const
{
  return askOwner(L2SelectionOwners().ActiveBrowserSubView, 0);
}

bool TL2GlobalSelection::IsInformationBrowserActive() const
{
  return askOwner(L2SelectionOwners().InformationBrowserActive, false);
}

bool TL2GlobalSelection::IsSubView3Active() const { return askOwner(L2SelectionOwners().BrowserSummaryShown, false); }

bool TL2GlobalSelection::IsSubView4Active() const
{
  return askOwner(L2SelectionOwners().BrowserNowPlayingPageShown, false);
}

void TL2GlobalSelection::GetBrowserFocusedFile(QString &FileName) const
{
  // Assigned in every case, so a name the caller passed in does not survive a missing hook.
  FileName = askOwner(L2SelectionOwners().BrowserFocusedFile, QString());
}

QString TL2GlobalSelection::GetBrowserFrameSelection() const
{
  return askOwner(L2SelectionOwners().BrowserFrameSelection, QString());
}

int TL2GlobalSelection::GetCurrentCategoryId() const { return askOwner(L2SelectionOwners().CurrentCategoryId, -1); }

void TL2GlobalSelection::UpdateStatusBarCounts() const
{
  if (const auto &update = L2SelectionOwners().UpdateStatusBarCounts)
    update();
}

void TL2GlobalSelection::ShowStatusProgress(bool Show) const
{
  const auto &bars = L2SelectionOwners().StatusBars;
  if (IL2StatusBars *statusBars = bars ? bars() : nullptr)
    statusBars->ShowProgress(Show);
}

void TL2GlobalSelection::SetStatusCancelHandler(std::function<void()> Handler) const
{
  const auto &bars = L2SelectionOwners().StatusBars;
  // Without status bars the handler is dropped, not kept for bars that appear later.
  if (IL2StatusBars *statusBars = bars ? bars() : nullptr)
    statusBars->SetCancelHandler(std::move(Handler));
}
