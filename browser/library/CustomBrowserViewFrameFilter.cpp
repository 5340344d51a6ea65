// The music library's filter panel: what it narrows the tree by, and where it is kept.

#include "core/EventCodes.h"
#include "browser/filters/FilterFrameUnit.h"
#include "browser/library/CustomBrowserViewFrameUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "database/collection/DataModuleLumora.h"
#include "ui/controls/FeCapPnl.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace CustomBrowserViewFrameFilter {

// The filter panel sits in the tree's frame and narrows the tree through FFilter, the SQL text
// taken from the panel. Its buttons trigger named actions instead of calling the frame's methods
// directly. Applying stores the panel's selection, renews FFilter, refreshes the tree and saves
// the filter to the file named here; resetting clears the panel and then takes the same path. The
// other methods bring back the saved state and react to browser events.
constexpr const char *kFilterFile = "MediaLibrary.xml";

QString filterFile() { return QLatin1String(kFilterFile); }

} // namespace CustomBrowserViewFrameFilter

namespace CBF = CustomBrowserViewFrameFilter;

void TCustomBrowserViewFrame::buildFilterPanel()
{
  FFilterFrame = new TFilterFrame(this);
  if (auto *box = qobject_cast<QVBoxLayout *>(layout()))
    box->insertWidget(1, FFilterFrame);
  // The panel gets a function, not a pointer, so each call reads FServices.Collection afresh and
  // yields null while there is no collection.
  FFilterFrame->SetConnection(
      [this]() -> TAdoConnection * { return FServices.Collection ? &FServices.Collection->DBEConnection() : nullptr; });
  connect(FFilterFrame->ApplyButton(), &QPushButton::clicked, this, [this] {
    if (QAction *apply = FindAction(QStringLiteral("ApplyFilterAction")))
      apply->trigger();
  });
  connect(FFilterFrame->ResetButton(), &QPushButton::clicked, this, [this] {
    if (QAction *reset = FindAction(QStringLiteral("ResetFilterAction")))
      reset->trigger();
  });
  connect(FFilterFrame->CaptionPanel(), &TFECustomCaptionPanel::CollapseBtnClick, this, [this] {
    if (L2Global())
      L2Global()->Settings().SetCVFilterCollapsed(FFilterFrame->CaptionPanel()->Collapsed());
  });
  // This handler only announces the event; the panel is hidden in the evLibraryFilterHidden case
  // of handleFilterEvent().
  connect(FFilterFrame->CaptionPanel(), &TFECustomCaptionPanel::BtnClick, this,
          [] { FireBrowserEvent(BrowserEvent::evLibraryFilterHidden, -1); });
}

void TCustomBrowserViewFrame::restoreFilterPanel()
{
  if (!FFilterFrame || !L2Global())
    return;
  TRegLumora &settings = L2Global()->Settings();
  FFilterFrame->CaptionPanel()->ReadThemeColors();
  FFilterFrame->CaptionPanel()->SetCollapsed(settings.GetCVFilterCollapsed());
  FFilterFrame->setVisible(settings.GetCVFilter());
  FFilterFrame->CaptionPanel()->setVisible(true);
  // A failure to load the volumes is shown and then passed over, so the saved filter is still
  // restored and FFilter is still set.
  try {
    FFilterFrame->LoadVolumes();
  } catch (const std::exception &error) {
    showError(error);
  }
  FFilterFrame->RestoreMediaLibraryFilter();
  FFilter = FFilterFrame->GetFilterSQL();
}

void TCustomBrowserViewFrame::ApplyFilter()
{
  if (!FFilterFrame) {
    RefreshAction();
    return;
  }
  FFilterFrame->StoreSelection();
  // FFilter is renewed before RefreshAction(), so the refresh starts with the new SQL already in
  // place.
  FFilter = FFilterFrame->GetFilterSQL();
  RefreshAction();
  FFilterFrame->SaveFilter(CBF::filterFile());
}

void TCustomBrowserViewFrame::ResetFilter()
{
  if (FFilterFrame)
    FFilterFrame->ResetFilter();
  // ApplyFilter() copes with a missing panel itself, so the tree is refreshed in either case.
  ApplyFilter();
}

void TCustomBrowserViewFrame::handleFilterEvent(quint8 Code)
{
  if (!FFilterFrame)
    return;
  switch (Code) {
  case BrowserEvent::evLocateInLibrary: // a locate request shows the whole collection
  case BrowserEvent::evManagementFinished:
    FFilterFrame->ResetFilter();
    FFilterFrame->SaveFilter(CBF::filterFile());
    break;
  case BrowserEvent::evDatabaseReplaced:
  case BrowserEvent::evLibraryRemoved:
  case BrowserEvent::evVolumeRemoved:
  case BrowserEvent::evLibraryAdded:
  case BrowserEvent::evVolumeAdded:
  case BrowserEvent::evLibraryChanged:
  case BrowserEvent::evLibraryVolumeChanged: FFilterFrame->ReloadVolumes(false); break;
  case BrowserEvent::evLibraryFilterShown:
    FFilterFrame->CaptionPanel()->setVisible(true);
    FFilterFrame->setVisible(true);
    break;
  case BrowserEvent::evLibraryFilterHidden: FFilterFrame->setVisible(false); break;
  default: break;
  }
}
